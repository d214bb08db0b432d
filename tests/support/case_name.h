// Readable names for the cases of parametrised tests, so that a failure
// reads "PlistBad.FailsWithAClearMessage/04_dict_expected_key_found_string"
// rather than the case's raw bytes.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace testing_support {

// The case's number, then its words: letters and digits as they are, every
// other run of characters one underscore, at most `longest` characters of
// words ("empty" when there are none). The number keeps two cases with the
// same words apart.
inline std::string caseName(std::size_t index, std::string_view words, std::size_t longest = 48) {
  char number[16];
  std::snprintf(number, sizeof number, "%02zu", index);
  std::string name = number;
  bool gap = true;
  std::size_t kept = 0;
  for (char c : words) {
    if (kept >= longest) break;
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (word) {
      if (gap) name += '_';
      name += c;
      gap = false;
      ++kept;
    } else {
      gap = true;
    }
  }
  if (kept == 0) name += "_empty";
  return name;
}

// The same from a parameter's info and a description of its value.
template <typename Info, typename Describe>
std::string paramName(const Info& info, Describe describe) {
  return caseName(info.index, std::string_view(describe(info.param)));
}

// For parameters that print themselves (a PrintTo beside them): the name
// is what they print.
struct PrintedName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return caseName(info.index, ::testing::PrintToString(info.param));
  }
};

}  // namespace testing_support
