// World poses are kept between reads: every change above a pose must show in it.
#include "platform/scene/transform.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

using engine::Mat4;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

namespace {

// The world matrix composed from the local poses, without anything kept.
Mat4 composed(const SceneObject& o) {
  // Recurses up to the root and multiplies parent by child on the way back. Results are compared
  // exactly, so the order of the products matters: grouping them differently could change the last
  // bits.
  const engine::Transform& t = o.transform();
  const Mat4 local = engine::trs(t.localPosition(), t.localRotation(), t.localScale());
  return o.parent() ? composed(*o.parent()) * local : local;
}

// Root, Mid and Leaf form a chain, with Other as a separate root to move parts to. The engine must
// stay the first member and parents must come before children, since members are initialised in
// this order.
struct Tree {
  engine::Engine e;
  SceneObject& root = e.world().createObject("Root");
  SceneObject& mid = e.world().createObject("Mid", &root);
  SceneObject& leaf = e.world().createObject("Leaf", &mid);
  SceneObject& other = e.world().createObject("Other");
  // Each object gets a local pose of its own, so a link left out of the chain would show in the
  // leaf's world matrix.
  Tree() {
    root.transform().setLocalPosition({1, 2, 3});
    mid.transform().setLocalEulerAngles({0, 30, 0});
    leaf.transform().setLocalPosition({0, 0, 5});
    other.transform().setLocalPosition({-4, 0, 0});
  }
};

TEST(TransformTest, KeptWorldPoseFollowsEveryChangeAbove) {
  struct Case {
    const char* what;
    std::function<void(Tree&)> change;
  };
  const Case cases[] = {
      {"root moved", [](Tree& t) { t.root.transform().setLocalPosition({7, 0, -2}); }},
      {"root turned", [](Tree& t) { t.root.transform().setLocalEulerAngles({10, 0, 45}); }},
      {"middle scaled", [](Tree& t) { t.mid.transform().setLocalScale({2, 1, 0.5f}); }},
      {"leaf moved in world", [](Tree& t) { t.leaf.transform().setPosition({3, 3, 3}); }},
      {"middle under another root, local pose kept", [](Tree& t) { t.mid.setParent(&t.other, false); }},
      {"middle under another root, world pose kept", [](Tree& t) { t.mid.setParent(&t.other, true); }},
      {"middle to the root", [](Tree& t) { t.mid.setParent(nullptr, false); }},
      {"root moved twice between reads", [](Tree& t) {
         // Nothing is read between the two moves, so the second one meets a pose that is already
         // out of date. Its value must still be the one that counts.
         t.root.transform().setLocalPosition({0, 9, 0});
         t.root.transform().setLocalPosition({0, -9, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tree for each case, so that no change builds on the one before.
    Tree t;
    // Read everything first, so each pose has a world matrix kept.
    for (SceneObject* o : {&t.root, &t.mid, &t.leaf, &t.other}) EXPECT_EQ(o->transform().localToWorld(), composed(*o));
    // Taken after the reads above, so it belongs to the kept matrix that the change has to
    // replace.
    const uint64_t leafStamp = t.leaf.transform().worldStamp();
    c.change(t);
    for (SceneObject* o : {&t.root, &t.mid, &t.leaf, &t.other}) {
      EXPECT_EQ(o->transform().localToWorld(), composed(*o)) << o->name();
      // The fourth column of the matrix holds the translation.
      EXPECT_EQ(o->transform().position(), Vec3(composed(*o)[3])) << o->name();
    }
    // The stamp must change even where the move keeps the world pose, because the chain above the
    // leaf is a different one.
    EXPECT_NE(t.leaf.transform().worldStamp(), leafStamp);
  }
}

TEST(TransformTest, WorldStampStaysWhenNothingAboveMoved) {
  Tree t;
  (void)t.leaf.transform().localToWorld();
  const uint64_t stamp = t.leaf.transform().worldStamp();
  // Neither another root nor a sibling under the same parent lies above the leaf, so moving them
  // must not renew its stamp.
  t.other.transform().setLocalPosition({0, 1, 0});
  t.e.world().createObject("Sibling", &t.mid).transform().setLocalPosition({1, 0, 0});
  EXPECT_EQ(t.leaf.transform().worldStamp(), stamp);
  EXPECT_EQ(t.leaf.transform().localToWorld(), composed(t.leaf));
}

}  // namespace
