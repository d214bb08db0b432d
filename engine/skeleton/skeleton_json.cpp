/*
 * Reads a skeleton from JSON in two steps: the library builds the document tree, then a reader
 * walks it and fills the skeleton data. Bones come first, then slots, skins and animations,
 * because the later parts name the earlier ones and those names are turned into indexes on the
 * spot. Broken structure or an unknown bone, slot or region throws, and parse turns that into the
 * result's error text. Features that are not played are logged and skipped, though their key times
 * still count towards an animation's duration. Lengths and positions are scaled while reading, so
 * the finished data needs no scale.
 */
#include "engine/skeleton/skeleton_json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace engine {
namespace {

using nlohmann::json;

// Carries a message from deep inside the reader up to parse, which catches it and adds the file
// name in front.
struct ReadError {
  std::string what;
};

// Holds a reference to the file name and a bare pointer to the atlas, so both must outlive it.
// parse makes one for a single document and drops it when done.
class Reader {
 public:
  Reader(const std::string& fileName, const Atlas* atlas, float scale)
      : fileName_(fileName), atlas_(atlas), scale_(scale) {}

  // Absent sections are passed over, so an empty object gives an empty skeleton. The order of the
  // calls must stay: slots look up bones, skins size their tables by the slot count, and
  // animations look up both.
  std::shared_ptr<SkeletonData> read(const json& root) {
    if (!root.is_object()) fail("the document is not a JSON object", "");
    auto data = std::make_shared<SkeletonData>();
    data->fileName = fileName_;
    if (!std::isfinite(scale_)) fail("the scale is not a finite number", "");
    if (const json* header = member(root, "skeleton")) readHeader(*header, *data);
    if (const json* bones = member(root, "bones")) readBones(*bones, *data);
    if (const json* slots = member(root, "slots")) readSlots(*slots, *data);
    if (const json* skins = member(root, "skins")) readSkins(*skins, *data);
    // These sections do not stop the load; the skeleton is shown without them. Empty ones are not
    // worth a log line.
    for (const char* kind : {"ik", "transform", "path", "events"}) {
      const json* v = member(root, kind);
      if (v && !v->empty()) logSkip(std::string("\"") + kind + "\" definitions");
    }
    if (const json* anims = member(root, "animations")) readAnimations(*anims, *data);
    return data;
  }

 private:
  // Never returns, so callers can use what they have just checked without an else branch. `where`
  // is a path into the document such as "bones[3].parent", and is left out when empty.
  [[noreturn]] void fail(const std::string& what, const std::string& where) {
    throw ReadError{where.empty() ? what : what + " (at " + where + ")"};
  }

  void logSkip(const std::string& what) { log("%s: skipping %s", fileName_.c_str(), what.c_str()); }

  // Null means that the key is absent or that obj is not an object. A key holding JSON null still
  // gives a pointer, so callers test is_null themselves. The pointer goes into the document and is
  // valid while that lives.
  static const json* member(const json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }

  void expectObject(const json& v, const std::string& where) {
    if (!v.is_object()) fail("expected an object", where);
  }
  void expectArray(const json& v, const std::string& where) {
    if (!v.is_array()) fail("expected an array", where);
  }

  // Multiplies as double and checks the product, so the narrowing to float cannot go out of range.
  // The limit is a sixteenth of the largest float, which leaves some headroom for the sums and
  // products made from these values later.
  float toFloat(const json& v, const std::string& where, float multiplier = 1.0f) {
    if (!v.is_number()) fail("expected a number", where);
    double d = v.get<double>() * static_cast<double>(multiplier);
    if (!std::isfinite(d) ||
        std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()) / 16.0) {
      fail("the number is not finite or far too large", where);
    }
    return static_cast<float>(d);
  }

  // The multiplier applies to a value from the file but not to the fallback, so a fallback that is
  // a length must be passed already scaled.
  float number(const json& obj, const char* key, float fallback, const std::string& where,
               float multiplier = 1.0f) {
    const json* v = member(obj, key);
    if (!v || v->is_null()) return fallback;
    return toFloat(*v, where + "." + key, multiplier);
  }

  std::string text(const json& obj, const char* key, const std::string& fallback,
                   const std::string& where) {
    const json* v = member(obj, key);
    // Absent and null both give the fallback, while an empty string in the file is kept as it is.
    if (!v || v->is_null()) return fallback;
    if (!v->is_string()) fail("expected a string", where + "." + key);
    return v->get<std::string>();
  }

  // Null counts as missing here, but an empty string passes.
  std::string requiredText(const json& obj, const char* key, const std::string& where) {
    const json* v = member(obj, key);
    if (!v || !v->is_string()) fail(std::string("missing \"") + key + "\" (a string)", where);
    return v->get<std::string>();
  }

  static int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
  }

  // "RRGGBBAA" (or "RRGGBB", opaque).
  Color4F color(const json& obj, const char* key, const std::string& where) {
    const json* v = member(obj, key);
    // A missing colour is not an error and gives a default-constructed Color4F.
    if (!v || v->is_null()) return {};
    std::string where2 = where + "." + key;
    if (!v->is_string()) fail("expected a colour string \"RRGGBBAA\"", where2);
    const std::string& s = v->get_ref<const std::string&>();
    if (s.size() != 8 && s.size() != 6)
      fail("expected a colour \"RRGGBBAA\", got \"" + s + "\"", where2);
    // Starting at 1 makes a six-digit colour opaque, since the loop then fills only three parts.
    float parts[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < s.size() / 2; ++i) {
      int hi = hexDigit(s[2 * i]);
      int lo = hexDigit(s[2 * i + 1]);
      if (hi < 0 || lo < 0) fail("expected a colour \"RRGGBBAA\", got \"" + s + "\"", where2);
      // "80" gives 8 * 16 + 0 = 128, and 128 / 255 is about 0.5.
      parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {parts[0], parts[1], parts[2], parts[3]};
  }

  void readHeader(const json& h, SkeletonData& data) {
    expectObject(h, "skeleton");
    data.hash = text(h, "hash", "", "skeleton");
    data.version = text(h, "version", "", "skeleton");
    data.x = number(h, "x", 0.0f, "skeleton", scale_);
    data.y = number(h, "y", 0.0f, "skeleton", scale_);
    data.width = number(h, "width", 0.0f, "skeleton", scale_);
    data.height = number(h, "height", 0.0f, "skeleton", scale_);
  }

  // Works in passes, because a bone may name a parent that stands later in the file: read all
  // bones, turn parent names into file positions, refuse cycles, then renumber so that parents
  // come first. Until that last step the indexes are positions in the file.
  void readBones(const json& bones, SkeletonData& data) {
    expectArray(bones, "bones");
    std::vector<BoneData> raw;
    std::vector<std::string> parentNames;
    std::unordered_map<std::string, size_t> byName;
    for (size_t i = 0; i < bones.size(); ++i) {
      const json& b = bones[i];
      std::string where = "bones[" + std::to_string(i) + "]";
      expectObject(b, where);
      BoneData bd;
      bd.name = requiredText(b, "name", where);
      // emplace leaves the map alone when the name is taken, and that is how a duplicate shows.
      // Parents are found by name, so two equal names would be ambiguous.
      if (!byName.emplace(bd.name, i).second)
        fail("two bones are named \"" + bd.name + "\"", where);
      // An empty name marks a root, whether the key is absent or written as "".
      parentNames.push_back(text(b, "parent", "", where));
      bd.length = number(b, "length", 0.0f, where, scale_);
      bd.x = number(b, "x", 0.0f, where, scale_);
      bd.y = number(b, "y", 0.0f, where, scale_);
      bd.rotation = number(b, "rotation", 0.0f, where);
      bd.scaleX = number(b, "scaleX", 1.0f, where);
      bd.scaleY = number(b, "scaleY", 1.0f, where);
      bd.shearX = number(b, "shearX", 0.0f, where);
      bd.shearY = number(b, "shearY", 0.0f, where);
      std::string mode = text(b, "transform", "normal", where);
      if (mode != "normal")
        logSkip("transform mode \"" + mode + "\" of bone \"" + bd.name + "\" (inherits normally)");
      raw.push_back(std::move(bd));
    }

    std::vector<int> parent(raw.size(), -1);
    for (size_t i = 0; i < raw.size(); ++i) {
      if (parentNames[i].empty()) continue;
      auto it = byName.find(parentNames[i]);
      if (it == byName.end()) {
        fail("bone \"" + raw[i].name + "\" has an unknown parent \"" + parentNames[i] + "\"",
             "bones[" + std::to_string(i) + "].parent");
      }
      parent[i] = static_cast<int>(it->second);
    }
    // A chain longer than the bone count must run in a circle.
    for (size_t i = 0; i < raw.size(); ++i) {
      int p = parent[i];
      for (size_t steps = 0; p >= 0; ++steps) {
        // With three bones a sound chain has at most two ancestors, so steps gets no further than
        // 1 inside the loop; in a circle it climbs to 4 and fails. This has to run before the
        // ordering below, whose walk up the parents would never end on a circle.
        if (steps > raw.size()) {
          fail("bone \"" + raw[i].name + "\" is its own ancestor (a bone cycle)",
               "bones[" + std::to_string(i) + "]");
        }
        p = parent[static_cast<size_t>(p)];
      }
    }
    // Parents first, otherwise in file order, so world transforms need one pass.
    std::vector<int> newIndex(raw.size(), -1);
    std::vector<size_t> order;
    order.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
      std::vector<size_t> chain;
      // Climbs from the bone to the first ancestor that already has a new index, or past the root.
      // The chain is then numbered backwards, from the top down. If bone 0 has parent 2 and bones
      // 1 and 2 are roots, the first chain is 0, 2 and the final order is 2, 0, 1.
      for (int j = static_cast<int>(i); j >= 0 && newIndex[static_cast<size_t>(j)] < 0;
           j = parent[static_cast<size_t>(j)]) {
        chain.push_back(static_cast<size_t>(j));
      }
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        newIndex[*it] = static_cast<int>(order.size());
        order.push_back(*it);
      }
    }
    data.bones.reserve(raw.size());
    for (size_t k = 0; k < order.size(); ++k) {
      // Moving out of raw is fine because each position stands in order exactly once.
      BoneData bd = std::move(raw[order[k]]);
      bd.index = static_cast<int>(k);
      int p = parent[order[k]];
      // parent still holds file positions, so the parent has to be translated to its new index
      // too.
      bd.parent = p < 0 ? -1 : newIndex[static_cast<size_t>(p)];
      data.bones.push_back(std::move(bd));
    }
  }

  // Slots keep their file order, since that is the order they are drawn in. A slot is either added
  // or ends the read, so i always matches its place in the list.
  void readSlots(const json& slots, SkeletonData& data) {
    expectArray(slots, "slots");
    for (size_t i = 0; i < slots.size(); ++i) {
      const json& s = slots[i];
      std::string where = "slots[" + std::to_string(i) + "]";
      expectObject(s, where);
      SlotData sd;
      sd.name = requiredText(s, "name", where);
      if (data.findSlotIndex(sd.name) >= 0) fail("two slots are named \"" + sd.name + "\"", where);
      sd.index = static_cast<int>(i);
      std::string bone = requiredText(s, "bone", where);
      // Looks in the reordered bones, so this is the final index and not the position in the file.
      sd.bone = data.findBoneIndex(bone);
      if (sd.bone < 0)
        fail("slot \"" + sd.name + "\" is on an unknown bone \"" + bone + "\"", where + ".bone");
      sd.color = color(s, "color", where);
      // Kept as a name and not checked, because the skins that define attachments have not been
      // read yet.
      sd.attachment = text(s, "attachment", "", where);
      std::string blend = text(s, "blend", "normal", where);
      if (blend == "additive") {
        sd.blend = BlendMode::Additive;
      } else if (blend != "normal") {
        // A blend mode other than these two keeps the slot's default, BlendMode::Alpha.
        logSkip("blend mode \"" + blend + "\" of slot \"" + sd.name + "\" (drawn as normal)");
      }
      if (member(s, "dark")) logSkip("dark colour of slot \"" + sd.name + "\"");
      data.slots.push_back(std::move(sd));
    }
  }

  // Takes both layouts: an object that maps skin names to their slots, or an array of objects with
  // a "name" and an "attachments" member. Both end up in readSkin.
  void readSkins(const json& skins, SkeletonData& data) {
    if (skins.is_object()) {
      for (auto it = skins.begin(); it != skins.end(); ++it) {
        readSkin(it.key(), it.value(), data, "skins." + it.key());
      }
    } else if (skins.is_array()) {
      for (size_t i = 0; i < skins.size(); ++i) {
        std::string where = "skins[" + std::to_string(i) + "]";
        expectObject(skins[i], where);
        std::string name = requiredText(skins[i], "name", where);
        const json* atts = member(skins[i], "attachments");
        // Stands in for a missing "attachments", so such a skin still exists by name but holds
        // nothing. Being static, it can be bound by reference like the real one.
        static const json kEmpty = json::object();
        readSkin(name, atts ? *atts : kEmpty, data, where + ".attachments");
        for (const char* kind : {"bones", "ik", "transform", "path"}) {
          const json* v = member(skins[i], kind);
          if (v && !v->empty()) logSkip(std::string("\"") + kind + "\" of skin \"" + name + "\"");
        }
      }
    } else {
      fail("expected an object or an array", "skins");
    }
  }

  void readSkin(const std::string& name, const json& slots, SkeletonData& data,
                const std::string& where) {
    expectObject(slots, where);
    if (data.findSkin(name)) fail("two skins are named \"" + name + "\"", where);
    Skin skin;
    skin.name = name;
    // One map per slot, including slots this skin leaves empty, so a slot index can be used
    // directly. This is why the slots must be complete before any skin is read.
    skin.attachments.resize(data.slots.size());
    for (auto it = slots.begin(); it != slots.end(); ++it) {
      std::string slotWhere = where + "." + it.key();
      int slot = data.findSlotIndex(it.key());
      if (slot < 0)
        fail("skin \"" + name + "\" names an unknown slot \"" + it.key() + "\"", slotWhere);
      expectObject(it.value(), slotWhere);
      for (auto at = it.value().begin(); at != it.value().end(); ++at) {
        std::string attWhere = slotWhere + "." + at.key();
        expectObject(at.value(), attWhere);
        std::string type = text(at.value(), "type", "region", attWhere);
        // Skipped before the atlas is consulted, so an attachment of another type cannot fail over
        // a missing region.
        if (type != "region") {
          logSkip(type + " attachment \"" + at.key() + "\" of slot \"" + it.key() +
                  "\" in skin \"" + name + "\"");
          continue;
        }
        // Stored under the key used in the skin, which is the name that slots and animations refer
        // to. The picture it shows may have another name.
        skin.attachments[static_cast<size_t>(slot)].emplace(
            at.key(), readRegion(at.key(), at.value(), attWhere));
      }
    }
    data.skins.push_back(std::move(skin));
  }

  // Works out the four corners in the bone's space once, so that posing only has to apply the
  // bone's transform. The steps are: find the region, settle the size, place the packed part
  // within the original picture, scale, rotate, then move.
  RegionAttachment readRegion(const std::string& name, const json& a, const std::string& where) {
    RegionAttachment r;
    r.name = name;
    // "path" wins over "name", which wins over the key in the skin. The inner call runs in any
    // case, so a "name" that is not a string fails even when a path is given.
    r.path = text(a, "path", text(a, "name", name, where), where);
    r.x = number(a, "x", 0.0f, where, scale_);
    r.y = number(a, "y", 0.0f, where, scale_);
    r.rotation = number(a, "rotation", 0.0f, where);
    r.scaleX = number(a, "scaleX", 1.0f, where);
    r.scaleY = number(a, "scaleY", 1.0f, where);
    r.color = color(a, "color", where);
    const AtlasRegion* region = nullptr;
    // Without an atlas the names go unchecked, and the attachment keeps no region and gets plain 0
    // to 1 texture coordinates.
    if (atlas_) {
      region = atlas_->findRegion(r.path);
      if (!region)
        fail("region \"" + r.path + "\" of attachment \"" + name + "\" is not in the atlas" +
                 (atlas_->fileName().empty() ? std::string() : " \"" + atlas_->fileName() + "\""),
             where);
      r.region = *region;
    }
    // Scaled by hand, because number does not scale its fallback.
    float fallbackW = region ? static_cast<float>(region->originalWidth) * scale_ : 0.0f;
    float fallbackH = region ? static_cast<float>(region->originalHeight) * scale_ : 0.0f;
    r.width = number(a, "width", fallbackW, where, scale_);
    r.height = number(a, "height", fallbackH, where, scale_);

    // Corners before the attachment's own rotation; the packed picture may
    // be a trimmed part of the original, placed by its offset.
    float left = -r.width * 0.5f, bottom = -r.height * 0.5f;
    float right = -left, top = -bottom;
    // Take an original of 100 x 80 with a 60 x 40 part at offset (10, 20), shown at 100 x 80. Left
    // is -50 + 10 = -40 and right is 20; bottom is -40 + 20 = -20 and top is 20. Shown 200 wide,
    // fx is 2 and the sides become -80 and 40. The test also keeps the divisions from a zero size.
    if (region && region->originalWidth > 0 && region->originalHeight > 0) {
      float fx = r.width / static_cast<float>(region->originalWidth);
      float fy = r.height / static_cast<float>(region->originalHeight);
      left = (-0.5f * static_cast<float>(region->originalWidth) +
              static_cast<float>(region->offsetX)) *
             fx;
      bottom = (-0.5f * static_cast<float>(region->originalHeight) +
                static_cast<float>(region->offsetY)) *
               fy;
      right = left + static_cast<float>(region->width) * fx;
      top = bottom + static_cast<float>(region->height) * fy;
    }
    // Scaling comes before rotation, so it acts along the picture's own axes. A negative scale
    // mirrors the picture: the corners change sides but keep their texture coordinates.
    left *= r.scaleX;
    right *= r.scaleX;
    bottom *= r.scaleY;
    top *= r.scaleY;
    float rad = degreesToRadians(r.rotation);
    float cs = std::cos(rad), sn = std::sin(rad);
    const Vec2 corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    for (int i = 0; i < 4; ++i) {
      Vec2 c = corners[i];
      // Rotates about the attachment's centre, then moves it. At 90 degrees the corner (2, 1) goes
      // to (-1, 2) before x and y are added.
      r.offsets[i] = {c.x * cs - c.y * sn + r.x, c.x * sn + c.y * cs + r.y};
      r.uvs[i] =
          region ? region->uvs[i] : Vec2{i == 1 || i == 2 ? 1.0f : 0.0f, i < 2 ? 1.0f : 0.0f};
    }
    return r;
  }

  // Gives the easing from this key to the next. A missing curve, or one of a form that is not
  // supported, becomes linear; a value of the wrong type fails.
  Curve curve(const json& key, const std::string& where) {
    Curve c;
    const json* v = member(key, "curve");
    if (!v || v->is_null()) return c;
    if (v->is_string()) {
      if (*v == "stepped") {
        c.type = Curve::Type::Stepped;
      } else if (*v != "linear") {
        logSkip("curve \"" + v->get<std::string>() + "\" at " + where + " (linear)");
      }
      return c;
    }
    float p[4];
    if (v->is_array()) {
      // Arrays of another length are logged and played as linear, so the animation still runs with
      // simpler easing.
      if (v->size() != 4) {
        logSkip("curve of " + std::to_string(v->size()) + " numbers at " + where + " (linear)");
        return c;
      }
      for (size_t i = 0; i < 4; ++i)
        p[i] = toFloat((*v)[i], where + ".curve[" + std::to_string(i) + "]");
    } else if (v->is_number()) {
      // In this older-looking form "curve" itself is the first number and the rest have defaults.
      // A curve of 0.25 with c3 of 0.75 gives the points (0.25, 0) and (0.75, 1).
      p[0] = toFloat(*v, where + ".curve");
      p[1] = number(key, "c2", 0.0f, where);
      p[2] = number(key, "c3", 1.0f, where);
      p[3] = number(key, "c4", 1.0f, where);
    } else {
      fail("expected \"stepped\", 4 numbers or a number", where + ".curve");
    }
    c.type = Curve::Type::Bezier;
    // Time control points outside [0, 1] would make time run backwards.
    c.cx1 = std::clamp(p[0], 0.0f, 1.0f);
    // The value side is not clamped, so a curve may overshoot its keys and come back.
    c.cy1 = p[1];
    c.cx2 = std::clamp(p[2], 0.0f, 1.0f);
    c.cy2 = p[3];
    return c;
  }

  // The keys of a timeline, checked to be objects in time order.
  template <typename F>
  void forKeys(const json& keys, const std::string& where, float& duration, F&& onKey) {
    expectArray(keys, where);
    // Minus infinity lets the first key have any time, even a negative one.
    float last = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < keys.size(); ++i) {
      std::string kw = where + "[" + std::to_string(i) + "]";
      expectObject(keys[i], kw);
      float t = number(keys[i], "time", 0.0f, kw);
      // Equal times are allowed. A key without "time" counts as 0, so it fails when it follows a
      // key with a later time.
      if (t < last) fail("keys are out of time order", kw + ".time");
      last = t;
      // duration belongs to the whole animation and only grows, so it ends as the latest key time
      // of all its timelines.
      duration = std::max(duration, t);
      onKey(keys[i], t, kw);
    }
  }

  // The latest "time" anywhere in a part we do not play, so that the
  // animation still lasts as long as its file says.
  static void latestTime(const json& v, float& duration, int depth = 0) {
    // Bounds the recursion on deeply nested input; times below that depth are not seen.
    if (depth > 6) return;
    if (v.is_object()) {
      for (const auto& [key, child] : v.items()) {
        if (key == "time" && child.is_number()) {
          double t = child.get<double>();
          // Odd times are ignored here and do not fail, since the part holding them is not played
          // anyway.
          if (std::isfinite(t) && t < 1e9) duration = std::max(duration, static_cast<float>(t));
        }
        latestTime(child, duration, depth + 1);
      }
    } else if (v.is_array()) {
      for (const auto& child : v) latestTime(child, duration, depth + 1);
    }
  }

  void readAnimations(const json& anims, SkeletonData& data) {
    expectObject(anims, "animations");
    // The library's default object type keeps its keys sorted, so animations are stored by name
    // and not in file order.
    for (auto it = anims.begin(); it != anims.end(); ++it) {
      std::string where = "animations." + it.key();
      expectObject(it.value(), where);
      Animation anim;
      anim.name = it.key();
      for (auto part = it.value().begin(); part != it.value().end(); ++part) {
        if (part.key() == "bones") {
          readBoneTimelines(part.value(), data, anim, where + ".bones");
        } else if (part.key() == "slots") {
          readSlotTimelines(part.value(), data, anim, where + ".slots");
        } else {
          logSkip("\"" + part.key() + "\" timelines of animation \"" + anim.name + "\"");
          // If the parts that are played end at 1 second and a skipped one has a key at 2, the
          // animation lasts 2 seconds.
          latestTime(part.value(), anim.duration);
        }
      }
      data.animations.push_back(std::move(anim));
    }
  }

  // Adds one timeline for each supported kind that has keys. Bones are found by name among the
  // reordered ones, so the stored index is the final one.
  void readBoneTimelines(const json& bones, const SkeletonData& data, Animation& anim,
                         const std::string& where) {
    expectObject(bones, where);
    for (auto it = bones.begin(); it != bones.end(); ++it) {
      std::string boneWhere = where + "." + it.key();
      int bone = data.findBoneIndex(it.key());
      if (bone < 0)
        fail("animation \"" + anim.name + "\" names an unknown bone \"" + it.key() + "\"",
             boneWhere);
      expectObject(it.value(), boneWhere);
      for (auto tl = it.value().begin(); tl != it.value().end(); ++tl) {
        std::string tw = boneWhere + "." + tl.key();
        BoneTimeline timeline;
        timeline.bone = bone;
        if (tl.key() == "rotate") {
          timeline.kind = BoneTimeline::Kind::Rotate;
        } else if (tl.key() == "translate") {
          timeline.kind = BoneTimeline::Kind::Translate;
        } else if (tl.key() == "scale") {
          timeline.kind = BoneTimeline::Kind::Scale;
        } else {
          logSkip("\"" + tl.key() + "\" timeline of bone \"" + it.key() + "\" in animation \"" +
                  anim.name + "\"");
          latestTime(tl.value(), anim.duration);
          continue;
        }
        forKeys(tl.value(), tw, anim.duration, [&](const json& k, float t, const std::string& kw) {
          BoneTimeline::Key key;
          key.time = t;
          key.curve = curve(k, kw);
          switch (timeline.kind) {
            case BoneTimeline::Kind::Rotate:
              // A single key with "angle" switches the whole timeline to turning the short way.
              if (member(k, "angle")) timeline.shortestPath = true;
              key.a = number(k, "angle", number(k, "value", 0.0f, kw), kw);
              break;
            case BoneTimeline::Kind::Translate:
              // Positions take the skeleton's scale, while angles and scale factors do not. A
              // missing coordinate means no change: 0 for a translation, and 1 for a scale below.
              key.a = number(k, "x", 0.0f, kw, scale_);
              key.b = number(k, "y", 0.0f, kw, scale_);
              break;
            case BoneTimeline::Kind::Scale:
              key.a = number(k, "x", 1.0f, kw);
              key.b = number(k, "y", 1.0f, kw);
              break;
          }
          timeline.keys.push_back(key);
        });
        // An empty timeline is dropped, which keeps the promise that a stored one has at least one
        // key.
        if (!timeline.keys.empty()) anim.bones.push_back(std::move(timeline));
      }
    }
  }

  void readSlotTimelines(const json& slots, const SkeletonData& data, Animation& anim,
                         const std::string& where) {
    expectObject(slots, where);
    for (auto it = slots.begin(); it != slots.end(); ++it) {
      std::string slotWhere = where + "." + it.key();
      int slot = data.findSlotIndex(it.key());
      if (slot < 0)
        fail("animation \"" + anim.name + "\" names an unknown slot \"" + it.key() + "\"",
             slotWhere);
      expectObject(it.value(), slotWhere);
      for (auto tl = it.value().begin(); tl != it.value().end(); ++tl) {
        std::string tw = slotWhere + "." + tl.key();
        if (tl.key() == "attachment") {
          SlotAttachmentTimeline timeline;
          timeline.slot = slot;
          forKeys(tl.value(), tw, anim.duration,
                  [&](const json& k, float t, const std::string& kw) {
                    SlotAttachmentTimeline::Key key;
                    key.time = t;
                    const json* n = member(k, "name");
                    // The name stays unset when it is absent or null, and that is what hides the
                    // slot from this key on.
                    if (n && !n->is_null()) key.name = text(k, "name", "", kw);
                    timeline.keys.push_back(std::move(key));
                  });
          if (!timeline.keys.empty()) anim.attachments.push_back(std::move(timeline));
        } else if (tl.key() == "color" || tl.key() == "rgba") {
          // Both spellings are read alike, with the colour under "color" in each key.
          SlotColorTimeline timeline;
          timeline.slot = slot;
          forKeys(tl.value(), tw, anim.duration,
                  [&](const json& k, float t, const std::string& kw) {
                    SlotColorTimeline::Key key;
                    key.time = t;
                    key.color = color(k, "color", kw);
                    key.curve = curve(k, kw);
                    timeline.keys.push_back(key);
                  });
          if (!timeline.keys.empty()) anim.colors.push_back(std::move(timeline));
        } else {
          logSkip("\"" + tl.key() + "\" timeline of slot \"" + it.key() + "\" in animation \"" +
                  anim.name + "\"");
          // As with bones, the skipped timeline still counts towards the duration.
          latestTime(tl.value(), anim.duration);
        }
      }
    }
  }

  const std::string& fileName_;
  const Atlas* atlas_;
  float scale_;
};

}  // namespace

ReadResult<SkeletonData> SkeletonJson::parse(std::string_view text, const std::string& fileName,
                                             const Atlas* atlas, float scale) {
  ReadResult<SkeletonData> result;
  json root;
  try {
    // Has its own try block, so a document that is not valid JSON never reaches the reader.
    root = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    // nlohmann's text carries the line and column of the fault.
    result.error = fileName + ": " + e.what();
    return result;
  }
  try {
    Reader reader(fileName, atlas, scale);
    // Assigned only when read returns, so after an exception the value is still null and the
    // caller sees a failure.
    result.value = reader.read(root);
  } catch (const ReadError& e) {
    result.error = fileName + ": " + e.what;
  } catch (const json::exception& e) {
    // Catches what the library itself throws while the tree is being read, so its exceptions do
    // not leave parse either.
    result.error = fileName + ": " + e.what();
  }
  return result;
}

ReadResult<SkeletonData> SkeletonJson::readFile(const std::string& fileName, const Atlas* atlas,
                                                float scale) {
  auto text = Files::shared().readText(fileName);
  // Reported as a result like a parse error, so callers handle both in one way.
  if (!text) {
    ReadResult<SkeletonData> result;
    result.error = fileName + ": the file cannot be read (missing or unreadable)";
    return result;
  }
  return parse(*text, fileName, atlas, scale);
}

}  // namespace engine
