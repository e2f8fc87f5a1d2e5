/*
 * Tests that a driven run can be stored as per-step inputs and driven again with the same result.
 * Recordings pass through encodeRecording and decodeRecording, which must keep the steps and
 * refuse foreign or damaged data with a reason. The replay test takes inputs from the vehicle's
 * step callback, sends them through the encoded form and feeds them back through the same callback
 * in a fresh scene. The remaining tests cover the best-run file and the ghost poses.
 */
#include "gameplay/replay/run_recording.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "gameplay/replay/run_recorder.h"
#include "platform/vehicle/vehicle_builder.h"
#include "support/physics_scene.h"
#include "support/temp_dir.h"

namespace offroad {
namespace {

engine::DriverInput input(float throttle, float steering, float brake = 0, bool handbrake = false) {
  engine::DriverInput in;
  in.throttle = throttle;
  in.steering = steering;
  in.brake = brake;
  in.handbrake = handbrake;
  return in;
}

// A vehicle on flat ground, one physics step per frame.
struct Drive {
  testsupport::PhysicsScene scene;
  engine::SceneObject* car = nullptr;
  engine::VehicleController* vehicle = nullptr;
  Drive() {
    scene.staticBox("Ground", {0, -0.5f, 0}, {4000, 1, 4000});
    // A collision is a hard case for repeatability, so the box puts one within reach of the
    // course.
    scene.staticBox("Rock", {6, 0.5f, 40}, {3, 1, 3});  // something to hit on the way
    car = &scene.world().createObject("Car");
    car->transform().setPosition({0, 0.3f, 0});
    vehicle = &engine::makeVehicle(*car, engine::VehicleTuning{});
  }
  // Position, rotation and speed as eight plain floats, so that two end states can be compared
  // byte by byte.
  std::vector<float> endPose() const {
    const engine::Vec3 p = car->transform().position();
    const engine::Quat q = car->transform().rotation();
    return {p.x, p.y, p.z, q.w, q.x, q.y, q.z, vehicle->currentSpeedKmh()};
  }
};

// Steps 0 to 599 hold one input and steps 600 to 719 another, which gives the encoder two long
// runs. The build version must be the current one, or decoding refuses the recording.
RunRecording sample() {
  RunRecording r;
  r.buildVersion = std::string(replayBuildVersion());
  r.environment = 1;
  r.level = 4;
  r.vehicle = 2;
  r.steerRateScale = 1.3f;
  r.steps.assign(600, input(1, 0));
  r.steps.insert(r.steps.end(), 120, input(0.5f, -0.25f, 0, true));
  r.poses = {{{0, 0.3f, 0}, {1, 0, 0, 0}}, {{0, 0.3f, 2}, {1, 0, 0, 0}}};
  return r;
}

TEST(RunRecording, KeepsEveryStepAndIsCompact) {
  const RunRecording r = sample();
  const std::string bytes = encodeRecording(r);
  // Only possible if equal neighbouring steps share one entry: 720 steps at even one byte each
  // would exceed the limit.
  EXPECT_LT(bytes.size(), 200u) << "720 steps of two held inputs";
  const DecodedRecording back = decodeRecording(bytes);
  ASSERT_TRUE(back.recording) << back.error;
  EXPECT_EQ(back.recording->steps.size(), r.steps.size());
  EXPECT_EQ(back.recording->level, 4);
  EXPECT_EQ(back.recording->vehicle, 2);
  EXPECT_FLOAT_EQ(back.recording->steerRateScale, 1.3f);
  // Step 650 lies in the second run, so this also shows that the boundary at 600 is kept.
  EXPECT_TRUE(back.recording->steps[650].handbrake);
  EXPECT_FLOAT_EQ(back.recording->steps[650].steering, -0.25f);
  // Encoding the decoded recording again compares the stored data as a whole, including values not
  // checked one by one above.
  EXPECT_EQ(encodeRecording(*back.recording), bytes);
}

TEST(RunRecording, AnotherBuildsOrADamagedFileIsRefusedWithItsReason) {
  RunRecording other = sample();
  other.buildVersion = "0.0.1-old";
  DecodedRecording d = decodeRecording(encodeRecording(other));
  EXPECT_FALSE(d.recording);
  // The message has to name both builds, the recording one and the running one.
  EXPECT_NE(d.error.find("recorded by build 0.0.1-old"), std::string::npos) << d.error;
  EXPECT_NE(d.error.find(std::string(replayBuildVersion())), std::string::npos) << d.error;

  const std::string good = encodeRecording(sample());
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  std::string nanInput = good;
  // The first run's steering, after the header: make it NaN.
  const size_t header = 4 + 2 + 1 + replayBuildVersion().size() + 12 + 8 + 2 + 4 + 4;
  // The offset above is 37 bytes plus the length of the version string. It mirrors the encoded
  // header and has to change with it, or the NaN lands in another field.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(nanInput.data() + header, &nan, sizeof nan);
  const Case cases[] = {
      {"empty", "", "not a recorded run"},
      {"another file", "RIFF0000WAVEfmt ", "not a recorded run"},
      {"cut short", good.substr(0, good.size() - 5), "cut short"},
      {"trailing bytes", good + "x", "damaged"},
      {"a NaN input", nanInput, "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d = decodeRecording(c.bytes);
    EXPECT_FALSE(d.recording);
    EXPECT_NE(d.error.find(c.reason), std::string::npos) << d.error;
  }
}

TEST(RunRecording, ARecordedRunReplaysToTheSameEndPoseBitForBit) {
  RunRecording run;
  run.buildVersion = std::string(replayBuildVersion());
  std::vector<float> recordedEnd;
  {
    // The block ends the first drive before the replay starts, so just the inputs and the end pose
    // carry over. The recording is declared outside because the callback writes into it.
    Drive d;
    d.vehicle->onStepInput = [&run](engine::DriverInput& in) { run.steps.push_back(in); };
    const struct {
      engine::DriverInput in;
      int steps;
    } script[] = {{{}, 25}, {input(1, 0), 150}, {input(1, 0.4f), 60}, {input(0.7f, -1), 40},
                  {input(0.5f, 1, 0, true), 30}, {input(0, 0, 1), 80}, {input(1, 0.1f), 120}};
    for (const auto& part : script) {
      d.vehicle->setDriverInput(part.in);
      d.scene.steps(part.steps);
    }
    recordedEnd = d.endPose();
  }
  // The script adds up to 25 + 150 + 60 + 40 + 30 + 80 + 120 = 505 steps.
  ASSERT_EQ(run.steps.size(), 505u) << "one input per physics step";

  // The replay uses the decoded copy, so any precision lost in the encoding would show up as a
  // different end pose.
  const DecodedRecording file = decodeRecording(encodeRecording(run));
  ASSERT_TRUE(file.recording) << file.error;
  Drive replay;
  size_t next = 0;
  const std::vector<engine::DriverInput>& steps = file.recording->steps;
  // The callback receives the input by reference and overwrites it before the step uses it. That
  // is why the replay needs no setDriverInput call.
  replay.vehicle->onStepInput = [&](engine::DriverInput& in) {
    in = next < steps.size() ? steps[next] : engine::DriverInput{};
    ++next;
  };
  replay.scene.steps(static_cast<int>(steps.size()));
  const std::vector<float> replayedEnd = replay.endPose();
  // The counter rises once per callback, so this proves that each recorded step was asked for
  // exactly once.
  EXPECT_EQ(next, steps.size());
  // Compares bits, not values within a tolerance: even 0 and -0 would count as different.
  EXPECT_EQ(std::memcmp(recordedEnd.data(), replayedEnd.data(), recordedEnd.size() * sizeof(float)), 0)
      << "recorded (" << recordedEnd[0] << ", " << recordedEnd[2] << "), replayed (" << replayedEnd[0] << ", "
      << replayedEnd[2] << ")";
  // Two cars that never moved would also match, so the run has to cover real distance.
  EXPECT_GT(std::abs(recordedEnd[2]), 20.0f) << "the run went somewhere";

  // One step's steering a little off ends elsewhere: the comparison can tell.
  Drive altered;
  next = 0;
  altered.vehicle->onStepInput = [&](engine::DriverInput& in) {
    in = next < steps.size() ? steps[next] : engine::DriverInput{};
    // Step 200 falls in the third part of the script, steps 175 to 234, so its steering goes from
    // 0.4 to 0.45 for this one step.
    if (next == 200) in.steering += 0.05f;
    ++next;
  };
  altered.scene.steps(static_cast<int>(steps.size()));
  const std::vector<float> alteredEnd = altered.endPose();
  EXPECT_NE(std::memcmp(recordedEnd.data(), alteredEnd.data(), recordedEnd.size() * sizeof(float)), 0);
}

TEST(RunRecording, TheBestRunFileIsReplacedWholeAndReadBack) {
  testsupport::TempDir dir;
  std::string error;
  // The numbers are environment 1 and level 4, as set in sample(). The file is looked up by this
  // pair.
  EXPECT_FALSE(readBestRun(dir.path().string(), 1, 4).recording) << "none yet";
  ASSERT_TRUE(writeBestRun(dir.path().string(), sample(), error)) << error;
  RunRecording better = sample();
  // 100 steps instead of 720 tell the second file from the first when it is read back.
  better.steps.resize(100);
  ASSERT_TRUE(writeBestRun(dir.path().string(), better, error)) << error;
  const DecodedRecording read = readBestRun(dir.path().string(), 1, 4);
  ASSERT_TRUE(read.recording) << read.error;
  EXPECT_EQ(read.recording->steps.size(), 100u);
  // The name with ".new" must not be left behind after a successful write.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / (bestRunFileName(1, 4) + ".new")));
  // The parent folder does not exist either, so the write has to fail and say why.
  EXPECT_FALSE(writeBestRun((dir.path() / "missing" / "deeper").string(), sample(), error));
  EXPECT_FALSE(error.empty());
}

TEST(RunRecording, GhostPosesInterpolateAndHoldAtTheEnd) {
  RunRecording r = sample();
  // The two poses are now 6 steps apart. Step 3 is halfway between z = 0 and z = 2 and gives 1;
  // step 600 lies far past the last pose and keeps its 2.
  r.poseEverySteps = 6;
  const auto mid = r.poseAt(3);
  ASSERT_TRUE(mid);
  EXPECT_FLOAT_EQ(mid->position.z, 1.0f);
  EXPECT_FLOAT_EQ(r.poseAt(600)->position.z, 2.0f);
  // A recording without poses gives no pose at all, so callers must check the result before using
  // it.
  EXPECT_FALSE(RunRecording{}.poseAt(0));
}

}  // namespace
}  // namespace offroad
