// The main frame's tests' window: the game's application as the lobby's launch leaves it, its
// frame and board view opened as the application opens them, at the test server's table over
// loopback, with a folder of its own for screenshots.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../framework/control_module_fixture.h"
#include "../framework/grid_pictures.h"
#include "callback_socket.h"
#include "game_table_support.h"
#include "jump_doc.h"
#include "launch_record.h"
#include "launched_app.h"
#include "main_frame.h"
#include "picture_loader.h"
#include "table_client.h"
#include "table_host.h"
#include "test_env.h"
#include "up_view.h"
#include "wire_ids.h"

namespace gametest {

using tarvo::test::kResDll;
using tarvo::testserver::Connection;
using tarvo::testserver::Server;
using tarvo::testserver::TableHost;

// The application as the lobby's launch leaves it: the install folder (its look), the own names
// and the table's players.
class FrameApp : public gametest::LaunchedApp {
 public:
  FrameApp() {
    WriteProfileString("MainFrame", nullptr, nullptr);
  }
  ~FrameApp() override {
    WriteProfileString("MainFrame", nullptr, nullptr);
    DeletePlayers();
  }
  void ClearPlayers() { DeletePlayers(); }
  void Seat(int lobbySeat, const char* name) {
    auto* p = new CTWPlayer;
    p->m_pszName = name;
    p->m_pszNickName = name;
    p->m_nSeat = lobbySeat;
    m_arrPlayers.Add(p);
  }
};

class FrameFixture : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AfxSocketInit());
    resources_ = LoadLibraryA(kResDll.c_str());
    ASSERT_NE(resources_, nullptr);
    AfxSetResourceHandle(resources_);
    GetGameSocket().SetShowMessages(FALSE);
    shots_ = tarvo::test::MakeTempDir("shots");
    // The install folder as the platform's set-up records it: the automatic layout goes there.
    game_ = tarvo::test::MakeTempDir("game");
    SetSaveFolders(game_);
  }
  void TearDown() override {
    CloseTable();
    SetSaveFolders("");
    g_LaunchRecord = TW_LAUNCH_REC{};
    AfxSetResourceHandle(AfxGetInstanceHandle());
    FreeLibrary(resources_);
  }

  // Two seats, the second a computer's; the program's player sits at lobby seat 0 (south).
  void Open() {
    host_.reset();
    server_ = std::make_unique<Server>();
    host_ = std::make_unique<TableHost>(*server_, 2, 1, 9, TableHost::Arrival::Joining);
    app_.m_pMainWnd = nullptr;
    app_.m_pUpView = nullptr;
    app_.Seat(0, "south");
    app_.Seat(2, "north");
    ASSERT_TRUE(GetGameSocket().Connect("127.0.0.1", static_cast<UINT>(server_->Port()), FALSE));
    ASSERT_TRUE(app_.OpenGameWindow());
    ASSERT_NE(Frame(), nullptr);
    ASSERT_NE(View(), nullptr);
    ASSERT_NE(View()->Session(), nullptr);
    conn_ = server_->WaitConnection(0);
    ASSERT_NE(conn_, nullptr);
    if (g_pJumpDoc) g_pJumpDoc->m_strScrnShotPath = gridtest::Win(shots_).c_str();
  }
  // Open() from the install folder, where the program finds the recorder library, with the chat
  // control installed.
  void OpenInInstallFolder() {
    tarvo::test::RegisterControl("VERaraDo.dll");
    tarvo::test::InstallSharedFile("VERaraDo.dll", tarvo::test::Release::kCurrent);
    SetImageLibraryFolder(tarvo::test::InstallDir().c_str());
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(gridtest::Win(tarvo::test::InstallDir()).c_str()));
    Open();
    SetCurrentDirectoryA(previous);
  }
  // The window and the connection gone, and the quit their end posted taken, as the program's
  // loop would: the next table starts afresh.
  void CloseTable() {
    if (Frame()) Frame()->DestroyWindow();
    GetGameSocket().Close();
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  CMainFrame* Frame() {
    return app_.m_pMainFrame && ::IsWindow(app_.m_pMainFrame->m_hWnd) ? app_.m_pMainFrame : nullptr;
  }
  CUpView* View() { return static_cast<CUpView*>(app_.m_pUpView); }
  CGameTable& Table() { return View()->Session()->Table(); }

  // The start button's layout and the computer's: the game is in play.
  void StartGame() {
    Table().OnNewGame();
    EXPECT_EQ(tarvo::test::ReadFile(game_ + "/autosaveBZ.kxs").size(), 1264u) << "the layout kept";
    ASSERT_TRUE(gametest::Play([&] { return Table().InPlay(); }));
  }
  // Own moves against the computer until `moves` are made and it is the own turn.
  void PlayTo(int moves) {
    std::mt19937 random(3);
    CGameLink& link = View()->Session()->Link();
    ASSERT_TRUE(gametest::Play(
        [&] {
          return Table().Record().GetMoveCount() >= moves && Table().Turns().IsOwnTurn() &&
                 link.GetWaitDepth() == 0 && !Table().InputLocked();
        },
        [&] {
          if (Table().Record().GetMoveCount() < moves) gametest::MoveIfOwnTurn(Table(), link, random);
        }));
  }
  // What the client sent since `from`, by id.
  std::vector<uint32_t> SentIds(size_t from = 0) {
    std::vector<uint32_t> ids;
    const auto records = conn_->Records();
    for (size_t i = from; i < records.size(); ++i)
      if (records[i].id != MSG_KEEP_ALIVE) ids.push_back(records[i].id);
    return ids;
  }
  size_t SentCount() { return conn_->Records().size(); }

  HMODULE resources_ = nullptr;
  FrameApp app_;
  std::unique_ptr<Server> server_;
  std::unique_ptr<TableHost> host_;
  std::shared_ptr<Connection> conn_;
  std::string shots_;
  std::string game_;  // the install folder of the registry
};

}  // namespace gametest
