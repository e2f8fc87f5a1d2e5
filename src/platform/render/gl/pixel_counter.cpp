/*
 * Keeps one flat list of renderers shared by all the counted draws, where each pending query owns
 * the slice that add() filled after its begin(). resolve() reports every slice, then moves the
 * query objects back to the free list for begin() to reuse.
 */
#include "platform/render/gl/pixel_counter.h"

#include "platform/render/mesh_renderer.h"

namespace engine::gl {

PixelCounter::~PixelCounter() {
  for (const Pending& p : m_pending) m_free.push_back(p.query);
  if (!m_free.empty()) glDeleteQueries(static_cast<GLsizei>(m_free.size()), m_free.data());
}

void PixelCounter::begin(uint64_t frame) {
  GLuint query = 0;
  if (m_free.empty()) {
    glGenQueries(1, &query);
  } else {
    query = m_free.back();
    m_free.pop_back();
  }
  // The slice starts at the list's present length: after 5 renderers, this draw's begin at index
  // 5, and add() raises the count.
  m_pending.push_back({query, frame, m_renderers.size(), 0});
  glBeginQuery(GL_ANY_SAMPLES_PASSED, query);
}

void PixelCounter::add(MeshRenderer& renderer) {
  m_renderers.emplace_back(&renderer);
  ++m_pending.back().count;
}

void PixelCounter::end() { glEndQuery(GL_ANY_SAMPLES_PASSED); }

void PixelCounter::resolve() {
  if (m_pending.empty()) return;
  for (const Pending& p : m_pending) {
    GLuint ready = 0, any = 1;
    glGetQueryObjectuiv(p.query, GL_QUERY_RESULT_AVAILABLE, &ready);
    if (ready) glGetQueryObjectuiv(p.query, GL_QUERY_RESULT, &any);
    for (size_t i = p.first; i < p.first + p.count; ++i)
      if (MeshRenderer* r = m_renderers[i].get()) r->reportPixelCount(p.frame, any != 0);
    m_free.push_back(p.query);
  }
  m_pending.clear();
  m_renderers.clear();
}

}  // namespace engine::gl
