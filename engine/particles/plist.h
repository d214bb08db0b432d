// XML property lists (the format of particle definitions and of the game's
// data files such as "LanguageName.plist"), read into a small value tree.
//
// Accessors never throw: asking a value for the wrong type gives the default
// the caller passes, and looking up a missing key or index gives a value of
// type None. So a caller can write plist["Name"][3].asString() and handle a
// short or broken file by checking for the empty result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PlistValue {
 public:
  enum class Type { None, String, Integer, Real, Boolean, Data, Date, Array, Dict };

  PlistValue() = default;
  static PlistValue makeString(std::string s);
  static PlistValue makeInteger(std::int64_t v);
  static PlistValue makeReal(double v);
  static PlistValue makeBoolean(bool v);
  static PlistValue makeData(std::vector<std::uint8_t> bytes);
  // Dates stay the ISO 8601 text of the file ("2024-01-31T12:00:00Z").
  static PlistValue makeDate(std::string text);
  static PlistValue makeArray();
  static PlistValue makeDict();

  Type type() const { return type_; }
  bool isNone() const { return type_ == Type::None; }
  bool isString() const { return type_ == Type::String; }
  bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }
  bool isArray() const { return type_ == Type::Array; }
  bool isDict() const { return type_ == Type::Dict; }

  // Strings only (a date gives the default; use asDate).
  std::string asString(std::string fallback = {}) const;
  // Integer, or a real truncated towards zero when it fits; else the default.
  std::int64_t asInteger(std::int64_t fallback = 0) const;
  // Integer or real; else the default. A definition may write either for
  // the same key, so numeric reads accept both.
  double asReal(double fallback = 0.0) const;
  float asFloat(float fallback = 0.0f) const;
  bool asBool(bool fallback = false) const;
  std::string asDate(std::string fallback = {}) const;
  // Empty for anything but data. The reference lives as long as this value.
  const std::vector<std::uint8_t>& asData() const;

  // Elements of an array, in order; empty for anything else.
  const std::vector<PlistValue>& items() const;
  // Keys of a dictionary in the order of the file (a repeated key keeps its
  // first place and its last value); empty for anything else.
  const std::vector<std::string>& keys() const { return keys_; }
  // Number of array elements or dictionary entries; 0 for anything else.
  std::size_t size() const;

  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Null when this is not a dictionary or has no such key.
  const PlistValue* find(std::string_view key) const;
  // A None value when missing or of the wrong kind; never throws.
  const PlistValue& operator[](std::string_view key) const;
  const PlistValue& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  const PlistValue& operator[](std::size_t index) const;
  // So that v[0] picks an index, not the null-pointer key.
  const PlistValue& operator[](int index) const {
    return index < 0 ? (*this)[static_cast<std::size_t>(-1)]
                     : (*this)[static_cast<std::size_t>(index)];
  }

  // Builders for arrays and dictionaries (ignored on other types).
  void append(PlistValue v);
  void set(std::string key, PlistValue v);

 private:
  Type type_ = Type::None;
  bool bool_ = false;
  std::int64_t integer_ = 0;
  double real_ = 0.0;
  std::string text_;  // string or date
  std::vector<std::uint8_t> data_;
  std::vector<PlistValue> items_;                          // array elements, or dictionary values
  std::vector<std::string> keys_;                          // dictionary keys, parallel to items_
  std::map<std::string, std::size_t, std::less<>> index_;  // key -> position in items_
};

struct PlistResult {
  PlistValue value;  // None on failure
  // Empty on success; otherwise one line naming the file, the line number
  // and the element path, e.g.
  //   "Snow.plist:12: dict/maxParticles: <integer> 'abc' is not a whole number"
  std::string error;
  bool ok() const { return error.empty(); }
};

// Parses the text of an XML property list. `nameForMessages` only labels the
// error messages. Nothing is logged: the caller decides what to say.
PlistResult readPlist(std::string_view text, const std::string& nameForMessages);
// Reads `name` through engine::Files (search paths) and parses it; a missing
// file is an error naming it.
PlistResult readPlistFile(const std::string& name);

}  // namespace engine
