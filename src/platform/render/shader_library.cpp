#include "platform/render/shader_library.h"

#include "platform/render/graphics.h"

namespace engine {

namespace {

const char* const StandardFragment = R"(
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform float _Smoothness;
uniform sampler2D _MainTex;
void main() {
  vec4 albedo = vColor * _Color * texture(_MainTex, vUv);
  vec3 n = normalize(vNormal);
  vec3 c = engineLight(albedo.rgb, n) + engineSpecular(n, _Smoothness) + engineToLinear(_EmissionColor.rgb);
  fragColor = vec4(engineOutput(engineFog(c)), albedo.a);
}
)";

const char* const UnlitFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
  vec4 c = vColor * _Color * texture(_MainTex, vUv);
  fragColor = vec4(engineOutput(engineFog(engineToLinear(c.rgb))), c.a);
}
)";

// Runs for every background pixel, so it keeps to multiplications and square roots (a
// software rasteriser pays dearly for pow), and what depends only on the material is
// worked out once per vertex of the sky's one triangle.
const char* const SkyVertex = R"(
uniform vec4 _Tint;
uniform vec4 _Color;
uniform float _SunSize;
uniform float _Exposure;
flat out vec2 vSunEdge;  // cosines of the angles of the sun disc's outer and inner edge
flat out vec3 vSkyScale;
void main() {
  engineSkyVertex();
  float size = radians(max(_SunSize, 0.01));
  vSunEdge = vec2(cos(size), cos(size * 0.7));
  vSkyScale = _Tint.rgb * _Color.rgb * 4.0 * _Exposure;
}
)";

const char* const SkyFragment = R"(
uniform vec4 _SkyColor;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;
flat in vec2 vSunEdge;
flat in vec3 vSkyScale;
void main() {
  vec3 d = normalize(vDirection);
  // Up the sky by the square root of the height, down to the ground by the fourth root,
  // without a branch (the rasteriser would run both sides).
  bool up = d.y >= 0.0;
  float root = sqrt(abs(d.y));
  float t = up ? root : min(sqrt(root) * 1.2, 1.0);
  vec3 c = mix(_HorizonColor.rgb, up ? _SkyColor.rgb : _GroundColor.rgb, t);
  float a = max(dot(d, -uSunDirection), 0.0);
  float disc = smoothstep(vSunEdge.x, vSunEdge.y, a);
  float a2 = a * a, a4 = a2 * a2, a8 = a4 * a4, a16 = a8 * a8, a32 = a16 * a16;
  float glow = a32 * a16 * 0.35 + a4 * a2 * 0.12;
  c += uSunColor * (disc * 1.6 + glow) * step(-0.02, d.y);
  fragColor = vec4(c * vSkyScale + engineDither(), 1.0);
}
)";

// Ground blended from four textures by weights the terrain mesh carries in its vertex
// colours (r road, g sand, b rock, the rest ground), tiled in world space. Rock is
// projected from the side, so steep faces are not smeared. The colours' alpha, a broad
// noise, breaks up the tiling far away and a fine grain gives detail next to the camera.
// The software rasteriser runs both sides of a branch that differs within a block of
// pixels, so every texture read is paid at every pixel of the ground, its largest
// surface. The lower qualities therefore read fewer: quality 1 reads the ground and the
// grain, quality 0 only the ground; what is not read takes its
// texture's average colour (`_*Average`, set with the textures), patterned by the ground
// texture so it does not look flat. Quality 0 also lights the ground at its vertices: it
// has no shadows there and the mesh is fine enough for the light to interpolate.
const char* const TerrainVertex = R"(
#if ENGINE_QUALITY == 0
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
out vec3 vLight;
#endif
void main() {
  engineStandardVertex();
#if ENGINE_QUALITY == 0
  vec3 ambient = mix(uAmbientGround, uAmbientSky, vNormal.y * 0.5 + 0.5);
  vLight = (ambient * ambient + uSunColor * max(dot(vNormal, -uSunDirection), 0.0)) * 1.35;
#endif
}
)";

const char* const TerrainFragment = R"(
uniform vec4 _Color;
uniform sampler2D _GroundTex;
uniform sampler2D _DirtTex;
uniform sampler2D _RockTex;
uniform sampler2D _SandTex;
uniform sampler2D _DetailTex;
uniform vec4 _GroundAverage;
uniform vec4 _DirtAverage;
uniform vec4 _RockAverage;
uniform vec4 _SandAverage;
uniform float _Tiling;
uniform float _DetailDistance;
#if ENGINE_QUALITY == 0
in vec3 vLight;
#endif
void main() {
  vec2 uv = vWorldPosition.xz / max(_Tiling, 0.01);
  vec3 w = clamp(vColor.rgb, 0.0, 1.0);
  float ground = clamp(1.0 - w.r - w.g - w.b, 0.0, 1.0);
  vec3 groundTexel = texture(_GroundTex, uv).rgb;
#if ENGINE_QUALITY >= 2
  vec3 n = normalize(vNormal);
  vec3 albedo = groundTexel * ground;
  if (w.r > 0.004) albedo += texture(_DirtTex, uv * 1.37).rgb * w.r;
  if (w.g > 0.004) albedo += texture(_SandTex, uv * 0.8).rgb * w.g;
  if (w.b > 0.004) {
    vec2 side = abs(n.x) > abs(n.z) ? vWorldPosition.zy : vWorldPosition.xy;
    albedo += texture(_RockTex, side / max(_Tiling, 0.01)).rgb * w.b;
  }
#else
  // The ground texture's own light and dark, carried over to the colours not read.
  vec3 pattern = groundTexel / max(_GroundAverage.rgb, vec3(0.05));
  vec3 albedo = groundTexel * ground + pattern * (_DirtAverage.rgb * w.r + _SandAverage.rgb * w.g + _RockAverage.rgb * w.b);
#endif
  albedo *= 0.78 + 0.44 * vColor.a;
#if ENGINE_QUALITY > 0
  float near = clamp(1.0 - length(uCameraPosition - vWorldPosition) / max(_DetailDistance, 0.01), 0.0, 1.0);
  if (near > 0.0) albedo *= mix(1.0, 0.55 + 0.9 * texture(_DetailTex, uv * 5.3).r, near);
#endif
#if ENGINE_QUALITY == 0
  vec3 c = engineFog(engineToLinear(albedo * _Color.rgb) * vLight);
#else
  vec3 c = engineFog(engineLight(albedo * _Color.rgb, normalize(vNormal)));
#endif
  fragColor = vec4(engineOutput(c), 1.0);
}
)";

// Gentle waves bend the normal and wobble the reflection lookup. `_ReflectionShown` 0
// leaves the reflection out where its texture was not drawn this frame (the water lay
// hidden the frame before), so no old picture shows.
const char* const WaterCommon = R"(
uniform vec4 _Color;
uniform float _Alpha;
uniform float _ReflectionIntensity;
uniform float _ReflectionShown;
uniform float _ShoreLineIntensity;
uniform sampler2D _ReflectionTex;
uniform mat4 _ProjMatrix;
vec3 waveNormal() {
  vec2 p = vWorldPosition.xz;
  float t = uTime;
  vec2 g = vec2(cos(p.x * 0.9 + t * 1.3) * 0.06 + cos(p.x * 2.3 - p.y * 1.1 + t * 2.1) * 0.03,
                cos(p.y * 0.8 + t * 1.1) * 0.06 + cos(p.y * 2.7 + p.x * 0.7 + t * 1.7) * 0.03);
  return normalize(vec3(-g.x, 1.0, -g.y));
}
vec3 waterBase(vec3 n) {
  vec3 base = engineLight(_Color.rgb, n) + engineSpecular(n, 0.85) * 1.5;
  float fresnel = pow(1.0 - max(dot(normalize(uCameraPosition - vWorldPosition), n), 0.0), 3.0);
  return base + vec3(fresnel * 0.25 * (1.0 + _ShoreLineIntensity * 0.05));
}
vec3 reflection(vec3 n) {
  vec4 p = _ProjMatrix * vec4(vWorldPosition, 1.0);
  vec2 uv = p.xy / max(p.w, 1e-4) + n.xz * 0.03;
  return engineToLinear(texture(_ReflectionTex, uv).rgb);
}
)";

const char* const Water100 = R"(
void main() { vec3 n = waveNormal(); fragColor = vec4(engineOutput(engineFog(waterBase(n))), 1.0); }
)";
// Vertex alpha is the water's depth share: shallow water turns clear and foamy.
const char* const Water150 = R"(
void main() {
  vec3 n = waveNormal();
  vec3 c = mix(waterBase(n), vec3(0.85, 0.92, 1.0), (1.0 - vColor.a) * 0.35 * _ShoreLineIntensity);
  fragColor = vec4(engineOutput(engineFog(c)), clamp(_Alpha, 0.0, 1.0) * smoothstep(0.0, 1.0, vColor.a));
}
)";
const char* const Water200 = R"(
void main() {
  vec3 n = waveNormal();
  vec3 c = mix(waterBase(n), reflection(n), clamp(_ReflectionIntensity, 0.0, 1.0) * _ReflectionShown);
  fragColor = vec4(engineOutput(engineFog(c)), 1.0);
}
)";
const char* const Water250 = R"(
void main() {
  vec3 n = waveNormal();
  vec3 c = mix(waterBase(n), reflection(n), clamp(_ReflectionIntensity, 0.0, 1.0) * _ReflectionShown);
  c = mix(c, vec3(0.92, 0.96, 1.0), (1.0 - vColor.a) * 0.35 * _ShoreLineIntensity);
  fragColor = vec4(engineOutput(engineFog(c)), clamp(_Alpha, 0.0, 1.0) * smoothstep(0.0, 1.0, vColor.a));
}
)";

ShaderVariant meshVariant(int level, std::string fragment, BlendMode blend = BlendMode::Opaque) {
  ShaderVariant v;
  v.detailLevel = level;
  v.fragmentSource = std::move(fragment);
  v.blend = blend;
  v.depthWrite = blend == BlendMode::Opaque;
  v.castsShadows = blend == BlendMode::Opaque;
  return v;
}

}  // namespace

void registerBuiltinShaders(Graphics& g) {
  {
    auto s = g.createShader("Standard", {meshVariant(100, StandardFragment)});
    s.get()->setDefaultColor("_Color", {1, 1, 1, 1});
    s.get()->setDefaultFloat("_Smoothness", 0.2f);
  }
  {
    auto s = g.createShader("Unlit", {meshVariant(100, UnlitFragment)});
    s.get()->setDefaultColor("_Color", {1, 1, 1, 1});
  }
  {
    auto s = g.createShader("Transparent", {meshVariant(100, StandardFragment, BlendMode::Alpha)});
    s.get()->setDefaultColor("_Color", {1, 1, 1, 0.5f});
    s.get()->setDefaultFloat("_Smoothness", 0.4f);
  }
  {
    ShaderVariant v = meshVariant(100, TerrainFragment);
    v.vertexSource = TerrainVertex;
    // After what stands on the ground (the road, the vehicles, rocks and trees).
    v.drawOrder = 1;
    auto s = g.createShader("Terrain", {v});
    s.get()->setDefaultColor("_Color", {1, 1, 1, 1});
    s.get()->setDefaultFloat("_Tiling", 8);
    s.get()->setDefaultFloat("_DetailDistance", 30);
    for (const char* average : {"_GroundAverage", "_DirtAverage", "_RockAverage", "_SandAverage"})
      s.get()->setDefaultColor(average, {0.5f, 0.5f, 0.5f, 1});
  }
  {
    ShaderVariant v;
    v.use = ShaderUse::Sky;
    v.fragmentSource = SkyFragment;
    v.vertexSource = SkyVertex;
    v.depthWrite = false;
    v.cull = CullFace::None;
    v.castsShadows = false;
    auto s = g.createShader("Sky", {v});
    s.get()->setDefaultColor("_SkyColor", {0.24f, 0.47f, 0.80f, 1});
    s.get()->setDefaultColor("_HorizonColor", {0.76f, 0.83f, 0.90f, 1});
    s.get()->setDefaultColor("_GroundColor", {0.38f, 0.36f, 0.33f, 1});
    s.get()->setDefaultColor("_Tint", {0.5f, 0.5f, 0.5f, 0.5f});
    s.get()->setDefaultColor("_Color", {0.5f, 0.5f, 0.5f, 0.5f});
    s.get()->setDefaultFloat("_SunSize", 1.6f);
    s.get()->setDefaultFloat("_Exposure", 1);
  }
  {
    const std::string common = WaterCommon;
    auto s = g.createShader("Water", {meshVariant(100, common + Water100),
                                      meshVariant(150, common + Water150, BlendMode::Alpha),
                                      meshVariant(200, common + Water200),
                                      meshVariant(250, common + Water250, BlendMode::Alpha)});
    s.get()->setDefaultColor("_Color", {0.12f, 0.32f, 0.42f, 1});
    s.get()->setDefaultFloat("_Alpha", 0.8f);
    s.get()->setDefaultFloat("_ReflectionIntensity", 0.4f);
    s.get()->setDefaultFloat("_ReflectionShown", 1);
  }
}

void applyDefaultSky(Material& sky) {
  sky.setColor("_SkyColor", {0.24f, 0.47f, 0.80f, 1});
  sky.setColor("_HorizonColor", {0.76f, 0.83f, 0.90f, 1});
  sky.setColor("_GroundColor", {0.38f, 0.36f, 0.33f, 1});
  sky.setColor("_Tint", {0.5f, 0.5f, 0.5f, 0.5f});
  sky.setColor("_Color", {0.5f, 0.5f, 0.5f, 0.5f});
  sky.setFloat("_SunSize", 1.6f);
  sky.setFloat("_Exposure", 1);
}

}  // namespace engine
