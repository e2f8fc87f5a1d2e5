#pragma once
// Run-wide material resources: a shader plus named colour, float, texture and matrix
// properties. Every renderer that uses a material reads the same object, so a change
// (a siren lamp lighting up) shows on all of them at once.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace engine {

class Material : public Lifetime {
 public:
  Material(std::string name, Ref<Shader> shader);

  const std::string& name() const noexcept { return m_name; }
  void setName(std::string name) { m_name = std::move(name); }
  // The shader, or null when none was set or it was destroyed (the material then draws nothing).
  Shader* shader() const noexcept { return m_shader.get(); }
  void setShader(Ref<Shader> shader) { m_shader = std::move(shader); }

  // Properties are kept whether or not the shader reads them. Reading one that was
  // never set gives opaque black, 0, the identity matrix or no texture.
  void setColor(std::string_view name, Color c);
  Color color(std::string_view name) const;
  void setFloat(std::string_view name, float v);
  float getFloat(std::string_view name) const;
  void setTexture(std::string_view name, Ref<Texture> t);
  // Null when never set or when the texture was destroyed.
  Texture* texture(std::string_view name) const;
  void setMatrix(std::string_view name, const Mat4& m);
  Mat4 matrix(std::string_view name) const;

  bool hasColor(std::string_view name) const { return m_colors.count(name) != 0; }
  bool hasFloat(std::string_view name) const { return m_floats.count(name) != 0; }
  bool hasTexture(std::string_view name) const { return m_textures.count(name) != 0; }
  bool hasMatrix(std::string_view name) const { return m_matrices.count(name) != 0; }

  // Copies the shader and every property of `other` (names stay as they are).
  void copyPropertiesFrom(const Material& other);

  // The main colour and texture under their usual names.
  Color mainColor() const { return color("_Color"); }
  void setMainColor(Color c) { setColor("_Color", c); }

 private:
  std::string m_name;
  Ref<Shader> m_shader;
  std::map<std::string, Color, std::less<>> m_colors;
  std::map<std::string, float, std::less<>> m_floats;
  std::map<std::string, Ref<Texture>, std::less<>> m_textures;
  std::map<std::string, Mat4, std::less<>> m_matrices;
};

}  // namespace engine
