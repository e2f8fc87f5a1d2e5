#pragma once
// Reading the game's JSON data files (levels, vehicles) field by field, each value
// checked for its type and range. A problem is thrown as a FieldError naming the field
// by its path ("levels[2].checkpoints[0].position"), which each loader turns into its
// own error, so a file can be fixed without a JSON tool.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace offroad::data {

using json = nlohmann::json;

// Thrown inside the loaders only; their public functions catch it.
struct FieldError {
  std::string field;
  std::string problem;
};

[[noreturn]] void bad(const std::string& field, const std::string& problem);

// Paths of members and list elements: member("a", "b") is "a.b", element("a", 2) "a[2]".
std::string member(const std::string& base, std::string_view key);
std::string element(const std::string& base, size_t i);

// What a value is, as a problem text says it ("a number", "a list").
const char* typeText(const json& j);

// An object's fields, read by name. A name the format does not know is an error, so a
// misspelt optional field is reported instead of silently left at its default.
class Fields {
 public:
  // `path` is where the object lies ("" for the file itself); `known` lists every field
  // name the object may have.
  Fields(const json& j, std::string path, std::initializer_list<const char*> known);

  const std::string& path() const { return m_path; }
  std::string at(std::string_view key) const { return member(m_path, key); }
  bool has(const char* key) const { return m_j.contains(key); }

  const json& required(const char* key) const;

  // A number within [lo, hi]; `fallback` when absent (none: required).
  double number(const char* key, std::optional<double> fallback, double lo, double hi) const;
  // Like number from 0, but 0 is not allowed, nor a value too small for a float.
  double positive(const char* key, std::optional<double> fallback, double hi) const;
  int32_t integer(const char* key, std::optional<int32_t> fallback, int64_t lo, int64_t hi) const;
  bool boolean(const char* key, bool fallback) const;
  // `fallback` null: the field is required.
  std::string text(const char* key, const char* fallback, bool allowEmpty = false) const;
  // A list, or an empty one when the field is absent.
  const json& list(const char* key) const;

  // A list of `n` numbers within [lo, hi] into a vector type; `fallback` when absent.
  template <class V>
  V numbers(const char* key, V fallback, size_t n, double lo, double hi) const {
    if (!m_j.contains(key)) return fallback;
    const json& v = m_j.at(key);
    if (!v.is_array() || v.size() != n) bad(at(key), fmt::format("must be a list of {} numbers", n));
    V out = fallback;
    for (size_t i = 0; i < n; ++i) out[static_cast<int>(i)] = static_cast<float>(listNumber(v, key, i, lo, hi));
    return out;
  }

 private:
  double listNumber(const json& list, const char* key, size_t i, double lo, double hi) const;

  const json& m_j;
  std::string m_path;
};

}  // namespace offroad::data
