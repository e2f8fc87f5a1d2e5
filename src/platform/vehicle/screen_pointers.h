#pragma once
// On-screen controls that are held rather than clicked (pedals, a steering wheel, a
// joystick) read the raw pointers over their elements. These helpers give an element's
// rectangle on the screen from its UiRect chain and list the pointers that are down.

#include <cstdint>
#include <vector>

#include "platform/math/math.h"

namespace engine {

class Input;
class SceneObject;

// A rectangle in screen pixels, origin top-left, y downwards.
struct ScreenBox {
  Vec2 min{0, 0};
  Vec2 max{0, 0};
  bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
  Vec2 center() const { return (min + max) * 0.5f; }
  Vec2 size() const { return max - min; }
};

// The element's rectangle on a screen of the given size, laid out from the UiRects of
// the element and its ancestors up to the nearest Canvas (objects without a UiRect
// fill their parent). Empty when the element is under no canvas.
ScreenBox elementScreenBox(const SceneObject& element, int screenWidth, int screenHeight);

struct ScreenPointer {
  int64_t id = 0;  // touch id, or -1 for the mouse
  Vec2 position{0, 0};
};
// Every touch, or the mouse while its primary button is held and there is no touch.
std::vector<ScreenPointer> pointersDown(const Input& input);

}  // namespace engine
