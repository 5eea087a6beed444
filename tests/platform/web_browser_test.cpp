// The web-browser control of the platform's browser module: it keeps the address it was sent,
// hands it to the user's browser only with a person at a display, and raises its closing event.
#include <gtest/gtest.h>

#include <string>

#include "user_events.h"
#include "user_recorder.h"
#include "win_webbrowser.h"
#include "windows.h"
#include "test_env.h"

using namespace tarvo::test;

namespace {

// These tests send messages to a browser control sitting in a recording parent window and check
// three outlets: the control's window text, the launches recorded for the process, and the
// WM_NOTIFY the parent hears. SetUp loads the module before creating the control, then starts
// recording launches. Person flag, launch recording and answer hook are shared beyond one test, so
// TearDown puts them back before the next one.
struct WebBrowser : testing::Test {
  HWND parent = nullptr;
  HWND browser = nullptr;
  void SetUp() override {
    ASSERT_NE(LoadLibraryA((tarvo::test::InstallDir() + "/" WEBBROWSER_MODULEA).c_str()), nullptr);
    Recorder::Clear();
    parent = CreateWindowExA(0, Recorder::Class(), "tip", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
                             nullptr, nullptr);
    // For a child window the menu argument carries its control id, so the 101 given here is what
    // the parent later sees as wParam of WM_NOTIFY.
    browser = CreateWindowExA(0, WC_WEBBROWSERA, "", WS_CHILD | WS_VISIBLE, 8, 24, 284, 168, parent,
                              reinterpret_cast<HMENU>(101), nullptr, nullptr);
    ASSERT_NE(browser, nullptr);
    tarvo::process::StartRecording(false);
  }
  void TearDown() override {
    tarvo::process::StopRecording();
    tarvo::user::SetPersonPresent(false);
    // The hook may hold references to locals of a test body that has already returned, so it is
    // dropped before DestroyWindow can send the parent more messages.
    Recorder::Answer() = nullptr;
    DestroyWindow(parent);
  }
  std::string Address() {
    char text[256] = {};
    GetWindowTextA(browser, text, sizeof text);
    return text;
  }
  void Navigate(const char* address) {
    EXPECT_EQ(SendMessageA(browser, WBM_NAVIGATE, 0, reinterpret_cast<LPARAM>(address)), TRUE);
  }
};

TEST_F(WebBrowser, KeepsTheAddressAndOpensItOutsideOnlyWithAPersonAtADisplay) {
  struct Case {
    bool person;
    const char* address;
    bool opened;
  } cases[] = {
      {false, "http://tips.example/today?id=3", false},
      {true, "http://tips.example/today?id=4", true},
      {true, "about:blank", false},
      {true, "", false},
  };
  for (const Case& c : cases) {
    // Each case counts its own launches: the third expects 0 right after the second expected 1, so
    // recording starts afresh every time round.
    tarvo::process::StopRecording();
    tarvo::process::StartRecording(false);
    tarvo::user::SetPersonPresent(c.person);
    Navigate(c.address);
    EXPECT_EQ(Address(), c.address);
    auto launches = tarvo::process::RecordedLaunches();
    ASSERT_EQ(launches.size(), c.opened ? 1u : 0u) << c.address;
    if (c.opened) {
      EXPECT_EQ(launches[0].program, c.address);
      EXPECT_EQ(launches[0].verb, "open");
    }
  }
}

TEST_F(WebBrowser, TheClosingEventReachesTheParentWhichMayCancelIt) {
  int heard = 0;
  bool cancel = false;
  // An empty optional leaves a message unanswered here. For the closing event the decision travels
  // back in the structure's cancel field, not in the returned 0.
  Recorder::Answer() = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (message != WM_NOTIFY) return std::nullopt;
    auto* nm = reinterpret_cast<NMWBWINDOWCLOSING*>(lParam);
    EXPECT_EQ(wParam, 101u);
    EXPECT_EQ(nm->hdr.hwndFrom, browser);
    EXPECT_EQ(nm->hdr.code, WBN_WINDOWCLOSING);
    EXPECT_EQ(nm->dispid, DISPID_WINDOWCLOSING);
    EXPECT_FALSE(nm->isChildWindow);
    ++heard;
    nm->cancel = cancel;
    return 0;
  };
  EXPECT_EQ(SendMessageA(browser, WBM_RAISECLOSING, 0, 0), FALSE);
  // The hook captured cancel by reference, so flipping it changes the next answer without
  // installing a new hook.
  cancel = true;
  EXPECT_EQ(SendMessageA(browser, WBM_RAISECLOSING, 0, 0), TRUE);
  EXPECT_EQ(heard, 2);
}

}  // namespace
