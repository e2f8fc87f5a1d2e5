#pragma once
// Engine-layer access to the Bullet objects behind the physics components, for code
// built on Bullet (collider shapes, the vehicle package). Game code never includes
// this header.

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/math/math.h"
#include "platform/physics/collider.h"

namespace engine {

class RigidBody;

namespace detail {

// A built collision shape and the data Bullet reads in place.
struct ShapeData {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btStridingMeshInterface> mesh;  // triangle meshes
  std::vector<float> heights;                     // height fields
  std::vector<btScalar> vertices;                 // triangle meshes, x y z per vertex
  std::vector<int> indices;                       // triangle meshes
  // Where Bullet's shape origin sits in the collider's frame, before the object's
  // scale (a height field is centred on its bounds).
  Vec3 localOffset{0, 0, 0};
};

inline ShapePtr makeShapeData() { return ShapePtr(new ShapeData()); }

// Whether a segment, in a height field's own frame, passes clear above (or below) every
// cell a ray along it could test, by a margin no rounding reaches: Bullet's ray test
// of the field could only come back empty, so a caller may leave it out. False for any
// other shape and whenever that is not certain.
bool heightFieldClearOf(const btCollisionShape& shape, const btVector3& fromLocal, const btVector3& toLocal);

}  // namespace detail

inline btVector3 toBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 fromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// The Bullet body of a rigid body in the world, or null.
btRigidBody* bulletBody(const RigidBody& body);

}  // namespace engine
