/*
 * Stores a material's shader and its named colours, floats, textures and matrices, one map per
 * kind. Setters insert or overwrite through put(), and getters return a default for a name that
 * was not set, so callers need no check except for a null texture.
 */
#include "platform/render/material.h"

namespace engine {

namespace {
// Looks up by view first, so a std::string key is built only for a new name.
template <class Map, class V>
void put(Map& map, std::string_view name, V&& value) {
  auto it = map.find(name);
  if (it == map.end())
    map.emplace(std::string(name), std::forward<V>(value));
  else
    it->second = std::forward<V>(value);
}
}  // namespace

Material::Material(std::string name, Ref<Shader> shader) : m_name(std::move(name)), m_shader(std::move(shader)) {}

void Material::setColor(std::string_view name, Color c) { put(m_colors, name, c); }
Color Material::color(std::string_view name) const {
  auto it = m_colors.find(name);
  return it == m_colors.end() ? Color{0, 0, 0, 1} : it->second;
}

void Material::setFloat(std::string_view name, float v) { put(m_floats, name, v); }
float Material::getFloat(std::string_view name) const {
  auto it = m_floats.find(name);
  return it == m_floats.end() ? 0.0f : it->second;
}

void Material::setTexture(std::string_view name, Ref<Texture> t) { put(m_textures, name, std::move(t)); }
Texture* Material::texture(std::string_view name) const {
  auto it = m_textures.find(name);
  // Null covers both a name that was not set and a handle that has become empty.
  return it == m_textures.end() ? nullptr : it->second.get();
}

void Material::setMatrix(std::string_view name, const Mat4& m) { put(m_matrices, name, m); }
Mat4 Material::matrix(std::string_view name) const {
  auto it = m_matrices.find(name);
  return it == m_matrices.end() ? Mat4(1.0f) : it->second;
}

// Replaces whole maps rather than merging: properties set only on this material are lost. The name
// stays.
void Material::copyPropertiesFrom(const Material& other) {
  m_shader = other.m_shader;
  m_colors = other.m_colors;
  m_floats = other.m_floats;
  m_textures = other.m_textures;
  m_matrices = other.m_matrices;
}

}  // namespace engine
