#pragma once
// What the browser build's toolchain (emscripten 3.1.6: clang 14 with libc++ 13) lacks of
// C++20, filled in from what it has, so the game's code reads the same on every build. Each
// piece falls away by itself on a standard library that has the real thing.
#include <array>
#include <compare>
#include <cstddef>
#include <system_error>

#if __has_include(<coroutine>)
#include <coroutine>
#else
// libc++ 13 ships the coroutine library only as the Coroutines TS. clang 14 accepts it and
// warns that the TS names will go; the warning is about the toolchain's header, not our code.
#include <experimental/coroutine>
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#include <charconv>
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <cctype>
#include <cstdlib>
#include <string>
#endif

namespace engine::compat {

// std::from_chars for a double: libc++ before 14 has it for integers only. The fallback
// parses a copy with strtod, which in a browser build is always in the "C" locale.
inline std::from_chars_result FromChars(const char* first, const char* last, double& out) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
  const std::string copy(first, last);
  // strtod also takes what from_chars refuses: leading blanks, a plus sign, hexadecimal.
  if (copy.empty() || copy.front() == '+' || std::isspace(static_cast<unsigned char>(copy.front())) ||
      copy.find_first_of("xX") != std::string::npos)
    return {first, std::errc::invalid_argument};
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  const std::ptrdiff_t used = end - copy.c_str();
  if (used == 0) return {first, std::errc::invalid_argument};
  out = value;
  return {first + used, std::errc()};
#else
  return std::from_chars(first, last, out);
#endif
}

// Lexicographic three-way comparison of two arrays: libc++ 13 gives std::array no
// operator<=>, so a type holding one cannot default its own.
template <class T, std::size_t N>
constexpr auto CompareThreeWay(const std::array<T, N>& a, const std::array<T, N>& b) {
  for (std::size_t i = 0; i < N; ++i)
    if (auto c = a[i] <=> b[i]; c != 0) return c;
  return decltype(a[0] <=> b[0])::equivalent;
}

}  // namespace engine::compat
