/*
 * Passes posted work to one thread through a mutex-guarded queue; in frame timing, advance
 * releases it and blocks until the queue is empty and the last piece has returned.
 */
#include "platform/ads/callback_worker.h"

namespace engine::ads {

CallbackWorker::CallbackWorker(bool waitForFrames) : m_waitForFrames(waitForFrames), m_thread([this] { run(); }) {}

CallbackWorker::~CallbackWorker() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

void CallbackWorker::post(std::function<void()> work) {
  {
    std::lock_guard lock(m_mutex);
    m_work.push_back(std::move(work));
  }
  if (!m_waitForFrames) m_wake.notify_one();
}

void CallbackWorker::advance() {
  if (!m_waitForFrames) return;
  std::unique_lock lock(m_mutex);
  if (m_work.empty()) return;
  m_released = true;
  m_wake.notify_one();
  m_idle.wait(lock, [this] { return (m_work.empty() && !m_busy) || m_stop; });
  m_released = false;
}

void CallbackWorker::run() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stop || (!m_work.empty() && (m_released || !m_waitForFrames)); });
    // Stop wins over queued work, so pieces not yet started are dropped.
    if (m_stop) return;
    std::function<void()> work = std::move(m_work.front());
    m_work.pop_front();
    m_busy = true;
    // Unlocked while the piece runs, because it may call post itself and would otherwise deadlock
    // on the mutex.
    lock.unlock();
    work();
    work = nullptr;  // what it captured goes here, off the lock
    lock.lock();
    m_busy = false;
    if (m_work.empty()) m_idle.notify_all();
  }
}

}  // namespace engine::ads
