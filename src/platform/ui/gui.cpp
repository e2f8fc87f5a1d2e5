/*
 * Hands GUI elements to a backend and, for those without a rectangle, picks the next place in a
 * vertical layout. The layout has no explicit start: each drawing or area call first compares the
 * frame count, and the first in a new frame resets the area, the cursor and the placed list.
 */
#include "platform/ui/gui.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"

namespace engine {

// The default 14 pixel font gives 18.2, rounded up to 19.
float Gui::labelHeight(const GuiStyle& style) { return std::ceil(std::max(style.fontSize, 1.0f) * 1.3f); }

void Gui::startPassIfNew() {
  const uint64_t frame = m_engine.time().frameCount();
  if (frame == m_frame) return;
  m_frame = frame;
  m_inArea = false;
  m_area = {0, 0, static_cast<float>(m_engine.app().screenWidth()), static_cast<float>(m_engine.app().screenHeight())};
  m_cursorY = Spacing;
  m_placed.clear();
}

// A width of zero or less fills the area between its side margins. Outside an area, two 20 pixel
// toggles land at y 4 and 28.
GuiRect Gui::take(float height, float width) {
  startPassIfNew();
  const float full = m_area.width - 2 * Spacing;
  GuiRect r{m_area.x + Spacing, m_area.y + m_cursorY, width > 0 ? width : std::max(full, 0.0f), height};
  m_cursorY += height + Spacing;
  m_placed.push_back(r);
  return r;
}

void Gui::beginArea(const GuiRect& area) {
  // Must come before the area is stored, or the next element would start the pass and reset it.
  startPassIfNew();
  m_area = area;
  m_inArea = true;
  m_cursorY = 0;
}

void Gui::endArea() {
  startPassIfNew();
  m_inArea = false;
  m_area = {0, 0, static_cast<float>(m_engine.app().screenWidth()), static_cast<float>(m_engine.app().screenHeight())};
  // Continues below the last automatically placed element, wherever its area was; explicit
  // rectangles are not recorded and do not count.
  m_cursorY = m_placed.empty() ? Spacing : m_placed.back().y + m_placed.back().height + Spacing;
}

void Gui::label(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
  startPassIfNew();
  if (m_backend) m_backend->label(rect, text, style);
}

void Gui::label(std::string_view text, const GuiStyle& style) { label(take(labelHeight(style), -1), text, style); }

bool Gui::toggle(const GuiRect& rect, bool value, std::string_view text, const GuiStyle& style) {
  startPassIfNew();
  return m_backend ? m_backend->toggle(rect, value, text, style) : value;
}

bool Gui::toggle(bool value, std::string_view text, const GuiStyle& style) {
  return toggle(take(std::max(ToggleHeight, labelHeight(style)), -1), value, text, style);
}

float Gui::horizontalScrollbar(const GuiRect& rect, float value, float thumbSize, float left, float right) {
  startPassIfNew();
  return m_backend ? m_backend->horizontalScrollbar(rect, value, thumbSize, left, right) : value;
}

float Gui::horizontalScrollbar(float value, float thumbSize, float left, float right, float width) {
  return horizontalScrollbar(take(ScrollbarHeight, width), value, thumbSize, left, right);
}

Gui& gui(Engine& engine) { return engine.service<Gui>(); }

}  // namespace engine
