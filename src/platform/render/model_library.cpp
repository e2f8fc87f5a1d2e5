/*
 * Loads models by name on demand and caches each result, so a repeated request is answered from
 * the map without reading the file.
 */
#include "platform/render/model_library.h"

#include <filesystem>

#include <fmt/format.h>

#include "platform/scene/engine.h"

namespace engine {

ModelLibrary::ModelLibrary(Engine& engine) : m_engine(engine) {}

std::string ModelLibrary::pathOf(std::string_view name) const { return "models/" + std::string(name) + ".glb"; }

ModelPtr ModelLibrary::get(std::string_view name) {
  if (auto it = m_models.find(name); it != m_models.end()) return it->second;
  const std::string path = pathOf(name);
  ModelLoad load = loadModel(m_engine.assets(), path);
  if (!load.model)
    m_engine.log().error(fmt::format("render: model {} not loaded: {}", m_engine.assets().where(path), load.error));
  // A failed load is stored too, as null, so later calls for that name return at the lookup above
  // without another read or log line.
  return m_models.emplace(std::string(name), std::move(load.model)).first->second;
}

ModelLibrary& models(Engine& engine) { return engine.service<ModelLibrary>(); }

}  // namespace engine
