#pragma once
// The material type of the siren lamps, behind one name. The siren only reads and
// writes named colours on its materials ("_Color", "_EmissionColor"), shared by every
// renderer that uses them. Until the renderer's run-wide materials are available,
// LampMaterial is a small colour table with the same two calls, so the siren and its
// tests do not change when the alias moves to the renderer's type.

#include <map>
#include <string>
#include <string_view>

#include "platform/core/handle.h"
#include "platform/math/math.h"

namespace offroad {

class LampMaterial : public engine::Lifetime {
 public:
  explicit LampMaterial(std::string name) : m_name(std::move(name)) {}

  const std::string& name() const noexcept { return m_name; }
  // A colour that was never set reads opaque black.
  engine::Vec4 color(std::string_view property) const {
    auto it = m_colors.find(property);
    return it == m_colors.end() ? engine::Vec4{0, 0, 0, 1} : it->second;
  }
  void setColor(std::string_view property, engine::Vec4 value) { m_colors[std::string(property)] = value; }

 private:
  std::string m_name;
  std::map<std::string, engine::Vec4, std::less<>> m_colors;
};

}  // namespace offroad
