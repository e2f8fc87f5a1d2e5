/*
 * Saves the engine's current picture as a temporary PNG, reads it and the stored one back through
 * the same decoder, and counts the pixels that differ. Because both sides pass through a file,
 * their buffers share one layout, four bytes a pixel, and can be compared index by index once the
 * sizes agree.
 */
#include "support/golden_screens.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <stb_image.h>

#include "platform/render/render_system.h"
#include "platform/scene/engine.h"

namespace testsupport {

namespace fs = std::filesystem;

bool loadPicture(const fs::path& path, Picture& out) {
  int n = 0;
  unsigned char* data = stbi_load(path.string().c_str(), &out.width, &out.height, &n, 4);
  if (!data) return false;
  out.rgba.assign(data, data + static_cast<size_t>(out.width) * out.height * 4);
  stbi_image_free(data);
  return true;
}

fs::path screensDir() { return fs::path(OFFROAD_SOURCE_ASSETS) / ".." / "docs" / "screens"; }

void expectMatchesGolden(engine::Engine& e, const std::string& name) {
  e.runFrame();
  e.runFrame();
  const fs::path golden = screensDir() / (name + ".png");
  // The process id keeps test processes that run at the same time from overwriting each other's
  // shot.
  const fs::path shot = fs::temp_directory_path() / ("offroad_" + name + "_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(engine::saveScreenshot(e, shot.string()));
  if (std::getenv("OFFROAD_UPDATE_GOLDEN")) {
    fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
    fs::remove(shot);
    return;
  }
  Picture got, want;
  ASSERT_TRUE(loadPicture(shot, got));
  fs::remove(shot);
  ASSERT_TRUE(loadPicture(golden, want)) << "missing " << golden << " (run with OFFROAD_UPDATE_GOLDEN=1)";
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  // The software rasteriser may round a few edge pixels differently, and the dither
  // moves every pixel by under a step.
  constexpr int Tolerance = 14;
  size_t off = 0;
  // A pixel is judged by its worst colour channel and counted once; alpha is ignored.
  for (size_t i = 0; i < got.rgba.size(); i += 4) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(got.rgba[i + c]) - int(want.rgba[i + c])));
    if (d > Tolerance) ++off;
  }
  // One pixel in 300 may be off: a 480 x 300 picture has 144000 pixels, so 480 pass and 481 fail.
  EXPECT_LE(off, got.rgba.size() / 4 / 300) << name << ": " << off << " pixels differ by more than " << Tolerance;
}

}  // namespace testsupport
