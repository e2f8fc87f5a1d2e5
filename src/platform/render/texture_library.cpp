/*
 * Finds textures by name, loading and decoding the file on a miss. A lookup tries the textures
 * Graphics holds, then the remembered failures, and only then the assets. Decoded rows are flipped
 * before they are handed over, so callers get them in the order ImageTexture keeps.
 */
#include "platform/render/texture_library.h"

#include <cstring>
#include <filesystem>

#include <fmt/format.h>
#include <stb_image.h>

#include "platform/core/file_read.h"
#include "platform/render/graphics.h"
#include "platform/scene/engine.h"

namespace engine {

namespace {

// Textures are a few hundred kilobytes; the limit keeps a wrong file out of memory.
constexpr size_t MaxImageFileBytes = 64u << 20;

}  // namespace

bool decodeImage(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
  const auto bytes = readRegularFile(path, MaxImageFileBytes, error);
  return bytes && decodeImageBytes(*bytes, width, height, rgba, error);
}

bool decodeImageBytes(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
  int channels = 0;
  // The final 4 forces four channels whatever the file has, which the row size below relies on.
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = why ? why : "cannot be read";
    return false;
  }
  const size_t row = static_cast<size_t>(width) * 4;
  rgba.resize(row * static_cast<size_t>(height));
  // The decoder puts the top row first, so rows are copied in reverse: with height 3, row 0 lands
  // in row 2.
  for (int y = 0; y < height; ++y)
    std::memcpy(&rgba[static_cast<size_t>(height - 1 - y) * row], data + static_cast<size_t>(y) * row, row);
  stbi_image_free(data);
  return true;
}

TextureLibrary::TextureLibrary(Engine& engine) : m_engine(engine) {}

std::string TextureLibrary::pathOf(std::string_view name) const { return "textures/" + std::string(name) + ".png"; }

Ref<ImageTexture> TextureLibrary::get(std::string_view name) {
  Graphics& g = graphics(m_engine);
  // A render texture under this name fails the cast and counts as not found.
  if (auto* found = dynamic_cast<ImageTexture*>(g.findTexture(name))) return found;
  // Stops a failed name from being read and logged again on every request.
  if (m_failed.count(name)) return {};
  const std::string path = pathOf(name);
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  std::string error;
  const auto bytes = m_engine.assets().read(path, MaxImageFileBytes, error);
  // Whichever step fails leaves its reason in the error string logged below.
  if (!bytes || !decodeImageBytes(*bytes, w, h, rgba, error)) {
    m_engine.log().error(fmt::format("render: texture {} not loaded: {}", m_engine.assets().where(path), error));
    m_failed.emplace(name);
    return {};
  }
  Ref<ImageTexture> t = g.createTexture(std::string(name), w, h);
  // The texture is created at the decoded size, so the byte count matches what setPixels demands.
  if (ImageTexture* tex = t.get()) {
    tex->setPixels(std::move(rgba));
    tex->filter = TextureFilter::Linear;
    tex->wrap = TextureWrap::Repeat;
  }
  return t;
}

TextureLibrary& textures(Engine& engine) { return engine.service<TextureLibrary>(); }

}  // namespace engine
