// The socket's own message boxes as a test sees them: each recorded with its style and the
// clock, answered from a script, and work run inside a wait's pump.
#pragma once

#include <functional>
#include <vector>

#include "afx.h"

namespace tarvo::test {

struct Box {
  UINT id;
  UINT style;
  DWORD tick;
};
inline std::vector<Box> g_boxes;
inline std::vector<int> g_answers;     // answers to give, in order (IDOK once they run out)
inline std::function<void()> g_onBox;  // runs before a box answers

// The next answer of the script.
inline int NextAnswer() {
  if (g_answers.empty()) return IDOK;
  int a = g_answers.front();
  g_answers.erase(g_answers.begin());
  return a;
}

// A resource hook of the message socket that records each box and answers from the script.
inline int ScriptedResourceHook(UINT id, UINT style, int) {
  g_boxes.push_back({id, style, GetTickCount()});
  if (g_onBox) g_onBox();
  return NextAnswer();
}

// The string ids of the boxes shown, in order.
inline std::vector<UINT> BoxIds() {
  std::vector<UINT> ids;
  for (const Box& b : g_boxes) ids.push_back(b.id);
  return ids;
}

inline void ResetBoxes() {
  g_boxes.clear();
  g_answers.clear();
  g_onBox = nullptr;
}

// Runs `work` when the thread next dispatches its messages (inside a wait's pump).
inline void RunInPump(std::function<void()> work) {
  static std::vector<std::function<void()>> pending;
  static HWND window = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m != WM_USER) return DefWindowProcA(w, m, wp, lp);
      auto run = std::move(pending.front());
      pending.erase(pending.begin());
      run();
      return 0;
    };
    wc.lpszClassName = "SocketTestWork";
    RegisterClassA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  }();
  pending.push_back(std::move(work));
  PostMessageA(window, WM_USER, 0, 0);
}

}  // namespace tarvo::test
