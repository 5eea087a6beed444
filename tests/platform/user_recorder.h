// Window-message tests' tools: a recorder of what window procedures receive, expected-sequence
// tables with a position-by-position report, pumping, key presses, and a watchdog for waits on
// other threads.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "windows.h"

namespace tarvo::test {

// One message as a window procedure received it.
struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Which fields of an expected entry are compared besides the message; kOptional entries may be
// missing from what came.
enum Compare : unsigned { kMsg = 0, kWParam = 1, kLParam = 2, kHwnd = 4, kOptional = 8 };

struct Expect {
  UINT message;
  unsigned compare = kMsg;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  HWND hwnd = nullptr;
};

// The log every recording procedure writes to, and an optional answer hook a test sets: when it
// returns a value, the procedure returns that instead of calling DefWindowProcA.
class Recorder {
 public:
  static std::vector<Seen>& Log();
  static void Clear() { Log().clear(); }
  using Hook = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
  static Hook& Answer();
  // Registers (once) the recording class under the name with the class style; returns the name.
  static const char* Class(const char* name = "Recorded", UINT style = 0);
  // The log without the messages listed (noise a scenario does not care about).
  static std::vector<Seen> Without(std::initializer_list<UINT> messages);
  // Only what one window received.
  static std::vector<Seen> For(HWND hwnd);
};

// The recording procedure (logs, consults the hook, else DefWindowProcA).
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A hidden 50 x 50 window of the recording class: a popup, or a child of `parent`.
HWND MakeWindow(HWND parent = nullptr);

// Compares what came with the table; on a mismatch prints both, position by position.
void ExpectSequence(const std::vector<Seen>& got, const std::vector<Expect>& want,
                    const std::string& scenario);

// Takes and dispatches every message waiting now (no waiting); returns how many.
int Pump();

// Presses and releases each key in turn through injected input (nothing is pumped).
void Keys(std::initializer_list<int> keys);

// Fails the test process if it is not dismissed (destroyed) within `seconds` of real time: guards
// waits on other threads, which never depend on time themselves.
class Watchdog {
 public:
  explicit Watchdog(int seconds = 30);
  ~Watchdog();

 private:
  struct State;
  State* state_;
};

// Name of a message for reports.
std::string MessageName(UINT message);

}  // namespace tarvo::test
