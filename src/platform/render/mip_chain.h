#pragma once
// Mipmap levels made on the CPU. A GPU driver's own mipmap generation can cost far more
// than the box filter it performs: a software rasteriser compiles a blit program on first
// use, a tenth of a second at start-up, and each texture after that still costs ten times
// the averaging done here.

#include <cstdint>
#include <vector>

namespace engine {

// The next mipmap level of an RGBA8 image: half the size in each direction (at least 1),
// each texel the rounded average of the 2 x 2 texels it covers (an odd last row or
// column is left out, as the level's size rounds down). `out` is resized to fit.
void halveRgba8(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out);

}  // namespace engine
