// Weak handles: empty after removal, and a use of an empty one is logged and skipped.
#include "platform/core/handle.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"

namespace {

// The sink is declared before the engine and therefore destroyed after it, so the log can write to
// it for the engine's whole life. Tests read the captured entries back through logs.
class HandleTest : public ::testing::Test {
 protected:
  HandleTest() { e.log().addSink(logs); }
  std::shared_ptr<engine::MemorySink> logs = std::make_shared<engine::MemorySink>();
  engine::Engine e;
};

TEST_F(HandleTest, UseOfAnEmptyHandleLogsItsTypeOnceAndDoesNothing) {
  auto& o = e.world().createObject("Screen");
  // The handle is taken while the object lives; destroyImmediate then empties it before the cases
  // run, with no frame needed.
  engine::Ref<engine::SceneObject> removed(o);
  e.world().destroyImmediate(o);
  struct Case {
    const char* name;
    engine::Ref<engine::SceneObject> ref;
  };
  const Case cases[] = {{"never set", {}}, {"target removed", removed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share one sink, so the count of two below holds only if it starts empty.
    logs->clear();
    EXPECT_EQ(c.ref.require("pause screen"), nullptr);
    bool ran = false;
    // On an empty handle, with reports false and leaves the callback uncalled.
    EXPECT_FALSE(c.ref.with("pause screen", [&](engine::SceneObject&) { ran = true; }));
    EXPECT_FALSE(ran);
    const auto lines = logs->entries();
    ASSERT_EQ(lines.size(), 2u);  // one line per use
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_NE(lines[0].text.find("empty Ref<SceneObject> (pause screen)"), std::string::npos)
        << lines[0].text;
  }
}

TEST_F(HandleTest, LiveHandleIsUsedWithoutALogLine) {
  auto& b = e.world().createObject("Play").addComponent<engine::Button>();
  // A handle to the base class can be made from a derived component and still yields the same
  // object.
  engine::Ref<engine::Selectable> ref(b);
  EXPECT_EQ(ref.require("play button"), &b);
  EXPECT_TRUE(ref.with("play button", [](engine::Selectable& s) { s.interactable = false; }));
  EXPECT_FALSE(b.interactable);
  EXPECT_TRUE(logs->entries().empty());
}

// With NDEBUG a failed assert logs one entry and execution goes on; without it the process dies,
// so that needs a death test.
TEST_F(HandleTest, FailedEngineAssertReachesTheLog) {
#ifdef NDEBUG
  ENGINE_ASSERT(1 + 1 == 3, "arithmetic broke");
  ASSERT_EQ(logs->entries().size(), 1u);
  EXPECT_NE(logs->entries()[0].text.find("assert: "), std::string::npos);
  EXPECT_NE(logs->entries()[0].text.find("arithmetic broke"), std::string::npos);
#else
  EXPECT_DEATH(ENGINE_ASSERT(1 + 1 == 3, "arithmetic broke"), "");
#endif
}

}  // namespace
