#pragma once
// A box collider: an axis-aligned box in the object's local frame.

#include "platform/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
  ENGINE_COMPONENT(BoxCollider)
 public:
  BoxCollider() = default;
  explicit BoxCollider(const Vec3& size) : m_size(size) {}

  // Full edge lengths before the object's scale.
  const Vec3& size() const noexcept { return m_size; }
  void setSize(const Vec3& size);

  detail::ShapePtr makeShape(const Vec3& scale) const override;

 protected:
  bool containsLocalPoint(const Vec3& local, const Vec3& scale) const override;
  bool solid() const noexcept override { return true; }

 private:
  Vec3 m_size{1, 1, 1};
};

}  // namespace engine
