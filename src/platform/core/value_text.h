#pragma once
// The one rule for turning values into text, shared by log lines and widget texts:
// integers in decimal, booleans as True/False, floats as the shortest text that
// reads back to the same 32-bit float ("0.7", "1", "0.3019608").

#include <cstdint>
#include <string>

namespace engine {

std::string toText(int32_t value);
std::string toText(int64_t value);
std::string toText(uint64_t value);
std::string toText(bool value);
std::string toText(float value);
// Doubles are shown as the 32-bit float they round to, so one rule serves everywhere.
std::string toText(double value);
inline std::string toText(const std::string& s) { return s; }
inline std::string toText(const char* s) { return s; }

}  // namespace engine
