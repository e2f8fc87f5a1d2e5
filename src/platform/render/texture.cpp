/*
 * Stores RGBA8 pixels as one byte array, row after row, and converts to and from 0..1 colours at
 * its edges. Sizes are fixed at construction, so the array keeps its length and the bounds checks
 * stay valid. Both setters raise the version only when they really write.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Clamps before scaling, so the result fits a byte; 0.5 gives 127.5, which rounds to 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

// A size below 1 becomes 1, so there is at least one pixel and average() never divides by zero.
Texture::Texture(std::string name, int width, int height)
    : m_name(std::move(name)), m_width(std::max(width, 1)), m_height(std::max(height, 1)) {}

ImageTexture::ImageTexture(std::string name, int width, int height, Color fill)
    : Texture(std::move(name), width, height) {
  m_pixels.resize(static_cast<size_t>(m_width) * m_height * 4);
  const uint8_t c[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
  for (size_t i = 0; i < m_pixels.size(); i += 4) std::copy(c, c + 4, m_pixels.begin() + i);
}

Color ImageTexture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
  const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void ImageTexture::setPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
  p[0] = toByte(c.r);
  p[1] = toByte(c.g);
  p[2] = toByte(c.b);
  p[3] = toByte(c.a);
  ++m_version;
}

Color ImageTexture::average() const {
  uint64_t sum[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < m_pixels.size(); i += 4)
    for (size_t c = 0; c < 4; ++c) sum[c] += m_pixels[i + c];
  // Includes the 255, so one division gives both the mean and the 0..1 scale.
  const double n = static_cast<double>(m_pixels.size() / 4) * 255.0;
  return {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n),
          static_cast<float>(sum[3] / n)};
}

bool ImageTexture::setPixels(std::vector<uint8_t> rgba) {
  if (rgba.size() != m_pixels.size()) return false;
  m_pixels = std::move(rgba);
  ++m_version;
  return true;
}

// Zero or less means no depth, 1 to 16 gives 16, anything larger 24.
RenderTexture::RenderTexture(std::string name, int width, int height, int depthBits)
    : Texture(std::move(name), width, height), m_depthBits(depthBits <= 0 ? 0 : (depthBits <= 16 ? 16 : 24)) {
  wrap = TextureWrap::Clamp;
}

}  // namespace engine
