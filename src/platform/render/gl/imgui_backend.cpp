/*
 * Turns one frame of canvases and GUI calls into ImGui draw lists and replays those lists through
 * GL. The constructor bakes the fonts and then uploads the atlas. Each frame then runs in order:
 * beginFrame opens it and paints the canvases, beginGui opens a window for label, toggle and
 * horizontalScrollbar, endFrame closes both and uploads the vertices, and draw issues the GL
 * calls. Two flags, m_frameOpen and m_guiOpen, make steps without an open frame or GUI pass do
 * nothing, and m_listStarts ties the uploaded buffers to the draw data they came from. A GL
 * context must be current from construction to destruction.
 */
#include "platform/render/gl/imgui_backend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "platform/core/asset_reader.h"
#include "platform/log/log.h"
#include "platform/render/gl/gpu_cache.h"
#include "platform/render/gl/shader_text.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_system.h"

namespace engine::gl {

namespace {

// A font file is a few hundred kilobytes; the limit keeps a wrong file out of memory.
constexpr size_t MaxFontBytes = 16u << 20;

// Gives the column as -1 for left, 0 for centre and 1 for right, the form paintText takes from
// label; alignY does the same for rows, with -1 for the top.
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
  // Null names keep ImGui from writing its settings and log files to the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowBorderSize = 0;
  style.FrameRounding = 4;
  style.Colors[ImGuiCol_CheckMark] = ImVec4(1.0f, 0.69f, 0.125f, 1);
  // The order matters: createDeviceObjects copies the finished atlas into a texture once, so a
  // font added later would not reach the screen.
  loadFonts(assets);
  createDeviceObjects();
}

// The context is made current first because another instance may have been using its own. GL
// ignores the name 0 in the buffer, array and texture deletions, so those need no test.
ImGuiBackend::~ImGuiBackend() {
  ImGui::SetCurrentContext(m_imgui);
  if (m_frameOpen) ImGui::EndFrame();
  if (m_program) glDeleteProgram(m_program);
  glDeleteVertexArrays(1, &m_vao);
  glDeleteBuffers(1, &m_vertices);
  glDeleteBuffers(1, &m_indices);
  glDeleteTextures(1, &m_fontTexture);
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
    // Small text gains from extra horizontal samples; the 30 and 60 pixel bakes skip them to keep
    // the atlas smaller.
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
      // A failed read is remembered as a null pointer, so the file's other sizes skip it without a
      // second read or warning. The pointer to back() stays valid only because the reserve above
      // rules out reallocation: there are at most as many files as bakes.
      known = read.insert(read.end(), {b.file, bytes ? &m_fontFiles.back() : nullptr});
    }
    if (!known->second) continue;
    std::string& data = *known->second;
    // The bytes belong to a std::string in m_fontFiles; if the atlas owned them it would free them
    // a second time.
    cfg.FontDataOwnedByAtlas = false;
    ImFont* f = io.Fonts->AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), b.size, &cfg, ranges);
    if (!f) {
      m_log.warning("render: font " + assets.where(path) + " is not a font ImGui can read");
      continue;
    }
    m_fonts.baked.push_back({f, b.size, b.bold});
    // The first bake that loads becomes the GUI font: regular at 16 pixels, or bold at 16 when the
    // regular file is missing.
    if (!m_guiFont) m_guiFont = f;
  }
  // With no usable file, ImGui's built-in font is listed under both weights, so the table holds a
  // regular and a bold entry in every case.
  if (m_fonts.baked.empty()) {
    ImFont* f = io.Fonts->AddFontDefault();
    m_fonts.baked.push_back({f, 13, false});
    m_fonts.baked.push_back({f, 13, true});
    m_guiFont = f;
  }
  // Space for the masks must be reserved before Build packs the atlas, and their pixels can be
  // written only after it, once their places are known.
  const std::vector<int> corners = reserveCornerMasks(*io.Fonts);
  io.Fonts->Build();
  bakeCornerMasks(*io.Fonts, corners, m_fonts);
}

void ImGuiBackend::createDeviceObjects() {
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = "offroad";
  // Tells ImGui that draw honours VtxOffset, which lets one list grow past 65,536 vertices while
  // its indices stay 16 bits wide.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  glGenTextures(1, &m_fontTexture);
  glBindTexture(GL_TEXTURE_2D, m_fontTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Unpack settings are global GL state, so they are set here in case an earlier upload left
  // others. Rows of four-byte pixels always meet an alignment of 4.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  // The GL texture name itself serves as the ImGui texture id; draw casts it back, so any id that
  // reaches a draw command must be a GL texture name.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(m_fontTexture)));

  std::string log;
  m_program = linkProgram(std::string(versionLine()) + GuiVertex, std::string(versionLine()) + GuiFragment, log);
  // On failure m_program stays 0; upload then returns with m_listStarts empty, which makes draw
  // return too, while the frame calls go on working.
  if (!m_program) {
    m_log.error("render: 2D program failed: " + log);
  } else {
    glUseProgram(m_program);
    glUniform1i(glGetUniformLocation(m_program, "uTexture"), 0);
    m_scale = glGetUniformLocation(m_program, "uScale");
    m_offset = glGetUniformLocation(m_program, "uOffset");
    glUseProgram(0);
  }
  glGenVertexArrays(1, &m_vao);
  glGenBuffers(1, &m_vertices);
  glGenBuffers(1, &m_indices);
  glBindVertexArray(m_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_vertices);
  // The index buffer binding is stored in the vertex array, so binding m_vao later brings it back.
  // The GL_ARRAY_BUFFER binding is not, which is why upload and draw bind m_vertices again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indices);
  // Only the enabling is done here; draw sets the attribute pointers, since they move with each
  // list.
  for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
  glBindVertexArray(0);
}

namespace {

// Whether `item` paints the whole of a `w` x `h` screen in one opaque flat colour.
bool fillsScreenOpaquely(const UiDrawItem& item, int w, int h) {
  if (item.kind != UiDrawItem::Kind::Image || !item.image || item.focused || item.color.a < 1) return false;
  const Image& img = *item.image;
  if (img.texture.get() || !img.sprite.empty() || img.gradient || img.filled) return false;
  // The radius is compared in pixels: 0.4 at a unitScale of 1 is under half a pixel and counts as
  // square, but at a scale of 2 it gives 0.8 and the item must be painted.
  if (img.cornerRadius * item.unitScale >= 0.5f || (img.outlineWidth > 0 && img.outlineColor.a > 0)) return false;
  const ScreenRect& r = item.rect;
  return r.x <= 0 && r.y <= 0 && r.x + r.width >= static_cast<float>(w) && r.y + r.height >= static_cast<float>(h);
}

}  // namespace

std::optional<Color> ImGuiBackend::beginFrame(Engine& engine, const Framebuffer& screen, GpuCache& cache,
                                              bool screenEmpty) {
  ImGui::SetCurrentContext(m_imgui);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(screen.width), static_cast<float>(screen.height));
  // ImGui needs a positive time step, and the engine's can be zero, so it is held at 0.1 ms or
  // more.
  io.DeltaTime = std::max(engine.time().unscaledDeltaTime(), 1e-4f);
  const Input& in = engine.input();
  io.MousePos = ImVec2(in.pointerPosition().x, in.pointerPosition().y);
  io.MouseDown[0] = in.pointer(PointerButton::Primary);
  io.MouseDown[1] = in.pointer(PointerButton::Secondary);
  io.MouseDown[2] = in.pointer(PointerButton::Middle);
  ImGui::NewFrame();
  m_frameOpen = true;

  std::optional<Color> backdrop;
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  if (UiSystem* ui = engine.subsystem<UiSystem>()) {
    const TextureIdSource ids = [&cache](Texture& t) -> uint64_t { return cache.textureName(t); };
    const std::vector<UiDrawItem>& items = ui->drawList(engine);
    size_t first = 0;
    // Only the front item can qualify: nothing lies beneath it, so clearing to its colour gives
    // the same picture. The loop then starts at item 1.
    if (screenEmpty && !items.empty() && fillsScreenOpaquely(items.front(), screen.width, screen.height)) {
      backdrop = items.front().color;
      first = 1;
    }
    for (size_t i = first; i < items.size(); ++i) {
      const UiDrawItem& item = items[i];
      if (item.kind == UiDrawItem::Kind::Text) reportMissingGlyphs(item.text->text);
      paintUiItem(list, item, m_fonts, ids);
    }
  }
  return backdrop;
}

void ImGuiBackend::reportMissingGlyphs(const std::string& text) {
  if (m_checkedTexts.count(text)) return;
  // The set is emptied once it holds more than 4096 texts. That costs only repeated scans, not
  // repeated warnings, because m_missingGlyphs is kept.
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
    // The order of the tests matters: a character enters m_missingGlyphs only after the font
    // lookup fails, and insert reports false if it was logged before. Control characters such as
    // line breaks are passed over. U+03B1, which lies outside the baked ranges, is logged once as
    // "U+03B1".
    if (c < 0x20 || font->FindGlyphNoFallback(static_cast<ImWchar>(c)) || !m_missingGlyphs.insert(c).second) continue;
    m_log.warning(fmt::format("render: no glyph for U+{:04X} in \"{}\"; it draws as '?'", c, text));
  }
}

// The window covers the display and shows nothing of its own, so GUI rectangles can be given in
// screen coordinates. Call it once per frame, after beginFrame: endFrame closes a single window
// and pops a single font.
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
  // Controls are numbered by call order from 1 in each frame. ImGui tracks a held control by its
  // id, so a drag carries on only while the same controls are issued in the same order.
  m_guiId = 0;
}

bool ImGuiBackend::endFrame() {
  if (!m_frameOpen) return false;
  ImGui::SetCurrentContext(m_imgui);
  if (m_guiOpen) {
    // Pushes and pops must balance before the window ends; m_guiFont does not change after
    // construction, so this test agrees with the one in beginGui.
    if (m_guiFont) ImGui::PopFont();
    ImGui::End();
    m_guiOpen = false;
  }
  ImGui::Render();
  m_frameOpen = false;
  // The draw data belongs to ImGui and lasts until the next NewFrame, so draw must also run before
  // the next beginFrame.
  upload();
  return true;
}

void ImGuiBackend::upload() {
  // Cleared before the early return, so a frame with nothing to upload cannot be drawn with the
  // previous frame's offsets.
  m_listStarts.clear();
  const ImDrawData* data = ImGui::GetDrawData();
  if (!m_program || !data || data->CmdListsCount == 0) return;
  // Every list goes into one pair of buffers, whose storage is replaced each frame: the
  // driver may still be reading the last frame's, and fresh storage spares it a wait.
  ListStart total;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    // Each list starts where the ones before it end: lists of 100 and 50 vertices start at 0 and
    // 100, and the total of 150 sizes the buffer.
    m_listStarts.push_back(total);
    total.vertex += static_cast<unsigned>(data->CmdLists[l]->VtxBuffer.Size);
    total.index += static_cast<unsigned>(data->CmdLists[l]->IdxBuffer.Size);
  }
  glBindVertexArray(m_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total.vertex * sizeof(ImDrawVert)), nullptr, GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(total.index * sizeof(ImDrawIdx)), nullptr,
               GL_STREAM_DRAW);
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList& list = *data->CmdLists[l];
    const ListStart at = m_listStarts[static_cast<size_t>(l)];
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at.vertex * sizeof(ImDrawVert)),
                    static_cast<GLsizeiptr>(list.VtxBuffer.Size * sizeof(ImDrawVert)), list.VtxBuffer.Data);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(at.index * sizeof(ImDrawIdx)),
                    static_cast<GLsizeiptr>(list.IdxBuffer.Size * sizeof(ImDrawIdx)), list.IdxBuffer.Data);
  }
  glBindVertexArray(0);
}

void ImGuiBackend::draw(const Framebuffer& screen) {
  ImGui::SetCurrentContext(m_imgui);
  const ImDrawData* data = ImGui::GetDrawData();
  // The starts must describe the current draw data. They are cleared at the end, so a second call
  // for the same frame draws nothing.
  if (m_listStarts.empty() || !data || static_cast<size_t>(data->CmdListsCount) != m_listStarts.size() ||
      data->DisplaySize.x <= 0 || data->DisplaySize.y <= 0)
    return;
  glBindFramebuffer(GL_FRAMEBUFFER, screen.fbo);
  glViewport(0, 0, screen.width, screen.height);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own source factor so that an opaque target stays opaque: a half-transparent
  // pixel over alpha 1 gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glUseProgram(m_program);
  // Screen pixels, y down, to clip space, y up.
  const ImVec2 origin = data->DisplayPos, size = data->DisplaySize;
  // These serve as position times scale plus offset. At 800 x 600 with a zero origin, x = 800
  // gives 2 - 1 = 1 and y = 600 gives -2 + 1 = -1, the bottom right corner.
  glUniform2f(m_scale, 2.0f / size.x, -2.0f / size.y);
  glUniform2f(m_offset, -1.0f - 2.0f * origin.x / size.x, 1.0f + 2.0f * origin.y / size.y);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_vertices);
  GLuint bound = 0;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList& list = *data->CmdLists[l];
    const ListStart at = m_listStarts[static_cast<size_t>(l)];
    // A value no command is expected to carry, so the first one drawn in each list sets the
    // attribute pointers for that list's place in the buffer.
    unsigned vertexOffset = ~0u;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) {
        // ImDrawCallback_ResetRenderState is a marker value, not a function, and calling it would
        // crash.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
        continue;
      }
      const float x0 = cmd.ClipRect.x - origin.x, y0 = cmd.ClipRect.y - origin.y;
      const float x1 = cmd.ClipRect.z - origin.x, y1 = cmd.ClipRect.w - origin.y;
      if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
      // GL measures the scissor from the bottom edge: on a screen 600 high, a clip from y 100 to
      // 150 becomes y = 450 with height 50.
      glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(screen.height) - y1),
                static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
      const auto texture = static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID()));
      if (texture != bound) {
        glBindTexture(GL_TEXTURE_2D, texture);
        bound = texture;
      }
      // The 16-bit indices count from the list's start, or from an offset in lists past
      // 64k vertices: the attributes move there (the base-vertex draws are not in the ES
      // 3.0 subset).
      if (cmd.VtxOffset != vertexOffset) {
        vertexOffset = cmd.VtxOffset;
        const auto base = static_cast<uintptr_t>(at.vertex + vertexOffset) * sizeof(ImDrawVert);
        const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
        // The call records the buffer bound to GL_ARRAY_BUFFER at that moment, so m_vertices must
        // still be bound here.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(ImDrawVert, pos)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(ImDrawVert, uv)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(base + offsetof(ImDrawVert, col)));
      }
      // The last argument is a byte offset into the index buffer: a list starting at index 300 and
      // a command at 6 give 306 * 2 = 612 with 16-bit indices.
      glDrawElements(
          GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
          reinterpret_cast<const void*>(static_cast<uintptr_t>(at.index + cmd.IdxOffset) * sizeof(ImDrawIdx)));
    }
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  m_listStarts.clear();
}

void ImGuiBackend::label(const GuiRect& r, std::string_view text, const GuiStyle& style) {
  if (!inGuiPass()) return;
  paintText(*ImGui::GetWindowDrawList(), m_fonts, text, {r.x, r.y, r.width, r.height}, style.fontSize, style.bold,
            packColor(style.textColor), alignX(style.alignment), alignY(style.alignment), false);
}

// Outside the GUI pass the value comes back unchanged. Only the rectangle's corner is used; ImGui
// sizes the box from the font and label.
bool ImGuiBackend::toggle(const GuiRect& r, bool value, std::string_view text, const GuiStyle& style) {
  if (!inGuiPass()) return value;
  ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
  ImGui::PushID(++m_guiId);
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(style.textColor.r, style.textColor.g, style.textColor.b, style.textColor.a));
  bool v = value;
  // A string_view need not end in a null character, which Checkbox requires.
  const std::string label(text);
  ImGui::Checkbox(label.c_str(), &v);
  ImGui::PopStyleColor();
  ImGui::PopID();
  return v;
}

// The bar is drawn by hand over an invisible button that captures the drag. With left 0, right
// 100, thumbSize 20 and a width of 200, the thumb is 40 pixels wide, travel is 160 and usable is
// 80. A value of 40 gives t = 0.5 and puts the thumb 80 pixels in.
float ImGuiBackend::horizontalScrollbar(const GuiRect& r, float value, float thumbSize, float left, float right) {
  if (!inGuiPass() || r.width <= 0 || r.height <= 0) return value;
  ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
  ImGui::PushID(++m_guiId);
  ImGui::InvisibleButton("##scroll", ImVec2(r.width, r.height));
  const bool active = ImGui::IsItemActive();
  ImGui::PopID();
  const float range = right - left;
  const float span = std::abs(range);
  // A zero range gives a full-width thumb, and 6% of the width is the least, so that it can still
  // be grabbed. The floor on travel keeps the division below from hitting zero when the thumb
  // fills the bar.
  const float thumb = std::clamp(span > 0 ? std::abs(thumbSize) / span : 1.0f, 0.06f, 1.0f);
  const float thumbW = r.width * thumb;
  const float travel = std::max(r.width - thumbW, 1e-3f);
  // The thumb covers [value, value + thumbSize], so the value runs from left to right - thumbSize.
  const float usable = range - (range >= 0 ? std::abs(thumbSize) : -std::abs(thumbSize));
  float t = std::abs(usable) > 1e-9f ? (value - left) / usable : 0;
  if (active) {
    // Half the thumb is subtracted so that its centre follows the pointer.
    t = std::clamp((ImGui::GetIO().MousePos.x - r.x - thumbW * 0.5f) / travel, 0.0f, 1.0f);
    value = left + t * usable;
  }
  // This clamp affects the drawing only: an out-of-range value shows the thumb at an end but is
  // returned as it came unless the bar is held.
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
