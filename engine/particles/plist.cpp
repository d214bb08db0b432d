/*
 * Turns property list XML into a tree of PlistValue nodes and answers typed reads on it.
 * readPlistFile fetches the text for readPlist, which parses it with tinyxml2, steps inside an
 * outer plist element if there is one, and hands the remaining element to Reader. There value
 * picks the conversion by tag, while dict and array call it again for their children and store the
 * results with set and append. The first failure is recorded with its line and path, and false
 * then travels back up through the callers.
 */
#include "engine/particles/plist.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/base/files.h"
#include "engine/particles/detail/codec.h"

namespace engine {

// --- PlistValue ---

PlistValue PlistValue::makeString(std::string s) {
  PlistValue v;
  v.type_ = Type::String;
  v.text_ = std::move(s);
  return v;
}

PlistValue PlistValue::makeInteger(std::int64_t i) {
  PlistValue v;
  v.type_ = Type::Integer;
  v.integer_ = i;
  return v;
}

PlistValue PlistValue::makeReal(double r) {
  PlistValue v;
  v.type_ = Type::Real;
  v.real_ = r;
  return v;
}

PlistValue PlistValue::makeBoolean(bool b) {
  PlistValue v;
  v.type_ = Type::Boolean;
  v.bool_ = b;
  return v;
}

PlistValue PlistValue::makeData(std::vector<std::uint8_t> bytes) {
  PlistValue v;
  v.type_ = Type::Data;
  v.data_ = std::move(bytes);
  return v;
}

PlistValue PlistValue::makeDate(std::string text) {
  PlistValue v;
  v.type_ = Type::Date;
  v.text_ = std::move(text);
  return v;
}

// An array has to start here, because append ignores a value whose type is still None.
PlistValue PlistValue::makeArray() {
  PlistValue v;
  v.type_ = Type::Array;
  return v;
}

PlistValue PlistValue::makeDict() {
  PlistValue v;
  v.type_ = Type::Dict;
  return v;
}

std::string PlistValue::asString(std::string fallback) const {
  return type_ == Type::String ? text_ : fallback;
}

// Truncation goes towards zero, so 3.9 gives 3 and -3.9 gives -3.
std::int64_t PlistValue::asInteger(std::int64_t fallback) const {
  if (type_ == Type::Integer) return integer_;
  if (type_ == Type::Real) {
    double t = std::trunc(real_);
    // 2^63 as a double; anything at or beyond it (or NaN) does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    // The lower bound is inclusive because -2^63 is itself an int64, while 2^63 is one too many.
    // NaN fails both comparisons and so reaches the fallback.
    if (t >= -kLimit && t < kLimit) return static_cast<std::int64_t>(t);
  }
  return fallback;
}

// An integer beyond 2^53 in size may be rounded here, since a double cannot hold each of them
// exactly.
double PlistValue::asReal(double fallback) const {
  if (type_ == Type::Real) return real_;
  if (type_ == Type::Integer) return static_cast<double>(integer_);
  return fallback;
}

float PlistValue::asFloat(float fallback) const {
  if (!isNumber()) return fallback;
  double r = asReal();
  // Beyond float's range the cast is undefined; such a number reads as infinite.
  if (std::fabs(r) > static_cast<double>(std::numeric_limits<float>::max()))
    return r > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  // NaN also arrives here, because its comparison above is false, and it stays NaN as a float.
  return static_cast<float>(r);
}

// Numbers are not converted: an integer 1 gives the fallback, not true.
bool PlistValue::asBool(bool fallback) const {
  return type_ == Type::Boolean ? bool_ : fallback;
}

std::string PlistValue::asDate(std::string fallback) const {
  return type_ == Type::Date ? text_ : fallback;
}

// The shared empty vector gives the returned reference something to point at when the type is
// wrong; it lives as long as the process.
const std::vector<std::uint8_t>& PlistValue::asData() const {
  static const std::vector<std::uint8_t> kEmpty;
  return type_ == Type::Data ? data_ : kEmpty;
}

const std::vector<PlistValue>& PlistValue::items() const {
  static const std::vector<PlistValue> kEmpty;
  // The type check matters because a dictionary keeps its values in items_ too, and those must not
  // show up as array elements.
  return type_ == Type::Array ? items_ : kEmpty;
}

std::size_t PlistValue::size() const {
  return (type_ == Type::Array || type_ == Type::Dict) ? items_.size() : 0;
}

// The map's transparent comparison lets a string_view be looked up without building a string. The
// pointer aims into items_, so a later set of a new key may reallocate the vector and leave it
// dangling.
const PlistValue* PlistValue::find(std::string_view key) const {
  if (type_ != Type::Dict) return nullptr;
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &items_[it->second];
}

// A miss yields a shared None value, on which a further lookup misses in the same way, so chained
// lookups need no checks in between.
const PlistValue& PlistValue::operator[](std::string_view key) const {
  static const PlistValue kNone;
  const PlistValue* v = find(key);
  return v ? *v : kNone;
}

const PlistValue& PlistValue::operator[](std::size_t index) const {
  static const PlistValue kNone;
  // A negative int index arrives as the largest size_t and is turned away by the same bound as an
  // index past the end.
  if (type_ != Type::Array || index >= items_.size()) return kNone;
  return items_[index];
}

void PlistValue::append(PlistValue v) {
  if (type_ == Type::Array) items_.push_back(std::move(v));
}

// Keeps three containers in step: keys_[n] names items_[n], and index_ maps that key to n. Any new
// way of adding or removing entries has to update all three.
void PlistValue::set(std::string key, PlistValue v) {
  if (type_ != Type::Dict) return;
  auto it = index_.find(key);
  if (it != index_.end()) {
    // Only the value is replaced, so setting a, b and then a again leaves the order a, b with the
    // newer value for a.
    items_[it->second] = std::move(v);
    return;
  }
  // Must run before the two pushes: items_.size() is still the position the new value will take,
  // and key has not been moved from yet.
  index_.emplace(key, items_.size());
  keys_.push_back(std::move(key));
  items_.push_back(std::move(v));
}

// --- Reader ---

namespace {

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

// tinyxml2 stops at its own depth limit long before this; kept so the
// recursion below is bounded whatever the XML library allows.
constexpr int kMaxDepth = 200;

// Returns a view into the caller's text, which therefore has to outlive the result. Text made only
// of blanks gives an empty view.
std::string_view trim(std::string_view s) {
  const char* ws = " \t\r\n\f\v";
  std::size_t b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

class Reader {
 public:
  // Only a reference to the name is kept, so the string passed in must outlive the reader.
  explicit Reader(const std::string& name) : name_(name) {}

  // Keeps the first message and ignores later ones. It returns false in every case so that a
  // caller can report and leave in one statement.
  bool fail(const XMLNode* at, const std::string& path, const std::string& what) {
    if (error_.empty()) {
      int line = at ? at->GetLineNum() : 0;
      error_ = name_ + ":" + std::to_string(line) + ": " + (path.empty() ? "" : path + ": ") + what;
    }
    return false;
  }

  const std::string& error() const { return error_; }

  // The text of an element that may hold only text (CDATA included).
  bool textOf(const XMLElement* e, const std::string& path, std::string& out) {
    out.clear();
    // Text may come in several nodes, which are joined: "a", a comment and "b" give "ab". A child
    // element is an error rather than something to skip.
    for (const XMLNode* n = e->FirstChild(); n; n = n->NextSibling()) {
      if (const auto* t = n->ToText()) {
        out += t->Value();
      } else if (n->ToElement()) {
        return fail(n, path,
                    std::string("<") + e->Name() + "> holds an element <" + n->Value() +
                        ">, expected text");
      }
      // Comments and processing instructions are skipped.
    }
    return true;
  }

  // Converts one element and everything below it. On false, out may hold a partly filled array or
  // dictionary, so callers drop it.
  bool value(const XMLElement* e, const std::string& path, int depth, PlistValue& out) {
    // The top value has depth 0 and each enclosing array or dictionary adds one, so depth 200 is
    // still read and 201 is refused.
    if (depth > kMaxDepth) return fail(e, path, "nested too deeply");
    std::string_view tag = e->Name();
    std::string text;
    if (tag == "dict") return dict(e, path, depth, out);
    if (tag == "array") return array(e, path, depth, out);
    if (tag == "true" || tag == "false") {
      if (e->FirstChildElement()) return fail(e, path, "<" + std::string(tag) + "/> must be empty");
      out = PlistValue::makeBoolean(tag == "true");
      return true;
    }
    if (tag == "string") {
      if (!textOf(e, path, text)) return false;
      // String text is stored untrimmed, since blanks may belong to it; dates and numbers are
      // trimmed first.
      out = PlistValue::makeString(std::move(text));
      return true;
    }
    if (tag == "date") {
      if (!textOf(e, path, text)) return false;
      out = PlistValue::makeDate(std::string(trim(text)));
      return true;
    }
    if (tag == "integer") {
      if (!textOf(e, path, text)) return false;
      std::int64_t v = 0;
      if (!parseInteger(trim(text), v))
        return fail(e, path, "<integer> '" + std::string(trim(text)) + "' is not a whole number");
      out = PlistValue::makeInteger(v);
      return true;
    }
    if (tag == "real") {
      if (!textOf(e, path, text)) return false;
      double v = 0.0;
      if (!parseReal(trim(text), v))
        return fail(e, path, "<real> '" + std::string(trim(text)) + "' is not a number");
      out = PlistValue::makeReal(v);
      return true;
    }
    if (tag == "data") {
      if (!textOf(e, path, text)) return false;
      auto bytes = detail::base64Decode(text);
      if (!bytes) return fail(e, path, "<data> is not valid base64");
      out = PlistValue::makeData(std::move(*bytes));
      return true;
    }
    return fail(e, path, "unknown element <" + std::string(tag) + ">");
  }

 private:
  // Builds the element path for messages. The third item of an array under key "list" in the top
  // dictionary has the path "dict/list/array[2]".
  static std::string join(const std::string& path, const std::string& part) {
    return path.empty() ? part : path + "/" + part;
  }

  bool dict(const XMLElement* e, const std::string& path, int depth, PlistValue& out) {
    out = PlistValue::makeDict();
    std::string here = join(path, "dict");
    // Walks over elements only, so comments and loose text between the pairs are passed over.
    for (const XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
      if (std::strcmp(k->Name(), "key") != 0)
        return fail(k, here, "expected <key>, found <" + std::string(k->Name()) + ">");
      std::string key;
      if (!textOf(k, here, key)) return false;
      // Whatever element follows a key is taken as its value. If the value was left out and
      // another key comes next, value reports that key as an unknown element.
      const XMLElement* v = k->NextSiblingElement();
      if (!v) return fail(k, here, "key '" + key + "' has no value");
      PlistValue child;
      if (!value(v, join(here, key), depth + 1, child)) return false;
      out.set(std::move(key), std::move(child));
      // Moves on to the value, so that the loop's own step lands on the next key. Without this the
      // value itself would be examined as a key.
      k = v;
    }
    return true;
  }

  bool array(const XMLElement* e, const std::string& path, int depth, PlistValue& out) {
    out = PlistValue::makeArray();
    std::string here = join(path, "array");
    std::size_t i = 0;
    for (const XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement(), ++i) {
      PlistValue child;
      if (!value(c, here + "[" + std::to_string(i) + "]", depth + 1, child)) return false;
      out.append(std::move(child));
    }
    return true;
  }

  // Decimal, or hexadecimal with 0x, with an optional sign.
  static bool parseInteger(std::string_view s, std::int64_t& out) {
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
      negative = s.front() == '-';
      s.remove_prefix(1);
    }
    int base = 10;
    // Needs at least one character after the prefix; a bare "0x" stays decimal, stops at the x and
    // is rejected below.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
      base = 16;
      s.remove_prefix(2);
    }
    if (s.empty()) return false;
    std::uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    // Requires every character to be used, so "12abc" fails instead of giving 12. A second sign
    // fails too, as an unsigned read accepts none.
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
      // The negative side reaches one further, to 2^63. That magnitude has no positive int64 to
      // negate, so the minimum is assigned directly.
      if (magnitude > kMax + 1) return false;
      out = magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(magnitude);
    } else {
      if (magnitude > kMax) return false;
      out = static_cast<std::int64_t>(magnitude);
    }
    return true;
  }

  // Locale-independent; also "nan", "inf" and "-inf" in any case.
  static bool parseReal(std::string_view s, double& out) {
    std::string word = lower(s);
    if (word == "nan") {
      out = std::numeric_limits<double>::quiet_NaN();
      return true;
    }
    if (word == "inf" || word == "+inf" || word == "infinity" || word == "+infinity") {
      out = std::numeric_limits<double>::infinity();
      return true;
    }
    if (word == "-inf" || word == "-infinity") {
      out = -std::numeric_limits<double>::infinity();
      return true;
    }
    // from_chars does not accept a leading plus, so it is removed here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return false;
    auto [end, ec] =
        std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    // Out of range (1e999) is an error, not a silent infinity.
    return ec == std::errc() && end == s.data() + s.size();
  }

  const std::string& name_;
  std::string error_;
};

}  // namespace

PlistResult readPlist(std::string_view text, const std::string& nameForMessages) {
  PlistResult result;
  // The first argument turns on the decoding of entities such as &amp;amp; and the second keeps
  // the blanks inside text.
  tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
  if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    // tinyxml2 reports line 0 for an empty document; people count from 1.
    int line = std::max(1, doc.ErrorLineNum());
    result.error = nameForMessages + ":" + std::to_string(line) + ": not well-formed XML (" +
                   tinyxml2::XMLDocument::ErrorIDToName(doc.ErrorID()) + ")";
    return result;
  }
  Reader reader(nameForMessages);
  const XMLElement* root = doc.RootElement();
  // A document can be well formed and still have no element, for instance when it holds only a
  // comment.
  if (!root) {
    result.error = nameForMessages + ":1: no property list in the file";
    return result;
  }
  // The outer plist element is optional: when the root has another name, it is read as the value
  // itself.
  const XMLElement* top = root;
  std::string path;
  if (std::strcmp(root->Name(), "plist") == 0) {
    top = root->FirstChildElement();
    if (!top) {
      reader.fail(root, "plist", "<plist> holds no value");
      result.error = reader.error();
      return result;
    }
    if (const XMLElement* extra = top->NextSiblingElement()) {
      reader.fail(extra, "plist", "<plist> holds more than one value");
      result.error = reader.error();
      return result;
    }
  }
  // Filled apart from the result, so a failure halfway leaves result.value as None rather than a
  // partial tree.
  PlistValue v;
  if (!reader.value(top, path, 0, v)) {
    result.error = reader.error();
    return result;
  }
  result.value = std::move(v);
  return result;
}

PlistResult readPlistFile(const std::string& name) {
  auto text = Files::shared().readText(name);
  if (!text) {
    PlistResult result;
    result.error = name + ": file not found or unreadable";
    return result;
  }
  return readPlist(*text, name);
}

}  // namespace engine
