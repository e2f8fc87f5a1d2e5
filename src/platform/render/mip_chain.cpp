/*
 * Halves an RGBA8 image by averaging texel blocks; the source must be tightly packed rows, and
 * must not be the storage of `out`, which is resized before reading.
 */
#include "platform/render/mip_chain.h"

#include <algorithm>

namespace engine {

void halveRgba8(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out) {
  const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
  out.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // A side of one texel has no pair to average with: it is read twice.
  const int dx = width > 1 ? 1 : 0, dy = height > 1 ? 1 : 0;
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < h; ++y) {
    const uint8_t* top = rgba + static_cast<size_t>(2 * y) * row;
    const uint8_t* bottom = top + static_cast<size_t>(dy) * row;
    uint8_t* dst = out.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
    for (int x = 0; x < w; ++x) {
      const size_t left = static_cast<size_t>(2 * x) * 4, right = left + static_cast<size_t>(dx) * 4;
      for (size_t c = 0; c < 4; ++c) {
        // Adding 2 before dividing rounds to nearest: 1, 2, 2, 2 sum to 7, and 9 / 4 gives 2 where
        // 7 / 4 would give 1.
        const unsigned sum = top[left + c] + top[right + c] + bottom[left + c] + bottom[right + c];
        dst[static_cast<size_t>(x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
      }
    }
  }
}

}  // namespace engine
