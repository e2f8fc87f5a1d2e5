#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/enabled_set.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

// Index:
// [Section] Geometry  canvas units to screen pixels, rectangles in their parents
// [Section] Layout    every canvas's tree laid out into nodes, in draw order
// [Section] Queries   screen rectangles, hit tests, the selected control
// [Section] Drawing   the draw list renderers paint
// [Section] Input     pointer and keys to the controls
// [Section] Focus     keyboard focus: Tab order, arrow moves, default focus

namespace engine {

namespace {

// [Section] Geometry ---------------------------------------------------------------

// Canvas units to screen pixels: screen = offset + scale * local (scale.y is negative,
// as canvas y grows upwards and screen y downwards).
struct Affine {
  Vec2 scale{1, 1};
  Vec2 offset{0, 0};
  Vec2 apply(Vec2 p) const { return offset + scale * p; }
  // This mapping after a scale of the local frame about `pivot`.
  Affine scaledAbout(Vec2 pivot, Vec2 s) const { return {scale * s, offset + scale * (pivot - pivot * s)}; }
};

struct LocalRect {
  Vec2 min{0, 0};
  Vec2 max{0, 0};
};

ScreenRect toScreen(const Affine& a, const LocalRect& r) {
  const Vec2 p0 = a.apply(r.min), p1 = a.apply(r.max);
  const Vec2 lo = glm::min(p0, p1), hi = glm::max(p0, p1);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

LocalRect placeIn(const LocalRect& parent, const UiRect& r) {
  const Vec2 size = parent.max - parent.min;
  const Vec2 a0 = parent.min + size * r.anchorMin, a1 = parent.min + size * r.anchorMax;
  const Vec2 own = (a1 - a0) + r.sizeDelta;
  const Vec2 pivotAt = glm::mix(a0, a1, r.pivot) + r.anchoredPosition + r.animatedOffset;
  const Vec2 lo = pivotAt - own * r.pivot;
  return {lo, lo + own};
}

Canvas* rootCanvasOf(const SceneObject& o) {
  Canvas* root = nullptr;
  for (const SceneObject* p = &o; p; p = p->parent())
    if (auto* c = p->getComponent<Canvas>()) root = c;
  return root;
}

Image* graphicOf(Selectable& s) {
  if (Image* g = s.targetGraphic.get()) return g;
  return s.object().getComponent<Image>();
}

}  // namespace

// [Section] Layout -----------------------------------------------------------------

struct UiSystem::Node {
  SceneObject* object = nullptr;
  ScreenRect rect;
  float alpha = 1;
  float unitScale = 1;
  Selectable* control = nullptr;  // on this object or the nearest ancestor
  bool ownControl = false;        // the control sits on this very object
  bool hittable = false;
  const Image* hiddenImage = nullptr;  // a checkmark of a toggle that is off
  int canvasOrder = 0;
  bool navigable = true;  // on a canvas whose controls may take focus
};

namespace {

struct LayoutContext {
  const Selectable* pressed = nullptr;
  std::vector<UiSystem::Node>* out = nullptr;
  int canvasOrder = 0;
  bool navigable = true;
};

void syncSlider(Slider& s) {
  const float t = s.normalizedValue();
  if (UiRect* f = s.fillRect.get()) {
    f->anchorMin = {0, 0};
    f->anchorMax = {t, 1};
  }
  if (UiRect* h = s.handleRect.get()) {
    h->anchorMin = {t, 0};
    h->anchorMax = {t, 1};
  }
}

void visit(LayoutContext& ctx, SceneObject& o, const LocalRect& parentRect, const Affine& parentMap, float alpha,
           Selectable* control, const Image* hidden, bool isRoot) {
  // What is marked for removal (a dialog closed this frame) neither draws nor takes hits.
  if (!o.activeSelf() || o.isMarkedForRemoval()) return;
  UiRect* r = o.getComponent<UiRect>();
  LocalRect rect = parentRect;
  Affine map = parentMap;
  if (r && !isRoot) rect = placeIn(parentRect, *r);
  Selectable* own = o.getComponent<Selectable>();
  if (own) control = own;
  if (r) {
    Vec2 s = r->scale;
    if (own && own == ctx.pressed && dynamic_cast<Button*>(own)) s *= 0.95f;  // press feedback
    if (s != Vec2(1, 1)) map = map.scaledAbout(glm::mix(rect.min, rect.max, r->pivot), s);
    alpha *= r->alpha;
  }
  if (auto* slider = dynamic_cast<Slider*>(own)) syncSlider(*slider);
  if (auto* toggle = dynamic_cast<Toggle*>(own); toggle && !toggle->isOn() && toggle->checkmark)
    hidden = toggle->checkmark.get();

  UiSystem::Node n;
  n.object = &o;
  n.rect = toScreen(map, rect);
  n.alpha = alpha;
  n.unitScale = std::abs(map.scale.x);
  n.control = control;
  n.ownControl = own != nullptr;
  n.hiddenImage = hidden;
  n.canvasOrder = ctx.canvasOrder;
  n.navigable = ctx.navigable;
  const Image* img = o.getComponent<Image>();
  const Text* txt = o.getComponent<Text>();
  const bool visibleRect = n.rect.width > 0 && n.rect.height > 0 && alpha > 0.001f;
  n.hittable = visibleRect && ((img && img->enabled() && img->raycastTarget) ||
                               (txt && txt->enabled() && txt->raycastTarget) || own != nullptr);
  ctx.out->push_back(n);
  for (size_t i = 0; i < o.childCount(); ++i)
    if (SceneObject* ch = o.child(i)) visit(ctx, *ch, rect, map, alpha, control, hidden, false);
}

}  // namespace

UiSystem::UiSystem() = default;
UiSystem::~UiSystem() = default;

void UiSystem::canvasesInDrawOrder(Engine& engine, std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* c : enabledSet<Canvas>(engine).items()) {
    if (!c->isActiveAndEnabled()) continue;
    bool nested = false;
    for (SceneObject* p = c->object().parent(); p && !nested; p = p->parent())
      if (p->getComponent<Canvas>()) nested = true;
    if (nested) continue;
    // Insertion keeps equal sort orders in creation order; there are only a few canvases.
    auto at = out.end();
    while (at != out.begin() && (*(at - 1))->sortOrder > c->sortOrder) --at;
    out.insert(at, c);
  }
}

const std::vector<UiSystem::Node>& UiSystem::layout(Engine& engine) const {
  m_nodes.clear();
  LayoutContext ctx;
  ctx.pressed = m_pressed.get();
  ctx.out = &m_nodes;
  const int w = engine.app().screenWidth(), h = engine.app().screenHeight();
  canvasesInDrawOrder(engine, m_canvases);
  for (Canvas* c : m_canvases) {
    const float k = std::max(c->scaleFactor(w, h), 1e-6f);
    const LocalRect full{{0, 0}, {w / k, h / k}};
    const Affine map{{k, -k}, {0, static_cast<float>(h)}};
    ctx.canvasOrder = c->sortOrder;
    ctx.navigable = c->navigable;
    visit(ctx, c->object(), full, map, 1, nullptr, nullptr, true);
  }
  return m_nodes;
}

ScreenRect UiSystem::screenRect(Engine& engine, const UiRect& rect) const {
  for (const Node& n : layout(engine))
    if (n.object == &rect.object()) return n.rect;
  return {};
}

float UiSystem::unitScale(Engine& engine, const UiRect& rect) const {
  Canvas* c = rootCanvasOf(rect.object());
  if (!c) return 1;
  return c->scaleFactor(engine.app().screenWidth(), engine.app().screenHeight());
}

UiHit UiSystem::hitTest(Engine& engine, Vec2 p) const {
  const std::vector<Node>& nodes = layout(engine);
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (it->hittable && it->rect.contains(p)) return {it->object, it->control};
  return {};
}

void UiSystem::setSelected(Selectable* control, bool fromKeyboard) {
  m_focusOffered = false;
  m_selected = control;
  m_keyboardFocus = control && fromKeyboard;
}

// [Section] Drawing ----------------------------------------------------------------

namespace {

// Lighter, and a clear shape gets a faint fill, so a control without a colour of its
// own still shows that it is under the pointer.
Color hoverColor(Color c) {
  constexpr float Lift = 0.2f;
  return {c.r + (1 - c.r) * Lift, c.g + (1 - c.g) * Lift, c.b + (1 - c.b) * Lift, std::max(c.a, 0.16f)};
}

}  // namespace

const std::vector<UiDrawItem>& UiSystem::drawList(Engine& engine) const {
  std::vector<UiDrawItem>& items = m_items;
  items.clear();
  const Selectable* focus = focusFromKeyboard() ? m_selected.get() : nullptr;
  const Selectable* hover = m_hovered.get();
  if (hover && !hover->canInteract()) hover = nullptr;
  for (const Node& n : layout(engine)) {
    if (n.alpha <= 0.001f || n.rect.width <= 0 || n.rect.height <= 0) continue;
    if (const Image* img = n.object->getComponent<Image>(); img && img->enabled() && img != n.hiddenImage) {
      UiDrawItem item;
      item.kind = UiDrawItem::Kind::Image;
      item.rect = n.rect;
      item.image = img;
      item.unitScale = n.unitScale;
      item.canvasOrder = n.canvasOrder;
      Color c = img->color;
      if (n.control && graphicOf(*n.control) == img) {
        if (!n.control->interactable) c *= n.control->disabledTint;
        item.focused = n.control == focus;
        item.hovered = n.control == hover;
        if (item.hovered) c = hoverColor(c);
      }
      c.a *= n.alpha;
      item.color = c;
      items.push_back(item);
    }
    if (const Text* txt = n.object->getComponent<Text>(); txt && txt->enabled() && !txt->text.empty()) {
      UiDrawItem item;
      item.kind = UiDrawItem::Kind::Text;
      item.rect = n.rect;
      item.text = txt;
      item.unitScale = n.unitScale;
      item.canvasOrder = n.canvasOrder;
      Color c = txt->color;
      if (n.control && !n.control->interactable) c *= n.control->disabledTint;
      c.a *= n.alpha;
      item.color = c;
      items.push_back(item);
    }
  }
  return items;
}

// [Section] Input ------------------------------------------------------------------

namespace {
// The controls focus may go to, in draw order (the Focus section).
std::vector<const UiSystem::Node*> focusable(const std::vector<UiSystem::Node>& nodes);
}  // namespace

void UiSystem::onInput(Engine& engine) {
  m_pressedFromKeys = false;
  applyDefaultFocus();
  updateHover(engine);
  handlePointer(engine);
  handleBack(engine);
  handleKeys(engine);
  handlePad(engine);
}

void UiSystem::pressSelected() {
  Selectable* s = m_selected.get();
  if (s && s->canInteract()) {
    s->press();
    m_pressedFromKeys = true;
  }
}

void UiSystem::handlePointer(Engine& engine) {
  Input& in = engine.input();
  const Vec2 p = in.pointerPosition();
  if (in.pointerDown(PointerButton::Primary)) {
    const UiHit hit = hitTest(engine, p);
    m_pressed.reset();
    if (!hit.object) {
      setSelected(nullptr);
    } else if (hit.control && hit.control->canInteract()) {
      setSelected(hit.control, false);
      m_pressed = hit.control;
    }
  }
  Selectable* pressed = m_pressed.get();
  if (auto* slider = dynamic_cast<Slider*>(pressed); slider && slider->canInteract() && in.pointer(PointerButton::Primary)) {
    const ScreenRect r = screenRect(engine, *slider->object().getComponent<UiRect>());
    if (r.width > 0) slider->setValue(lerp(slider->minValue, slider->maxValue, clamp01((p.x - r.x) / r.width)));
  }
  if (in.pointerUp(PointerButton::Primary)) {
    Selectable* started = m_pressed.get();
    m_pressed.reset();
    if (started && started->canInteract() && hitTest(engine, p).control == started) started->press();
  }
}

void UiSystem::updateHover(Engine& engine) {
  // Only when the pointer moved: a frame without motion lays nothing out.
  const Vec2 p = engine.input().pointerPosition();
  if (p == m_hoverPointer) return;
  m_hoverPointer = p;
  Selectable* over = hitTest(engine, p).control;
  m_hovered = over && over->canInteract() ? over : nullptr;
}

void UiSystem::handleKeys(Engine& engine) {
  Input& in = engine.input();
  const bool tab = in.keyDown("Tab");
  const bool up = in.keyDown("Up"), down = in.keyDown("Down");
  const bool left = in.keyDown("Left"), right = in.keyDown("Right");
  const bool confirm = in.keyDown("Return") || in.keyDown("Space") || in.keyDown("Keypad Enter");
  if (!tab && !up && !down && !left && !right && !confirm) return;
  const auto& nodes = layout(engine);
  const bool moved = keepFocusOnTop(nodes) != nullptr;
  if (tab) {
    if (!moved) cycleFocus(nodes, in.key("Left Shift") || in.key("Right Shift"));
    return;
  }
  if (!focusFromKeyboard()) return;
  if (confirm) {
    pressSelected();
    return;
  }
  if (moved) return;  // the move to the card on top is this press's effect
  auto* slider = dynamic_cast<Slider*>(m_selected.get());
  if (slider && (left || right)) {
    if (slider->canInteract()) {
      const float step = slider->wholeNumbers ? 1.0f : (slider->maxValue - slider->minValue) * 0.1f;
      slider->setValue(slider->value() + (right ? step : -step));
    }
    return;
  }
  if (up) moveFocus(nodes, {0, -1});
  else if (down) moveFocus(nodes, {0, 1});
  else if (left) moveFocus(nodes, {-1, 0});
  else if (right) moveFocus(nodes, {1, 0});
}

namespace {

// The controller's menu direction that went down this frame: the D-pad or the stick.
Vec2 padDirection(const Input& in) {
  auto down = [&in](const char* pad, const char* stick) { return in.keyDown(pad) || in.keyDown(stick); };
  if (down("Gamepad Up", "Gamepad Stick Up")) return {0, -1};
  if (down("Gamepad Down", "Gamepad Stick Down")) return {0, 1};
  if (down("Gamepad Left", "Gamepad Stick Left")) return {-1, 0};
  if (down("Gamepad Right", "Gamepad Stick Right")) return {1, 0};
  return {0, 0};
}

}  // namespace

void UiSystem::handlePad(Engine& engine) {
  Input& in = engine.input();
  const Vec2 dir = padDirection(in);
  const bool confirm = in.keyDown("Gamepad A");
  if (dir == Vec2(0, 0) && !confirm) return;
  const auto& nodes = layout(engine);
  const auto list = focusable(nodes);
  if (keepFocusOnTop(nodes)) {
    // A card's primary control answers A at once, as it would have with focus on it.
    if (confirm) pressSelected();
    return;
  }
  // Without focus on a control that can still be reached, the first press only takes it;
  // focus a card offered stays where it is.
  Selectable* s = m_selected.get();
  const bool reachable = focusFromKeyboard() && std::any_of(list.begin(), list.end(), [s](const Node* n) {
                           return n->control == s;
                         });
  if (reachable && m_focusOffered) {
    m_focusOffered = false;
    return;
  }
  if (!reachable) {
    if (!list.empty()) setSelected(list.front()->control, true);
    return;
  }
  if (confirm) {
    pressSelected();
    return;
  }
  if (auto* slider = dynamic_cast<Slider*>(s); slider && dir.y == 0) {
    const float step = slider->wholeNumbers ? 1.0f : (slider->maxValue - slider->minValue) * 0.1f;
    slider->setValue(slider->value() + (dir.x > 0 ? step : -step));
    return;
  }
  moveFocus(nodes, dir);
}

// [Section] Focus ------------------------------------------------------------------

namespace {

// What a pointer at `p` would hit: the topmost hittable node's control.
const Selectable* controlAt(const std::vector<UiSystem::Node>& nodes, Vec2 p) {
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (it->hittable && it->rect.contains(p)) return it->control;
  return nullptr;
}

std::vector<const UiSystem::Node*> focusable(const std::vector<UiSystem::Node>& nodes) {
  std::vector<const UiSystem::Node*> out;
  for (const auto& n : nodes)
    if (n.ownControl && n.navigable && n.control->canInteract() && n.alpha > 0.001f && n.rect.width > 0 &&
        n.rect.height > 0 && controlAt(nodes, n.rect.center()) == n.control)
      out.push_back(&n);
  return out;
}
}  // namespace

void UiSystem::cycleFocus(const std::vector<Node>& nodes, bool backwards) {
  const auto list = focusable(nodes);
  if (list.empty()) return;
  auto it = std::find_if(list.begin(), list.end(), [&](const Node* n) { return n->control == m_selected.get(); });
  size_t i;
  if (it == list.end())
    i = backwards ? list.size() - 1 : 0;
  else {
    const size_t at = static_cast<size_t>(it - list.begin());
    i = backwards ? (at + list.size() - 1) % list.size() : (at + 1) % list.size();
  }
  setSelected(list[i]->control, true);
}

void UiSystem::moveFocus(const std::vector<Node>& nodes, Vec2 dir) {
  const auto list = focusable(nodes);
  const Node* current = nullptr;
  for (const Node* n : list)
    if (n->control == m_selected.get()) current = n;
  if (!current) {
    if (!list.empty()) setSelected(list.front()->control, true);
    return;
  }
  const Vec2 from = current->rect.center();
  const Node* best = nullptr;
  float bestScore = 0;
  for (const Node* n : list) {
    if (n == current) continue;
    const Vec2 d = n->rect.center() - from;
    const float along = glm::dot(d, dir);
    if (along <= 1) continue;
    // Prefer what lies straight ahead over what is nearer but off to the side.
    const float across = std::abs(d.x * dir.y - d.y * dir.x);
    const float score = along + 2 * across;
    if (!best || score < bestScore) {
      best = n;
      bestScore = score;
    }
  }
  if (best) setSelected(best->control, true);
}

void UiSystem::defaultFocusCameUp(DefaultFocus& owner) {
  std::erase_if(m_defaults, [&owner](const Ref<DefaultFocus>& d) { return d.get() == &owner; });
  m_defaults.emplace_back(&owner);
  m_defaultsChanged = true;
  m_defaultCameUp = true;
}

void UiSystem::defaultFocusWent(DefaultFocus& owner) {
  std::erase_if(m_defaults, [&owner](const Ref<DefaultFocus>& d) { return !d || d.get() == &owner; });
  m_defaultsChanged = true;
}

// Applied at the next input phase rather than at once, so a dialog built in one go has
// its controls in place before one of them takes focus.
void UiSystem::applyDefaultFocus() {
  if (!m_defaultsChanged) return;
  m_defaultsChanged = false;
  std::erase_if(m_defaults, [](const Ref<DefaultFocus>& d) { return !d; });
  Selectable* primary = m_defaults.empty() ? nullptr : m_defaults.back().get()->control.get();
  const Selectable* current = m_selected.get();
  const bool currentGone = !current || !current->canInteract();
  if (m_defaultCameUp || currentGone) {
    if (primary && primary->canInteract()) {
      setSelected(primary, true);
      // A card that just came up offers its focus; focus given back stays the pad's.
      m_focusOffered = m_defaultCameUp;
    } else if (currentGone)
      setSelected(nullptr);
  }
  m_defaultCameUp = false;
}

Selectable* UiSystem::reachableDefault(const std::vector<Node>& nodes) const {
  const auto list = focusable(nodes);
  for (auto it = m_defaults.rbegin(); it != m_defaults.rend(); ++it) {
    const DefaultFocus* d = it->get();
    Selectable* c = d ? d->control.get() : nullptr;
    if (c && std::any_of(list.begin(), list.end(), [c](const Node* n) { return n->control == c; })) return c;
  }
  return nullptr;
}

Selectable* UiSystem::keepFocusOnTop(const std::vector<Node>& nodes) {
  const Selectable* current = m_selected.get();
  const auto list = focusable(nodes);
  if (current && std::any_of(list.begin(), list.end(), [current](const Node* n) { return n->control == current; }))
    return nullptr;
  if (Selectable* primary = reachableDefault(nodes)) {
    setSelected(primary, true);
    return primary;
  }
  // Whatever had focus is covered or gone: no key may press it from behind a card.
  if (current) setSelected(nullptr);
  return nullptr;
}

void UiSystem::backControlCameUp(BackControl& owner) {
  std::erase_if(m_backs, [&owner](const Ref<BackControl>& b) { return b.get() == &owner; });
  m_backs.emplace_back(&owner);
}

void UiSystem::backControlWent(BackControl& owner) {
  std::erase_if(m_backs, [&owner](const Ref<BackControl>& b) { return !b || b.get() == &owner; });
}

void UiSystem::handleBack(Engine& engine) {
  Input& in = engine.input();
  if (m_backs.empty() || !in.backKeyDown()) return;
  const auto& nodes = layout(engine);
  const auto list = focusable(nodes);
  // A copy: the press may bring screens up or take them down.
  const std::vector<Ref<BackControl>> backs = m_backs;
  for (auto it = backs.rbegin(); it != backs.rend(); ++it) {
    const BackControl* b = it->get();
    Selectable* c = b ? b->control.get() : nullptr;
    if (!c || std::none_of(list.begin(), list.end(), [c](const Node* n) { return n->control == c; })) continue;
    in.takeBackPress();
    c->press();
    return;
  }
}

void BackControl::onEnabled() noexcept {
  if (UiSystem* ui = engine().subsystem<UiSystem>()) ui->backControlCameUp(*this);
}

void BackControl::onDisabled() noexcept {
  if (UiSystem* ui = engine().subsystem<UiSystem>()) ui->backControlWent(*this);
}

void DefaultFocus::onEnabled() noexcept {
  if (UiSystem* ui = engine().subsystem<UiSystem>()) ui->defaultFocusCameUp(*this);
}

void DefaultFocus::onDisabled() noexcept {
  if (UiSystem* ui = engine().subsystem<UiSystem>()) ui->defaultFocusWent(*this);
}

Selectable* selectedElement(Engine& engine) {
  UiSystem* ui = engine.subsystem<UiSystem>();
  return ui ? ui->selected() : nullptr;
}

}  // namespace engine
