#pragma once
// A recorded run: the driver's input for every fixed physics step from the start of the
// run, and, for the ghost that drives beside the player, the vehicle's pose every few
// steps. The physics steps deterministically, so the inputs alone replay the run to the
// same end, bit for bit, on the build that recorded it; another build may step
// differently, so a file carries its build's version and is refused by any other.
//
// File layout (little-endian): "ORRP", format version (u16), build version (u8 length
// and text), environment, level, vehicle (i32 each), steering rate and return scales
// (f32), pose interval in steps (u16), then the inputs as runs of equal steps (u32 run
// count; per run: u32 length, f32 steering, f32 throttle, f32 brake, u8 handbrake) and
// the poses (u32 count; per pose: 3 f32 position, 4 f32 rotation w x y z).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/vehicle/vehicle_controller.h"

namespace offroad {

// The version a recording made by this build carries.
std::string_view replayBuildVersion() noexcept;

struct GhostPose {
  engine::Vec3 position{0, 0, 0};
  engine::Quat rotation{1, 0, 0, 0};
};

struct RunRecording {
  static constexpr uint16_t FormatVersion = 1;

  std::string buildVersion;
  int32_t environment = 0;
  int32_t level = 0;
  int32_t vehicle = 0;
  float steerRateScale = 1;
  float steerReturnScale = 1;
  uint16_t poseEverySteps = 6;
  std::vector<engine::DriverInput> steps;  // one per fixed physics step
  std::vector<GhostPose> poses;            // one per poseEverySteps steps, from step 0

  // The pose `stepsIn` steps after the start, between the two nearest samples; the last
  // sample once the run has ended. None without samples.
  std::optional<GhostPose> poseAt(double stepsIn) const;
};

std::string encodeRecording(const RunRecording& r);

struct DecodedRecording {
  std::optional<RunRecording> recording;
  std::string error;  // why there is none
};
// Reads a recording; a damaged file, or one from a build other than `buildVersion`,
// gives an error that says so.
DecodedRecording decodeRecording(std::string_view bytes, std::string_view buildVersion = replayBuildVersion());

// Where the best run of a level is kept, under the data directory.
std::string bestRunFileName(int32_t environment, int32_t level);

}  // namespace offroad
