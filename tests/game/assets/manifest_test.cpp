// The shipped assets: every file the manifest lists is present, every asset
// name the game's code loads is shipped, and the skeletons, pictures and the
// language list have what the screens rely on (skins, animations, bones,
// sizes, 55 rows in the order of the device-language table).
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_json.h"
#include "game/core/device_profile.h"

namespace fs = std::filesystem;

namespace {

// kRoot has to be the folder holding both assets/ and game/: the tests read the manifest, the
// asset files and the game's source code beneath it.
const fs::path kRoot = ZEFFOLO_SOURCE_DIR;
const fs::path kGame = kRoot / "assets" / "game";

// Binary mode keeps the bytes as they are, which the PNG header needs. A file that cannot be
// opened comes back as an empty string, so callers meet it as empty content.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A "to" of 0 is what marks a plain name, so a range has to end above 0 to be taken as one.
struct Entry {
  std::string kind;      // folder under assets/game/
  std::string pattern;   // a name, or a pattern with one %d
  int from = 0, to = 0;  // the %d range; 0, 0 for a plain name
};

// Replaces the first %d only: "numberSnd%d.mp3" with 2 gives "numberSnd2.mp3". The pattern must
// contain %d, because the result of find is used unchecked; namesOf calls this only for entries
// with a range, and those come from lines with a %d.
std::string expand(const std::string& pattern, int n) {
  const auto at = pattern.find("%d");
  return pattern.substr(0, at) + std::to_string(n) + pattern.substr(at + 2);
}

// A name is the whole line, blanks included; only a %d pattern carries its
// range as the last word.
std::vector<Entry> readManifest(const std::string& text, std::vector<std::string>* errors) {
  std::vector<Entry> out;
  std::string kind;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // getline leaves the carriage return of a CRLF line in place. It would become part of the file
    // name, and would keep a [kind] line from ending in its bracket.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The empty test comes first because line[0] here and front() and back() below need at least
    // one character.
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      kind = line.substr(1, line.size() - 2);
      continue;
    }
    Entry e{kind, line};
    if (line.find("%d") != std::string::npos) {
      // The first group is greedy and the whole line must match, so only the last blank splits off
      // the range and earlier blanks stay in the name. "numberSnd%d.mp3 1-3" gives the pattern
      // "numberSnd%d.mp3", from 1, to 3.
      static const std::regex range(R"((.*) (\d+)-(\d+))");
      std::smatch m;
      if (!std::regex_match(line, m, range)) {
        errors->push_back("line " + std::to_string(number) + ": pattern without a range: " + line);
        continue;
      }
      e.pattern = m[1];
      e.from = std::stoi(m[2]);
      e.to = std::stoi(m[3]);
    }
    // This error does not drop the entry: it still goes into the list with an empty kind, whereas
    // a pattern without a range is left out.
    if (kind.empty())
      errors->push_back("line " + std::to_string(number) + ": name before any [kind]");
    out.push_back(e);
  }
  return out;
}

// Both ends of the range are included, so 7-8 gives two names. A range that runs backwards gives
// none.
std::vector<std::string> namesOf(const Entry& e) {
  if (e.to == 0) return {e.pattern};
  std::vector<std::string> out;
  for (int n = e.from; n <= e.to; ++n) out.push_back(expand(e.pattern, n));
  return out;
}

// Reader errors become non-fatal failures of whichever test asked for the manifest, and that test
// goes on with the entries that could be read.
std::vector<Entry> shippedManifest() {
  std::vector<std::string> errors;
  auto entries = readManifest(readFile(kRoot / "assets" / "manifest.txt"), &errors);
  for (const auto& e : errors) ADD_FAILURE() << "assets/manifest.txt " << e;
  return entries;
}

// Looks in each asset folder in turn, because a string literal in the code gives a name but not
// its folder.
bool shipped(const std::string& name) {
  for (const char* kind : {"images", "skeletons", "particles", "sounds", "fonts", "data"}) {
    if (fs::exists(kGame / kind / name)) return true;
  }
  return false;
}

// A PNG has an 8-byte signature with "PNG" at bytes 1 to 3, then the IHDR chunk, whose width is at
// byte 16 and height at byte 20, both big-endian; hence the 24 bytes needed. Bytes 00 00 04 00
// give 1024. Going through uint8_t first stops a signed char of 0x80 or more from spreading its
// sign over the higher bits. Anything else gives 0 by 0, which no expected size equals.
std::pair<std::uint32_t, std::uint32_t> pngSize(const fs::path& p) {
  const std::string d = readFile(p);
  if (d.size() < 24 || d.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be = [&](std::size_t at) {
    return (std::uint32_t(std::uint8_t(d[at])) << 24) |
           (std::uint32_t(std::uint8_t(d[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(d[at + 2])) << 8) | std::uint32_t(std::uint8_t(d[at + 3]));
  };
  return {be(16), be(20)};
}

TEST(AssetManifest, ReaderKeepsBlanksAndExpandsRanges) {
  std::vector<std::string> errors;
  const auto entries = readManifest(
      "# comment\n[sounds]\nLEVEL  SCREEN MUSIC .mp3\nCLEVER .mp3\nnumberSnd%d.mp3 "
      "1-3\n[images]\n%d_1_atlas.png 7-8\n"
      "bad_%d.png\n",
      &errors);
  // Four entries from five names: "bad_%d.png" has no range, so it only adds the one error checked
  // below.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].pattern, "LEVEL  SCREEN MUSIC .mp3");
  EXPECT_EQ(entries[1].pattern, "CLEVER .mp3");
  EXPECT_EQ(namesOf(entries[2]),
            (std::vector<std::string>{"numberSnd1.mp3", "numberSnd2.mp3", "numberSnd3.mp3"}));
  EXPECT_EQ(entries[3].kind, "images");
  EXPECT_EQ(namesOf(entries[3]), (std::vector<std::string>{"7_1_atlas.png", "8_1_atlas.png"}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("bad_%d.png"), std::string::npos);
}

TEST(AssetManifest, EveryListedFileIsShippedInItsFolder) {
  std::vector<std::string> missing;
  std::size_t checked = 0;
  for (const auto& e : shippedManifest()) {
    for (const auto& name : namesOf(e)) {
      ++checked;
      if (!fs::is_regular_file(kGame / e.kind / name)) missing.push_back(e.kind + "/" + name);
    }
  }
  // An absent or empty manifest gives no entries and no reader errors, so without this check the
  // test would pass having looked at nothing.
  EXPECT_GT(checked, 0u);
  for (const auto& m : missing) ADD_FAILURE() << "listed but missing: assets/game/" << m;
}

TEST(AssetManifest, ShippedAssetsStayUnderFortyMegabytes) {
  std::uintmax_t total = 0;
  // Counts every regular file under the folder, whether the manifest lists it or not.
  for (const auto& f : fs::recursive_directory_iterator(kGame)) {
    if (f.is_regular_file()) total += f.file_size();
  }
  EXPECT_LT(total, 40u * 1024u * 1024u);
}

// Asset names the code loads: string literals ending in an asset extension.
// A literal with %d is expanded over the range the manifest gives its pattern.
TEST(AssetManifest, EveryAssetNameInTheGameCodeIsShipped) {
  std::map<std::string, Entry> patterns;
  // Keyed by the exact pattern text, which a literal in the code must match character for
  // character. If a pattern is listed twice the later range replaces the earlier one; they are not
  // merged.
  for (const auto& e : shippedManifest()) {
    if (e.to != 0) patterns[e.pattern] = e;
  }
  ASSERT_TRUE(fs::is_directory(kRoot / "game")) << "no game code in " << kRoot;
  std::vector<std::pair<fs::path, std::string>> sources;
  for (const auto& f : fs::recursive_directory_iterator(kRoot / "game")) {
    const auto ext = f.path().extension();
    if (f.is_regular_file() && (ext == ".cpp" || ext == ".h"))
      sources.emplace_back(f.path(), readFile(f.path()));
  }
  // Made at run time, never shipped: the shared picture, the analytics
  // deployment a deployer puts into the data folder, and pictures the code
  // draws itself and puts into the texture cache.
  std::set<std::string> produced = {"Image_Save.png", "analytics.json"};
  static const std::regex cached(R"re(TextureCache::shared\(\)\.add\("([^"]+)")re");
  // This pass has to finish over all the sources before names are checked, since a picture may be
  // put into the cache in one file and named in another.
  for (const auto& [path, text] : sources) {
    for (std::sregex_iterator it(text.begin(), text.end(), cached), end; it != end; ++it)
      produced.insert((*it)[1]);
  }
  // The match must close with a quote right after the extension, and cannot cross a quote, a
  // backslash or a line end. The raw text is searched, so a quoted name inside a code comment
  // counts too.
  static const std::regex literal(
      R"re("([^"\\\n]*\.(png|json|atlas|plist|mp3|m4a|wav|ogg|fnt|ttf))")re");
  std::vector<std::string> problems;
  for (const auto& [path, text] : sources) {
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
      const std::string name = (*it)[1];
      if (produced.count(name)) continue;
      const std::string where = fs::relative(path, kRoot).string() + ": \"" + name + "\"";
      // Any percent sign leads here, but the manifest has ranges only for %d, so a literal whose
      // only conversion is another one, such as %s, is reported as not listed.
      if (name.find('%') != std::string::npos) {
        const auto p = patterns.find(name);
        if (p == patterns.end()) {
          problems.push_back(where + " is a pattern the manifest does not list");
          continue;
        }
        for (const auto& n : namesOf(p->second)) {
          if (!shipped(n)) problems.push_back(where + " expands to missing " + n);
        }
      } else if (!shipped(name)) {
        problems.push_back(where + " is not shipped");
      }
    }
  }
  for (const auto& p : problems) ADD_FAILURE() << p;
}

// What a skeleton must at least contain; extra skins, animations or bones go unnoticed. The skins
// must not be empty, as the attachment test poses the first one.
struct SkeletonCase {
  std::string name;
  std::vector<std::string> skins, animations, bones;
};

std::vector<SkeletonCase> skeletonCases() {
  const std::vector<std::string> sunAnims = {"idle_EB", "idle", "Down", "Left",
                                             "Right",   "UP",   "Tap",  "Tap2"};
  std::vector<SkeletonCase> out;
  // Each number gives three skeletons, for 1: "Normal_1", "1" and "1_1". The eighth body names its
  // bone differently from the other seven.
  for (int n = 1; n <= 8; ++n) {
    const std::string bone = n < 8 ? "Balloon_1" : "Layer 0";
    out.push_back({"Normal_" + std::to_string(n), {"default"}, {"idle1"}, {bone}});
    out.push_back({std::to_string(n), {"default"}, {"idle1"}, {}});
    out.push_back({std::to_string(n) + "_1", {"default"}, {"idle1"}, {}});
  }
  out.push_back({"face", {"default"}, {"idle_EB"}, {}});
  out.push_back({"sun", {"default"}, sunAnims, {}});
  out.push_back({"sun_2", {"default"}, sunAnims, {}});
  out.push_back({"Birds_1", {"Flying"}, {"Flying"}, {}});
  out.push_back({"Birds_2", {"Movements"}, {"Movements"}, {}});
  out.push_back({"Bird_3", {"Tap_2"}, {"Tap_2"}, {}});
  // The spellings differ from list to list, "Idle_Eb" here and "idle_EB" for the girls and the
  // suns, so names cannot be carried over from one to another.
  const std::vector<std::string> boys = {"Idle_Eb",    "Idle",          "Idle_Left",
                                         "Left_side",  "Right_side",    "up_cross_left",
                                         "cute_smile", "up_cross_right"};
  const std::vector<std::string> girls = {
      "idle_EB",    "idle", "Down_cross_left", "Left_side",
      "Right_side", "jump", "up_cross_right",  "Down_cross_left_talk"};
  for (const char* name : {"boy", "Shadow_boy"}) out.push_back({name, {"default"}, boys, {}});
  for (const char* name : {"girl", "Shadow_girl"}) out.push_back({name, {"default"}, girls, {}});
  return out;
}

struct Loaded {
  std::shared_ptr<engine::Atlas> atlas;
  std::shared_ptr<engine::SkeletonData> data;
};

// The atlas is parsed first because the JSON reader is handed it. Failures are recorded here
// without ending the test, so callers need only check data: when it is set, the atlas is set too.
Loaded load(const std::string& name) {
  Loaded l;
  const std::string atlasName = name + ".atlas";
  auto atlas = engine::Atlas::parse(readFile(kGame / "skeletons" / atlasName), atlasName);
  EXPECT_TRUE(atlas) << atlas.error;
  if (!atlas) return l;
  l.atlas = atlas.value;
  const std::string jsonName = name + ".json";
  auto data = engine::SkeletonJson::parse(readFile(kGame / "skeletons" / jsonName), jsonName,
                                          l.atlas.get());
  EXPECT_TRUE(data) << data.error;
  l.data = data.value;
  return l;
}

TEST(AssetSkeletons, EachHasTheSkinsAnimationsAndBonesTheScreensUse) {
  for (const auto& c : skeletonCases()) {
    SCOPED_TRACE(c.name);
    const Loaded l = load(c.name);
    if (!l.data) continue;
    for (const auto& s : c.skins) EXPECT_NE(l.data->findSkin(s), nullptr) << "skin " << s;
    for (const auto& b : c.bones) EXPECT_NE(l.data->findBone(b), nullptr) << "bone " << b;
    for (const auto& a : c.animations) {
      const auto* anim = l.data->findAnimation(a);
      ASSERT_NE(anim, nullptr) << "animation " << a;
      // Every animation must visibly do something.
      EXPECT_GT(anim->duration, 0.0f) << a;
      // A length above zero is not enough: at least one of the bone, attachment and colour lists
      // must hold something.
      EXPECT_FALSE(anim->bones.empty() && anim->attachments.empty() && anim->colors.empty()) << a;
    }
    // Each atlas page is shipped, and no page is named like another asset.
    for (const auto& page : l.atlas->pages()) {
      EXPECT_TRUE(fs::is_regular_file(kGame / "images" / page.name)) << page.name;
      EXPECT_NE(page.name.find("_atlas.png"), std::string::npos) << page.name;
    }
  }
}

TEST(AssetSkeletons, EveryAttachmentHasItsAtlasRegionAndEverySkinShowsSomething) {
  for (const auto& c : skeletonCases()) {
    SCOPED_TRACE(c.name);
    const Loaded l = load(c.name);
    if (!l.data) continue;
    for (const auto& skin : l.data->skins) {
      for (const auto& perSlot : skin.attachments) {
        for (const auto& [name, att] : perSlot) {
          // An attachment without a path of its own uses its name as the region's name.
          const std::string region = att.path.empty() ? name : att.path;
          EXPECT_NE(l.atlas->findRegion(region), nullptr) << skin.name << "/" << name;
        }
      }
    }
    engine::Skeleton sk(l.data);
    // Only the first skin is posed, which covers each case above, as each names just one. The
    // quads are read last, once skin, pose and world transforms are in place.
    ASSERT_TRUE(sk.setSkin(c.skins.front()));
    sk.setToSetupPose();
    sk.updateWorldTransform();
    int shown = 0;
    std::array<engine::Vec2, 4> quad;
    for (const auto& slot : sk.slots()) shown += sk.attachmentQuad(slot, quad) ? 1 : 0;
    EXPECT_GT(shown, 0);
  }
}

// The scenes put the face at the face bone's world position, with its world
// scale and a rotation of 90 minus the bone's: an upright, unscaled face on
// the balloon body needs rotation 90 and scale 1 there.
TEST(AssetSkeletons, FaceBoneSitsUprightOnTheBalloonBody) {
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    const Loaded l = load("Normal_" + std::to_string(n));
    ASSERT_TRUE(l.data);
    engine::Skeleton sk(l.data);
    sk.setToSetupPose();
    sk.updateWorldTransform();
    const auto* bone = sk.findBone(n < 8 ? "Balloon_1" : "Layer 0");
    ASSERT_NE(bone, nullptr);
    EXPECT_FLOAT_EQ(bone->rotation, 90.0f);
    EXPECT_NEAR(bone->worldScaleX(), 1.0f, 1e-4f);
    EXPECT_NEAR(bone->worldScaleY(), 1.0f, 1e-4f);
    EXPECT_NEAR(bone->worldX, 23.0f, 0.01f);
    EXPECT_NEAR(bone->worldY, n < 8 ? 250.0f : 300.0f, 0.01f);
    // The face (and a number label 180 above the bone) stay inside the body.
    std::array<engine::Vec2, 4> q;
    ASSERT_TRUE(sk.attachmentQuad(sk.slots().front(), q));
    // Taking the extremes of all four corners avoids relying on the order in which the quad lists
    // them.
    const float top = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
    const float bottom = std::min({q[0].y, q[1].y, q[2].y, q[3].y});
    // With the bone at 250 the body must reach below 190 and, for bodies 1 to 7, above 470, which
    // is 40 over the label's point at 430. Body 8, with its bone at 300, is only held to the lower
    // bound, 240.
    EXPECT_LT(bottom, bone->worldY - 60.0f);
    if (n < 8) {
      EXPECT_GT(top, bone->worldY + 180.0f + 40.0f);
    }
  }
}

struct PictureSize {
  const char* name;
  std::uint32_t w, h;
};

TEST(AssetPictures, FullScreenPicturesCoverTheirScreens) {
  const PictureSize cases[] = {
      {"Splash_ipad_landscape@Normal.png", 1024, 768},
      {"QZRD_BG1.png", 1024, 768},
      {"QZRD_BG2.png", 1024, 768},
      {"QZRD_BG3.png", 1024, 768},
      {"IPHONE_QZRD_BG1.png", 1112, 768},
      {"IPHONE_QZRD_BG2.png", 1112, 768},
      {"IPHONE_QZRD_BG3.png", 1112, 768},
      {"main_bg.png", 1024, 768},
      {"bg.png", 1024, 768},
      {"blackBG_ipad.png", 1024, 768},
      {"blackBG_iphone.png", 1112, 768},
      {"P6_Transparent.png", 1024, 768},
      {"P6_Transparent_iphone.png", 1112, 768},
  };
  for (const auto& c : cases) {
    // The match is exact, and a missing or unreadable picture fails as well because pngSize
    // answers 0 by 0 for it.
    EXPECT_EQ(pngSize(kGame / "images" / c.name), std::make_pair(c.w, c.h)) << c.name;
  }
  // The round-fade mask shrinks to scale 1 and must still cover the screen.
  const auto mask = pngSize(kGame / "images" / "RoundFade_Mask.png");
  EXPECT_GE(mask.first, 1024u);
  EXPECT_GE(mask.second, 1024u);
}

TEST(AssetData, LanguageListFollowsTheDeviceLanguageTable) {
  tinyxml2::XMLDocument doc;
  const std::string text = readFile(kGame / "data" / "LanguageName.plist");
  ASSERT_EQ(doc.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
  std::map<std::string, std::vector<std::string>> arrays;
  const auto* dict = doc.FirstChildElement("plist")->FirstChildElement("dict");
  ASSERT_NE(dict, nullptr);
  for (const auto* key = dict->FirstChildElement("key"); key;
       key = key->NextSiblingElement("key")) {
    // In a plist dict each key is followed by its value, so the next sibling element is the list
    // that belongs to this key.
    const auto* array = key->NextSiblingElement();
    ASSERT_NE(array, nullptr);
    auto& list = arrays[key->GetText()];
    for (const auto* s = array->FirstChildElement("string"); s;
         s = s->NextSiblingElement("string")) {
      // GetText gives null for an empty element, and a string cannot be built from null. Storing
      // an empty string keeps the later rows at their own index.
      list.emplace_back(s->GetText() ? s->GetText() : "");
    }
  }
  // A missing key gives an empty list here and fails on its size. These checks are fatal because
  // the loop below indexes both lists up to 54.
  ASSERT_EQ(arrays["Name"].size(), 55u);
  ASSERT_EQ(arrays["LanguageCode"].size(), 55u);
  // This is a bare pointer without a length, so the table must have at least the 55 entries the
  // loop reads.
  const std::string_view* codes = zeffolo::languageCodes();
  for (int i = 0; i < 55; ++i) {
    EXPECT_EQ(arrays["LanguageCode"][std::size_t(i)], codes[i]) << i;
    EXPECT_FALSE(arrays["Name"][std::size_t(i)].empty()) << i;
    // Flag pictures count from 1 while rows count from 0: row 0 needs FlagNo_1.png and row 54
    // needs FlagNo_55.png.
    EXPECT_TRUE(
        fs::is_regular_file(kGame / "images" / ("FlagNo_" + std::to_string(i + 1) + ".png")))
        << i;
  }
}

}  // namespace
