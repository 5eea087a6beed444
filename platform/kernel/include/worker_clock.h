// What worker threads and their tests use beyond the platform's calls: a steady beat on the one
// clock, and thread creation that fails on request.
#pragma once

#include "win_types.h"

namespace tarvo::clock {

// A worker thread's steady beat on the one clock, as a periodic waitable timer gives it. On the
// virtual clock a beat falls only when the clock is moved past it, so a test decides when a
// worker's work happens, and BeatsSettled tells it when that work has been done.
class Beat {
 public:
  // The first beat falls one period from now.
  explicit Beat(DWORD periodMs);
  ~Beat();
  Beat(const Beat&) = delete;
  Beat& operator=(const Beat&) = delete;

  // Waits for the next beat: at once when it is already due (beats missed while the worker was
  // busy come one by one). False once Stop was called, also during the wait.
  bool Wait();
  // Ends every Wait, now and later; any thread may call it.
  void Stop();

 private:
  friend bool BeatsSettled();
  DWORD period_;
  ULONGLONG next_;
  bool waiting_ = false;
  bool stopped_ = false;
};

// True when every beat's worker waits for a beat still to come, or was stopped: whatever the
// clock's last move made due has been done.
bool BeatsSettled();

}  // namespace tarvo::clock

namespace tarvo::threads {

// Tests: the next `count` CreateThread calls fail with ERROR_NOT_ENOUGH_MEMORY, as when the
// process has no room for another thread.
void FailNextThreads(int count);

}  // namespace tarvo::threads
