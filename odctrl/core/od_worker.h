// CODWorker: the worker thread of a drawing part that has no window to time it (an animated image,
// a moving text): it steps on the one clock's beat and stops on request, joined, never killed.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "windows.h"

namespace tarvo::clock {
class Beat;
}

class CODWorker {
 public:
  /// One step; returns the milliseconds to wait before the next.
  using Step = std::function<DWORD()>;

  CODWorker() = default;
  ~CODWorker() { Stop(); }
  CODWorker(const CODWorker&) = delete;
  CODWorker& operator=(const CODWorker&) = delete;

  /// Starts the thread (stopping one still running): with stepFirst the first step comes at once,
  /// else after `firstDelay`. FALSE when no thread could be made.
  BOOL Start(Step step, bool stepFirst, DWORD firstDelay);
  /// Ends the waiting and joins the thread; a step under way is finished first.
  void Stop();
  bool IsRunning() const { return m_thread.joinable(); }

 private:
  void Loop(Step step, bool stepFirst, DWORD delay);

  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::mutex m_lock;
  tarvo::clock::Beat* m_pBeat = nullptr;
};
