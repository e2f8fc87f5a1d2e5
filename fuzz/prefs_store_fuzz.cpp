// Any bytes as the preference file of a data directory: the store opens (its values,
// an empty store beside a file moved aside, or a read-only view) or falls back to
// memory, and takes a write, never crashing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz_check.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs_file.h"
#include "platform/prefs/sqlite_prefs_backend.h"

namespace {

namespace fs = std::filesystem;

// One data directory per fuzzing process, under OFFROAD_FUZZ_TMP (scripts/fuzz makes it
// on a memory file system and removes it afterwards: every run writes and syncs).
const fs::path& dataDir() {
  static const fs::path dir = [] {
    const char* tmp = std::getenv("OFFROAD_FUZZ_TMP");
    const fs::path base = tmp && *tmp ? fs::path(tmp) : fs::temp_directory_path();
    std::string pattern = (base / "prefs-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  return dir;
}

void emptyDataDir() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dataDir(), ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  emptyDataDir();
  const fs::path file = dataDir() / engine::PrefsFileName;
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  {
    auto shown = engine::SqlitePrefsBackend::open(file.string(), engine::SqlitePrefsBackend::Access::ReadOnly);
    if (shown.status == engine::SqlitePrefsBackend::OpenStatus::Ok) {
      FUZZ_CHECK(shown.backend->readOnly());
      FUZZ_CHECK(shown.backend->write("K", 1) == engine::PrefsBackend::WriteResult::Failed);
    }
  }
  engine::Log log;
  auto sink = std::make_shared<engine::MemorySink>();
  log.addSink(sink);
  auto opened = engine::openPreferenceStore(dataDir().string(), log);
  FUZZ_CHECK(opened.status != engine::PrefsOpenStatus::AlreadyRunning);
  FUZZ_CHECK(opened.store != nullptr);
  opened.store->setInt("FuzzKey", 42);
  opened.store->setString("FuzzText", "value");
  FUZZ_CHECK(opened.store->getInt("FuzzKey") == 42);
  FUZZ_CHECK(opened.store->getString("FuzzText") == "value");
  const bool saved = opened.status == engine::PrefsOpenStatus::Persistent && !sink->contains("could not save");
  opened.store.reset();
  if (saved) {
    // A write that returned is in the file, whatever the file held before.
    auto reopened = engine::openPreferenceStore(dataDir().string(), log);
    FUZZ_CHECK(reopened.status == engine::PrefsOpenStatus::Persistent);
    FUZZ_CHECK(reopened.store->getInt("FuzzKey") == 42);
    FUZZ_CHECK(reopened.store->getString("FuzzText") == "value");
  }
  return 0;
}
