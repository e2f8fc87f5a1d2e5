#include "platform/render/gl/imgui_backend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <backends/imgui_impl_opengl3.h>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "platform/core/asset_reader.h"
#include "platform/log/log.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gpu_cache.h"
#include "platform/render/gl/shader_text.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_system.h"

namespace engine::gl {

namespace {

// A font file is a few hundred kilobytes; the limit keeps a wrong file out of memory.
constexpr size_t MaxFontBytes = 16u << 20;

int alignX(GuiAlign a) {
  switch (a) {
    case GuiAlign::UpperLeft: case GuiAlign::MiddleLeft: case GuiAlign::LowerLeft: return -1;
    case GuiAlign::UpperRight: case GuiAlign::MiddleRight: case GuiAlign::LowerRight: return 1;
    default: return 0;
  }
}

int alignY(GuiAlign a) {
  switch (a) {
    case GuiAlign::UpperLeft: case GuiAlign::UpperCenter: case GuiAlign::UpperRight: return -1;
    case GuiAlign::LowerLeft: case GuiAlign::LowerCenter: case GuiAlign::LowerRight: return 1;
    default: return 0;
  }
}

}  // namespace

ImGuiBackend::ImGuiBackend(Log& log, const AssetReader& assets) : m_log(log) {
  IMGUI_CHECKVERSION();
  m_imgui = ImGui::CreateContext();
  ImGui::SetCurrentContext(m_imgui);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowBorderSize = 0;
  style.FrameRounding = 4;
  style.Colors[ImGuiCol_CheckMark] = ImVec4(1.0f, 0.69f, 0.125f, 1);
  loadFonts(assets);
  ImGui_ImplOpenGL3_Init(guiGlslVersion());
}

ImGuiBackend::~ImGuiBackend() {
  ImGui::SetCurrentContext(m_imgui);
  if (m_frameOpen) ImGui::EndFrame();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(m_imgui);
}

void ImGuiBackend::loadFonts(const AssetReader& assets) {
  ImGuiIO& io = ImGui::GetIO();
  // Latin-1, dashes and ellipsis, arrows, geometric triangles, stars and ticks; other
  // characters draw as '?'.
  static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2013, 0x2026, 0x2190, 0x2193, 0x25B2, 0x25C6,
                                   0x2605, 0x2606, 0x2713, 0x2718, 0};
  struct Bake {
    const char* file;
    float size;
    bool bold;
  };
  const Bake bakes[] = {{"DejaVuSans.ttf", 16, false},      {"DejaVuSans-Bold.ttf", 16, true},
                        {"DejaVuSans.ttf", 30, false},      {"DejaVuSans-Bold.ttf", 30, true},
                        {"DejaVuSans.ttf", 60, false},      {"DejaVuSans-Bold.ttf", 60, true}};
  m_fontFiles.reserve(std::size(bakes));  // the atlas holds pointers into them
  // Each file is read once for all its sizes (they are most of a megabyte each); a
  // file that cannot be read is reported once.
  std::vector<std::pair<const char*, std::string*>> read;
  for (const Bake& b : bakes) {
    ImFontConfig cfg;
    cfg.OversampleH = b.size < 20 ? 2 : 1;
    cfg.OversampleV = 1;
    const std::string path = std::string("fonts/") + b.file;
    auto known = std::find_if(read.begin(), read.end(), [&](const auto& r) { return std::strcmp(r.first, b.file) == 0; });
    if (known == read.end()) {
      std::string problem;
      auto bytes = assets.read(path, MaxFontBytes, problem);
      if (!bytes) m_log.warning("render: font " + assets.where(path) + " " + problem);
      // The atlas keeps reading the bytes until it is built: they stay here, not with it.
      if (bytes) m_fontFiles.push_back(std::move(*bytes));
      known = read.insert(read.end(), {b.file, bytes ? &m_fontFiles.back() : nullptr});
    }
    if (!known->second) continue;
    std::string& data = *known->second;
    cfg.FontDataOwnedByAtlas = false;
    ImFont* f = io.Fonts->AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), b.size, &cfg, ranges);
    if (!f) {
      m_log.warning("render: font " + assets.where(path) + " is not a font ImGui can read");
      continue;
    }
    m_fonts.baked.push_back({f, b.size, b.bold});
    if (!m_guiFont) m_guiFont = f;
  }
  if (m_fonts.baked.empty()) {
    ImFont* f = io.Fonts->AddFontDefault();
    m_fonts.baked.push_back({f, 13, false});
    m_fonts.baked.push_back({f, 13, true});
    m_guiFont = f;
  }
  const std::vector<int> corners = reserveCornerMasks(*io.Fonts);
  io.Fonts->Build();
  bakeCornerMasks(*io.Fonts, corners, m_fonts);
}

void ImGuiBackend::beginFrame(Engine& engine, const Framebuffer& screen, GpuCache& cache) {
  ImGui::SetCurrentContext(m_imgui);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(screen.width), static_cast<float>(screen.height));
  io.DeltaTime = std::max(engine.time().unscaledDeltaTime(), 1e-4f);
  const Input& in = engine.input();
  io.MousePos = ImVec2(in.pointerPosition().x, in.pointerPosition().y);
  io.MouseDown[0] = in.pointer(PointerButton::Primary);
  io.MouseDown[1] = in.pointer(PointerButton::Secondary);
  io.MouseDown[2] = in.pointer(PointerButton::Middle);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  m_frameOpen = true;

  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  if (UiSystem* ui = engine.subsystem<UiSystem>()) {
    const TextureIdSource ids = [&cache](Texture& t) -> uint64_t { return cache.textureName(t); };
    for (const UiDrawItem& item : ui->drawList(engine)) {
      if (item.kind == UiDrawItem::Kind::Text) reportMissingGlyphs(item.text->text);
      paintUiItem(list, item, m_fonts, ids);
    }
  }
}

void ImGuiBackend::reportMissingGlyphs(const std::string& text) {
  if (m_checkedTexts.count(text)) return;
  if (m_checkedTexts.size() > 4096) m_checkedTexts.clear();  // texts that change every frame
  m_checkedTexts.insert(text);
  ImFont* font = m_fonts.pick(30, false);
  if (!font) return;
  const char* p = text.c_str();
  const char* end = p + text.size();
  while (p < end) {
    unsigned c = 0;
    const int n = ImTextCharFromUtf8(&c, p, end);
    if (n <= 0) break;
    p += n;
    if (c < 0x20 || font->FindGlyphNoFallback(static_cast<ImWchar>(c)) || !m_missingGlyphs.insert(c).second) continue;
    m_log.warning(fmt::format("render: no glyph for U+{:04X} in \"{}\"; it draws as '?'", c, text));
  }
}

void ImGuiBackend::beginGui() {
  if (!m_frameOpen) return;
  ImGui::SetCurrentContext(m_imgui);
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::Begin("##gui", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoScrollWithMouse);
  if (m_guiFont) ImGui::PushFont(m_guiFont);
  m_guiOpen = true;
  m_guiId = 0;
}

bool ImGuiBackend::endFrame(const Framebuffer& screen) {
  if (!m_frameOpen) return false;
  ImGui::SetCurrentContext(m_imgui);
  if (m_guiOpen) {
    if (m_guiFont) ImGui::PopFont();
    ImGui::End();
    m_guiOpen = false;
  }
  ImGui::Render();
  m_frameOpen = false;
  glBindFramebuffer(GL_FRAMEBUFFER, screen.fbo);
  glViewport(0, 0, screen.width, screen.height);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  return true;
}

void ImGuiBackend::label(const GuiRect& r, std::string_view text, const GuiStyle& style) {
  if (!inGuiPass()) return;
  paintText(*ImGui::GetWindowDrawList(), m_fonts, text, {r.x, r.y, r.width, r.height}, style.fontSize, style.bold,
            packColor(style.textColor), alignX(style.alignment), alignY(style.alignment), false);
}

bool ImGuiBackend::toggle(const GuiRect& r, bool value, std::string_view text, const GuiStyle& style) {
  if (!inGuiPass()) return value;
  ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
  ImGui::PushID(++m_guiId);
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(style.textColor.r, style.textColor.g, style.textColor.b, style.textColor.a));
  bool v = value;
  const std::string label(text);
  ImGui::Checkbox(label.c_str(), &v);
  ImGui::PopStyleColor();
  ImGui::PopID();
  return v;
}

float ImGuiBackend::horizontalScrollbar(const GuiRect& r, float value, float thumbSize, float left, float right) {
  if (!inGuiPass() || r.width <= 0 || r.height <= 0) return value;
  ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
  ImGui::PushID(++m_guiId);
  ImGui::InvisibleButton("##scroll", ImVec2(r.width, r.height));
  const bool active = ImGui::IsItemActive();
  ImGui::PopID();
  const float range = right - left;
  const float span = std::abs(range);
  const float thumb = std::clamp(span > 0 ? std::abs(thumbSize) / span : 1.0f, 0.06f, 1.0f);
  const float thumbW = r.width * thumb;
  const float travel = std::max(r.width - thumbW, 1e-3f);
  // The thumb covers [value, value + thumbSize], so the value runs from left to right - thumbSize.
  const float usable = range - (range >= 0 ? std::abs(thumbSize) : -std::abs(thumbSize));
  float t = std::abs(usable) > 1e-9f ? (value - left) / usable : 0;
  if (active) {
    t = std::clamp((ImGui::GetIO().MousePos.x - r.x - thumbW * 0.5f) / travel, 0.0f, 1.0f);
    value = left + t * usable;
  }
  t = std::clamp(t, 0.0f, 1.0f);
  ImDrawList& dl = *ImGui::GetWindowDrawList();
  dl.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height), packColor({0.12f, 0.16f, 0.2f, 0.85f}),
                   r.height * 0.5f);
  const float x0 = r.x + t * travel;
  dl.AddRectFilled(ImVec2(x0 + 1, r.y + 2), ImVec2(x0 + thumbW - 1, r.y + r.height - 2),
                   packColor(active ? Color(1, 0.69f, 0.125f, 1) : Color(0.75f, 0.8f, 0.85f, 1)), r.height * 0.5f);
  return value;
}

}  // namespace engine::gl
