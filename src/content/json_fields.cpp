/*
 * Reads typed values out of one JSON object and throws a FieldError at the first problem met. The
 * constructor refuses unknown names; after that a getter looks up a key, uses the fallback or
 * complains when it is absent, then checks the type before the range. Error paths come from member
 * and element, so a nested object gets its full path when the caller passes the parent's at()
 * result to the next Fields.
 */
#include "content/json_fields.h"

#include <algorithm>
#include <cmath>

namespace offroad::data {

void bad(const std::string& field, const std::string& problem) { throw FieldError{field, problem}; }

std::string member(const std::string& base, std::string_view key) {
  return base.empty() ? std::string(key) : base + "." + std::string(key);
}

std::string element(const std::string& base, size_t i) { return fmt::format("{}[{}]", base, i); }

const char* typeText(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "a list";
    case json::value_t::string: return "a text";
    case json::value_t::boolean: return "true or false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "a number";
    default: return "something else";
  }
}

// Only a reference to `j` is kept, so the JSON value must outlive this object.
Fields::Fields(const json& j, std::string path, std::initializer_list<const char*> known)
    : m_j(j), m_path(std::move(path)) {
  if (!j.is_object()) bad(m_path.empty() ? "(file)" : m_path, fmt::format("must be an object, not {}", typeText(j)));
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
      bad(at(it.key()), "is not a known field (misspelt?)");
}

const json& Fields::required(const char* key) const {
  if (!m_j.contains(key)) bad(at(key), "is missing");
  return m_j.at(key);
}

// The fallback is returned as it is, without the range check, so the caller must pass one that
// suits lo and hi.
double Fields::number(const char* key, std::optional<double> fallback, double lo, double hi) const {
  if (!m_j.contains(key)) {
    if (!fallback) bad(at(key), "is missing");
    return *fallback;
  }
  const json& v = m_j.at(key);
  if (!v.is_number()) bad(at(key), fmt::format("must be a number, not {}", typeText(v)));
  const double d = v.get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) bad(at(key), fmt::format("is {}, must lie from {} to {}", d, lo, hi));
  return d;
}

double Fields::positive(const char* key, std::optional<double> fallback, double hi) const {
  // The fallback comes back through number and is tested here too: a fallback of 0 would be
  // refused.
  const double d = number(key, fallback, 0, hi);
  // The values end up in floats, where a tiny one is 0 as well.
  if (d <= 0 || static_cast<float>(d) <= 0) bad(at(key), fmt::format("is {}, must be above 0", d));
  return d;
}

int32_t Fields::integer(const char* key, std::optional<int32_t> fallback, int64_t lo, int64_t hi) const {
  if (!m_j.contains(key)) {
    if (!fallback) bad(at(key), "is missing");
    return *fallback;
  }
  const json& v = m_j.at(key);
  // True for signed and unsigned whole numbers; 3.0 is stored as a float and is refused.
  if (!v.is_number_integer()) bad(at(key), fmt::format("must be a whole number, not {}", typeText(v)));
  // A whole number beyond int64 would wrap to a negative one on conversion.
  if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(hi))
    bad(at(key), fmt::format("is {}, must lie from {} to {}", v.get<uint64_t>(), lo, hi));
  const auto i = v.get<int64_t>();
  if (i < lo || i > hi) bad(at(key), fmt::format("is {}, must lie from {} to {}", i, lo, hi));
  // The cast keeps the value only while the caller's lo and hi fit int32_t.
  return static_cast<int32_t>(i);
}

bool Fields::boolean(const char* key, bool fallback) const {
  if (!m_j.contains(key)) return fallback;
  const json& v = m_j.at(key);
  if (!v.is_boolean()) bad(at(key), fmt::format("must be true or false, not {}", typeText(v)));
  return v.get<bool>();
}

std::string Fields::text(const char* key, const char* fallback, bool allowEmpty) const {
  if (!m_j.contains(key)) {
    if (!fallback) bad(at(key), "is missing");
    return fallback;
  }
  const json& v = m_j.at(key);
  if (!v.is_string()) bad(at(key), fmt::format("must be a text, not {}", typeText(v)));
  auto s = v.get<std::string>();
  // Concerns a value that is present: a fallback of "" is returned above, while an explicit "" is
  // refused unless allowEmpty.
  if (s.empty() && !allowEmpty) bad(at(key), "must not be empty");
  return s;
}

const json& Fields::list(const char* key) const {
  // Static, so that the reference returned for an absent field stays valid after the call.
  static const json empty = json::array();
  if (!m_j.contains(key)) return empty;
  const json& v = m_j.at(key);
  if (!v.is_array()) bad(at(key), fmt::format("must be a list, not {}", typeText(v)));
  return v;
}

double Fields::listNumber(const json& list, const char* key, size_t i, double lo, double hi) const {
  const std::string where = element(at(key), i);
  if (!list[i].is_number()) bad(where, fmt::format("must be a number, not {}", typeText(list[i])));
  const double d = list[i].get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) bad(where, fmt::format("is {}, must lie from {} to {}", d, lo, hi));
  return d;
}

}  // namespace offroad::data
