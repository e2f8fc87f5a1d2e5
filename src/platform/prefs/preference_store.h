#pragma once
// Key-value preference store: typed 32-bit ints, 32-bit floats and strings.
// Every value lives in memory; reads never touch the disk. A backend, when present,
// makes each write durable before the write returns.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Log;

using PrefValue = std::variant<int32_t, float, std::string>;

// Where values persist. Implementations commit each write before returning.
class PrefsBackend {
 public:
  virtual ~PrefsBackend() = default;
  // Every stored value, read once at open.
  virtual std::map<std::string, PrefValue, std::less<>> loadAll() = 0;
  // Returns false when the write could not be made durable.
  virtual bool write(const std::string& key, const PrefValue& value) = 0;
  // Why the last failed write failed, for the log ("" when unknown).
  virtual std::string lastError() const { return {}; }
};

class PreferenceStore {
 public:
  // An in-memory store (tests, or when no file can be used).
  PreferenceStore();
  // A store whose values come from and go to `backend`.
  PreferenceStore(std::unique_ptr<PrefsBackend> backend, Log* log);
  ~PreferenceStore();

  // Reads return `fallback` when the key is absent or holds another type.
  int32_t getInt(std::string_view key, int32_t fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0.0f) const;
  std::string getString(std::string_view key, std::string_view fallback = "") const;
  bool hasKey(std::string_view key) const;
  // The stored value whatever its type, for tools and scripts.
  std::optional<PrefValue> value(std::string_view key) const;

  // Writes replace the value and are visible to the next read at once. Writing the
  // value a key already holds (same type, same bits) does not touch the disk. A failed
  // durable write is logged (once per key until it saves again) and the value is
  // kept in memory for this run; writing it again retries the save.
  void setInt(std::string_view key, int32_t value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);

  bool isPersistent() const noexcept { return m_backend != nullptr; }
  // Where failed writes are reported; the log must outlive the store (or be replaced).
  void setLog(Log* log) noexcept { m_log = log; }

 private:
  void store(std::string_view key, PrefValue value);

  std::map<std::string, PrefValue, std::less<>> m_values;
  std::unique_ptr<PrefsBackend> m_backend;
  Log* m_log = nullptr;
  // Keys whose last save failed and was already reported.
  std::set<std::string, std::less<>> m_failedKeys;
};

}  // namespace engine
