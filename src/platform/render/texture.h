#pragma once
// Run-wide image resources: textures whose pixels live in memory (generated noise,
// gradients, stripes) and render textures that cameras draw into. They hold what code
// sets; the GL backend keeps the GPU copies and drops them when a texture is destroyed.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/math/math.h"

namespace engine {

using Color = Vec4;  // r, g, b, a in 0..1

enum class TextureFilter {
  Nearest,  // blocky, for pixel patterns
  Linear,   // smooth, with mipmaps on image textures
};

enum class TextureWrap {
  Repeat,  // tiles (ground, stripes)
  Clamp,   // edges stretch (gradients, render targets)
};

// What every texture has: a name, a size and how it is sampled.
class Texture : public Lifetime {
 public:
  Texture(std::string name, int width, int height);
  ~Texture() override = default;

  const std::string& name() const noexcept { return m_name; }
  void setName(std::string name) { m_name = std::move(name); }
  int width() const noexcept { return m_width; }
  int height() const noexcept { return m_height; }
  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Repeat;

  // True for render textures (drawn by cameras), false for pixel textures.
  virtual bool isRenderTarget() const noexcept = 0;

 protected:
  std::string m_name;
  int m_width;
  int m_height;
};

// A texture whose RGBA8 pixels are kept in memory. Row 0 is the bottom row (v = 0).
class ImageTexture : public Texture {
 public:
  ImageTexture(std::string name, int width, int height, Color fill);

  bool isRenderTarget() const noexcept override { return false; }

  Color pixel(int x, int y) const;
  // Out-of-range coordinates are ignored.
  void setPixel(int x, int y, Color c);
  // Replaces every pixel; `rgba` must hold width * height * 4 bytes, else nothing changes.
  bool setPixels(std::vector<uint8_t> rgba);
  const std::vector<uint8_t>& pixels() const noexcept { return m_pixels; }
  // The mean of every pixel: what the texture looks like from far enough away.
  Color average() const;
  // Grows with every change, so backends know when to upload again.
  uint64_t version() const noexcept { return m_version; }

 private:
  std::vector<uint8_t> m_pixels;
  uint64_t m_version = 1;
};

// A texture cameras render into, with an optional depth buffer.
class RenderTexture : public Texture {
 public:
  RenderTexture(std::string name, int width, int height, int depthBits);

  bool isRenderTarget() const noexcept override { return true; }
  int depthBits() const noexcept { return m_depthBits; }  // 0, 16 or 24
  bool powerOfTwo = false;  // informational: the size was chosen as a power of two

 private:
  int m_depthBits;
};

}  // namespace engine
