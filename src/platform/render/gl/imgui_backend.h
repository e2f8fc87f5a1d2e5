#pragma once
// Dear ImGui as the renderer's 2D layer: the baked fonts, the canvases painted into its
// background draw list over the 3D picture, and the immediate-mode GUI (labels, toggles,
// scrollbars) drawn over every canvas. One ImGui context per renderer, made current at
// each use, so several engines can live in one process. The draw lists are drawn by our
// own program (with a dither against banded gradients) from buffers kept across frames.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/objects.h"
#include "platform/render/ui_painter.h"
#include "platform/ui/gui.h"

struct ImGuiContext;
struct ImFont;

namespace engine {

class AssetReader;
class Engine;
class Log;

namespace gl {

class GpuCache;

class ImGuiBackend final : public GuiBackend {
 public:
  // The fonts come from `assets` (fonts/ under the game data).
  ImGuiBackend(Log& log, const AssetReader& assets);
  ~ImGuiBackend() override;
  ImGuiBackend(const ImGuiBackend&) = delete;
  ImGuiBackend& operator=(const ImGuiBackend&) = delete;

  // Opens the frame at the size of `screen` with the pointer's state and paints every
  // canvas of the UI system. On an empty screen (`screenEmpty`: no 3D picture under the
  // canvases), an opaque first item covering all of it is not painted: its colour is
  // returned for the caller to clear the screen with, which costs a software rasteriser a
  // fraction of a blended full-screen fill.
  std::optional<Color> beginFrame(Engine& engine, const Framebuffer& screen, GpuCache& cache, bool screenEmpty);
  // The immediate-mode GUI's full-screen window, between the components' GUI calls.
  void beginGui();
  // Closes the frame and hands its vertices to GL; false when no frame was open. The
  // draw itself is separate, so the caller can put a pass that must wait for the 3D
  // picture between the two: everything before it runs while the picture is still
  // being drawn.
  bool endFrame();
  // Draws the closed frame into `screen`.
  void draw(const Framebuffer& screen);

  // GuiBackend
  void label(const GuiRect& rect, std::string_view text, const GuiStyle& style) override;
  bool toggle(const GuiRect& rect, bool value, std::string_view text, const GuiStyle& style) override;
  float horizontalScrollbar(const GuiRect& rect, float value, float thumbSize, float left, float right) override;

 private:
  void loadFonts(const AssetReader& assets);
  void createDeviceObjects();
  // Copies the closed frame's draw lists into the buffers.
  void upload();
  bool inGuiPass() const { return m_guiOpen; }
  // Logs, once per character, text the fonts cannot draw (it shows as '?').
  void reportMissingGlyphs(const std::string& text);

  Log& m_log;
  ImGuiContext* m_imgui = nullptr;
  UiFonts m_fonts;
  ImFont* m_guiFont = nullptr;
  bool m_guiOpen = false;
  bool m_frameOpen = false;
  int m_guiId = 0;
  std::unordered_set<std::string> m_checkedTexts;
  std::unordered_set<unsigned> m_missingGlyphs;
  std::vector<std::string> m_fontFiles;  // the bytes the font atlas reads while it builds
  GLuint m_program = 0;  // 0 when it failed to build: nothing 2D is drawn
  GLint m_scale = -1, m_offset = -1;
  GLuint m_vao = 0, m_vertices = 0, m_indices = 0, m_fontTexture = 0;
  // Where each draw list of the closed frame starts in the two buffers.
  struct ListStart {
    unsigned vertex = 0, index = 0;
  };
  std::vector<ListStart> m_listStarts;
};

}  // namespace gl
}  // namespace engine
