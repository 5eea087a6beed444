/*
 * Runs a step function on its own thread, each step's return value setting the next wait, while
 * the lock-guarded beat pointer lets Stop cut a wait short.
 */
#include "od_worker.h"

#include <system_error>

#include "worker_clock.h"

BOOL CODWorker::Start(Step step, bool stepFirst, DWORD firstDelay) {
  // Assigning over a joinable std::thread would terminate the program.
  Stop();
  m_stop = false;
  try {
    m_thread = std::thread([this, step = std::move(step), stepFirst, firstDelay] { Loop(step, stepFirst, firstDelay); });
  } catch (const std::system_error&) {
    return FALSE;
  }
  return TRUE;
}

void CODWorker::Stop() {
  if (!m_thread.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stop = true;
    if (m_pBeat) m_pBeat->Stop();
  }
  // Joined with the lock released, since Loop takes it again on its way out.
  m_thread.join();
}

void CODWorker::Loop(Step step, bool stepFirst, DWORD delay) {
  if (stepFirst) delay = step();
  // One steady beat while the delay stays the same, so that steps keep their rhythm on the clock.
  std::unique_ptr<tarvo::clock::Beat> beat;
  DWORD period = 0;
  while (!m_stop) {
    if (!beat || period != delay) {
      std::lock_guard<std::mutex> guard(m_lock);
      // Rechecked under the lock: Stop either finds the new beat to stop or has its flag seen
      // here.
      if (m_stop) break;
      m_pBeat = nullptr;
      beat = std::make_unique<tarvo::clock::Beat>(period = std::max<DWORD>(delay, 1));
      m_pBeat = beat.get();
    }
    if (!beat->Wait()) break;
    delay = step();
  }
  // Clears the pointer before the local beat is destroyed, so Stop can't reach a dead one.
  std::lock_guard<std::mutex> guard(m_lock);
  m_pBeat = nullptr;
}
