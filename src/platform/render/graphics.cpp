/*
 * Owns the textures, shaders and materials of one engine in a single list and hands out Ref
 * handles to them. The create methods append to that list, the find methods and shaders() scan it
 * from the front, and destroy() takes an entry out. The constructor fills in the built-in shaders
 * and a default sky, so a material can name a shader from then on. Quality settings come from a
 * fixed table, looked up by the application's current level.
 */
#include "platform/render/graphics.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/render/shader_library.h"
#include "platform/scene/engine.h"

namespace engine {

namespace {

// The three quality levels, lowest first: what each draws and what it costs.
constexpr QualitySettings QualityLevels[] = {
    {.level = 0, .renderScale = 0.5f, .shadows = false, .shadowMapSize = 0, .shadowDistance = 0,
     .detailDistanceScale = 0.5f, .fogDensityScale = 1.7f, .particleBudget = 500, .antiAlias = false},
    {.level = 1, .renderScale = 1, .shadows = true, .shadowMapSize = 1024, .shadowDistance = 60,
     .detailDistanceScale = 0.75f, .fogDensityScale = 1.2f, .particleBudget = 1500, .antiAlias = true},
    {.level = 2, .renderScale = 1, .shadows = true, .shadowMapSize = 2048, .shadowDistance = 90,
     .detailDistanceScale = 1, .fogDensityScale = 1, .particleBudget = 4000, .antiAlias = true},
};

}  // namespace

// The level doubles as the table index, so the clamp also keeps the read in bounds: -1 gives entry
// 0 and 7 gives entry 2.
QualitySettings qualitySettingsFor(int level) { return QualityLevels[std::clamp(level, 0, 2)]; }

Graphics::Graphics(Engine& engine) : m_engine(engine) {
  // Must come before the sky material, which looks up "Sky" by name and would otherwise be logged
  // as unknown and left without a shader.
  registerBuiltinShaders(*this);
  auto sky = createMaterial("Default-Sky", "Sky");
  applyDefaultSky(*sky.get());
  m_environment.skyMaterial = sky;
}

Graphics::~Graphics() = default;

Ref<ImageTexture> Graphics::createTexture(std::string name, int width, int height, Color fill) {
  auto t = std::make_unique<ImageTexture>(std::move(name), width, height, fill);
  // The handle is made before the move below, which leaves `t` null.
  Ref<ImageTexture> ref(t.get());
  m_resources.push_back(std::move(t));
  return ref;
}

Ref<RenderTexture> Graphics::createRenderTexture(std::string name, int width, int height, int depthBits) {
  auto t = std::make_unique<RenderTexture>(std::move(name), width, height, depthBits);
  Ref<RenderTexture> ref(t.get());
  m_resources.push_back(std::move(t));
  return ref;
}

Ref<Shader> Graphics::createShader(std::string name, std::vector<ShaderVariant> variants) {
  auto s = std::make_unique<Shader>(std::move(name), std::move(variants));
  Ref<Shader> ref(s.get());
  m_resources.push_back(std::move(s));
  return ref;
}

Ref<Material> Graphics::createMaterial(std::string name, Ref<Shader> shader) {
  auto m = std::make_unique<Material>(std::move(name), std::move(shader));
  Ref<Material> ref(m.get());
  m_resources.push_back(std::move(m));
  return ref;
}

Ref<Material> Graphics::createMaterial(std::string name, std::string_view shaderName) {
  Shader* shader = findShader(shaderName);
  if (!shader)
    m_engine.log().warning(fmt::format("render: no shader named \"{}\" for material \"{}\"", shaderName, name));
  // A null shader still yields a material. The name is moved only here because the warning above
  // reads it.
  return createMaterial(std::move(name), Ref<Shader>(shader));
}

Ref<Material> Graphics::copyMaterial(const Material& source, std::string name) {
  // `source` may live in m_resources: growing that list moves the owning pointers, not the
  // materials, so the reference stays good.
  auto m = createMaterial(std::move(name), Ref<Shader>(source.shader()));
  m.get()->copyPropertiesFrom(source);
  return m;
}

bool Graphics::destroy(const Lifetime* resource) {
  if (!resource) return false;
  // Matches by address alone, so a pointer that is not in the list is compared but not
  // dereferenced.
  auto it = std::find_if(m_resources.begin(), m_resources.end(),
                         [resource](const std::unique_ptr<Lifetime>& r) { return r.get() == resource; });
  if (it == m_resources.end()) return false;
  // Take it out of the list first: its destructor ends the life of every handle to it.
  std::unique_ptr<Lifetime> doomed = std::move(*it);
  // Closes the gap left by the moved-out pointer and keeps creation order, on which lookups by
  // name depend. The resource itself dies when `doomed` leaves scope.
  m_resources.erase(it);
  return true;
}

// Linear scan with a cast per entry. Names need not be unique: the earliest created match of type
// T wins.
template <class T>
T* Graphics::findByName(std::string_view name) const {
  for (const auto& r : m_resources)
    if (auto* t = dynamic_cast<T*>(r.get()))
      if (t->name() == name) return t;
  return nullptr;
}

std::vector<Shader*> Graphics::shaders() const {
  std::vector<Shader*> out;
  for (const auto& r : m_resources)
    if (auto* s = dynamic_cast<Shader*>(r.get())) out.push_back(s);
  return out;
}

Shader* Graphics::findShader(std::string_view name) const { return findByName<Shader>(name); }
Material* Graphics::findMaterial(std::string_view name) const { return findByName<Material>(name); }
Texture* Graphics::findTexture(std::string_view name) const { return findByName<Texture>(name); }

QualitySettings Graphics::quality() const { return qualitySettingsFor(m_engine.app().qualityLevel()); }

void Graphics::addEnabledRenderer(MeshRenderer& r) {
  // Adding twice keeps one entry, so a single removal is enough.
  if (std::find(m_renderers.begin(), m_renderers.end(), &r) == m_renderers.end()) m_renderers.push_back(&r);
}

void Graphics::removeEnabledRenderer(MeshRenderer& r) {
  auto it = std::find(m_renderers.begin(), m_renderers.end(), &r);
  if (it != m_renderers.end()) m_renderers.erase(it);
}

Graphics& graphics(Engine& engine) { return engine.service<Graphics>(); }

}  // namespace engine
