#include "platform/path/path_follower.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"

using engine::PathFollower;
using engine::PathLoop;
using engine::Vec3;

namespace {

// 50 frames a second, so a follower at 5 m/s moves 0.1 m a frame.
struct Walk {
  engine::Engine e{[] {
    engine::EngineConfig c;
    c.frameStepSec = 0.02;
    return c;
  }()};
  engine::SceneObject* sheep = nullptr;
  PathFollower* path = nullptr;

  explicit Walk(PathLoop loop) {
    sheep = &e.world().createObject("Sheep");
    path = &sheep->addComponent<PathFollower>();
    path->waypoints = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    path->speed = 5;
    path->loop = loop;
    path->turnSharpness = 0;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.runFrame();
  }
  Vec3 pos() const { return sheep->transform().position(); }
  Vec3 facing() const { return sheep->transform().forward(); }
};

void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(PathFollower, MovesAtItsSpeedFacingTheWayItGoes) {
  Walk w(PathLoop::Once);
  w.frames(10);  // placed on the first waypoint at its first frame, then 1 m
  expectNear(w.pos(), {0, 0, 1});
  expectNear(w.facing(), {0, 0, 1});
  w.frames(100);  // 10 m more: round the corner by 1 m
  expectNear(w.pos(), {1, 0, 10});
  expectNear(w.facing(), {1, 0, 0});
}

TEST(PathFollower, OnceStopsAtTheEndAndLoopGoesRound) {
  struct Case {
    PathLoop loop;
    Vec3 after;    // after 30 m of travel: once stops at 20 m, loop comes back round
    bool moving;
    int finishedCalls;
  };
  // Loop: 10 + 10 + back to the start (14.14) = 34.14 m round; 30 m is 4.14 m short of
  // the start along the diagonal.
  const float back = 30 - 20;
  const Vec3 onDiagonal = Vec3(10, 0, 10) + glm::normalize(Vec3(-10, 0, -10)) * back;
  const Case cases[] = {{PathLoop::Once, {10, 0, 10}, false, 1}, {PathLoop::Loop, onDiagonal, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.loop));
    Walk w(c.loop);
    int finished = 0;
    w.path->onFinished = [&] { ++finished; };
    w.frames(300);
    expectNear(w.pos(), c.after);
    EXPECT_EQ(w.path->isMoving(), c.moving);
    EXPECT_EQ(finished, c.finishedCalls);
    EXPECT_EQ(w.path->finished(), c.loop == PathLoop::Once);
  }
}

TEST(PathFollower, StopForGoodIsForGood) {
  Walk w(PathLoop::Loop);
  w.frames(20);
  const Vec3 stoppedAt = w.pos();
  w.path->stopForGood();
  w.frames(20);
  expectNear(w.pos(), stoppedAt, 0);
  w.path->play();
  w.frames(20);
  expectNear(w.pos(), stoppedAt, 0);
  EXPECT_TRUE(w.path->stoppedForGood());
  EXPECT_FALSE(w.path->isMoving());
  // Pause, by contrast, resumes.
  Walk p(PathLoop::Loop);
  p.frames(10);
  p.path->pause();
  p.frames(10);
  expectNear(p.pos(), {0, 0, 1});
  p.path->play();
  p.frames(10);
  expectNear(p.pos(), {0, 0, 2});
}

TEST(PathFollower, SlowsWithTheTimeScaleAndFollowsMovedMarkers) {
  Walk w(PathLoop::Once);
  w.path->waypoints.clear();
  std::vector<engine::SceneObject*> markers;
  for (Vec3 p : {Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(10, 0, 10)}) {
    auto& m = w.e.world().createObject("Marker");
    m.transform().setPosition(p);
    w.path->waypointObjects.emplace_back(&m);
    markers.push_back(&m);
  }
  w.e.time().setTimeScale(0.01f);
  w.frames(100);  // 10 m of real-time movement makes 0.1 m of game movement
  expectNear(w.pos(), {0, 0, 0.1f});
  w.e.time().setTimeScale(1);
  markers[1]->transform().setPosition({0, 0, 2});
  w.frames(30);  // 3 m: 1.9 m to the moved marker, then 1.1 m towards the last
  EXPECT_EQ(w.path->targetIndex(), 2u);
  EXPECT_NEAR(glm::length(w.pos() - Vec3(0, 0, 2)), 1.1f, 1e-3f);
}

TEST(PathFollower, ShortPathsDoNothingStrange) {
  Walk none(PathLoop::Loop);
  none.path->waypoints.clear();
  none.sheep->transform().setPosition({3, 0, 3});
  none.frames(20);
  expectNear(none.pos(), {3, 0, 3}, 0);
  Walk one(PathLoop::Loop);
  one.path->waypoints = {{5, 1, 5}};
  one.frames(20);
  expectNear(one.pos(), {5, 1, 5}, 0);
  Walk same(PathLoop::Loop);
  same.path->waypoints = {{1, 0, 1}, {1, 0, 1}};
  same.frames(20);
  expectNear(same.pos(), {1, 0, 1}, 0);
}
