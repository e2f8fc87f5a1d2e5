/*
 * Turns a recorded run into bytes and back, and finds the ghost's pose at a moment of it.
 * encodeRecording writes a header, the inputs as runs of equal steps, then the poses;
 * decodeRecording reads the same fields in the same order. The fields carry no tags, so a change
 * to one side needs the same change to the other and a new FormatVersion. Decoding hands out a
 * recording only when the whole input has been read and accepted; otherwise the result carries an
 * error text.
 */
#include "gameplay/replay/run_recording.h"

#include <cmath>
#include <cstring>

#include <fmt/format.h>

namespace offroad {

#ifndef OFFROAD_VERSION
#define OFFROAD_VERSION "unversioned"
#endif

std::string_view replayBuildVersion() noexcept { return OFFROAD_VERSION; }

namespace {

constexpr char Magic[4] = {'O', 'R', 'R', 'P'};
// Far more steps than any level's hour-long limit holds at the physics rate; a count
// beyond it is a damaged file, not a run.
constexpr uint32_t MaxSteps = 3600u * 240u;

class Writer {
 public:
  void bytes(const void* p, size_t n) { m_out.append(static_cast<const char*>(p), n); }
  template <typename T>
  void put(T v) {
    // The layout is little-endian; so is every machine this builds for.
    bytes(&v, sizeof v);
  }
  std::string take() { return std::move(m_out); }

 private:
  std::string m_out;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : m_in(in) {}
  template <typename T>
  bool get(T& v) {
    // m_at never passes the end, so the subtraction cannot wrap; on failure neither v nor the
    // position changes.
    if (m_in.size() - m_at < sizeof v) return false;
    std::memcpy(&v, m_in.data() + m_at, sizeof v);
    m_at += sizeof v;
    return true;
  }
  bool text(std::string& out, size_t n) {
    if (m_in.size() - m_at < n) return false;
    out.assign(m_in.data() + m_at, n);
    m_at += n;
    return true;
  }
  bool done() const { return m_at == m_in.size(); }

 private:
  std::string_view m_in;
  size_t m_at = 0;
};

// A plain == would take -0.0 for 0.0 and lose the sign when the steps are merged into one run.
bool sameInput(const engine::DriverInput& a, const engine::DriverInput& b) {
  // Bitwise, so that a replay hands the vehicle exactly what it was given.
  return std::memcmp(&a.steering, &b.steering, sizeof(float)) == 0 &&
         std::memcmp(&a.throttle, &b.throttle, sizeof(float)) == 0 &&
         std::memcmp(&a.brake, &b.brake, sizeof(float)) == 0 && a.handbrake == b.handbrake;
}

bool finiteInput(const engine::DriverInput& in) {
  return std::isfinite(in.steering) && std::isfinite(in.throttle) && std::isfinite(in.brake);
}

}  // namespace

// Blends the two poses around stepsIn. With a pose every 5 steps, stepsIn 12 gives at = 2.4, so
// the result lies 0.4 of the way from poses[2] to poses[3]. A run without poses gives nullopt.
std::optional<GhostPose> RunRecording::poseAt(double stepsIn) const {
  if (poses.empty()) return std::nullopt;
  const double every = poseEverySteps > 0 ? poseEverySteps : 1;
  // Clamped before the cast below, because converting a negative double to size_t is undefined.
  const double at = std::max(stepsIn, 0.0) / every;
  const auto i = static_cast<size_t>(at);
  // From the last pose on there is no next one to blend with; this also covers a run with a single
  // pose.
  if (i + 1 >= poses.size()) return poses.back();
  const auto t = static_cast<float>(at - static_cast<double>(i));
  const GhostPose& a = poses[i];
  const GhostPose& b = poses[i + 1];
  return GhostPose{a.position + (b.position - a.position) * t, glm::slerp(a.rotation, b.rotation, t)};
}

std::string encodeRecording(const RunRecording& r) {
  Writer w;
  w.bytes(Magic, sizeof Magic);
  w.put<uint16_t>(RunRecording::FormatVersion);
  // The length has to fit in the one byte written for it.
  const size_t versionLength = std::min<size_t>(r.buildVersion.size(), 255);
  w.put<uint8_t>(static_cast<uint8_t>(versionLength));
  w.bytes(r.buildVersion.data(), versionLength);
  w.put<int32_t>(r.environment);
  w.put<int32_t>(r.level);
  w.put<int32_t>(r.vehicle);
  w.put<float>(r.steerRateScale);
  w.put<float>(r.steerReturnScale);
  w.put<uint16_t>(r.poseEverySteps);

  // Inputs come from keys and pedals held for many steps: runs of equal steps make a
  // minute's drive a few kilobytes.
  std::vector<std::pair<uint32_t, engine::DriverInput>> runs;
  // Steps A A A B A become the runs (3, A), (1, B), (1, A); order is kept, so expanding them gives
  // back the same steps.
  for (const engine::DriverInput& in : r.steps) {
    if (!runs.empty() && sameInput(runs.back().second, in)) {
      ++runs.back().first;
    } else {
      runs.push_back({1, in});
    }
  }
  // Each run takes 4 + 3 * 4 + 1 = 17 bytes, however many steps it covers.
  w.put<uint32_t>(static_cast<uint32_t>(runs.size()));
  for (const auto& [length, in] : runs) {
    w.put<uint32_t>(length);
    w.put<float>(in.steering);
    w.put<float>(in.throttle);
    w.put<float>(in.brake);
    w.put<uint8_t>(in.handbrake ? 1 : 0);
  }
  w.put<uint32_t>(static_cast<uint32_t>(r.poses.size()));
  for (const GhostPose& p : r.poses) {
    w.put<float>(p.position.x);
    w.put<float>(p.position.y);
    w.put<float>(p.position.z);
    w.put<float>(p.rotation.w);
    w.put<float>(p.rotation.x);
    w.put<float>(p.rotation.y);
    w.put<float>(p.rotation.z);
  }
  return w.take();
}

DecodedRecording decodeRecording(std::string_view bytes, std::string_view buildVersion) {
  DecodedRecording out;
  // Moves `out` away, so it is called just in return statements.
  auto fail = [&out](std::string why) {
    out.error = std::move(why);
    return std::move(out);
  };
  Reader in(bytes);
  char magic[4] = {};
  for (char& c : magic)
    if (!in.get(c)) return fail("not a recorded run (too short)");
  if (std::memcmp(magic, Magic, sizeof Magic) != 0) return fail("not a recorded run");
  uint16_t format = 0;
  uint8_t versionLength = 0;
  RunRecording r;
  if (!in.get(format) || !in.get(versionLength) || !in.text(r.buildVersion, versionLength))
    return fail("the recording is cut short");
  if (format != RunRecording::FormatVersion)
    return fail(fmt::format("the recording is in format {}; this build reads format {}", format,
                            RunRecording::FormatVersion));
  if (r.buildVersion != buildVersion)
    return fail(fmt::format("the run was recorded by build {}; this is build {}, whose physics may differ, so it "
                            "cannot be replayed",
                            r.buildVersion, buildVersion));
  uint32_t runCount = 0;
  if (!in.get(r.environment) || !in.get(r.level) || !in.get(r.vehicle) || !in.get(r.steerRateScale) ||
      !in.get(r.steerReturnScale) || !in.get(r.poseEverySteps) || !in.get(runCount))
    return fail("the recording is cut short");
  uint64_t total = 0;
  for (uint32_t k = 0; k < runCount; ++k) {
    uint32_t length = 0;
    engine::DriverInput step;
    uint8_t handbrake = 0;
    if (!in.get(length) || !in.get(step.steering) || !in.get(step.throttle) || !in.get(step.brake) ||
        !in.get(handbrake))
      return fail("the recording is cut short");
    // total is 64-bit and at most MaxSteps before each addition, so adding a 32-bit length cannot
    // wrap. The limit is tested before the insert, so a damaged length cannot ask for gigabytes of
    // steps.
    total += length;
    if (length == 0 || total > MaxSteps || handbrake > 1 || !finiteInput(step))
      return fail(fmt::format("the recording is damaged (input run {})", k));
    step.handbrake = handbrake == 1;
    r.steps.insert(r.steps.end(), length, step);
  }
  uint32_t poseCount = 0;
  if (!in.get(poseCount)) return fail("the recording is cut short");
  // Tested before the reserve, which would otherwise try to allocate for up to about four billion
  // poses.
  if (poseCount > MaxSteps) return fail("the recording is damaged (pose count)");
  r.poses.reserve(poseCount);
  for (uint32_t k = 0; k < poseCount; ++k) {
    GhostPose p;
    if (!in.get(p.position.x) || !in.get(p.position.y) || !in.get(p.position.z) || !in.get(p.rotation.w) ||
        !in.get(p.rotation.x) || !in.get(p.rotation.y) || !in.get(p.rotation.z))
      return fail("the recording is cut short");
    r.poses.push_back(p);
  }
  // Leftover bytes mean the counts and the content disagree, so the recording is refused as a
  // whole.
  if (!in.done()) return fail("the recording is damaged (bytes after its end)");
  out.recording = std::move(r);
  return out;
}

// Environment 2, level 5 gives best_run_e2_l5.replay. readBestRun and writeBestRun both build
// their path from this name, so a changed pattern no longer finds runs stored earlier.
std::string bestRunFileName(int32_t environment, int32_t level) {
  return fmt::format("best_run_e{}_l{}.replay", environment, level);
}

}  // namespace offroad
