#pragma once
// Image textures read from the asset directory's textures/ folder (PNG) on first use
// and kept as run-wide resources under their name, so every material that asks for
// "ground_grass" shares one copy. A missing or unreadable file is logged once and
// stays missing; a material without the texture samples white.

#include <set>
#include <string>
#include <string_view>

#include "platform/core/handle.h"
#include "platform/render/texture.h"

namespace engine {

class Engine;

class TextureLibrary {
 public:
  explicit TextureLibrary(Engine& engine);

  // "ground_grass" reads textures/ground_grass.png of the game data, repeating, with mipmaps.
  Ref<ImageTexture> get(std::string_view name);
  // The asset path `name` is read from.
  std::string pathOf(std::string_view name) const;

 private:
  Engine& m_engine;
  std::set<std::string, std::less<>> m_failed;
};

TextureLibrary& textures(Engine& engine);

// Decodes a PNG (or any format the image reader knows) into RGBA8 rows, bottom row
// first as textures keep them; false with the reason in `error`.
bool decodeImage(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);
// The same from a file's bytes.
bool decodeImageBytes(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);

}  // namespace engine
