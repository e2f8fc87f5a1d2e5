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
#include <unordered_map>
#include <variant>

namespace engine {

class Log;

using PrefValue = std::variant<int32_t, float, std::string>;

// Where values persist. Implementations commit each write before returning.
class PrefsBackend {
 public:
  enum class WriteResult {
    Saved,    // durable before write returned
    Failed,   // not saved (full disk, I/O error); the file still holds its last good state
    Damaged,  // not saved, and the file itself is damaged: every later write would fail too
  };

  virtual ~PrefsBackend() = default;
  // Every stored value, read once at open.
  virtual std::map<std::string, PrefValue, std::less<>> loadAll() = 0;
  virtual WriteResult write(const std::string& key, const PrefValue& value) = 0;
  // Why the last failed write failed, for the log ("" when unknown).
  virtual std::string lastError() const { return {}; }
  // After a Damaged write: keeps the damaged file aside and carries on in a new, empty
  // one. Returns a line for the log saying where the old file went, or nullopt (with
  // lastError set) when no new file could be made.
  virtual std::optional<std::string> replaceDamaged() { return std::nullopt; }
  // A store that shows what was saved but takes no writes (a read-only data directory).
  virtual bool readOnly() const { return false; }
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
  // kept in memory for this run; writing it again retries the save. A write that finds
  // the file damaged moves it aside and saves every value into a new file. A read-only
  // backend is never asked: its open has said already that nothing will be saved.
  void setInt(std::string_view key, int32_t value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);

  // Writes reach a file (they may still fail one by one).
  bool isPersistent() const noexcept { return m_backend != nullptr && !m_backend->readOnly(); }
  // Where failed writes are reported; the log must outlive the store (or be replaced).
  void setLog(Log* log) noexcept { m_log = log; }

 private:
  // Lookups by string_view hash the text in place: a read builds no string.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };

  void store(std::string_view key, PrefValue value);
  void reportFailedSave(const std::string& key);
  // Moves a damaged file aside and writes every value into its replacement.
  void recoverFromDamage(const std::string& key);

  std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>> m_values;
  std::unique_ptr<PrefsBackend> m_backend;
  Log* m_log = nullptr;
  // Keys whose last save failed and was already reported.
  std::set<std::string, std::less<>> m_failedKeys;
};

}  // namespace engine
