#include "platform/render/gl/shader_text.h"

#include <string_view>

#include "platform/render/gl/gl_api.h"

#include "platform/render/shader.h"

namespace engine::gl {

const char* const DesktopVersionLine = "#version 330 core\n";
const char* const EsVersionLine =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";

bool currentContextIsEs() {
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return v && std::string_view(v).rfind("OpenGL ES", 0) == 0;
}

const char* versionLine() { return currentContextIsEs() ? EsVersionLine : DesktopVersionLine; }

namespace {

const char* const CommonDecl = R"(
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat4 uViewProjection;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform float uTime;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uFogDensity;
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
out float vFogFactor;  // share of the surface's own colour left by the fog
void engineStandardVertex() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  // Inverse-transpose of a rotation-and-scale matrix: the matrix divided by the squared scales.
  vec3 s2 = vec3(dot(aModel[0].xyz, aModel[0].xyz), dot(aModel[1].xyz, aModel[1].xyz), dot(aModel[2].xyz, aModel[2].xyz));
  vNormal = normalize(mat3(aModel) * (aNormal / max(s2, vec3(1e-8))));
  vWorldPosition = world.xyz;
  vColor = aColor;
  vUv = aUv;
#if !ENGINE_SHADOWED
  // No shadows here. The vertices are shaded on one thread while the pixels share many,
  // so every operation saved per vertex counts.
  vShadowCoord = vec4(0.0);
#else
  vShadowCoord = uShadowMatrix * vec4(world.xyz + vNormal * uShadowNormalOffset, 1.0);
#endif
  // Fog changes slowly over distance, so the vertices' values interpolate well and the
  // pixels are spared a length and an exponential each.
  float fog = length(world.xyz - uCameraPosition) * uFogDensity;
  vFogFactor = exp(-fog * fog);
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
in float vFogFactor;
out vec4 fragColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uReceiveShadows;
uniform vec2 uShadowTexel;
float engineShadowValue = -1.0;
float engineShadow() {
#if !ENGINE_SHADOWED
  return 1.0;  // this quality casts no shadows, or none reaches this surface
#endif
  if (engineShadowValue >= 0.0) return engineShadowValue;
  engineShadowValue = 1.0;
  if (uReceiveShadows < 0.5 || uShadowStrength <= 0.0) return engineShadowValue;
  vec3 p = vShadowCoord.xyz / vShadowCoord.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return engineShadowValue;
#if ENGINE_QUALITY >= 2
  // Four filtered comparisons cover a 4x4 texel area: soft edges at a fraction of the cost.
  vec2 o = uShadowTexel * 0.75;
  float lit = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z)) +
              texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z));
  lit *= 0.25;
#else
  // One filtered comparison blends a 2x2 texel area: edges still soften, at a quarter
  // of the per-pixel cost, which the software rasteriser feels most.
  float lit = texture(uShadowMap, p);
#endif
  // Fade out towards the edge of the shadowed area instead of ending in a line.
  vec2 edge = min(p.xy, 1.0 - p.xy);
  float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
  engineShadowValue = 1.0 - uShadowStrength * (1.0 - lit) * fade;
  return engineShadowValue;
}
// Colours are stored sRGB-encoded (as artists pick them); light adds up in linear
// space. Squaring and the square root stand in for the exact curves: close enough for
// flat-coloured art, and cheap on a software rasteriser, which pays dearly for pow.
vec3 engineToLinear(vec3 c) { return c * c; }
// Light in linear space is dimmer than the old sums of encoded colours; this keeps the
// sunlit side of things as bright as the palette meant it.
const float engineExposure = 1.35;
vec3 engineLight(vec3 albedo, vec3 n) {
  float ndl = max(dot(n, -uSunDirection), 0.0);
  vec3 ambient = engineToLinear(mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5));
  // Faces turned from the sun need no shadow lookup: blocks of them skip it.
  float sun = ndl > 0.0 ? ndl * engineShadow() : 0.0;
  return engineToLinear(albedo) * (ambient + uSunColor * sun) * engineExposure;
}
// Under one step of the 8-bit output, different at every pixel: gradients dither
// instead of banding.
float engineDither() {
  return (fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5) / 255.0;
}
// The last step of every lit shader: a tone curve that is straight up to 0.8 and rolls
// off above (highlights and glows stop clipping), the sRGB encoding, and the dither.
vec3 engineOutput(vec3 linear) {
  vec3 over = max(linear - 0.8, 0.0);
  vec3 toned = min(linear, vec3(0.8)) + over * 0.2 / (over + 0.2);
  return sqrt(toned) + engineDither();
}
vec3 engineSpecular(vec3 n, float smoothness) {
#if ENGINE_QUALITY == 0
  return vec3(0.0);  // highlights are the first detail the lowest quality gives up
#endif
  if (smoothness <= 0.0) return vec3(0.0);
  vec3 v = normalize(uCameraPosition - vWorldPosition);
  vec3 h = normalize(v - uSunDirection);
  float power = exp2(1.0 + smoothness * 9.0);
  return uSunColor * pow(max(dot(n, h), 0.0), power) * smoothness * 0.5 * engineShadow();
}
vec3 engineFog(vec3 c) { return mix(engineToLinear(uFogColor), c, vFogFactor); }
)";

const char* const SkyFragmentDecl = R"(
in vec3 vDirection;
out vec4 fragColor;
// Under one step of the 8-bit output, different at every pixel: the sky's long, gentle
// gradients dither instead of banding.
float engineDither() {
  return (fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5) / 255.0;
}
)";

}  // namespace

const char* const ShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0)); }
)";
const char* const ShadowFragment = "out vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";

// Particles: corners made from the vertex index, so each particle is one record.
// uGround 1 lays a strip flat along the particle's direction, 2 stands a strip along it
// turned to the camera (streaks), else the quad faces the camera.
const char* const ParticleVertex = R"(
layout(location = 0) in vec4 iPositionSize;
layout(location = 1) in vec4 iColor;
layout(location = 2) in vec4 iDirectionAspect;
uniform mat4 uView;
uniform mat4 uViewProjection;
uniform float uGround;
uniform vec3 uCameraPosition;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorldPosition;
void main() {
  int id = gl_VertexID;
  int c = id < 3 ? id : (id == 3 ? 2 : (id == 4 ? 1 : 3));
  vec2 corner = vec2(float(c & 1) * 2.0 - 1.0, float((c >> 1) & 1) * 2.0 - 1.0);
  float halfSize = iPositionSize.w * 0.5;
  vec3 p;
  if (uGround > 1.5) {
    vec3 along = dot(iDirectionAspect.xyz, iDirectionAspect.xyz) > 1e-8 ? normalize(iDirectionAspect.xyz) : vec3(0.0, 1.0, 0.0);
    vec3 toEye = uCameraPosition - iPositionSize.xyz;
    vec3 across = cross(along, toEye);
    across = dot(across, across) > 1e-8 ? normalize(across) : vec3(1.0, 0.0, 0.0);
    p = iPositionSize.xyz + across * (corner.x * halfSize) + along * (corner.y * halfSize * iDirectionAspect.w);
  } else if (uGround > 0.5) {
    vec2 d = iDirectionAspect.xz;
    d = dot(d, d) > 1e-8 ? normalize(d) : vec2(0.0, 1.0);
    vec3 along = vec3(d.x, 0.0, d.y);
    vec3 across = vec3(d.y, 0.0, -d.x);
    p = iPositionSize.xyz + across * (corner.x * halfSize) + along * (corner.y * halfSize * iDirectionAspect.w);
  } else {
    vec3 right = vec3(uView[0][0], uView[1][0], uView[2][0]);
    vec3 up = vec3(uView[0][1], uView[1][1], uView[2][1]);
    p = iPositionSize.xyz + (right * corner.x + up * corner.y) * halfSize;
  }
  vCorner = corner;
  vColor = iColor;
  vWorldPosition = p;
  gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

const char* const ParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorldPosition;
uniform float uGround;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uAmbientSky;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  float a;
  if (uGround > 1.5) {
    a = (1.0 - smoothstep(0.2, 1.0, abs(vCorner.x))) * (1.0 - smoothstep(0.4, 1.0, abs(vCorner.y)));
  } else if (uGround > 0.5) {
    a = (1.0 - smoothstep(0.55, 1.0, abs(vCorner.x))) * (1.0 - smoothstep(0.75, 1.0, abs(vCorner.y)));
  } else {
    float r = dot(vCorner, vCorner);
    if (r >= 1.0) discard;
    a = (1.0 - r) * (1.0 - r);
  }
  // Lit from above by the sky and half the sun: puffs are thin, they never go black.
  vec3 c = vColor.rgb * clamp(uAmbientSky + uSunColor * 0.5, vec3(0.35), vec3(1.15));
  if (uFogDensity > 0.0) {
    float d = length(vWorldPosition - uCameraPosition) * uFogDensity;
    c = mix(uFogColor, c, exp(-d * d));
  }
  fragColor = vec4(c, vColor.a * a);
}
)";

// The post pass: a full-screen triangle from the vertex index, with the picture's
// coordinates across it.
const char* const PostVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The picture is read through a nearest-texel, clamped sampler: each read is one texel
// fetched whole (cheaper on a software rasteriser than texelFetch with its own clamping,
// and half the cost of a filtered read), and reads past the edge repeat the edge.
//
// Edge smoothing: where the four nearest neighbours differ in brightness, the pixel is
// blended with the two neighbours along the edge, as much as the edge is strong. Five
// reads a pixel and none that depends on another, which a software rasteriser can
// afford where the classic longer searches along the edge cost it a frame.
const char* const PostSmoothFragment = R"(
uniform sampler2D uScene;
in vec2 vUv;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec3 m = texture(uScene, vUv).rgb;
  vec3 n = textureOffset(uScene, vUv, ivec2(0, 1)).rgb;
  vec3 s = textureOffset(uScene, vUv, ivec2(0, -1)).rgb;
  vec3 e = textureOffset(uScene, vUv, ivec2(1, 0)).rgb;
  vec3 w = textureOffset(uScene, vUv, ivec2(-1, 0)).rgb;
  float lm = luma(m), ln = luma(n), ls = luma(s), le = luma(e), lw = luma(w);
  float range = max(lm, max(max(ln, ls), max(le, lw))) - min(lm, min(min(ln, ls), min(le, lw)));
  float amount = smoothstep(0.04, 0.2, range) * 0.6;
  // A step between rows (a flat edge) blends along the row, a step between columns down it.
  vec3 along = abs(ln - ls) > abs(le - lw) ? (e + w) * 0.5 : (n + s) * 0.5;
  fragColor = vec4(mix(m, along, amount), 1.0);
}
)";

// The cheaper smoothing: three reads, the pixel and its neighbours above and to the
// right. A step towards the row above blends the pixel with its right neighbour, a step
// towards the next column with the one above: each stair of a jagged edge gets one
// blended pixel instead of two, at three fifths of the reads.
const char* const PostSmoothFastFragment = R"(
uniform sampler2D uScene;
in vec2 vUv;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec3 m = texture(uScene, vUv).rgb;
  vec3 n = textureOffset(uScene, vUv, ivec2(0, 1)).rgb;
  vec3 e = textureOffset(uScene, vUv, ivec2(1, 0)).rgb;
  float lm = luma(m);
  float dn = abs(luma(n) - lm), de = abs(luma(e) - lm);
  float amount = smoothstep(0.04, 0.2, max(dn, de)) * 0.5;
  fragColor = vec4(mix(m, dn > de ? e : n, amount), 1.0);
}
)";

// The lowest quality's smaller picture, enlarged: each pixel takes its nearest texel.
const char* const PostUpscaleFragment = R"(
uniform sampler2D uScene;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";

// The 2D layer: the draw lists' vertices in screen pixels (y down), each colour times
// its texel of the font atlas or of an image.
const char* const GuiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScale;
uniform vec2 uOffset;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition * uScale + uOffset, 0.0, 1.0);
}
)";

// The painted gradients (the menus' dusk sky, the vignette) would band in 8 bits: a
// dither under one step, different at every pixel, breaks the bands up. It is divided by
// the alpha so a translucent shade moves the blended result by that step too.
const char* const GuiFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  vec4 c = vColor * texture(uTexture, vUv);
  float d = (fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5) / 255.0;
  fragColor = vec4(c.rgb + d / max(c.a, 0.5), c.a);
}
)";

std::pair<std::string, std::string> variantSources(const ShaderVariant& v, const char* version, int quality,
                                                   bool shadowed) {
  const bool sky = v.use == ShaderUse::Sky;
  const std::string head = std::string(version) + "#define ENGINE_QUALITY " + std::to_string(quality) + "\n" +
                           "#define ENGINE_SHADOWED " + (shadowed && quality > 0 ? "1" : "0") + "\n" + CommonDecl;
  std::string vs = head + (sky ? SkyVertexDecl : MeshVertexDecl) +
                   (v.vertexSource.empty() ? (sky ? SkyVertexMain : MeshVertexMain) : v.vertexSource);
  std::string fs = head + (sky ? SkyFragmentDecl : MeshFragmentDecl) + v.fragmentSource;
  return {std::move(vs), std::move(fs)};
}

}  // namespace engine::gl
