#include "platform/core/value_text.h"

#include <charconv>
#include <cmath>

namespace engine {

std::string toText(int32_t value) { return std::to_string(value); }
std::string toText(int64_t value) { return std::to_string(value); }
std::string toText(uint64_t value) { return std::to_string(value); }
std::string toText(bool value) { return value ? "True" : "False"; }

std::string toText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0.0f) return std::signbit(value) ? "-0" : "0";
  char buf[64];
  // Plain (not scientific) form for the usual game range, shortest round trip.
  const float a = std::fabs(value);
  const auto fmt = (a >= 1e-5f && a < 1e15f) ? std::chars_format::fixed : std::chars_format::general;
  auto res = std::to_chars(buf, buf + sizeof(buf), value, fmt);
  return std::string(buf, res.ptr);
}

std::string toText(double value) { return toText(static_cast<float>(value)); }

}  // namespace engine
