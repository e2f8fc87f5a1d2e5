// The two halves of the kill -9 harness (scripts/crash-test).
//
//   prefs_crash_writer write DATA_DIR SEED   writes preferences until killed; before each
//       write it prints "W <key> <type> <value-digest>", after the write returned "A".
//   prefs_crash_writer check DATA_DIR STATE ACKS   reopens the store and checks that every
//       key holds its last acknowledged value (from ACKS, else from STATE, what the last
//       check found), or the value whose write was in flight; then saves what it found to
//       STATE and prints "<acknowledged writes> <keys checked>".
//
// Output is written with write(2), unbuffered, so what the harness reads after the kill
// is exactly what the writer had said.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/prefs_file.h"

namespace {

using engine::PrefValue;

// Long strings are represented by their length and first character: the value is
// always that character repeated.
std::string describe(const PrefValue& v) {
  if (const auto* i = std::get_if<int32_t>(&v)) return fmt::format("int {}", *i);
  if (const auto* f = std::get_if<float>(&v)) {
    uint32_t bits = 0;
    std::memcpy(&bits, f, sizeof(bits));
    return fmt::format("float {}", bits);
  }
  const auto& s = std::get<std::string>(v);
  return fmt::format("string {}x{}", s.size(), s.empty() ? 0 : static_cast<int>(s[0]));
}

void say(const std::string& line) {
  const std::string whole = line + "\n";
  size_t done = 0;
  while (done < whole.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, whole.data() + done, whole.size() - done);
    if (n <= 0) _exit(4);
    done += static_cast<size_t>(n);
  }
}

int writeForever(const std::string& dataDir, uint32_t seed) {
  engine::Log log;
  log.addSink(std::make_shared<engine::StderrSink>());
  auto opened = engine::openPreferenceStore(dataDir, log);
  if (opened.status != engine::PrefsOpenStatus::Persistent) return 3;
  auto& prefs = *opened.store;
  std::mt19937 rng(seed);
  for (uint64_t n = 0;; ++n) {
    const std::string key = fmt::format("Key{}", rng() % 64);
    PrefValue value;
    switch (rng() % 3) {
      case 0: value = static_cast<int32_t>(rng()); break;
      case 1: value = static_cast<float>(rng() % 100000) / 7.0f; break;
      // Sizes from empty to several pages, so that writes split and free pages.
      default: value = std::string(rng() % 3 == 0 ? rng() % 9000 : rng() % 200, static_cast<char>('a' + rng() % 26));
    }
    say("W " + key + " " + describe(value));
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int32_t>) prefs.setInt(key, v);
          if constexpr (std::is_same_v<T, float>) prefs.setFloat(key, v);
          if constexpr (std::is_same_v<T, std::string>) prefs.setString(key, v);
        },
        value);
    say("A");
  }
}

int check(const std::string& dataDir, const std::string& statePath, const std::string& acksPath) {
  // Per key: the last acknowledged value, and the value of a write that was in flight.
  std::map<std::string, std::string> acked;
  std::map<std::string, std::string> inFlight;
  std::string line, pendingKey, pendingValue;
  std::ifstream state(statePath);
  while (std::getline(state, line)) {
    const size_t space = line.find(' ');
    if (space != std::string::npos) acked[line.substr(0, space)] = line.substr(space + 1);
  }
  std::ifstream acks(acksPath);
  size_t ackCount = 0;
  while (std::getline(acks, line)) {
    if (line == "A") {
      if (pendingKey.empty()) continue;
      acked[pendingKey] = pendingValue;
      inFlight.erase(pendingKey);
      pendingKey.clear();
      ++ackCount;
    } else if (line.rfind("W ", 0) == 0) {
      std::istringstream in(line.substr(2));
      std::string type, rest;
      in >> pendingKey >> type >> rest;
      pendingValue = type + " " + rest;
      inFlight[pendingKey] = pendingValue;
    }
  }

  engine::Log log;
  auto sink = std::make_shared<engine::MemorySink>();
  log.addSink(sink);
  log.addSink(std::make_shared<engine::StderrSink>());
  auto opened = engine::openPreferenceStore(dataDir, log);
  int problems = 0;
  if (opened.status != engine::PrefsOpenStatus::Persistent) {
    std::fprintf(stderr, "check: the store did not open for writing\n");
    return 1;
  }
  // Any line at all means the open found something wrong (a damaged or unreadable file).
  for (const auto& e : sink->entries()) {
    std::fprintf(stderr, "check: the open said: %s\n", e.line.c_str());
    ++problems;
  }
  std::map<std::string, std::string> keys = inFlight;
  for (const auto& [key, want] : acked) keys[key] = want;
  std::ofstream saved(statePath, std::ios::trunc);
  for (const auto& [key, unused] : keys) {
    const auto got = opened.store->value(key);
    const std::string found = got ? describe(*got) : "(absent)";
    const auto ack = acked.find(key);
    const std::string want = ack == acked.end() ? "(absent)" : ack->second;
    const auto flying = inFlight.find(key);
    if (found != want && (flying == inFlight.end() || found != flying->second)) {
      std::fprintf(stderr, "check: %s holds %s, acknowledged %s\n", key.c_str(), found.c_str(), want.c_str());
      ++problems;
    }
    if (got) saved << key << " " << found << "\n";
  }
  std::printf("%zu %zu\n", ackCount, acked.size());
  return problems == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "write")
    return writeForever(argv[2], static_cast<uint32_t>(std::stoul(argv[3])));
  if (argc == 5 && std::string(argv[1]) == "check") return check(argv[2], argv[3], argv[4]);
  std::fprintf(stderr, "usage: prefs_crash_writer write DATA_DIR SEED | check DATA_DIR STATE ACKS\n");
  return 2;
}
