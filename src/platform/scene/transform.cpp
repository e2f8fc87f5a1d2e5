/*
 * Converts between an object's local pose and world values by way of its parents. World setters
 * work out a local value and pass it to the local setters, which all end in changed(). That drops
 * the matrices kept for the subtree, and localToWorld() rebuilds them when next asked.
 */
#include "platform/scene/transform.h"

#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace engine {

namespace {
const Transform* parentOf(const Transform& t) {
  SceneObject* p = t.object().parent();
  return p ? &p->transform() : nullptr;
}
}  // namespace

void Transform::changed() noexcept {
  ++m_version;
  // Comes before the notification, so an observer reading the pose gets the new one.
  worldMoved();
  if (m_owner.poseWatchers()) m_owner.world().notePoseSet(m_owner);
}

void Transform::worldMoved() noexcept {
  if (!m_worldKept) return;
  m_worldKept = false;
  // Two sets with no matrix read between them raise the version twice but this stamp at most once.
  ++m_worldStamp;
  for (size_t i = 0; i < m_owner.childCount(); ++i) m_owner.child(i)->transform().worldMoved();
}

void Transform::setLocalPosition(const Vec3& p) noexcept {
  m_localPosition = p;
  changed();
}
void Transform::setLocalRotation(const Quat& q) noexcept {
  // Normalized on each store, so repeated rotate() calls do not build up an error in length.
  m_localRotation = glm::normalize(q);
  changed();
}
void Transform::setLocalScale(const Vec3& s) noexcept {
  m_localScale = s;
  changed();
}

Mat4 Transform::localToWorld() const {
  if (m_worldKept) return m_world;
  const Mat4 local = trs(m_localPosition, m_localRotation, m_localScale);
  if (const Transform* p = parentOf(*this)) {
    // The recursion also fills the matrix of each ancestor, which is what lets worldMoved() stop
    // early.
    m_world = p->localToWorld() * local;
  } else {
    m_world = local;
  }
  m_worldKept = true;
  return m_world;
}
Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
  if (const Transform* p = parentOf(*this)) return p->transformPoint(m_localPosition);
  return m_localPosition;
}

Quat Transform::rotation() const {
  if (const Transform* p = parentOf(*this)) return glm::normalize(p->rotation() * m_localRotation);
  return m_localRotation;
}

Vec3 Transform::lossyScale() const {
  // Multiplies axis by axis and ignores rotation, so it is inexact for a rotated child under an
  // unevenly scaled parent.
  if (const Transform* p = parentOf(*this)) return p->lossyScale() * m_localScale;
  return m_localScale;
}

void Transform::setPosition(const Vec3& world) {
  if (const Transform* p = parentOf(*this)) {
    setLocalPosition(p->inverseTransformPoint(world));
  } else {
    setLocalPosition(world);
  }
}

void Transform::setRotation(const Quat& world) {
  if (const Transform* p = parentOf(*this)) {
    // Solves parent * local = world for the local rotation.
    setLocalRotation(glm::inverse(p->rotation()) * world);
  } else {
    setLocalRotation(world);
  }
}

void Transform::setPositionAndRotation(const Vec3& world, const Quat& rotation) {
  setPosition(world);
  setRotation(rotation);
}

Vec3 Transform::transformPoint(const Vec3& local) const {
  return Vec3(localToWorld() * Vec4(local, 1.0f));
}
Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  return Vec3(worldToLocal() * Vec4(world, 1.0f));
}

void Transform::rotate(const Vec3& eulerDegrees) { setLocalRotation(m_localRotation * fromEuler(eulerDegrees)); }

void Transform::lookAt(const Vec3& worldTarget, const Vec3& up) {
  setRotation(lookRotation(worldTarget - position(), up));
}

}  // namespace engine
