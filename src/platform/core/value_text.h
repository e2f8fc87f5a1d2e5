#pragma once
// The one rule for turning values into text, shared by log lines and widget texts:
// integers in decimal, booleans as True/False, floats as the shortest text that
// reads back to the same 32-bit float ("0.7", "1", "0.3019608").

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// Any integer type, in decimal. Characters are left out on purpose: whether 'A' should
// read "A" or "65" is the caller's call.
template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
           !std::is_same_v<T, signed char> && !std::is_same_v<T, unsigned char> && !std::is_same_v<T, char8_t> &&
           !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t> && !std::is_same_v<T, wchar_t>)
std::string toText(T value) {
  return std::to_string(value);
}

std::string toText(bool value);
// Shortest digits that read back to the same float; plain notation ("0.00001",
// "123456790") from 1e-5 up to 1e15, exponent notation ("1e-06", "3.4028235e+38")
// outside; "NaN", "Infinity", "-Infinity"; negative zero keeps its sign ("-0").
std::string toText(float value);
// Doubles are shown as the 32-bit float they round to, so one rule serves everywhere.
std::string toText(double value);
inline std::string toText(const std::string& s) { return s; }
inline std::string toText(std::string_view s) { return std::string(s); }
inline std::string toText(const char* s) { return s; }

}  // namespace engine
