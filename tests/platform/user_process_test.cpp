// Windows of two processes: handles valid in both, registered messages and WM_COPYDATA across,
// and callers of a process that stops answering fail in bounded time.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "user_recorder.h"
#include "windows.h"
#include "test_env.h"

using namespace tarvo::test;

namespace {

// The peer process of tests/platform/fixtures/window_peer.cpp, announced to `mine`.
class Peer {
 public:
  explicit Peer(HWND mine) {
    std::string line = std::string("\"") + tarvo::test::BinaryDir() + "/tests/tarvo_window_peer\" " +
                       std::to_string(reinterpret_cast<uintptr_t>(mine));
    STARTUPINFOA si{};
    si.cb = sizeof si;
    started_ = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_);
    if (!started_) return;
    UINT ready = RegisterWindowMessageA("TarvoPeerReady");
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) && msg.message != ready) DispatchMessageA(&msg);
    if (msg.hwnd == mine) window_ = reinterpret_cast<HWND>(msg.wParam);
  }
  ~Peer() {
    if (!started_) return;
    // A peer that stopped answering must not outlive the test.
    if (WaitForSingleObject(pi_.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi_.hProcess, 9);
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
  }
  HWND window() const { return window_; }
  DWORD processId() const { return pi_.dwProcessId; }
  HANDLE process() const { return pi_.hProcess; }
  // Closes the peer's window and returns its exit code.
  DWORD Close() {
    if (!PostMessageA(window_, WM_CLOSE, 0, 0)) TerminateProcess(pi_.hProcess, 9);
    WaitForSingleObject(pi_.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi_.hProcess, &code);
    return code;
  }

 private:
  bool started_ = false;
  PROCESS_INFORMATION pi_{};
  HWND window_ = nullptr;
};

}  // namespace

TEST(UserProcesses, CopyDataAndRegisteredMessagesReachAnotherProcesssWindow) {
  Watchdog watchdog;
  static std::vector<std::pair<ULONG_PTR, std::string>> received;
  Recorder::Answer() = [](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m != WM_COPYDATA) return std::nullopt;
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    received.push_back({cds->dwData, std::string(static_cast<const char*>(cds->lpData), cds->cbData)});
    return 1;
  };
  HWND mine = MakeWindow();
  Peer peer(mine);
  ASSERT_NE(peer.window(), nullptr);
  EXPECT_TRUE(IsWindow(peer.window()));
  EXPECT_NE(peer.window(), mine);

  // The peer answers inside the send by sending back to this window: both are handled.
  char text[] = "hello";
  COPYDATASTRUCT cds{0xEBEBEB00, 5, text};
  EXPECT_EQ(SendMessageA(peer.window(), WM_COPYDATA, reinterpret_cast<WPARAM>(mine), reinterpret_cast<LPARAM>(&cds)), 5);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, 0xEBEBEB01u);
  EXPECT_EQ(received[0].second, "olleh");
  EXPECT_EQ(SendMessageA(peer.window(), RegisterWindowMessageA("TarvoPeerPing"), 0, 21), 42);
  EXPECT_FALSE(PostMessageA(peer.window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)));  // only sent

  // Another process's top-level windows are enumerated after this one's, and their user data,
  // styles and process are read from there.
  std::vector<HWND> all;
  EnumWindows([](HWND w, LPARAM list) { reinterpret_cast<std::vector<HWND>*>(list)->push_back(w); return TRUE; },
              reinterpret_cast<LPARAM>(&all));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], mine);
  EXPECT_EQ(all[1], peer.window());
  EXPECT_EQ(GetWindowLongA(peer.window(), GWL_USERDATA), 4242);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(peer.window(), GWL_STYLE)) & WS_POPUP, static_cast<DWORD>(WS_POPUP));
  DWORD peerProcess = 0;
  EXPECT_NE(GetWindowThreadProcessId(peer.window(), &peerProcess), 0u);
  EXPECT_EQ(peerProcess, peer.processId());

  EXPECT_EQ(peer.Close(), 0u);
  EXPECT_FALSE(IsWindow(peer.window()));
  EXPECT_EQ(SendMessageA(peer.window(), WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(GetWindowLongA(peer.window(), GWL_USERDATA), 0);
  EXPECT_EQ(GetWindowThreadProcessId(peer.window(), nullptr), 0u);
  Recorder::Answer() = nullptr;
  DestroyWindow(mine);
}

// A busy peer: a caller's time-out holds. A peer whose service meets failures that can clear
// (out of descriptors) goes on serving.
TEST(UserProcesses, CallersWaitInBoundsAndTheServiceOutlivesAcceptFailures) {
  Watchdog watchdog(60);
  HWND mine = MakeWindow();
  Peer peer(mine);
  ASSERT_NE(peer.window(), nullptr);
  const UINT ping = RegisterWindowMessageA("TarvoPeerPing");
  // Only once the peer is busy: a send that came first would be handled before the posted hold.
  ASSERT_TRUE(PostMessageA(peer.window(), RegisterWindowMessageA("TarvoPeerHold"), 2000,
                           reinterpret_cast<LPARAM>(mine)));
  const UINT holding = RegisterWindowMessageA("TarvoPeerHolding");
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0 && msg.message != holding) DispatchMessageA(&msg);
  DWORD_PTR result = 0;
  EXPECT_EQ(SendMessageTimeoutA(peer.window(), ping, 0, 21, SMTO_NORMAL, 100, &result), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));

  EXPECT_EQ(SendMessageA(peer.window(), RegisterWindowMessageA("TarvoPeerFailAccepts"), 3, EMFILE), 0);
  for (int i = 0; i < 3; ++i) {
    result = 0;
    EXPECT_EQ(SendMessageTimeoutA(peer.window(), ping, 0, 21 + i, SMTO_NORMAL, 10000, &result), 1) << i;
    EXPECT_EQ(result, 42u + 2 * i) << i;
  }
  EXPECT_EQ(peer.Close(), 0u);
  DestroyWindow(mine);
}

// Top-level windows of another process are found by title and by class (without case), and its
// process counts as idle once it has its window.
TEST(UserProcesses, FindWindowAndWaitForInputIdleSeeAnotherProcess) {
  Watchdog watchdog;
  HWND mine = MakeWindow();
  Peer peer(mine);
  ASSERT_NE(peer.window(), nullptr);
  EXPECT_EQ(FindWindowA(nullptr, "Peer"), peer.window());
  EXPECT_EQ(FindWindowA("PEER", nullptr), peer.window());
  EXPECT_EQ(FindWindowA("Peer", "Other"), nullptr);
  EXPECT_EQ(FindWindowA(nullptr, "peer"), nullptr);  // titles are compared exactly
  EXPECT_EQ(GetProcessId(peer.process()), peer.processId());
  EXPECT_EQ(WaitForInputIdle(peer.process(), 100), 0u);
  EXPECT_EQ(peer.Close(), 0u);
  EXPECT_EQ(FindWindowA(nullptr, "Peer"), nullptr);
  EXPECT_EQ(WaitForInputIdle(peer.process(), 100), WAIT_FAILED);
  EXPECT_EQ(WaitForInputIdle(nullptr, 100), WAIT_FAILED);
  EXPECT_EQ(GetProcessId(nullptr), 0u);
  DestroyWindow(mine);
}
