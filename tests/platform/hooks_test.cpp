// Thread hooks on sent messages: each sees a message before the window procedure, newest first,
// passing it on (with or without its handle); an unhooked one sees nothing more; kinds and
// threads not offered are refused.
#include <gtest/gtest.h>

#include <vector>

#include "user_recorder.h"
#include "windows.h"

using namespace tarvo::test;

namespace {

struct Hooks : testing::Test {
  static inline std::vector<int> s_seen;  // which hook saw WM_USER + 5, in order
  static inline HHOOK s_first = nullptr, s_second = nullptr;
  HWND window = nullptr;

  void SetUp() override {
    s_seen.clear();
    window = CreateWindowExA(0, Recorder::Class(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    Recorder::Clear();
  }
  void TearDown() override {
    if (s_first) UnhookWindowsHookEx(s_first);
    if (s_second) UnhookWindowsHookEx(s_second);
    s_first = s_second = nullptr;
    DestroyWindow(window);
  }
  static LRESULT CALLBACK First(int code, WPARAM wParam, LPARAM lParam) {
    auto* cwp = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (cwp->message == WM_USER + 5 && cwp->wParam == 7 && cwp->lParam == 9 && !wParam && Recorder::Log().empty())
      s_seen.push_back(1);
    return CallNextHookEx(s_first, code, wParam, lParam);
  }
  static LRESULT CALLBACK Second(int code, WPARAM wParam, LPARAM lParam) {
    if (reinterpret_cast<CWPSTRUCT*>(lParam)->message == WM_USER + 5) s_seen.push_back(2);
    return CallNextHookEx(nullptr, code, wParam, lParam);  // the chain goes on without the handle
  }
};

TEST_F(Hooks, SentMessagesPassTheChainNewestFirstBeforeTheWindowProcedure) {
  s_first = SetWindowsHookExA(WH_CALLWNDPROC, First, nullptr, GetCurrentThreadId());
  s_second = SetWindowsHookExA(WH_CALLWNDPROC, Second, nullptr, GetCurrentThreadId());
  ASSERT_NE(s_first, nullptr);
  ASSERT_NE(s_second, nullptr);
  SendMessageA(window, WM_USER + 5, 7, 9);
  EXPECT_EQ(s_seen, (std::vector<int>{2, 1}));
  ASSERT_FALSE(Recorder::For(window).empty());  // the window procedure ran after them

  s_seen.clear();
  EXPECT_TRUE(UnhookWindowsHookEx(s_second));
  EXPECT_FALSE(UnhookWindowsHookEx(s_second));
  s_second = nullptr;
  Recorder::Clear();
  SendMessageA(window, WM_USER + 5, 7, 9);
  EXPECT_EQ(s_seen, (std::vector<int>{1}));
  // Posted messages are not sent ones.
  s_seen.clear();
  PostMessageA(window, WM_USER + 5, 7, 9);
  Pump();
  EXPECT_TRUE(s_seen.empty());
}

TEST_F(Hooks, OtherKindsAndOtherThreadsAreRefused) {
  EXPECT_EQ(SetWindowsHookExA(WH_CALLWNDPROC, First, nullptr, GetCurrentThreadId() + 1), nullptr);
  EXPECT_EQ(SetWindowsHookExA(2, First, nullptr, GetCurrentThreadId()), nullptr);
  EXPECT_EQ(SetWindowsHookExA(WH_CALLWNDPROC, nullptr, nullptr, GetCurrentThreadId()), nullptr);
}

}  // namespace
