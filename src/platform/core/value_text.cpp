#include "platform/core/value_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {

std::string toText(bool value) { return value ? "True" : "False"; }

namespace {

// Lays out the shortest digits of a float in plain notation. `scientific` is the
// shortest exponent form, e.g. "-1.2345679e+08".
std::string plainFromScientific(std::string_view scientific) {
  std::string out;
  size_t pos = 0;
  if (scientific[0] == '-') {
    out.push_back('-');
    pos = 1;
  }
  const size_t e = scientific.find('e');
  std::string digits;
  for (size_t i = pos; i < e; ++i)
    if (scientific[i] != '.') digits.push_back(scientific[i]);
  // The value is d.ddd x 10^exponent.
  const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
  const int count = static_cast<int>(digits.size());
  if (exponent >= count - 1) {
    out += digits;
    out.append(static_cast<size_t>(exponent - (count - 1)), '0');
  } else if (exponent >= 0) {
    out += digits.substr(0, static_cast<size_t>(exponent) + 1);
    out.push_back('.');
    out += digits.substr(static_cast<size_t>(exponent) + 1);
  } else {
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

}  // namespace

std::string toText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0.0f) return std::signbit(value) ? "-0" : "0";
  // The exponent form gives the fewest significant digits that round-trip. The plain
  // fixed form would not: it prints the exact value of large floats
  // ("100000000376832" for 1e14), digits the float does not really hold.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::scientific);
  const std::string_view scientific(buf, static_cast<size_t>(res.ptr - buf));
  const float a = std::fabs(value);
  if (a >= 1e-5f && a < 1e15f) return plainFromScientific(scientific);
  return std::string(scientific);
}

std::string toText(double value) { return toText(static_cast<float>(value)); }

}  // namespace engine
