#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <EGL/egl.h>
#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <imgui.h>
#include <imgui_internal.h>
#include <stb_image_write.h>

#include "platform/render/camera.h"
#include "platform/render/gl_context.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/ui_painter.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/gui.h"
#include "platform/ui/ui_system.h"

#if __has_include("platform/input/sdl_input.h")
#include "platform/input/sdl_input.h"
#define OFFROAD_HAVE_SDL_INPUT 1
#endif

// Index:
// [Section] Shader declarations   the text put before every variant
// [Section] GL helpers            compiling, linking, framebuffers
// [Section] Renderer              caches, frame, cameras, shadows, batches
// [Section] Overlays and GUI      canvases and the immediate-mode GUI through Dear ImGui
// [Section] Window events         SDL events to the application and to Input
// [Section] Factory

namespace engine {

namespace {

// [Section] Shader declarations -----------------------------------------------------

// Desktop GL 3.3 core; a GLES 3.0 build uses EsVersionLine, which adds default precisions.
const char* const VersionLine = "#version 330 core\n";
const char* const EsVersionLine =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";

const char* const CommonDecl = R"(
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat4 uViewProjection;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform float uTime;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
)";

const char* const MeshVertexDecl = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in mat4 aModel;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vShadowCoord;
void engineStandardVertex() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  // Inverse-transpose of a rotation-and-scale matrix: the matrix divided by the squared scales.
  vec3 s2 = vec3(dot(aModel[0].xyz, aModel[0].xyz), dot(aModel[1].xyz, aModel[1].xyz), dot(aModel[2].xyz, aModel[2].xyz));
  vNormal = normalize(mat3(aModel) * (aNormal / max(s2, vec3(1e-8))));
  vWorldPosition = world.xyz;
  vColor = aColor;
  vUv = aUv;
  vShadowCoord = uShadowMatrix * vec4(world.xyz + vNormal * uShadowNormalOffset, 1.0);
  gl_Position = uViewProjection * world;
}
)";
const char* const MeshVertexMain = "void main() { engineStandardVertex(); }\n";

const char* const SkyVertexDecl = R"(
out vec3 vDirection;
void engineSkyVertex() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 a = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vec4 b = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vDirection = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing else is
}
)";
const char* const SkyVertexMain = "void main() { engineSkyVertex(); }\n";

const char* const MeshFragmentDecl = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadowCoord;
out vec4 fragColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uReceiveShadows;
uniform vec2 uShadowTexel;
float engineShadowValue = -1.0;
float engineShadow() {
  if (engineShadowValue >= 0.0) return engineShadowValue;
  engineShadowValue = 1.0;
  if (uReceiveShadows < 0.5 || uShadowStrength <= 0.0) return engineShadowValue;
  vec3 p = vShadowCoord.xyz / vShadowCoord.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return engineShadowValue;
  // Four filtered comparisons cover a 4x4 texel area: soft edges at a fraction of the cost.
  vec2 o = uShadowTexel * 0.75;
  float lit = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z)) +
              texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z));
  lit *= 0.25;
  // Fade out towards the edge of the shadowed area instead of ending in a line.
  vec2 edge = min(p.xy, 1.0 - p.xy);
  float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
  engineShadowValue = 1.0 - uShadowStrength * (1.0 - lit) * fade;
  return engineShadowValue;
}
vec3 engineLight(vec3 albedo, vec3 n) {
  float ndl = max(dot(n, -uSunDirection), 0.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  return albedo * (ambient + uSunColor * ndl * engineShadow());
}
vec3 engineSpecular(vec3 n, float smoothness) {
  if (smoothness <= 0.0) return vec3(0.0);
  vec3 v = normalize(uCameraPosition - vWorldPosition);
  vec3 h = normalize(v - uSunDirection);
  float power = exp2(1.0 + smoothness * 9.0);
  return uSunColor * pow(max(dot(n, h), 0.0), power) * smoothness * 0.5 * engineShadow();
}
vec3 engineFog(vec3 c) {
  if (uFogDensity <= 0.0) return c;
  float d = length(vWorldPosition - uCameraPosition) * uFogDensity;
  return mix(uFogColor, c, exp(-d * d));
}
)";

const char* const SkyFragmentDecl = R"(
in vec3 vDirection;
out vec4 fragColor;
)";

const char* const ShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0)); }
)";
const char* const ShadowFragment = "out vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";

// [Section] GL helpers ----------------------------------------------------------------

GLuint compileStage(GLenum stage, const std::string& source, std::string& log) {
  GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[4096];
    GLsizei n = 0;
    glGetShaderInfoLog(s, sizeof buf, &n, buf);
    log.assign(buf, static_cast<size_t>(n));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint linkProgram(const std::string& vs, const std::string& fs, std::string& log) {
  GLuint v = compileStage(GL_VERTEX_SHADER, vs, log);
  if (!v) return 0;
  GLuint f = compileStage(GL_FRAGMENT_SHADER, fs, log);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[4096];
    GLsizei n = 0;
    glGetProgramInfoLog(p, sizeof buf, &n, buf);
    log.assign(buf, static_cast<size_t>(n));
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Colour texture plus optional depth renderbuffer, as one render target.
struct Framebuffer {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  int depthBits = 0;

  bool ensure(int w, int h, int bits, GLenum filter) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (fbo && w == width && h == height && bits == depthBits) return true;
    release();
    width = w;
    height = h;
    depthBits = bits;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (bits > 0) {
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      glRenderbufferStorage(GL_RENDERBUFFER, bits <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  void release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    width = height = 0;
  }
};

// [Section] Renderer ---------------------------------------------------------------

struct MaterialUniform {
  std::string name;
  GLenum type = 0;
  GLint location = -1;
  int unit = 0;  // texture unit, for samplers
};

struct Program {
  GLuint id = 0;
  bool failed = false;
  GLint view = -1, projection = -1, viewProjection = -1, inverseViewProjection = -1, cameraPosition = -1, time = -1;
  GLint sunDirection = -1, sunColor = -1, ambientSky = -1, ambientGround = -1, fogColor = -1, fogDensity = -1;
  GLint shadowMatrix = -1, shadowStrength = -1, receiveShadows = -1, shadowTexel = -1, shadowNormalOffset = -1;
  std::vector<MaterialUniform> material;
  uint64_t cameraStamp = 0;  // camera pass whose uniforms were last set
};

struct GpuShader {
  Ref<Shader> source;
  std::vector<Program> variants;
};

struct GpuMesh {
  std::weak_ptr<const Mesh> source;
  float sortDistance = 0;    // nearest use in the current camera pass
  uint64_t sortStamp = 0;    // camera pass sortDistance belongs to
  GLuint vao = 0, ibo = 0;
  GLuint vbo[4] = {0, 0, 0, 0};
  GLsizei indexCount = 0;
  bool hasColors = false, hasUvs = false;
};

struct GpuTexture {
  Ref<Texture> source;
  GLuint texture = 0;   // image textures
  uint64_t version = 0;
  Framebuffer target;   // render textures
};

// Per-camera values every program reads.
struct CameraUniforms {
  Mat4 view{1}, projection{1}, viewProjection{1}, inverseViewProjection{1};
  Vec3 position{0};
  Vec3 fogColor{0};
  float fogDensity = 0;
};

struct DrawItem {
  MeshRenderer* renderer;
  GpuMesh* mesh;
  size_t triangles;
  Material* material;
  const Shader* shader;
  const ShaderVariant* variant;
  Program* program;
  float distance;
};

class GlRenderer final : public RenderSystem, public GuiBackend {
 public:
  GlRenderer(Engine& engine, RenderBackend kind, std::unique_ptr<GlContext> context);
  ~GlRenderer() override;

  bool saveScreenshot(const std::string& pngPath) override;
  void waitForGpu() override { glFinish(); }
  void onPollInput(Engine& engine) override;
  void onGuiBegin(Engine& engine) override;
  void onGuiEnd(Engine& engine) override;

  // GuiBackend
  void label(const GuiRect& rect, std::string_view text, const GuiStyle& style) override;
  bool toggle(const GuiRect& rect, bool value, std::string_view text, const GuiStyle& style) override;
  float horizontalScrollbar(const GuiRect& rect, float value, float thumbSize, float left, float right) override;

 protected:
  void beginFrame(Engine& engine) override;
  void renderCamera(Engine& engine, Camera& camera) override;
  void renderOverlays(Engine& engine) override;

 private:
  void initImgui();
  void collectGarbage();
  GpuMesh* gpuMesh(const MeshPtr& mesh);
  GpuTexture* gpuTexture(Texture& texture);
  Program* program(const Shader& shader, int variantIndex);
  Program buildProgram(const Shader& shader, const ShaderVariant& variant);
  void setCameraUniforms(Program& p);
  void setMaterialUniforms(Program& p, const Material& m, const Shader& s);
  void uploadInstances(const std::vector<Mat4>& matrices);
  void bindInstances(GpuMesh& mesh, size_t first);
  void drawMesh(GpuMesh& mesh, size_t first, size_t count);
  void renderShadows(Engine& engine);
  // Depth-tested: only where the depth buffer is still at the far plane.
  void drawSky(Engine& engine, Camera& camera, Material& sky, bool depthTested);
  Material* skyFor(Engine& engine, Camera& camera);
  Vec3 horizonColor(Material& sky) const;
  void applyCull(CullFace cull);
  void applyBlend(const ShaderVariant& v);
  bool inGuiPass() const { return m_guiOpen; }
  // Logs, once per character, text the fonts cannot draw (it shows as '?').
  void reportMissingGlyphs(const std::string& text);

  Engine& m_engine;
  std::unique_ptr<GlContext> m_context;
#ifdef OFFROAD_HAVE_SDL_INPUT
  std::unique_ptr<SdlInputTranslator> m_sdlInput;  // keeps fingers and game controllers between events
#endif
  ImGuiContext* m_imgui = nullptr;
  UiFonts m_fonts;
  ImFont* m_guiFont = nullptr;
  bool m_guiOpen = false;
  bool m_frameOpen = false;
  int m_guiId = 0;

  Framebuffer m_scene;   // 3D picture of the screen cameras, at the render scale
  Framebuffer m_screen;  // the finished frame at screen size (read by screenshots)
  GLuint m_shadowFbo = 0, m_shadowMap = 0, m_dummyShadow = 0, m_white = 0, m_emptyVao = 0, m_instanceVbo = 0;
  int m_shadowSize = 0;
  size_t m_instanceCapacity = 0;
  Program m_shadowProgram;
  bool m_shadowsOn = false;
  Mat4 m_shadowMatrix{1};
  float m_shadowTexel = 0;
  float m_shadowWorldTexel = 0;
  float m_shadowStrength = 0;
  Vec3 m_sunDirection{0, -1, 0};
  Vec3 m_sunColor{0};
  Vec3 m_ambientSky{0}, m_ambientGround{0};

  std::unordered_map<const Shader*, GpuShader> m_shaders;
  std::unordered_map<const Mesh*, GpuMesh> m_meshes;
  std::unordered_map<const Texture*, GpuTexture> m_textures;
  std::vector<std::string> m_reported;  // shader failures already logged
  std::unordered_set<std::string> m_checkedTexts;
  std::unordered_set<unsigned> m_missingGlyphs;
  uint64_t m_cameraStamp = 0;
  uint64_t m_frames = 0;
  GLuint m_currentTargetTexture = 0;  // colour texture being drawn into, never sampled meanwhile
  CameraUniforms m_camera;
  float m_time = 0;

  // Reused every frame so steady frames do not allocate.
  std::vector<DrawItem> m_opaque, m_blended;
  std::vector<Mat4> m_matrices;
};

GlRenderer::GlRenderer(Engine& engine, RenderBackend kind, std::unique_ptr<GlContext> context)
    : RenderSystem(kind), m_engine(engine), m_context(std::move(context)) {
  glGenVertexArrays(1, &m_emptyVao);
  glGenBuffers(1, &m_instanceVbo);
  // One white texel stands in for every unset or destroyed texture.
  glGenTextures(1, &m_white);
  glBindTexture(GL_TEXTURE_2D, m_white);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // A depth texel at the far plane: "lit" wherever there is no shadow map.
  glGenTextures(1, &m_dummyShadow);
  glBindTexture(GL_TEXTURE_2D, m_dummyShadow);
  const float far = 1;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &far);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  std::string log;
  m_shadowProgram.id =
      linkProgram(std::string(VersionLine) + ShadowVertex, std::string(VersionLine) + ShadowFragment, log);
  if (m_shadowProgram.id) m_shadowProgram.viewProjection = glGetUniformLocation(m_shadowProgram.id, "uViewProjection");
  else engine.log().error("render: shadow program failed: " + log);

  initImgui();
  gui(engine).setBackend(this);
  if (m_context->isWindow()) {
    engine.app().setUrlHandler([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    engine.app().setSleepHandler([](SleepTimeout s) {
      if (s == SleepTimeout::NeverSleep) SDL_DisableScreenSaver();
      else SDL_EnableScreenSaver();
    });
    int w = 0, h = 0;
    m_context->drawableSize(w, h);
    engine.app().setScreenSize(w, h);
  }
}

GlRenderer::~GlRenderer() {
  if (gui(m_engine).backend() == this) gui(m_engine).setBackend(nullptr);
  if (m_context->isWindow()) {
    m_engine.app().setUrlHandler(nullptr);
    m_engine.app().setSleepHandler(nullptr);
  }
  ImGui::SetCurrentContext(m_imgui);
  if (m_frameOpen) ImGui::EndFrame();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(m_imgui);
  for (auto& [k, s] : m_shaders)
    for (auto& p : s.variants)
      if (p.id) glDeleteProgram(p.id);
  if (m_shadowProgram.id) glDeleteProgram(m_shadowProgram.id);
  for (auto& [k, m] : m_meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(4, m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [k, t] : m_textures) {
    if (t.texture) glDeleteTextures(1, &t.texture);
    t.target.release();
  }
  m_scene.release();
  m_screen.release();
  if (m_shadowFbo) glDeleteFramebuffers(1, &m_shadowFbo);
  if (m_shadowMap) glDeleteTextures(1, &m_shadowMap);
  glDeleteTextures(1, &m_dummyShadow);
  glDeleteTextures(1, &m_white);
  glDeleteVertexArrays(1, &m_emptyVao);
  glDeleteBuffers(1, &m_instanceVbo);
}

void GlRenderer::initImgui() {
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
  for (const Bake& b : bakes) {
    ImFontConfig cfg;
    cfg.OversampleH = b.size < 20 ? 2 : 1;
    cfg.OversampleV = 1;
    const std::string path = std::string("/usr/share/fonts/truetype/dejavu/") + b.file;
    ImFont* f = io.Fonts->AddFontFromFileTTF(path.c_str(), b.size, &cfg, ranges);
    if (!f) {
      m_engine.log().warning("render: font missing: " + path);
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
  ImGui_ImplOpenGL3_Init("#version 330 core");
}

void GlRenderer::collectGarbage() {
  for (auto it = m_meshes.begin(); it != m_meshes.end();) {
    if (it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(4, it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = m_meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = m_textures.begin(); it != m_textures.end();) {
    if (!it->second.source) {
      if (it->second.texture) glDeleteTextures(1, &it->second.texture);
      it->second.target.release();
      it = m_textures.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = m_shaders.begin(); it != m_shaders.end();) {
    if (!it->second.source) {
      for (auto& p : it->second.variants)
        if (p.id) glDeleteProgram(p.id);
      it = m_shaders.erase(it);
    } else {
      ++it;
    }
  }
}

GpuMesh* GlRenderer::gpuMesh(const MeshPtr& mesh) {
  auto it = m_meshes.find(mesh.get());
  // An address can come back for a new mesh once the old one is gone.
  if (it != m_meshes.end() && it->second.source.lock() == mesh) return &it->second;
  if (it != m_meshes.end()) {
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(4, it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    m_meshes.erase(it);
  }
  GpuMesh g;
  g.source = mesh;
  g.indexCount = static_cast<GLsizei>(mesh->indices.size());
  g.hasColors = mesh->colors.size() == mesh->positions.size();
  g.hasUvs = mesh->uvs.size() == mesh->positions.size();
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(4, g.vbo);
  auto attrib = [&](int slot, const void* data, size_t bytes, int comps) {
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo[slot]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
    glEnableVertexAttribArray(static_cast<GLuint>(slot));
    glVertexAttribPointer(static_cast<GLuint>(slot), comps, GL_FLOAT, GL_FALSE, 0, nullptr);
  };
  attrib(0, mesh->positions.data(), mesh->positions.size() * sizeof(Vec3), 3);
  if (mesh->normals.size() == mesh->positions.size()) attrib(1, mesh->normals.data(), mesh->normals.size() * sizeof(Vec3), 3);
  if (g.hasColors) attrib(2, mesh->colors.data(), mesh->colors.size() * sizeof(Color), 4);
  if (g.hasUvs) attrib(3, mesh->uvs.data(), mesh->uvs.size() * sizeof(Vec2), 2);
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(4 + i);
    glVertexAttribDivisor(4 + i, 1);
  }
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  return &(m_meshes[mesh.get()] = g);
}

GpuTexture* GlRenderer::gpuTexture(Texture& texture) {
  auto it = m_textures.find(&texture);
  if (it != m_textures.end() && it->second.source.get() != &texture) {
    if (it->second.texture) glDeleteTextures(1, &it->second.texture);
    it->second.target.release();
    m_textures.erase(it);
    it = m_textures.end();
  }
  if (it == m_textures.end()) {
    GpuTexture g;
    g.source = &texture;
    it = m_textures.emplace(&texture, std::move(g)).first;
  }
  GpuTexture& g = it->second;
  if (auto* rt = dynamic_cast<RenderTexture*>(&texture)) {
    g.target.ensure(rt->width(), rt->height(), rt->depthBits(),
                    rt->filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR);
    return &g;
  }
  auto* img = static_cast<ImageTexture*>(&texture);
  if (!g.texture || g.version != img->version()) {
    if (!g.texture) glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width(), img->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img->pixels().data());
    const bool linear = img->filter == TextureFilter::Linear;
    if (linear) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = img->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = img->version();
  }
  return &g;
}

}  // namespace

namespace {

// The full vertex and fragment texts of a variant.
std::pair<std::string, std::string> variantSources(const ShaderVariant& v, const char* version) {
  const bool sky = v.use == ShaderUse::Sky;
  std::string vs = std::string(version) + CommonDecl + (sky ? SkyVertexDecl : MeshVertexDecl) +
                   (v.vertexSource.empty() ? (sky ? SkyVertexMain : MeshVertexMain) : v.vertexSource);
  std::string fs = std::string(version) + CommonDecl + (sky ? SkyFragmentDecl : MeshFragmentDecl) + v.fragmentSource;
  return {std::move(vs), std::move(fs)};
}

Program GlRenderer::buildProgram(const Shader& shader, const ShaderVariant& v) {
  Program p;
  const auto [vs, fs] = variantSources(v, VersionLine);
  std::string log;
  p.id = linkProgram(vs, fs, log);
  if (!p.id) {
    p.failed = true;
    const std::string key = fmt::format("{}@{}", shader.name(), v.detailLevel);
    if (std::find(m_reported.begin(), m_reported.end(), key) == m_reported.end()) {
      m_reported.push_back(key);
      m_engine.log().error(fmt::format("render: shader \"{}\" level {} failed: {}", shader.name(), v.detailLevel, log));
    }
    return p;
  }
  auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
  p.view = loc("uView");
  p.projection = loc("uProjection");
  p.viewProjection = loc("uViewProjection");
  p.inverseViewProjection = loc("uInverseViewProjection");
  p.cameraPosition = loc("uCameraPosition");
  p.time = loc("uTime");
  p.sunDirection = loc("uSunDirection");
  p.sunColor = loc("uSunColor");
  p.ambientSky = loc("uAmbientSky");
  p.ambientGround = loc("uAmbientGround");
  p.fogColor = loc("uFogColor");
  p.fogDensity = loc("uFogDensity");
  p.shadowMatrix = loc("uShadowMatrix");
  p.shadowStrength = loc("uShadowStrength");
  p.receiveShadows = loc("uReceiveShadows");
  p.shadowTexel = loc("uShadowTexel");
  p.shadowNormalOffset = loc("uShadowNormalOffset");
  glUseProgram(p.id);
  if (GLint s = loc("uShadowMap"); s >= 0) glUniform1i(s, 0);
  GLint count = 0;
  glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
  int unit = 1;
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
    if (len <= 0 || name[0] != '_') continue;
    MaterialUniform u;
    u.name.assign(name, static_cast<size_t>(len));
    u.type = type;
    u.location = glGetUniformLocation(p.id, name);
    if (type == GL_SAMPLER_2D) {
      u.unit = unit++;
      glUniform1i(u.location, u.unit);
    }
    p.material.push_back(std::move(u));
  }
  return p;
}

Program* GlRenderer::program(const Shader& shader, int variantIndex) {
  auto it = m_shaders.find(&shader);
  if (it != m_shaders.end() && it->second.source.get() != &shader) {
    for (auto& p : it->second.variants)
      if (p.id) glDeleteProgram(p.id);
    m_shaders.erase(it);
    it = m_shaders.end();
  }
  if (it == m_shaders.end()) {
    GpuShader g;
    g.source = const_cast<Shader*>(&shader);
    g.variants.resize(shader.variants().size());
    it = m_shaders.emplace(&shader, std::move(g)).first;
  }
  Program& p = it->second.variants[static_cast<size_t>(variantIndex)];
  if (!p.id && !p.failed) p = buildProgram(shader, shader.variants()[static_cast<size_t>(variantIndex)]);
  return p.id ? &p : nullptr;
}

void GlRenderer::setCameraUniforms(Program& p) {
  if (p.cameraStamp == m_cameraStamp) return;
  p.cameraStamp = m_cameraStamp;
  auto mat = [](GLint l, const Mat4& m) {
    if (l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, &m[0][0]);
  };
  auto vec3 = [](GLint l, const Vec3& v) {
    if (l >= 0) glUniform3f(l, v.x, v.y, v.z);
  };
  auto f1 = [](GLint l, float v) {
    if (l >= 0) glUniform1f(l, v);
  };
  mat(p.view, m_camera.view);
  mat(p.projection, m_camera.projection);
  mat(p.viewProjection, m_camera.viewProjection);
  mat(p.inverseViewProjection, m_camera.inverseViewProjection);
  vec3(p.cameraPosition, m_camera.position);
  f1(p.time, m_time);
  vec3(p.sunDirection, m_sunDirection);
  vec3(p.sunColor, m_sunColor);
  vec3(p.ambientSky, m_ambientSky);
  vec3(p.ambientGround, m_ambientGround);
  vec3(p.fogColor, m_camera.fogColor);
  f1(p.fogDensity, m_camera.fogDensity);
  mat(p.shadowMatrix, m_shadowMatrix);
  f1(p.shadowStrength, m_shadowsOn ? m_shadowStrength : 0.0f);
  if (p.shadowTexel >= 0) glUniform2f(p.shadowTexel, m_shadowTexel, m_shadowTexel);
  f1(p.shadowNormalOffset, m_shadowsOn ? m_shadowWorldTexel * 1.5f : 0.0f);
}

void GlRenderer::setMaterialUniforms(Program& p, const Material& m, const Shader& s) {
  for (const MaterialUniform& u : p.material) {
    switch (u.type) {
      case GL_FLOAT_VEC4: {
        const Color c = m.hasColor(u.name) ? m.color(u.name) : s.defaultColor(u.name);
        glUniform4f(u.location, c.r, c.g, c.b, c.a);
        break;
      }
      case GL_FLOAT:
        glUniform1f(u.location, m.hasFloat(u.name) ? m.getFloat(u.name) : s.defaultFloat(u.name));
        break;
      case GL_FLOAT_MAT4: {
        const Mat4 mat = m.matrix(u.name);
        glUniformMatrix4fv(u.location, 1, GL_FALSE, &mat[0][0]);
        break;
      }
      case GL_SAMPLER_2D: {
        GLuint tex = m_white;
        if (Texture* t = m.texture(u.name)) {
          GpuTexture* g = gpuTexture(*t);
          tex = g->texture ? g->texture : g->target.color;
          // A target is never sampled while it is being drawn into.
          if (!tex || tex == m_currentTargetTexture) tex = m_white;
        }
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
        glBindTexture(GL_TEXTURE_2D, tex);
        break;
      }
      default: break;
    }
  }
  glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::uploadInstances(const std::vector<Mat4>& matrices) {
  glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
  const size_t bytes = matrices.size() * sizeof(Mat4);
  if (bytes > m_instanceCapacity) {
    m_instanceCapacity = std::max(bytes, m_instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceCapacity), nullptr, GL_STREAM_DRAW);
  } else {
    // Orphan the old storage so the driver need not wait for draws still reading it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceCapacity), nullptr, GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), matrices.data());
}

void GlRenderer::bindInstances(GpuMesh& mesh, size_t first) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                          reinterpret_cast<const void*>(first * sizeof(Mat4) + i * sizeof(Vec4)));
  if (!mesh.hasColors) glVertexAttrib4f(2, 1, 1, 1, 1);
  if (!mesh.hasUvs) glVertexAttrib2f(3, 0, 0);
}

void GlRenderer::drawMesh(GpuMesh& mesh, size_t first, size_t count) {
  bindInstances(mesh, first);
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
  ++m_stats.drawCalls;
  m_stats.triangles += static_cast<size_t>(mesh.indexCount / 3) * count;
}

void GlRenderer::applyCull(CullFace cull) {
  if (cull == CullFace::None) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  glCullFace(cull == CullFace::Back ? GL_BACK : GL_FRONT);
}

void GlRenderer::applyBlend(const ShaderVariant& v) {
  if (v.blend == BlendMode::Opaque) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    if (v.blend == BlendMode::Alpha)
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  }
  glDepthMask(v.depthWrite ? GL_TRUE : GL_FALSE);
}

void GlRenderer::beginFrame(Engine& engine) {
  ++m_frames;
  if (m_frames % 60 == 0) collectGarbage();
  m_time = static_cast<float>(engine.time().gameTime());
  const QualitySettings q = graphics(engine).quality();
  const int w = engine.app().screenWidth(), h = engine.app().screenHeight();
  m_screen.ensure(w, h, 0, GL_NEAREST);
  m_scene.ensure(static_cast<int>(std::lround(w * q.renderScale)), static_cast<int>(std::lround(h * q.renderScale)),
                 24, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, m_scene.fbo);
  glViewport(0, 0, m_scene.width, m_scene.height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const RenderEnvironment& env = graphics(engine).environment();
  m_ambientSky = Vec3(env.ambient.sky) * env.ambient.intensity;
  m_ambientGround = Vec3(env.ambient.ground) * env.ambient.intensity;
  Light* sun = sunLight(engine.world());
  m_sunDirection = sun ? glm::normalize(sun->direction()) : Vec3(0, -1, 0);
  m_sunColor = sun ? Vec3(sun->color) * sun->intensity : Vec3(0);
  m_shadowsOn = false;
  if (sun && sun->shadows && q.shadows) {
    m_shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
    renderShadows(engine);
  }
}

void GlRenderer::renderShadows(Engine& engine) {
  const QualitySettings q = graphics(engine).quality();
  // The shadow map follows the camera the player looks through.
  Camera* view = mainCamera(engine.world());
  if (!view)
    for (Camera* c : camerasInRenderOrder(engine.world()))
      if (!c->targetTexture) view = c;
  if (!view || !m_shadowProgram.id) return;
  if (m_shadowSize != q.shadowMapSize) {
    if (m_shadowMap) glDeleteTextures(1, &m_shadowMap);
    if (!m_shadowFbo) glGenFramebuffers(1, &m_shadowFbo);
    glGenTextures(1, &m_shadowMap);
    glBindTexture(GL_TEXTURE_2D, m_shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, q.shadowMapSize, q.shadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowMap, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    m_shadowSize = q.shadowMapSize;
  }
  // A sphere around the near part of the view, seen from the sun.
  const Mat4 camToWorld = glm::inverse(view->worldToCameraMatrix());
  const Vec3 eye = Vec3(camToWorld[3]);
  const Vec3 forward = -glm::normalize(Vec3(camToWorld[2]));
  const float reach = std::min(q.shadowDistance, view->farClip);
  const float radius = reach * 0.5f * 1.15f;
  Vec3 center = eye + forward * (reach * 0.5f);
  const Vec3 up = std::abs(m_sunDirection.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  Mat4 lightView = glm::lookAt(center - m_sunDirection * radius * 3.0f, center, up);
  // Move the centre in whole texels so the shadow edges do not crawl as the camera moves.
  const float texel = 2 * radius / static_cast<float>(m_shadowSize);
  Vec4 c = lightView * Vec4(center, 1);
  const Vec2 snapped{std::floor(c.x / texel) * texel, std::floor(c.y / texel) * texel};
  lightView = glm::translate(Mat4(1), Vec3(snapped.x - c.x, snapped.y - c.y, 0)) * lightView;
  const Mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 6.0f);
  const Mat4 lightVP = lightProj * lightView;
  const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
  m_shadowMatrix = bias * lightVP;
  m_shadowTexel = 1.0f / static_cast<float>(m_shadowSize);
  m_shadowWorldTexel = texel;

  // Casters: what the view camera could show, culled against the sun's box.
  struct Caster {
    GpuMesh* mesh;
    Mat4 model;
  };
  std::vector<Caster> casters;
  const Mat4& m = lightVP;
  auto visible = [&](const Bounds& b) {
    const Vec4 rows[4] = {{m[0][0], m[1][0], m[2][0], m[3][0]}, {m[0][1], m[1][1], m[2][1], m[3][1]},
                          {m[0][2], m[1][2], m[2][2], m[3][2]}, {m[0][3], m[1][3], m[2][3], m[3][3]}};
    const Vec3 ctr = b.center(), e = b.extents();
    for (int i = 0; i < 3; ++i)
      for (float sign : {1.0f, -1.0f}) {
        const Vec4 p = rows[3] + sign * rows[i];
        const float d = p.x * ctr.x + p.y * ctr.y + p.z * ctr.z + p.w;
        if (d + std::abs(p.x) * e.x + std::abs(p.y) * e.y + std::abs(p.z) * e.z < 0) return false;
      }
    return true;
  };
  for (MeshRenderer* r : graphics(engine).enabledRenderers()) {
    if (!r->castShadows || !r->isActiveAndEnabled() || !r->mesh || r->mesh->indices.empty()) continue;
    if (!(view->cullingMask & (1u << r->object().layer()))) continue;
    Material* mat = r->material.get();
    const Shader* sh = mat ? mat->shader() : nullptr;
    const ShaderVariant* v = sh ? sh->activeVariant() : nullptr;
    if (!v || v->use != ShaderUse::Mesh || !v->castsShadows || v->blend != BlendMode::Opaque) continue;
    const Bounds b = r->worldBounds();
    if (!visible(b)) continue;
    const float nearest = glm::length(glm::clamp(eye, b.min, b.max) - eye);
    casters.push_back({gpuMesh(r->meshAt(nearest, q.detailDistanceScale)), r->transform().localToWorld()});
  }
  std::sort(casters.begin(), casters.end(), [](const Caster& a, const Caster& b) { return a.mesh < b.mesh; });
  m_matrices.clear();
  for (const Caster& k : casters) m_matrices.push_back(k.model);

  glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
  glViewport(0, 0, m_shadowSize, m_shadowSize);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  m_shadowsOn = true;
  if (casters.empty()) return;
  uploadInstances(m_matrices);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(m_shadowProgram.id);
  glUniformMatrix4fv(m_shadowProgram.viewProjection, 1, GL_FALSE, &lightVP[0][0]);
  for (size_t i = 0; i < casters.size();) {
    size_t j = i;
    while (j < casters.size() && casters[j].mesh == casters[i].mesh) ++j;
    drawMesh(*casters[i].mesh, i, j - i);
    i = j;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

Material* GlRenderer::skyFor(Engine& engine, Camera& camera) {
  for (CameraSky* s : camera.object().getComponents<CameraSky>())
    if (s->enabled() && s->material) return s->material.get();
  return graphics(engine).skyMaterial();
}

Vec3 GlRenderer::horizonColor(Material& sky) const {
  const Shader* s = sky.shader();
  auto colorOf = [&](const char* name) {
    return sky.hasColor(name) ? sky.color(name) : (s ? s->defaultColor(name) : Color(0, 0, 0, 1));
  };
  const float exposure = sky.hasFloat("_Exposure") ? sky.getFloat("_Exposure") : (s ? s->defaultFloat("_Exposure") : 1);
  return Vec3(colorOf("_HorizonColor")) * Vec3(colorOf("_Tint")) * 2.0f * exposure;
}

void GlRenderer::drawSky(Engine&, Camera&, Material& sky, bool depthTested) {
  const Shader* s = sky.shader();
  const int vi = s ? s->activeVariantIndex() : -1;
  if (vi < 0) return;
  Program* p = program(*s, vi);
  if (!p) return;
  glUseProgram(p->id);
  setCameraUniforms(*p);
  setMaterialUniforms(*p, sky, *s);
  if (depthTested) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(m_emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++m_stats.drawCalls;
}

void GlRenderer::renderCamera(Engine& engine, Camera& camera) {
  ++m_cameraStamp;
  Graphics& g = graphics(engine);
  // Where to draw: the camera's target texture, else the screen's 3D picture.
  Framebuffer* target = &m_scene;
  m_currentTargetTexture = 0;
  if (RenderTexture* rt = camera.targetTexture.get()) {
    target = &gpuTexture(*rt)->target;
    m_currentTargetTexture = target->color;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
  const Vec4 vp = camera.viewport;
  const GLint x = static_cast<GLint>(std::lround(vp.x * target->width));
  const GLint y = static_cast<GLint>(std::lround(vp.y * target->height));
  const GLsizei w = std::max<GLsizei>(1, static_cast<GLsizei>(std::lround(vp.z * target->width)));
  const GLsizei h = std::max<GLsizei>(1, static_cast<GLsizei>(std::lround(vp.w * target->height)));
  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);

  m_camera.view = camera.worldToCameraMatrix();
  m_camera.projection = camera.projectionMatrix();
  m_camera.viewProjection = m_camera.projection * m_camera.view;
  m_camera.inverseViewProjection = glm::inverse(m_camera.viewProjection);
  m_camera.position = Vec3(glm::inverse(m_camera.view)[3]);
  Material* sky = camera.clearMode == ClearMode::Sky ? skyFor(engine, camera) : nullptr;
  const FogSettings& fog = g.environment().fog;
  m_camera.fogDensity = fog.enabled ? fog.density : 0;
  m_camera.fogColor = Vec3(fog.color);
  if (fog.enabled && fog.matchSky) {
    Material* horizon = sky ? sky : g.skyMaterial();
    m_camera.fogColor = horizon ? horizonColor(*horizon) : Vec3(camera.backgroundColor);
  }

  glDepthMask(GL_TRUE);
  const bool hasDepth = !camera.targetTexture || target->depth != 0;
  bool skyAfterOpaque = false;
  switch (camera.clearMode) {
    case ClearMode::Sky:
      glClear(GL_DEPTH_BUFFER_BIT);
      if (sky) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // With a depth buffer the sky fills only what the opaque surfaces left uncovered.
        if (hasDepth) skyAfterOpaque = true;
        else drawSky(engine, camera, *sky, false);
      } else {
        glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
      }
      break;
    case ClearMode::SolidColor:
      glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                   camera.backgroundColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case ClearMode::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case ClearMode::Nothing: break;
  }

  // Sort what the camera sees into opaque batches and blended surfaces.
  m_opaque.clear();
  m_blended.clear();
  const std::vector<MeshRenderer*> visible = visibleRenderers(engine, camera);
  m_stats.renderers += static_cast<int>(visible.size());
  const Vec3 eye = m_camera.position;
  const float detail = g.quality().detailDistanceScale;
  for (MeshRenderer* r : visible) {
    Material* mat = r->material.get();
    const Shader* sh = mat->shader();
    const int vi = sh->activeVariantIndex();
    Program* p = program(*sh, vi);
    if (!p) continue;
    const Bounds b = r->worldBounds();
    const float nearest = glm::length(glm::clamp(eye, b.min, b.max) - eye);
    const MeshPtr& mesh = r->meshAt(nearest, detail);
    GpuMesh* gm = gpuMesh(mesh);
    if (gm->sortStamp != m_cameraStamp || nearest < gm->sortDistance) {
      gm->sortStamp = m_cameraStamp;
      gm->sortDistance = nearest;
    }
    DrawItem d{r, gm, mesh->triangleCount(), mat, sh, &sh->variants()[static_cast<size_t>(vi)], p,
               glm::length(b.center() - eye)};
    (d.variant->blend == BlendMode::Opaque ? m_opaque : m_blended).push_back(d);
  }
  // Opaque: by program and material (fewest state changes), then nearest mesh first so
  // the depth test rejects hidden pixels early, keeping each mesh's instances together.
  std::sort(m_opaque.begin(), m_opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.program != b.program) return a.program < b.program;
    if (a.material != b.material) return a.material < b.material;
    if (a.mesh != b.mesh) {
      if (a.mesh->sortDistance != b.mesh->sortDistance) return a.mesh->sortDistance < b.mesh->sortDistance;
      return a.mesh < b.mesh;
    }
    return a.renderer->receiveShadows < b.renderer->receiveShadows;
  });
  std::sort(m_blended.begin(), m_blended.end(), [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
  m_matrices.clear();
  for (const DrawItem& d : m_opaque) m_matrices.push_back(d.renderer->transform().localToWorld());
  for (const DrawItem& d : m_blended) m_matrices.push_back(d.renderer->transform().localToWorld());
  if (m_matrices.empty()) {
    if (skyAfterOpaque) drawSky(engine, camera, *sky, true);
    return;
  }
  uploadInstances(m_matrices);

  // Front faces wind clockwise on screen; a mirror's render swaps that.
  glFrontFace(g.invertCulling() ? GL_CCW : GL_CW);
  if (hasDepth) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_shadowsOn ? m_shadowMap : m_dummyShadow);

  auto drawRuns = [&](std::vector<DrawItem>& items, size_t base) {
    const Program* lastProgram = nullptr;
    const Material* lastMaterial = nullptr;
    for (size_t i = 0; i < items.size();) {
      const DrawItem& d = items[i];
      size_t j = i + 1;
      while (j < items.size() && items[j].program == d.program && items[j].material == d.material &&
             items[j].mesh == d.mesh && items[j].renderer->receiveShadows == d.renderer->receiveShadows)
        ++j;
      if (d.program != lastProgram) {
        glUseProgram(d.program->id);
        setCameraUniforms(*d.program);
        applyCull(d.variant->cull);
        applyBlend(*d.variant);
        lastProgram = d.program;
        lastMaterial = nullptr;
      }
      if (d.material != lastMaterial) {
        setMaterialUniforms(*d.program, *d.material, *d.shader);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_shadowsOn ? m_shadowMap : m_dummyShadow);
        lastMaterial = d.material;
      }
      if (d.program->receiveShadows >= 0) glUniform1f(d.program->receiveShadows, d.renderer->receiveShadows ? 1.0f : 0.0f);
      drawMesh(*d.mesh, base + i, j - i);
      i = j;
    }
  };
  drawRuns(m_opaque, 0);
  if (skyAfterOpaque) {
    drawSky(engine, camera, *sky, true);
    glEnable(GL_DEPTH_TEST);
  }
  drawRuns(m_blended, m_opaque.size());
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  m_currentTargetTexture = 0;
}

// [Section] Overlays and GUI ----------------------------------------------------------

void GlRenderer::renderOverlays(Engine& engine) {
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_scene.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_screen.fbo);
  glBlitFramebuffer(0, 0, m_scene.width, m_scene.height, 0, 0, m_screen.width, m_screen.height, GL_COLOR_BUFFER_BIT,
                    m_scene.width == m_screen.width ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, m_screen.fbo);

  ImGui::SetCurrentContext(m_imgui);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(m_screen.width), static_cast<float>(m_screen.height));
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
    const TextureIdSource ids = [this](Texture& t) -> uint64_t {
      GpuTexture* g = gpuTexture(t);
      return g->texture ? g->texture : g->target.color;
    };
    for (const UiDrawItem& item : ui->drawList(engine)) {
      if (item.kind == UiDrawItem::Kind::Text) reportMissingGlyphs(item.text->text);
      paintUiItem(list, item, m_fonts, ids);
    }
  }
}

void GlRenderer::reportMissingGlyphs(const std::string& text) {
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
    m_engine.log().warning(fmt::format("render: no glyph for U+{:04X} in \"{}\"; it draws as '?'", c, text));
  }
}

void GlRenderer::onGuiBegin(Engine&) {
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

void GlRenderer::onGuiEnd(Engine&) {
  if (!m_frameOpen) return;
  ImGui::SetCurrentContext(m_imgui);
  if (m_guiOpen) {
    if (m_guiFont) ImGui::PopFont();
    ImGui::End();
    m_guiOpen = false;
  }
  ImGui::Render();
  m_frameOpen = false;
  glBindFramebuffer(GL_FRAMEBUFFER, m_screen.fbo);
  glViewport(0, 0, m_screen.width, m_screen.height);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  if (m_context->isWindow()) {
    int w = 0, h = 0;
    m_context->drawableSize(w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_screen.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, m_screen.width, m_screen.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_context->present();
  }
}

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

void GlRenderer::label(const GuiRect& r, std::string_view text, const GuiStyle& style) {
  if (!inGuiPass()) return;
  paintText(*ImGui::GetWindowDrawList(), m_fonts, text, {r.x, r.y, r.width, r.height}, style.fontSize, style.bold,
            packColor(style.textColor), alignX(style.alignment), alignY(style.alignment), false);
}

bool GlRenderer::toggle(const GuiRect& r, bool value, std::string_view text, const GuiStyle& style) {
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

float GlRenderer::horizontalScrollbar(const GuiRect& r, float value, float thumbSize, float left, float right) {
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

bool GlRenderer::saveScreenshot(const std::string& pngPath) {
  if (!m_screen.fbo) return false;
  const int w = m_screen.width, h = m_screen.height;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_screen.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL reads bottom row first; PNG wants the top row first. The frame is opaque.
  std::vector<uint8_t> flipped(pixels.size());
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    std::memcpy(&flipped[static_cast<size_t>(y) * row], &pixels[static_cast<size_t>(h - 1 - y) * row], row);
    for (size_t i = 3; i < row; i += 4) flipped[static_cast<size_t>(y) * row + i] = 255;
  }
  const bool ok = stbi_write_png(pngPath.c_str(), w, h, 4, flipped.data(), static_cast<int>(row)) != 0;
  if (!ok) m_engine.log().warning("render: cannot write screenshot " + pngPath);
  return ok;
}

// [Section] Window events ---------------------------------------------------------------

#ifndef OFFROAD_HAVE_SDL_INPUT
// Stand-in for the input subsystem's SDL feeder: keys by SDL name, mouse, wheel, touch.
void feedSdlEventFallback(Input& in, const SDL_Event& e, Vec2 pixelsPerPoint) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (!e.key.repeat) in.setKey(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      break;
    // Touches arrive as mouse events too (SDL's default), so the first finger is the primary button.
    case SDL_MOUSEMOTION:
      in.movePointer({e.motion.x * pixelsPerPoint.x, e.motion.y * pixelsPerPoint.y});
      in.addPointerMotion({e.motion.xrel * pixelsPerPoint.x, -e.motion.yrel * pixelsPerPoint.y});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool held = e.type == SDL_MOUSEBUTTONDOWN;
      in.movePointer({e.button.x * pixelsPerPoint.x, e.button.y * pixelsPerPoint.y});
      if (e.button.button == SDL_BUTTON_LEFT) in.setPointerButton(PointerButton::Primary, held);
      if (e.button.button == SDL_BUTTON_RIGHT) in.setPointerButton(PointerButton::Secondary, held);
      if (e.button.button == SDL_BUTTON_MIDDLE) in.setPointerButton(PointerButton::Middle, held);
      break;
    }
    case SDL_MOUSEWHEEL: in.addScroll(static_cast<float>(e.wheel.y)); break;
    default: break;
  }
}
#endif

}  // namespace

void GlRenderer::onPollInput(Engine& engine) {
  if (!m_context->isWindow()) return;
  Application& app = engine.app();
  Vec2 ratio{1, 1};
  {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(m_context->window(), &ww, &wh);
    m_context->drawableSize(dw, dh);
    if (ww > 0 && wh > 0) ratio = {static_cast<float>(dw) / ww, static_cast<float>(dh) / wh};
#ifdef OFFROAD_HAVE_SDL_INPUT
    if (!m_sdlInput) m_sdlInput = std::make_unique<SdlInputTranslator>(engine.input());
    m_sdlInput->setWindowSize(ww, wh, dw, dh);
#endif
  }
  m_context->pollEvents([&](const SDL_Event& e) {
    if (e.type == SDL_QUIT) app.quit();
    if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: app.setPaused(true); break;
        case SDL_WINDOWEVENT_RESTORED: app.setPaused(false); break;
        case SDL_WINDOWEVENT_CLOSE: app.quit(); break;
        default: break;
      }
    }
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) m_context->toggleFullscreen();
#ifdef OFFROAD_HAVE_SDL_INPUT
    m_sdlInput->handle(e);
#else
    feedSdlEventFallback(engine.input(), e, ratio);
#endif
  });
  int w = 0, h = 0;
  m_context->drawableSize(w, h);
  if (w > 0 && h > 0 && (w != app.screenWidth() || h != app.screenHeight())) app.setScreenSize(w, h);
}

// [Section] Factory ------------------------------------------------------------------------

EsShaderCheck checkShadersForOpenGlEs(Graphics& graphics) {
  EsShaderCheck result;
  EGLDisplay display = eglGetCurrentDisplay();
  EGLContext previous = eglGetCurrentContext();
  EGLSurface draw = eglGetCurrentSurface(EGL_DRAW), read = eglGetCurrentSurface(EGL_READ);
  std::string error;
  {
    auto context = GlContext::createHeadless(4, 4, error, true);
    if (!context) {
      result.error = error;
      return result;
    }
    result.available = true;
    result.ok = true;
    const std::vector<Shader*> shaders = graphics.shaders();
    auto tryLink = [&](const std::string& what, const std::string& vs, const std::string& fs) {
      std::string log;
      const GLuint p = linkProgram(vs, fs, log);
      if (!p) {
        if (result.ok) result.error = what + ": " + log;
        result.ok = false;
        return;
      }
      ++result.programs;
      glDeleteProgram(p);
    };
    for (const Shader* s : shaders)
      for (const ShaderVariant& v : s->variants()) {
        const auto [vs, fs] = variantSources(v, EsVersionLine);
        tryLink(fmt::format("{} level {}", s->name(), v.detailLevel), vs, fs);
      }
    tryLink("shadow", std::string(EsVersionLine) + ShadowVertex, std::string(EsVersionLine) + ShadowFragment);
  }
  if (previous != EGL_NO_CONTEXT) eglMakeCurrent(display, draw, read, previous);
  return result;
}

std::unique_ptr<RenderSystem> createGlRenderSystem(Engine& engine, RenderBackend kind, std::string& error) {
  std::unique_ptr<GlContext> context;
  if (kind == RenderBackend::Window)
    context = GlContext::createWindow(engine.app().productName, engine.app().screenWidth(),
                                      engine.app().screenHeight(), error);
  else if (kind == RenderBackend::Headless)
    context = GlContext::createHeadless(engine.app().screenWidth(), engine.app().screenHeight(), error);
  if (!context) return nullptr;
  return std::make_unique<GlRenderer>(engine, kind, std::move(context));
}

}  // namespace engine
