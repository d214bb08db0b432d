/*
 * Checks the property-list reader from both ends: typed values out of good text, and exact
 * messages out of bad text. Most cases are table rows. Good bodies go through parseOk, which wraps
 * them in an XML header and a plist element, while bad texts go to readPlist raw because the
 * wrapper itself may be what is wrong. The tests that need data files point the process-wide
 * Files::shared() at the data directory first and empty its search paths afterwards. A failed read
 * must carry a None value beside its message.
 */
#include "engine/particles/plist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/base/files.h"
#include "support/case_name.h"

namespace engine {
namespace {

std::string wrap(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// EXPECT is used because ASSERT can only return from a void function. After a failed read the test
// therefore goes on with whatever value came back, and its own checks fail as well.
PlistValue parseOk(const std::string& body) {
  PlistResult r = readPlist(wrap(body), "inline.plist");
  EXPECT_TRUE(r.ok()) << r.error;
  return r.value;
}

// One row asks the same value through all the typed accessors. A column holding the default
// ("none", -99 or false) says that this accessor does not convert from the row's type.
struct ScalarCase {
  const char* body;
  PlistValue::Type type;
  std::string text;      // asString / asDate
  std::int64_t integer;  // asInteger(-99)
  double real;           // asReal(-99)
  bool boolean;          // asBool(false)
};

class PlistScalar : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(PlistScalar, ReadsTypeAndTypedAccessors) {
  const ScalarCase& c = GetParam();
  PlistValue v = parseOk(c.body);
  EXPECT_EQ(v.type(), c.type);
  // A date is text too, but it is kept apart from strings: asDate gives it and asString must fall
  // back to its default.
  if (c.type == PlistValue::Type::Date) {
    EXPECT_EQ(v.asDate(), c.text);
    EXPECT_EQ(v.asString("none"), "none");
  } else {
    EXPECT_EQ(v.asString("none"), c.text);
  }
  // No row holds -99 as its real content, so getting it back can only mean the default was used.
  EXPECT_EQ(v.asInteger(-99), c.integer);
  EXPECT_DOUBLE_EQ(v.asReal(-99.0), c.real);
  EXPECT_EQ(v.asBool(false), c.boolean);
}

// Blanks are kept inside strings but ignored around integers. Hexadecimal is accepted, so 0x1F
// gives 1 * 16 + 15 = 31. Integers also read as reals, and reals as integers by cutting toward
// zero: -2.75 gives -2 and 0.25 gives 0. Booleans do not turn into numbers. The smallest 64-bit
// integer is -2^63, which a double holds exactly, so both of its columns can be compared.
INSTANTIATE_TEST_SUITE_P(
    Types, PlistScalar,
    ::testing::Values(
        ScalarCase{"<string>Snow</string>", PlistValue::Type::String, "Snow", -99, -99.0, false},
        ScalarCase{"<string> two  words </string>", PlistValue::Type::String, " two  words ", -99,
                   -99.0, false},
        ScalarCase{"<string/>", PlistValue::Type::String, "", -99, -99.0, false},
        ScalarCase{"<string>a &lt;b&gt; &amp; c</string>", PlistValue::Type::String, "a <b> & c",
                   -99, -99.0, false},
        ScalarCase{"<string><![CDATA[x<y]]></string>", PlistValue::Type::String, "x<y", -99, -99.0,
                   false},
        ScalarCase{"<integer>200</integer>", PlistValue::Type::Integer, "none", 200, 200.0, false},
        ScalarCase{"<integer> -1 </integer>", PlistValue::Type::Integer, "none", -1, -1.0, false},
        ScalarCase{"<integer>0x1F</integer>", PlistValue::Type::Integer, "none", 31, 31.0, false},
        ScalarCase{"<integer>-9223372036854775808</integer>", PlistValue::Type::Integer, "none",
                   std::numeric_limits<std::int64_t>::min(), -9223372036854775808.0, false},
        ScalarCase{"<real>0.25</real>", PlistValue::Type::Real, "none", 0, 0.25, false},
        ScalarCase{"<real>-2.75</real>", PlistValue::Type::Real, "none", -2, -2.75, false},
        ScalarCase{"<real>1e3</real>", PlistValue::Type::Real, "none", 1000, 1000.0, false},
        ScalarCase{"<real>+3</real>", PlistValue::Type::Real, "none", 3, 3.0, false},
        ScalarCase{"<true/>", PlistValue::Type::Boolean, "none", -99, -99.0, true},
        ScalarCase{"<false/>", PlistValue::Type::Boolean, "none", -99, -99.0, false},
        ScalarCase{"<date>2024-01-31T12:00:00Z</date>", PlistValue::Type::Date,
                   "2024-01-31T12:00:00Z", -99, -99.0, false},
        ScalarCase{"<data>aGVsbG8=</data>", PlistValue::Type::Data, "none", -99, -99.0, false}),
    [](const auto& each) {
      // GoogleTest allows only letters, digits and underscores in a case name, so the XML body
      // cannot be used as it stands.
      return testing_support::paramName(each, [](const ScalarCase& c) { return c.body; });
    });

// Asking with true as the default is what makes this telling: an integer 0 converted to a boolean
// would give false, so true proves that no conversion took place.
TEST(Plist, BooleanDefaultsWhenAskedOfAnotherType) {
  EXPECT_TRUE(parseOk("<string>yes</string>").asBool(true));
  EXPECT_TRUE(parseOk("<integer>0</integer>").asBool(true));
}

// 1e300 is far beyond the 64-bit limit of about 9.2e18, and nan has no integer value. Casting
// either one to an integer is undefined in C++, so the range has to be checked before the
// conversion.
TEST(Plist, RealTooLargeForAnIntegerGivesTheDefault) {
  EXPECT_EQ(parseOk("<real>1e300</real>").asInteger(7), 7);
  EXPECT_EQ(parseOk("<real>nan</real>").asInteger(7), 7);
  EXPECT_TRUE(std::isinf(parseOk("<real>-infinity</real>").asReal()));
}

// The expected bytes are a std::string and not a C string because one row contains a zero byte.
struct DataCase {
  const char* base64;
  std::string bytes;
};

class PlistData : public ::testing::TestWithParam<DataCase> {};

TEST_P(PlistData, DecodesBase64) {
  PlistValue v = parseOk(std::string("<data>") + GetParam().base64 + "</data>");
  std::string got(v.asData().begin(), v.asData().end());
  EXPECT_EQ(got, GetParam().bytes);
}

// The first rows cover final groups of one, two and three bytes. "Zm9vYg" shows that missing
// padding is accepted, and the next row that white space between groups is skipped. The last row
// needs the explicit length 2, since a string built from the literal alone would stop at its
// leading zero byte.
INSTANTIATE_TEST_SUITE_P(Base64, PlistData,
                         ::testing::Values(DataCase{"", ""}, DataCase{"Zg==", "f"},
                                           DataCase{"Zm8=", "fo"}, DataCase{"Zm9v", "foo"},
                                           DataCase{"Zm9vYg", "foob"},
                                           DataCase{"\n\tZm9v\n\tYmFy\n", "foobar"},
                                           DataCase{"AP8=", std::string("\0\xff", 2)}),
                         [](const auto& each) {
                           // The empty row would give an empty case name, which GoogleTest
                           // refuses, so it gets a word instead.
                           return testing_support::paramName(each, [](const DataCase& c) {
                             return *c.base64 ? c.base64 : "empty";
                           });
                         });

TEST(Plist, ReadsAFileWithEveryContainerThroughTheSearchPath) {
  Files::shared().setSearchPaths(
      {std::string(ZEFFOLO_SOURCE_DIR) + "/tests/engine/particles/data"});
  PlistResult r = readPlistFile("types.plist");
  ASSERT_TRUE(r.ok()) << r.error;
  const PlistValue& root = r.value;
  ASSERT_TRUE(root.isDict());
  // Keys come in the order of the document. Sorted order would put "blob" before "count".
  EXPECT_EQ(root.keys(),
            (std::vector<std::string>{"Name", "count", "ratio", "on", "blob", "made"}));
  ASSERT_EQ(root["Name"].size(), 2u);
  EXPECT_EQ(root["Name"][0].asString(), "English");
  EXPECT_EQ(root["Name"][1].asString(), "Español");
  EXPECT_EQ(root["count"].asInteger(), 55);
  EXPECT_FLOAT_EQ(root["ratio"].asFloat(), 0.75f);
  EXPECT_TRUE(root["on"].asBool());
  EXPECT_EQ(std::string(root["blob"].asData().begin(), root["blob"].asData().end()), "hello");
  EXPECT_EQ(root["made"].asDate(), "2024-01-31T12:00:00Z");
  // Missing keys and indices give None instead of throwing.
  EXPECT_TRUE(root["absent"].isNone());
  EXPECT_TRUE(root["Name"][2].isNone());
  // "count" is an integer, so looking up a key in it gives None, and indexing that None gives None
  // again. A whole chain of lookups can thus be checked once, at its end.
  EXPECT_TRUE(root["count"]["deeper"][0].isNone());
  EXPECT_EQ(root["absent"].asString("fallback"), "fallback");
  Files::shared().setSearchPaths({});
}

// Empty containers keep their type: the empty array has size 0 but is still an array, not None,
// and likewise the empty dict.
TEST(Plist, NestedContainersAndRepeatedKeys) {
  PlistValue v = parseOk(
      "<dict><key>a</key><array><dict><key>x</key><integer>1</integer></dict><array/></array>"
      "<key>b</key><integer>1</integer><key>b</key><integer>2</integer><key>e</key><dict/></dict>");
  EXPECT_EQ(v["a"][0]["x"].asInteger(), 1);
  EXPECT_TRUE(v["a"][1].isArray());
  EXPECT_EQ(v["a"][1].size(), 0u);
  // A repeated key keeps its first place and its last value.
  EXPECT_EQ(v.keys(), (std::vector<std::string>{"a", "b", "e"}));
  EXPECT_EQ(v["b"].asInteger(), 2);
  EXPECT_TRUE(v["e"].isDict());
}

// Calls readPlist directly, since parseOk would add the very wrapper that is to be absent here.
TEST(Plist, AcceptsABareValueWithoutThePlistWrapper) {
  PlistResult r = readPlist("<dict><key>k</key><string>v</string></dict>", "bare.plist");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value["k"].asString(), "v");
}

TEST(Plist, ErrorNamesFileLineAndPath) {
  Files::shared().setSearchPaths(
      {std::string(ZEFFOLO_SOURCE_DIR) + "/tests/engine/particles/data"});
  PlistResult r = readPlistFile("broken_line7.plist");
  // The result holds its own message and value, so the shared paths can be emptied before the
  // checks.
  Files::shared().setSearchPaths({});
  EXPECT_FALSE(r.ok());
  // A failed read hands out no partly filled dict, even though the error lies inside one.
  EXPECT_TRUE(r.value.isNone());
  EXPECT_EQ(r.error,
            "broken_line7.plist:7: dict/duration: <integer> 'twelve' is not a whole number");
}

// There is no line number in this message, because no text was read that could have lines.
TEST(Plist, MissingFileIsNamed) {
  PlistResult r = readPlistFile("no such file.plist");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error, "no such file.plist: file not found or unreadable");
}

// Messages are compared whole, so their wording, line number and element path are all fixed by
// these rows. Changing a message in the reader means changing its row.
struct BadCase {
  const char* text;
  const char* error;  // the full message for file "bad.plist"
};

class PlistBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(PlistBad, FailsWithAClearMessage) {
  PlistResult r = readPlist(GetParam().text, "bad.plist");
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.value.isNone());
  EXPECT_EQ(r.error, GetParam().error);
}

// The path names dict keys and zero-based array places: "dict/a/array[1]" is the second element of
// the array under key "a". A scalar directly inside the plist element has no path. Some rows sit
// just past a limit: 9223372036854775808 is one more than the largest 64-bit integer, 1e999
// exceeds the range of a double, and a lone "Z" carries six bits, too few for a byte.
INSTANTIATE_TEST_SUITE_P(
    Errors, PlistBad,
    ::testing::Values(
        BadCase{"", "bad.plist:1: not well-formed XML (XML_ERROR_EMPTY_DOCUMENT)"},
        BadCase{"<plist>\n<dict>\n</plist>",
                "bad.plist:2: not well-formed XML (XML_ERROR_MISMATCHED_ELEMENT)"},
        BadCase{"<plist/>", "bad.plist:1: plist: <plist> holds no value"},
        BadCase{"<plist><true/>\n<false/></plist>",
                "bad.plist:2: plist: <plist> holds more than one value"},
        BadCase{"<plist><dict>\n<string>x</string></dict></plist>",
                "bad.plist:2: dict: expected <key>, found <string>"},
        BadCase{"<plist><dict><key>a</key>\n<integer>1</integer>\n<key>lonely</key></dict></plist>",
                "bad.plist:3: dict: key 'lonely' has no value"},
        BadCase{"<plist><dict><key>a</key><array><integer>1</integer>\n<real>1.2.3</real></array></"
                "dict></plist>",
                "bad.plist:2: dict/a/array[1]: <real> '1.2.3' is not a number"},
        BadCase{"<plist><real>1e999</real></plist>", "bad.plist:1: <real> '1e999' is not a number"},
        BadCase{"<plist><integer>9223372036854775808</integer></plist>",
                "bad.plist:1: <integer> '9223372036854775808' is not a whole number"},
        BadCase{"<plist><integer></integer></plist>",
                "bad.plist:1: <integer> '' is not a whole number"},
        BadCase{"<plist><data>Zm9v!</data></plist>", "bad.plist:1: <data> is not valid base64"},
        BadCase{"<plist><data>Z</data></plist>", "bad.plist:1: <data> is not valid base64"},
        BadCase{"<plist><data>Zg==Zg==</data></plist>", "bad.plist:1: <data> is not valid base64"},
        BadCase{"<plist><string>a<b/></string></plist>",
                "bad.plist:1: <string> holds an element <b>, expected text"},
        BadCase{"<plist><dict><key>k</key><colour>red</colour></dict></plist>",
                "bad.plist:1: dict/k: unknown element <colour>"}),
    [](const auto& each) {
      // What the message says, without the file and line every case shares.
      return testing_support::paramName(each, [](const BadCase& c) {
        // The colon before the line number is followed by a digit, so the first ": " is the one
        // after it. "bad.plist:1: plist: <plist> holds no value" is cut to "plist: <plist> holds
        // no value".
        const std::string_view error = c.error;
        const std::size_t line = error.find(": ");
        return line == std::string_view::npos ? error : error.substr(line + 2);
      });
    });

// The tags balance, so depth is the only thing wrong with this text. A reader that recursed into
// each of the 5000 levels could exhaust the stack, so it has to give up with an error instead.
TEST(Plist, DeepNestingFailsInsteadOfOverflowing) {
  std::string text = "<plist>";
  for (int i = 0; i < 5000; ++i) text += "<array>";
  for (int i = 0; i < 5000; ++i) text += "</array>";
  text += "</plist>";
  PlistResult r = readPlist(text, "deep.plist");
  EXPECT_FALSE(r.ok());
  // rfind with position 0 can only match at the very start, which makes this a prefix check. The
  // rest of the message is left open.
  EXPECT_EQ(r.error.rfind("deep.plist:1: ", 0), 0u) << r.error;
}

}  // namespace
}  // namespace engine
