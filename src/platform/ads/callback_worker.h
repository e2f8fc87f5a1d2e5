#pragma once
// The thread on which a simulated network calls back, as a real one calls back on a
// thread of its own. Work runs in the order it was posted.
//
// Frame timing: posted work waits for the next advance(), which lets it run and returns
// once it has, so the callbacks of a run fall on the same frames every time. Free
// timing: work runs as soon as it is posted, alongside the main thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine::ads {

class CallbackWorker {
 public:
  explicit CallbackWorker(bool waitForFrames);
  ~CallbackWorker();
  CallbackWorker(const CallbackWorker&) = delete;
  CallbackWorker& operator=(const CallbackWorker&) = delete;

  // Any thread.
  void post(std::function<void()> work);
  // Main thread, once per frame. Frame timing: runs everything posted so far (and what
  // that posts in turn) and returns when it is done. Free timing: returns at once.
  void advance();
  // True on the worker's own thread.
  bool onWorkerThread() const noexcept { return std::this_thread::get_id() == m_thread.get_id(); }

 private:
  void run();

  const bool m_waitForFrames;
  std::mutex m_mutex;
  std::condition_variable m_wake;  // work may run, or stop
  std::condition_variable m_idle;  // the released work is done
  std::deque<std::function<void()>> m_work;
  bool m_released = false;  // frame timing: advance() let the work run
  bool m_busy = false;      // a piece of work is running
  bool m_stop = false;
  std::thread m_thread;     // last: starts once everything above exists
};

}  // namespace engine::ads
