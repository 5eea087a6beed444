// The recorder, expected-sequence comparison and watchdog of the window-message tests.
#include "user_recorder.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <thread>

#include "user_events.h"

namespace tarvo::test {

// Collects each message that reaches RecordingProc in one process-wide log, which tests filter and
// compare with a table of expected entries. Windows of the recording class feed it, whether a
// message is sent directly or dispatched by Pump, and the answer hook may replace the default
// handling once the entry is logged. ExpectSequence walks log and table together and turns a
// mismatch into a test failure. Log and hook outlive a test, so each test resets what it relies
// on. The watchdog stands apart: its own thread aborts the process unless the destructor dismisses
// it in time.
std::vector<Seen>& Recorder::Log() {
  static std::vector<Seen> log;
  return log;
}

// Empty until a test assigns it, and assigning nullptr empties it again; RecordingProc tests for
// that before calling.
Recorder::Hook& Recorder::Answer() {
  static Hook hook;
  return hook;
}

// Logging comes first, so a message stands ahead of whatever its handling sends in turn. The
// hook's optional is tested, not its value: an answer of 0 still replaces DefWindowProcA, and only
// nullopt lets it run.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Recorder::Log().push_back({hwnd, message, wParam, lParam});
  if (auto& hook = Recorder::Answer()) {
    if (auto answer = hook(hwnd, message, wParam, lParam)) return *answer;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

const char* Recorder::Class(const char* name, UINT style) {
  WNDCLASSA wc{};
  // A class already registered under the name is left alone, so the style of the first call stays
  // in force.
  if (!GetClassInfoA(nullptr, name, &wc)) {
    wc.style = style;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = name;
    // Sixteen bytes hold four LONGs, at offsets 0, 4, 8 and 12; a LONG at 14 would end at byte 18.
    wc.cbWndExtra = 16;
    RegisterClassA(&wc);
  }
  return name;
}

HWND MakeWindow(HWND parent) {
  DWORD style = parent ? WS_CHILD : WS_POPUP;
  return CreateWindowExA(0, Recorder::Class(), "", style, 0, 0, 50, 50, parent, nullptr, nullptr, nullptr);
}

std::vector<Seen> Recorder::Without(std::initializer_list<UINT> messages) {
  std::vector<Seen> out;
  for (const Seen& s : Log())
    if (std::find(messages.begin(), messages.end(), s.message) == messages.end()) out.push_back(s);
  return out;
}

std::vector<Seen> Recorder::For(HWND hwnd) {
  std::vector<Seen> out;
  for (const Seen& s : Log())
    if (s.hwnd == hwnd) out.push_back(s);
  return out;
}

std::string MessageName(UINT m) {
  static const std::pair<UINT, const char*> kNames[] = {
      {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"}, {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"}, {WM_ENABLE, "WM_ENABLE"}, {WM_SETTEXT, "WM_SETTEXT"},
      {WM_GETTEXT, "WM_GETTEXT"}, {WM_PAINT, "WM_PAINT"}, {WM_CLOSE, "WM_CLOSE"},
      {WM_QUIT, "WM_QUIT"}, {WM_ERASEBKGND, "WM_ERASEBKGND"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {WM_CANCELMODE, "WM_CANCELMODE"},
      {WM_SETCURSOR, "WM_SETCURSOR"}, {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
      {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"}, {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"}, {WM_COPYDATA, "WM_COPYDATA"},
      {WM_STYLECHANGING, "WM_STYLECHANGING"}, {WM_STYLECHANGED, "WM_STYLECHANGED"},
      {WM_NCCREATE, "WM_NCCREATE"}, {WM_NCDESTROY, "WM_NCDESTROY"},
      {WM_NCCALCSIZE, "WM_NCCALCSIZE"}, {WM_NCHITTEST, "WM_NCHITTEST"},
      {WM_NCPAINT, "WM_NCPAINT"}, {WM_NCACTIVATE, "WM_NCACTIVATE"},
      {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"}, {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
      {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"}, {WM_NCLBUTTONDBLCLK, "WM_NCLBUTTONDBLCLK"},
      {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_KEYUP, "WM_KEYUP"}, {WM_CHAR, "WM_CHAR"},
      {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"}, {WM_SYSKEYUP, "WM_SYSKEYUP"}, {WM_SYSCHAR, "WM_SYSCHAR"},
      {WM_COMMAND, "WM_COMMAND"}, {WM_SYSCOMMAND, "WM_SYSCOMMAND"}, {WM_TIMER, "WM_TIMER"},
      {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"}, {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
      {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"}, {WM_RBUTTONUP, "WM_RBUTTONUP"},
      {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"}, {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
      {WM_SIZING, "WM_SIZING"}, {WM_MOVING, "WM_MOVING"},
      {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"}, {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"},
      {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"},
  };
  for (auto& [id, name] : kNames)
    if (id == m) return name;
  // Messages outside the table print as at least four hex digits, so WM_USER gives 0x0400.
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04X", m);
  return buf;
}

namespace {

bool Matches(const Seen& s, const Expect& e) {
  if (s.message != e.message) return false;
  if ((e.compare & kWParam) && s.wParam != e.wParam) return false;
  if ((e.compare & kLParam) && s.lParam != e.lParam) return false;
  if ((e.compare & kHwnd) && s.hwnd != e.hwnd) return false;
  return true;
}

std::string Describe(const Seen& s) {
  std::ostringstream out;
  // std::hex stays in force on the stream, so l comes out in hex too.
  out << MessageName(s.message) << " hwnd=" << s.hwnd << " w=0x" << std::hex << s.wParam
      << " l=0x" << s.lParam;
  return out.str();
}

std::string Describe(const Expect& e) {
  std::ostringstream out;
  out << MessageName(e.message);
  if (e.compare & kHwnd) out << " hwnd=" << e.hwnd;
  if (e.compare & kWParam) out << " w=0x" << std::hex << e.wParam;
  if (e.compare & kLParam) out << " l=0x" << std::hex << e.lParam;
  if (e.compare & kOptional) out << " (optional)";
  return out.str();
}

}  // namespace

// Makes one pass, with g at the next unread log entry. An optional entry that does not match is
// skipped without using up a log entry. With A, optional B, C wanted and A, C received, A takes 0,
// B is skipped, C takes 1, and g ends at 2, the log's size.
void ExpectSequence(const std::vector<Seen>& got, const std::vector<Expect>& want,
                    const std::string& scenario) {
  size_t g = 0;
  bool ok = true;
  for (const Expect& e : want) {
    if (g < got.size() && Matches(got[g], e)) {
      ++g;
    } else if (!(e.compare & kOptional)) {
      ok = false;
      break;
    }
  }
  // Messages left over after the table's last entry are a mismatch too, hence the check on g.
  if (ok && g == got.size()) return;
  std::ostringstream report;
  report << scenario << ": the sequence differs\n";
  // The report pairs entries by plain index, so a skipped optional entry shifts the later pairs by
  // one.
  size_t n = std::max(got.size(), want.size());
  for (size_t i = 0; i < n; ++i) {
    report << "  " << i << ": expected " << (i < want.size() ? Describe(want[i]) : "(nothing)")
           << "\n     came     " << (i < got.size() ? Describe(got[i]) : "(nothing)") << "\n";
  }
  ADD_FAILURE() << report.str();
}

int Pump() {
  MSG msg;
  int n = 0;
  // The loop also takes messages posted while it runs, such as the WM_CHAR that TranslateMessage
  // posts for a key press.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    ++n;
  }
  return n;
}

void Keys(std::initializer_list<int> keys) {
  for (int k : keys) {
    tarvo::user::InjectKey(k, true);
    tarvo::user::InjectKey(k, false);
  }
}

struct Watchdog::State {
  std::mutex lock;
  std::condition_variable done;
  bool dismissed = false;
  std::thread thread;
};

Watchdog::Watchdog(int seconds) : state_(new State) {
  state_->thread = std::thread([s = state_, seconds] {
    std::unique_lock<std::mutex> lock(s->lock);
    // The predicate guards against spurious wake-ups and against a dismissal that came before the
    // wait began; false means the time ran out undismissed.
    if (!s->done.wait_for(lock, std::chrono::seconds(seconds), [s] { return s->dismissed; })) {
      std::fprintf(stderr, "watchdog: the awaited event never came\n");
      std::abort();
    }
  });
}

Watchdog::~Watchdog() {
  {
    // Setting the flag under the lock keeps the notification from falling between the thread's
    // check and its sleep.
    std::lock_guard<std::mutex> g(state_->lock);
    state_->dismissed = true;
  }
  state_->done.notify_all();
  // The thread uses the mutex and condition variable until it ends, so the join must come before
  // the delete.
  state_->thread.join();
  delete state_;
}

}  // namespace tarvo::test
