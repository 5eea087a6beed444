// The lower-view tests' window: the game's application as the lobby's launch leaves it, its frame,
// board view and lower view opened at the test server's table over loopback, for a player or a
// watcher.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "../framework/control_module_fixture.h"
#include "callback_socket.h"
#include "chat_side.h"
#include "dib_surface.h"
#include "down_view.h"
#include "game_app.h"
#include "game_records.h"
#include "gdiplus.h"
#include "launch_record.h"
#include "launched_app.h"
#include "main_frame.h"
#include "png_file.h"
#include "resource_text.h"
#include "table.h"
#include "table_client.h"
#include "table_host.h"
#include "table_panes.h"
#include "test_env.h"
#include "up_view.h"
#include "win_olectl.h"

namespace gametest {

using tarvo::test::kResDll;

// The application as the lobby's launch leaves it: the install folder's look, the own names and
// the table's two players.
class LowerApp : public gametest::LaunchedApp {
 public:
  LowerApp() {
    for (int seat : {0, 2}) {
      auto* p = new CTWPlayer;
      p->m_pszName = p->m_pszNickName = seat == 0 ? "south" : "north";
      p->m_nSeat = seat;
      m_arrPlayers.Add(p);
    }
  }
  void AddWatcher() {
    auto* p = new CTWPlayer;
    p->m_pszName = p->m_pszNickName = m_pszUserName = "watcher";
    p->m_nSeat = 4;
    m_arrPlayers.Add(p);
  }
  ~LowerApp() override {
    WriteProfileString("MainFrame", nullptr, nullptr);
    DeletePlayers();
  }
};

class DownViewTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AfxSocketInit());
    setenv("TARVO_PATH", tarvo::test::InstallDir().c_str(), 1);
    resources_ = LoadLibraryA(kResDll.c_str());
    ASSERT_NE(resources_, nullptr);
    AfxSetResourceHandle(resources_);
    GetGameSocket().SetShowMessages(FALSE);
    // The countdown's pictures are read by GDI+, which the program starts before its window.
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&gdiplus_, &input, nullptr);
    tarvo::test::RegisterControl("VERaraDo.dll");
    tarvo::test::InstallSharedFile("VERaraDo.dll", tarvo::test::Release::kCurrent);
    g_LaunchRecord = TW_LAUNCH_REC{};
    std::strcpy(g_LaunchRecord.UserName, "south");
    std::strcpy(g_LaunchRecord.NickName, "南方");
    std::strcpy(g_LaunchRecord.RoomTag, "Room");
    std::strcpy(g_LaunchRecord.EnterKey, "key-9");
    g_LaunchRecord.RoomNumber = 12;

    server_ = std::make_unique<tarvo::testserver::Server>();
    host_ = std::make_unique<tarvo::testserver::TableHost>(*server_, 2, 1, 9,
                                                           tarvo::testserver::TableHost::Arrival::Joining);
  }
  // The window as the application opens it at the table, for the player at lobby seat 0 or, with
  // `watcher`, for one watching from lobby seat 4.
  void Open(bool watcher = false) {
    if (watcher) {
      app_.AddWatcher();
      g_LaunchRecord.Seat = 4;
      std::strcpy(g_LaunchRecord.UserName, "watcher");
      std::strcpy(g_LaunchRecord.NickName, "旁观者");
    }
    if (!enter_.empty()) {
      app_.m_pEnterBlock1 = enter_.data();
      app_.m_dwEnterLength1 = static_cast<DWORD>(enter_.size() * 4);
    }
    app_.m_pMainWnd = nullptr;
    ASSERT_TRUE(GetGameSocket().Connect("127.0.0.1", static_cast<UINT>(server_->Port()), FALSE));
    ASSERT_TRUE(app_.OpenGameWindow());
    conn_ = server_->WaitConnection(0);
    ASSERT_NE(conn_, nullptr);
    ASSERT_NE(Lower(), nullptr);
  }
  // A chat server for the table, named by the launch record as the lobby names one.
  void ServeChat() {
    chat_ = std::make_unique<tarvo::testserver::Server>();
    side_ = std::make_unique<tarvo::testserver::ChatSide>(*chat_);
    std::strcpy(g_LaunchRecord.ChatServerAddress, "127.0.0.1");
    g_LaunchRecord.ChatServerPort = chat_->Port();
  }
  void TearDown() override {
    if (CMainFrame* f = Frame()) f->DestroyWindow();
    GetGameSocket().Close();
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    g_LaunchRecord = TW_LAUNCH_REC{};
    chat_.reset();  // its thread calls into the side: it goes first
    side_.reset();
    Gdiplus::GdiplusShutdown(gdiplus_);
    AfxSetResourceHandle(AfxGetInstanceHandle());
    FreeLibrary(resources_);
  }

  CMainFrame* Frame() {
    return app_.m_pMainFrame && ::IsWindow(app_.m_pMainFrame->m_hWnd) ? app_.m_pMainFrame : nullptr;
  }
  CDownView* Lower() { return app_.m_pDownView; }
  CTablePanes& Panes() { return *BoardPanes(); }
  std::vector<std::string> ChatCalls() {
    std::vector<std::string> calls;
    for (const auto& c : tarvo::ole::ControlCalls(Lower()->Chat().GetSafeHwnd()))
      calls.push_back(std::to_string(c.id) + "(" + c.args + ")");
    return calls;
  }
  // A record of the server's, as the table sends it (its answer word 1: valid).
  template <class R> void Send(const R& record) {
    conn_->SendRecord(R::kId, tarvo::testserver::RecordBody(record), 1);
  }
  // Pumps until `done` (false after a minute of real time).
  static bool Until(const std::function<bool()>& done) { return gametest::Play(done); }
  static std::string Res(UINT id) {
    char text[256] = "";
    LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
    return text;
  }
  void Shoot(const char* path) { EXPECT_TRUE(ShootWindow(Frame()->m_hWnd, path)); }

  HMODULE resources_ = nullptr;
  ULONG_PTR gdiplus_ = 0;
  std::vector<DWORD> enter_;  // the enter data's words, when the test gives them
  LowerApp app_;
  std::unique_ptr<tarvo::testserver::Server> server_;
  std::unique_ptr<tarvo::testserver::TableHost> host_;
  std::shared_ptr<tarvo::testserver::Connection> conn_;
  std::unique_ptr<tarvo::testserver::Server> chat_;  // with ServeChat
  std::unique_ptr<tarvo::testserver::ChatSide> side_;
};

}  // namespace gametest
