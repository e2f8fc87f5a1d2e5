#include "platform/prefs/preference_store.h"

#include <cstring>

#include "platform/log/log.h"

namespace engine {

namespace {

// Same type and same value; floats bit for bit, so -0 replaces 0 and NaN always writes.
bool sameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* fa = std::get_if<float>(&a)) {
    const float fb = std::get<float>(b);
    return std::memcmp(fa, &fb, sizeof(float)) == 0 && *fa == fb;
  }
  return a == b;
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(std::unique_ptr<PrefsBackend> backend, Log* log)
    : m_backend(std::move(backend)), m_log(log) {
  if (m_backend) {
    auto loaded = m_backend->loadAll();
    m_values.reserve(loaded.size());
    for (auto& [key, value] : loaded) m_values.emplace(key, std::move(value));
  }
}

PreferenceStore::~PreferenceStore() = default;

int32_t PreferenceStore::getInt(std::string_view key, int32_t fallback) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return fallback;
  if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
  return fallback;
}

float PreferenceStore::getFloat(std::string_view key, float fallback) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return fallback;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return fallback;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view fallback) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return std::string(fallback);
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(fallback);
}

bool PreferenceStore::hasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

std::optional<PrefValue> PreferenceStore::value(std::string_view key) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return std::nullopt;
  return it->second;
}

void PreferenceStore::setInt(std::string_view key, int32_t value) { store(key, value); }
void PreferenceStore::setFloat(std::string_view key, float value) { store(key, value); }
void PreferenceStore::setString(std::string_view key, std::string_view value) {
  store(key, std::string(value));
}

void PreferenceStore::store(std::string_view key, PrefValue value) {
  auto it = m_values.find(key);
  if (it == m_values.end()) {
    it = m_values.emplace(std::string(key), std::move(value)).first;
  } else {
    // Rewriting the value already saved costs a synced commit and changes nothing on
    // disk; game code that writes a setting every frame would pay it each frame.
    const bool unchanged = sameValue(it->second, value);
    if (unchanged && (!m_backend || m_failedKeys.find(it->first) == m_failedKeys.end())) return;
    it->second = std::move(value);
  }
  if (!m_backend || m_backend->readOnly()) return;
  const PrefsBackend::WriteResult result = m_backend->write(it->first, it->second);
  if (result == PrefsBackend::WriteResult::Saved) {
    if (!m_failedKeys.empty()) m_failedKeys.erase(it->first);
    return;
  }
  if (result == PrefsBackend::WriteResult::Damaged) {
    recoverFromDamage(it->first);
    return;
  }
  reportFailedSave(it->first);
}

void PreferenceStore::reportFailedSave(const std::string& key) {
  // A full disk fails every write of a key the game saves each frame: say so once.
  if (!m_failedKeys.insert(key).second || !m_log) return;
  const std::string why = m_backend->lastError();
  m_log->error("prefs: could not save \"" + key + "\"" + (why.empty() ? "" : " (" + why + ")") +
               "; the new value lasts only for this run");
}

void PreferenceStore::recoverFromDamage(const std::string& key) {
  const std::string damage = m_backend->lastError();
  const auto moved = m_backend->replaceDamaged();
  if (!moved) {
    if (m_log)
      m_log->error("prefs: store damaged (" + damage + ") and cannot be replaced (" + m_backend->lastError() +
                   "); new values last only for this run");
    // Nothing will save again this run; the failed-key set keeps later writes quiet.
    for (const auto& [k, v] : m_values) m_failedKeys.insert(k);
    return;
  }
  // Every value this run knows, loaded or written since, goes into the new file: the
  // damaged one is kept for inspection, not lost.
  m_failedKeys.clear();
  size_t lost = 0;
  for (const auto& [k, v] : m_values)
    if (m_backend->write(k, v) != PrefsBackend::WriteResult::Saved) {
      m_failedKeys.insert(k);
      ++lost;
    }
  if (!m_log) return;
  m_log->error(*moved + " (" + damage + " on saving \"" + key + "\"); " + std::to_string(m_values.size() - lost) +
               " values saved in a new store" +
               (lost ? ", " + std::to_string(lost) + " could not be saved and last only for this run" : ""));
}

}  // namespace engine
