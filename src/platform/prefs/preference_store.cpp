#include "platform/prefs/preference_store.h"

#include "platform/log/log.h"

namespace engine {

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(std::unique_ptr<PrefsBackend> backend, Log* log)
    : m_backend(std::move(backend)), m_log(log) {
  if (m_backend) m_values = m_backend->loadAll();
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
    it->second = std::move(value);
  }
  if (!m_backend) return;
  if (m_backend->write(it->first, it->second)) {
    if (!m_failedKeys.empty()) m_failedKeys.erase(it->first);
    return;
  }
  // A full disk fails every write of a key the game saves each frame: say so once.
  if (!m_failedKeys.insert(it->first).second || !m_log) return;
  const std::string why = m_backend->lastError();
  m_log->error("prefs: could not save \"" + it->first + "\"" + (why.empty() ? "" : " (" + why + ")") +
               "; the new value lasts only for this run");
}

}  // namespace engine
