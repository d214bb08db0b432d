// emscripten 3.1.6 ships a libc++ from before std::bit_cast and the
// floating-point std::from_chars. Its clang has the builtin the standard
// bit_cast is made of, and its libc has strtod. Included ahead of every C++
// source of the web build only.
#pragma once

#include <version>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of one size");
  return __builtin_bit_cast(To, from);
}
#endif

#if !defined(__cpp_lib_to_chars)
// The general format only: decimal digits with an optional exponent, inf
// and nan; no leading blanks and no hexadecimal, as the standard one.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  std::string text(first, last);
  if (text.empty() || text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
      text.front() == '+') {
    return {first, errc::invalid_argument};
  }
  // strtod would read "0x1p3" whole; the general format stops at the x.
  const std::size_t x = text.find_first_of("xX");
  if (x != std::string::npos) text.resize(x);
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE && (parsed > 1.0 || parsed < -1.0)) return {stop, errc::result_out_of_range};
  value = parsed;
  return {stop, errc()};
}
#endif

}  // namespace std
