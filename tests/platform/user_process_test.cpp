// Windows of two processes: handles valid in both, registered messages and WM_COPYDATA across.
#include <gtest/gtest.h>

#include <string>

#include "user_recorder.h"
#include "windows.h"

using namespace tarvo::test;

TEST(UserProcesses, CopyDataAndRegisteredMessagesReachAnotherProcesssWindow) {
  Watchdog watchdog;
  static std::vector<std::pair<ULONG_PTR, std::string>> received;
  Recorder::Answer() = [](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m != WM_COPYDATA) return std::nullopt;
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    received.push_back({cds->dwData, std::string(static_cast<const char*>(cds->lpData), cds->cbData)});
    return 1;
  };
  HWND mine = CreateWindowExA(0, Recorder::Class(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  std::string line = std::string("\"") + TARVO_BINARY_DIR + "/tests/tarvo_window_peer\" " +
                     std::to_string(reinterpret_cast<uintptr_t>(mine));
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));

  UINT ready = RegisterWindowMessageA("TarvoPeerReady");
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) && msg.message != ready) DispatchMessageA(&msg);
  ASSERT_EQ(msg.hwnd, mine);
  auto peer = reinterpret_cast<HWND>(msg.wParam);
  EXPECT_TRUE(IsWindow(peer));
  EXPECT_NE(peer, mine);

  // The peer answers inside the send by sending back to this window: both are handled.
  char text[] = "hello";
  COPYDATASTRUCT cds{0xEBEBEB00, 5, text};
  EXPECT_EQ(SendMessageA(peer, WM_COPYDATA, reinterpret_cast<WPARAM>(mine), reinterpret_cast<LPARAM>(&cds)), 5);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, 0xEBEBEB01u);
  EXPECT_EQ(received[0].second, "olleh");
  EXPECT_EQ(SendMessageA(peer, RegisterWindowMessageA("TarvoPeerPing"), 0, 21), 42);
  EXPECT_FALSE(PostMessageA(peer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)));  // only sent

  // Another process's top-level windows are enumerated after this one's, and their user data,
  // styles and process are read from there.
  std::vector<HWND> all;
  EnumWindows([](HWND w, LPARAM list) { reinterpret_cast<std::vector<HWND>*>(list)->push_back(w); return TRUE; },
              reinterpret_cast<LPARAM>(&all));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], mine);
  EXPECT_EQ(all[1], peer);
  EXPECT_EQ(GetWindowLongA(peer, GWL_USERDATA), 4242);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(peer, GWL_STYLE)) & WS_POPUP, static_cast<DWORD>(WS_POPUP));
  DWORD peerProcess = 0;
  EXPECT_NE(GetWindowThreadProcessId(peer, &peerProcess), 0u);
  EXPECT_EQ(peerProcess, pi.dwProcessId);

  EXPECT_TRUE(PostMessageA(peer, WM_CLOSE, 0, 0));
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 0u);
  EXPECT_FALSE(IsWindow(peer));
  EXPECT_EQ(SendMessageA(peer, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(GetWindowLongA(peer, GWL_USERDATA), 0);
  EXPECT_EQ(GetWindowThreadProcessId(peer, nullptr), 0u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  Recorder::Answer() = nullptr;
  DestroyWindow(mine);
}
