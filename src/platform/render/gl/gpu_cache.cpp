/*
 * Keeps the GPU copies in maps keyed by the address of their source. A lookup first checks that
 * the entry still refers to that same object, then builds whatever is missing; collectGarbage
 * drops the entries whose source is gone. Meshes and InstanceBuffer share one vertex layout:
 * mesh() switches on the matrix attributes 4-7 without pointing them anywhere, and
 * InstanceBuffer::bind points them into the shared matrix buffer before each draw. All of it,
 * destructors included, needs the GL context to be current.
 */
#include "platform/render/gl/gpu_cache.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/log/log.h"
#include "platform/render/gl/shader_text.h"
#include "platform/render/mip_chain.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace engine::gl {

namespace {

void deleteMesh(GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(4, m.vbo);
  glDeleteBuffers(1, &m.ibo);
}

// An image fills `texture` and a render texture fills `target`, so both are let go.
void deleteTexture(GpuTexture& t) {
  if (t.texture) glDeleteTextures(1, &t.texture);
  t.target.release();
}

void deletePrograms(std::vector<Program>& variants) {
  for (auto& p : variants)
    if (p.id) glDeleteProgram(p.id);
}

}  // namespace

GpuCache::GpuCache(Log& log) : m_log(log) {
  // One white texel stands in for every unset or destroyed texture.
  glGenTextures(1, &m_white);
  glBindTexture(GL_TEXTURE_2D, m_white);
  // White reads as 1 in every channel, so a shader that multiplies by it keeps its other factors
  // unchanged.
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GpuCache::~GpuCache() {
  for (auto& [k, s] : m_shaders) deletePrograms(s.variants);
  for (auto& [k, m] : m_meshes) deleteMesh(m);
  for (auto& [k, t] : m_textures) deleteTexture(t);
  glDeleteTextures(1, &m_white);
}

// Pointers that mesh(), texture() or program() returned for a dropped entry dangle afterwards.
// Erasing yields the next entry, so the loops step forward themselves only past those they keep.
void GpuCache::collectGarbage() {
  for (auto it = m_meshes.begin(); it != m_meshes.end();) {
    if (it->second.source.expired()) {
      deleteMesh(it->second);
      it = m_meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = m_textures.begin(); it != m_textures.end();) {
    if (!it->second.source) {
      deleteTexture(it->second);
      it = m_textures.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = m_shaders.begin(); it != m_shaders.end();) {
    if (!it->second.source) {
      deletePrograms(it->second.variants);
      it = m_shaders.erase(it);
    } else {
      ++it;
    }
  }
}

// The pointer stays valid until its entry is dropped, because an unordered_map does not move its
// elements as it grows. A hit returns at once, so later changes to the mesh's arrays do not reach
// the GPU.
GpuMesh* GpuCache::mesh(const MeshPtr& mesh) {
  auto it = m_meshes.find(mesh.get());
  // An address can come back for a new mesh once the old one is gone.
  if (it != m_meshes.end() && it->second.source.lock() == mesh) return &it->second;
  if (it != m_meshes.end()) {
    deleteMesh(it->second);
    m_meshes.erase(it);
  }
  GpuMesh g;
  g.source = mesh;
  g.indexCount = static_cast<GLsizei>(mesh->indices.size());
  // An optional array counts only when it has one element per position: 100 positions with 99
  // colours are drawn as if there were no colours.
  g.hasColors = mesh->colors.size() == mesh->positions.size();
  g.hasUvs = mesh->uvs.size() == mesh->positions.size();
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(4, g.vbo);
  // The vertex array remembers the buffer that is bound when glVertexAttribPointer is called, so
  // each slot binds its own just before. Stride 0 means tightly packed floats.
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
  // A matrix takes four attribute locations of four floats each. Divisor 1 advances them once per
  // instance instead of once per vertex.
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(4 + i);
    glVertexAttribDivisor(4 + i, 1);
  }
  glGenBuffers(1, &g.ibo);
  // The index buffer binding is stored in the vertex array, so this must happen while that is
  // still bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  return &(m_meshes[mesh.get()] = g);
}

GpuTexture* GpuCache::texture(Texture& texture) {
  auto it = m_textures.find(&texture);
  if (it != m_textures.end() && it->second.source.get() != &texture) {
    deleteTexture(it->second);
    m_textures.erase(it);
    it = m_textures.end();
  }
  if (it == m_textures.end()) {
    GpuTexture g;
    g.source = &texture;
    it = m_textures.emplace(&texture, std::move(g)).first;
  }
  GpuTexture& g = it->second;
  // The target is checked on every lookup, so a new size or filter takes effect at the next use.
  // `texture` and `minFilter` stay 0, which is how the other methods tell render textures apart.
  if (auto* rt = dynamic_cast<RenderTexture*>(&texture)) {
    g.target.ensure(rt->width(), rt->height(), rt->depthBits(),
                    rt->filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR);
    return &g;
  }
  auto* img = static_cast<ImageTexture*>(&texture);
  // Filter and wrap are applied only together with an upload; changing them alone does nothing
  // until the version changes too.
  if (!g.texture || g.version != img->version()) {
    if (!g.texture) glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width(), img->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img->pixels().data());
    const bool linear = img->filter == TextureFilter::Linear;
    // A mipmapping filter needs the whole chain, otherwise the texture is incomplete and does not
    // sample properly.
    if (linear) uploadMipLevels(*img);
    // An upload sets the filter back to the full blend; bindForQuality lowers it again if needed.
    g.minFilter = linear ? GL_LINEAR_MIPMAP_LINEAR : 0;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = img->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = img->version();
  }
  return &g;
}

// Expects the texture to be bound already. Sizes halve rounding down but never below 1: a 5 x 2
// image gets levels of 2 x 1 and 1 x 1.
void GpuCache::uploadMipLevels(const ImageTexture& image) {
  int w = image.width(), h = image.height();
  const uint8_t* level = image.pixels().data();
  for (int i = 1; w > 1 || h > 1; ++i) {
    // The two buffers alternate because each level is made from the one before, which must stay
    // intact while it is read.
    std::vector<uint8_t>& next = m_mipScratch[i % 2];
    halveRgba8(level, w, h, next);
    w = std::max(w / 2, 1);
    h = std::max(h / 2, 1);
    glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
    level = next.data();
  }
}

GLuint GpuCache::bindForQuality(Texture& texture, int quality) {
  GpuTexture* g = this->texture(texture);
  const GLuint name = g->texture ? g->texture : g->target.color;
  glBindTexture(GL_TEXTURE_2D, name);
  // The filter is stored in the texture object, so it is remembered here and set only when the
  // quality asks for another. Nearest-filtered images and render textures have 0 and are left
  // alone.
  if (g->minFilter) {
    const GLint want = quality >= 2 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    if (g->minFilter != want) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, want);
      g->minFilter = want;
    }
  }
  return name;
}

// Does not bind for the caller, yet the lookup may upload an image and so change the active unit's
// binding.
GLuint GpuCache::textureName(Texture& texture) {
  GpuTexture* g = this->texture(texture);
  return g->texture ? g->texture : g->target.color;
}

Program GpuCache::buildProgram(const Shader& shader, const ShaderVariant& v, int quality, bool shadowed) {
  Program p;
  const auto [vs, fs] = variantSources(v, versionLine(), quality, shadowed);
  std::string log;
  p.id = linkProgram(vs, fs, log);
  if (!p.id) {
    p.failed = true;
    // Shadowing is not part of the key, so the two programs of one level and quality share a
    // single report. The list also outlives the shader's cache entry.
    const std::string key = fmt::format("{}@{}q{}", shader.name(), v.detailLevel, quality);
    if (std::find(m_reported.begin(), m_reported.end(), key) == m_reported.end()) {
      m_reported.push_back(key);
      m_log.error(fmt::format("render: shader \"{}\" level {} failed at quality {}: {}", shader.name(), v.detailLevel,
                              quality, log));
    }
    return p;
  }
  // A uniform the program does not use gets -1, which the glUniform calls silently ignore.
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
  // glUniform1i writes to the program in use, so this one is made current, and it stays current on
  // return.
  glUseProgram(p.id);
  if (GLint s = loc("uShadowMap"); s >= 0) glUniform1i(s, 0);
  GLint count = 0;
  glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
  // Unit 0 belongs to the shadow map, so material samplers count up from 1 in the order GL lists
  // them. The units are stored in the program and need setting only once.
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

Program* GpuCache::program(const Shader& shader, int variantIndex, int quality, bool shadowed) {
  auto it = m_shaders.find(&shader);
  if (it != m_shaders.end() && it->second.source.get() != &shader) {
    deletePrograms(it->second.variants);
    m_shaders.erase(it);
    it = m_shaders.end();
  }
  if (it == m_shaders.end()) {
    GpuShader g;
    g.source = const_cast<Shader*>(&shader);
    // Sized once for all variants and never resized, so pointers to its programs hold as long as
    // the entry does.
    g.variants.resize(shader.variants().size() * ProgramsPerVariant);
    it = m_shaders.emplace(&shader, std::move(g)).first;
  }
  quality = std::clamp(quality, 0, QualityLevels - 1);
  shadowed = shadowed && quality > 0;  // the lowest level's programs have no shadows anyway
  // Each variant has six slots, three shadowed and then three unshadowed: variant 1 at quality 2
  // without shadows is 1 * 6 + 3 + 2 = 11. Quality 0 always lands in the unshadowed half, so it is
  // not built twice.
  const int slot = variantIndex * ProgramsPerVariant + (shadowed ? 0 : QualityLevels) + quality;
  Program& p = it->second.variants[static_cast<size_t>(slot)];
  // `failed` keeps a broken variant from being compiled again on every request.
  if (!p.id && !p.failed)
    p = buildProgram(shader, shader.variants()[static_cast<size_t>(variantIndex)], quality, shadowed);
  return p.id ? &p : nullptr;
}

InstanceBuffer::InstanceBuffer() { glGenBuffers(1, &m_vbo); }

InstanceBuffer::~InstanceBuffer() { glDeleteBuffers(1, &m_vbo); }

// Replaces the whole content, so matrices from an earlier upload are no longer there for later
// draws.
void InstanceBuffer::upload(const std::vector<Mat4>& matrices) {
  glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
  const size_t bytes = matrices.size() * sizeof(Mat4);
  if (bytes > m_capacity) {
    // At least doubling keeps reallocations rare: with room for 100 matrices, a request for 101
    // makes room for 200.
    m_capacity = std::max(bytes, m_capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_capacity), nullptr, GL_STREAM_DRAW);
  } else {
    // Orphan the old storage so the driver need not wait for draws still reading it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_capacity), nullptr, GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), matrices.data());
}

// GL 3.3 has no base instance for draws, so the attribute pointers are moved instead. With 64-byte
// matrices, `first` = 10 puts the four columns at bytes 640, 656, 672 and 688.
void InstanceBuffer::bind(GpuMesh& mesh, size_t first) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                          reinterpret_cast<const void*>(first * sizeof(Mat4) + i * sizeof(Vec4)));
  // A slot without an array reads a constant that belongs to the context, not the vertex array, so
  // it is set again on every bind: white, and uv 0, 0.
  if (!mesh.hasColors) glVertexAttrib4f(2, 1, 1, 1, 1);
  if (!mesh.hasUvs) glVertexAttrib2f(3, 0, 0);
}

// The matrices from `first` to `first + count` must have been uploaded before. The statistics
// count every instance: 36 indices drawn 5 times add one draw call and 60 triangles.
void InstanceBuffer::draw(GpuMesh& mesh, size_t first, size_t count, RenderStats& stats) {
  bind(mesh, first);
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
  ++stats.drawCalls;
  stats.triangles += static_cast<size_t>(mesh.indexCount / 3) * count;
}

}  // namespace engine::gl
