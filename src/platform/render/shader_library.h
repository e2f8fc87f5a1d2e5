#pragma once
// The built-in shaders and the declarations every shader variant is compiled with.
//
// The renderer puts a version line and these declarations before each variant's source:
//
//  Vertex stage (mesh variants):
//    in vec3 aPosition; in vec3 aNormal; in vec4 aColor; in vec2 aUv;
//    in mat4 aModel;                      // per instance: object to world
//    out vec3 vWorldPosition; out vec3 vNormal; out vec4 vColor; out vec2 vUv;
//    out vec4 vShadowCoord;
//    void engineStandardVertex();         // fills the outputs and gl_Position
//  Vertex stage (sky variants): out vec3 vDirection; void engineSkyVertex();
//  Both stages:
//    uniform mat4 uView, uProjection, uViewProjection, uInverseViewProjection;
//    uniform vec3 uCameraPosition; uniform float uTime;  // game seconds
//    uniform vec3 uSunDirection;   // direction the sunlight travels (unit)
//    uniform vec3 uSunColor;       // colour times intensity, black without a sun
//  Fragment stage:
//    out vec4 fragColor;
//    vec3 engineLight(vec3 albedo, vec3 normal);   // hemisphere ambient + sun with shadow:
//                                                  // sRGB-encoded albedo in, linear light out
//    vec3 engineSpecular(vec3 normal, float smoothness);  // sun highlight, shadowed, linear
//    vec3 engineFog(vec3 color);                   // fog by distance to the camera, linear
//    vec3 engineToLinear(vec3 srgb);               // an encoded colour (emission, textures) as light
//    vec3 engineOutput(vec3 linear);               // tone curve, sRGB encoding and dither: the
//                                                  // last step before fragColor
//  Sky variants: float engineDither();             // add to the output against banding
//    float engineShadow();                         // 1 lit, down to 1 - strength in shadow
//  Every stage: #define ENGINE_QUALITY 0, 1 or 2  // the quality level the program is built
//                                                  // for: `#if` leaves out what a lower one skips
//
// Material properties reach a variant as uniforms of the same name: colours as vec4,
// floats as float, matrices as mat4, textures as sampler2D ("_Color", "_MainTex", ...).
// A texture property that is unset or destroyed samples as opaque white.

#include <string>

namespace engine {

class Graphics;

// Registers "Standard", "Unlit", "Transparent", "Terrain", "Sky" and "Water" (see graphics.h).
//
// Terrain properties: "_GroundTex" (grass or snow), "_DirtTex" (the road band),
// "_RockTex" (slopes), "_SandTex" (low ground), "_DetailTex" (grey noise around 0.5),
// "_Tiling" (metres per repeat), "_DetailDistance" (metres over which the fine grain
// fades out), "_Color" (tint). The mesh's vertex colours weigh the textures: r road,
// g sand, b rock, the rest ground; alpha brightens or darkens broad patches (0.5 even).
//
// Sky properties: "_SkyColor" (zenith), "_HorizonColor", "_GroundColor", "_Tint" and
// "_Color" (the main colour; both multiply the sky, grey 0.5 is neutral), "_SunSize"
// (degrees), "_Exposure".
// Water properties: "_Color", "_Alpha", "_ReflectionTex", "_ProjMatrix" (maps world
// positions to reflection texture coordinates), "_ReflectionIntensity",
// "_ShoreLineIntensity". Water levels: 100 opaque, 150 blended by "_Alpha",
// 200 opaque with the reflection, 250 blended with the reflection.
void registerBuiltinShaders(Graphics& graphics);

// The default sky material's colours (a clear afternoon).
void applyDefaultSky(class Material& sky);

}  // namespace engine
