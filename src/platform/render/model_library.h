#pragma once
// The models of a run: read from the asset directory's models/ folder on first use and
// kept for the rest of the run, so every copy of a prop shares one set of meshes. A
// missing or unreadable file is logged once and stays missing (callers fall back).

#include <map>
#include <string>
#include <string_view>

#include "platform/render/model.h"

namespace engine {

class Engine;

class ModelLibrary {
 public:
  explicit ModelLibrary(Engine& engine);

  // "pickup" reads models/pickup.glb of the game data. Null when it is missing or broken.
  ModelPtr get(std::string_view name);
  // The asset path `name` is read from.
  std::string pathOf(std::string_view name) const;
  // Models asked for so far, loaded or not.
  size_t requestedCount() const noexcept { return m_models.size(); }

 private:
  Engine& m_engine;
  std::map<std::string, ModelPtr, std::less<>> m_models;
};

// The engine's model library (made on first use).
ModelLibrary& models(Engine& engine);

}  // namespace engine
