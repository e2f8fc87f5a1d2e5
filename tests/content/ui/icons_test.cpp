// The icon table: every icon the screens can ask for is drawn, in the box it was given.
#include "content/ui/icons.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"

namespace offroad {
namespace {

TEST(Icons, EveryIconDrawsSomethingInsideItsBox) {
  engine::Engine e;
  engine::SceneObject& parent = e.world().createObject("Parent");
  for (int i = 0; i <= static_cast<int>(ui::Icon::Alert); ++i) {
    SCOPED_TRACE(i);
    engine::SceneObject& o = ui::icon(parent, "Icon", static_cast<ui::Icon>(i), 40, ui::palette::Text, {5, -3});
    const engine::UiRect* rect = o.getComponent<engine::UiRect>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->sizeDelta, (engine::Vec2{40, 40}));
    EXPECT_EQ(rect->anchoredPosition, (engine::Vec2{5, -3}));
    // A part below the box, or a paint on the box itself (a badge).
    EXPECT_TRUE(o.childCount() > 0 || o.getComponent<engine::Image>() != nullptr) << "no entry in the table";
  }
}

}  // namespace
}  // namespace offroad
