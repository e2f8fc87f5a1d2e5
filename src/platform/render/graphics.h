#pragma once
// Run-wide graphics state, one per engine: the texture, render texture, shader and
// material resources, the environment (sky material, fog, ambient light), the winding
// switch and the quality settings in force. Game code and every backend share it; it
// exists with or without a renderer, so scenes can be built in tests.
//
// Resources are freed only when destroyed explicitly. Destroying one takes effect at
// once: its handles test empty, and whatever used it behaves as if none were set.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace engine {

class Engine;
class MeshRenderer;

// Exponential-squared fog over distance from the camera.
struct FogSettings {
  bool enabled = false;
  bool matchSky = true;  // take the colour of the sky's horizon instead of `color`
  Color color{0.7f, 0.75f, 0.8f, 1};
  float density = 0.006f;  // per metre
};

// Hemisphere ambient: surfaces facing up take `sky`, facing down `ground`, blended between.
struct AmbientSettings {
  Color sky{0.52f, 0.58f, 0.66f, 1};
  Color ground{0.32f, 0.28f, 0.24f, 1};
  float intensity = 1;
};

struct RenderEnvironment {
  // The global sky; a camera's CameraSky overrides it. Null or destroyed: the camera
  // clears to its background colour.
  Ref<Material> skyMaterial;
  FogSettings fog;
  AmbientSettings ambient;
};

// Concrete render settings of a graphics quality level.
struct QualitySettings {
  int level = 2;
  float renderScale = 1;        // 3D picture resolution relative to the screen
  bool shadows = true;          // the sun casts shadows
  int shadowMapSize = 2048;     // pixels per side
  float shadowDistance = 80;    // metres from the camera covered by the shadow map
  float detailDistanceScale = 1;  // multiplies MeshRenderer::drawDistance
  // Multiplies the fog's density: the levels that draw props less far thicken the fog
  // so that a prop fades into it before it is left out.
  float fogDensityScale = 1;
  int particleBudget = 4000;    // live particles over every emitter; more are dropped
  bool antiAlias = true;        // jagged edges smoothed on the way to the screen
};

// The settings of a level; levels outside 0..2 are clamped.
QualitySettings qualitySettingsFor(int level);

class Graphics {
 public:
  explicit Graphics(Engine& engine);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // --- Resources ---------------------------------------------------------------
  Ref<ImageTexture> createTexture(std::string name, int width, int height, Color fill = {1, 1, 1, 1});
  Ref<RenderTexture> createRenderTexture(std::string name, int width, int height, int depthBits = 24);
  Ref<Shader> createShader(std::string name, std::vector<ShaderVariant> variants);
  Ref<Material> createMaterial(std::string name, Ref<Shader> shader);
  // With a shader found by name; an unknown name is logged and gives a material without shader.
  Ref<Material> createMaterial(std::string name, std::string_view shaderName);
  // A new material with the shader and properties of `source`.
  Ref<Material> copyMaterial(const Material& source, std::string name);

  // Frees the resource at once; false when it is not one of ours (or already freed).
  bool destroy(const Lifetime* resource);
  template <class T>
  bool destroy(const Ref<T>& resource) {
    return destroy(static_cast<const Lifetime*>(resource.get()));
  }

  // First live resource of that name, or null. The built-in shaders are "Standard"
  // (lit, vertex colour x "_Color" x "_MainTex", "_EmissionColor"), "Unlit",
  // "Transparent" (lit, blended by alpha), "Sky" (gradient with a sun disc) and "Water"
  // (detail levels 100, 150, 200, 250; see shader_library.h).
  Shader* findShader(std::string_view name) const;
  Material* findMaterial(std::string_view name) const;
  Texture* findTexture(std::string_view name) const;
  size_t resourceCount() const noexcept { return m_resources.size(); }
  // Every live shader, in creation order.
  std::vector<Shader*> shaders() const;

  // --- Environment -------------------------------------------------------------
  RenderEnvironment& environment() noexcept { return m_environment; }
  // The material used to clear `skyOverride`-less cameras (shortcut to the environment).
  Material* skyMaterial() const noexcept { return m_environment.skyMaterial.get(); }
  void setSkyMaterial(Ref<Material> m) { m_environment.skyMaterial = std::move(m); }

  // Front and back faces swap for culling while set (a mirror camera's render).
  bool invertCulling() const noexcept { return m_invertCulling; }
  void setInvertCulling(bool invert) noexcept { m_invertCulling = invert; }

  // The settings of the engine's current quality level.
  QualitySettings quality() const;

  // --- Renderers ---------------------------------------------------------------
  // Mesh renderers that are enabled on active objects, kept by the renderers themselves
  // so a camera does not search every component of the world.
  const std::vector<MeshRenderer*>& enabledRenderers() const noexcept { return m_renderers; }
  void addEnabledRenderer(MeshRenderer& r);
  void removeEnabledRenderer(MeshRenderer& r);

 private:
  template <class T>
  T* findByName(std::string_view name) const;

  Engine& m_engine;
  std::vector<std::unique_ptr<Lifetime>> m_resources;
  RenderEnvironment m_environment;
  bool m_invertCulling = false;
  std::vector<MeshRenderer*> m_renderers;
};

// The engine's graphics state (made on first use).
Graphics& graphics(Engine& engine);

}  // namespace engine
