// The board view as the program makes it (a document template's document, frame and view) on the
// program's game socket, connected to a test game server over loopback; the application as the
// lobby's launch leaves it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "afx.h"
#include "afx_res.h"
#include "callback_socket.h"
#include "dib_surface.h"
#include "game_app.h"
#include "history_file.h"
#include "jump_doc.h"
#include "launch_record.h"
#include "media_record.h"
#include "png_file.h"
#include "registry_values.h"
#include "resource_ids.h"
#include "server.h"
#include "table_client.h"
#include "test_env.h"
#include "up_view.h"
#include "win_olectl.h"

namespace gametest {

// The application as the lobby's launch leaves it: its player table and the own seat.
class TableApp : public CGameApp {
 public:
  ~TableApp() override { DeletePlayers(); }
  void Seat(const std::vector<SeatPlayer>& players, int ownLobbySeat) {
    for (const SeatPlayer& p : players) {
      names_.push_back(p.name);
      auto* player = new CTWPlayer;
      player->m_nSeat = p.lobbySeat;
      m_arrPlayers.Add(player);
      if (p.lobbySeat == ownLobbySeat) own_ = player;
    }
    for (int i = 0; CTWPlayer* p = m_arrPlayers.GetAt(i); ++i)
      p->m_pszName = p->m_pszNickName = names_[i].c_str();
    m_pszUserName = own_ ? own_->m_pszName : "";
    m_strPath = (tarvo::test::InstallDir() + "/").c_str();
    g_LaunchRecord.Seat = static_cast<DWORD>(ownLobbySeat);
  }

 private:
  std::vector<std::string> names_;
  CTWPlayer* own_ = nullptr;
};

inline void WriteSetting(const char* name, DWORD value) {
  WriteTWRegistryValue("Game\\Tarvo\\Settings", name, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof value);
}

class ViewOnServer : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AfxSocketInit());
    resources_ = LoadLibraryA(tarvo::test::kResDll.c_str());
    ASSERT_NE(resources_, nullptr);
    AfxSetResourceHandle(resources_);
    // The seat panels' avatar control, as the platform's install registers it.
    ASSERT_EQ(tarvo::ole::RegisterServerModule((tarvo::test::InstallDir() + "/Avatar.ocx").c_str()), S_OK);
    historyDir_ = tarvo::test::MakeTempDir("upview");
    SetSaveFolders(historyDir_);
    // The history is kept without asking.
    WriteSetting("AutoSave", 1);
    GetGameSocket().SetMessageHooks(nullptr, AnswerNo);
    tarvo::user::ResetMessageBoxes();
    tarvo::media::ClearPlayed();
  }
  void TearDown() override {
    if (frame_ && ::IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
    GetGameSocket().Close();
    g_LaunchRecord = TW_LAUNCH_REC{};
    SetSaveFolders("");
    AfxSetResourceHandle(AfxGetInstanceHandle());
    FreeLibrary(resources_);
  }

  // The document, its frame (of the given class) and the view by the template, as the application
  // opens them, on the game socket connected to the server; the frame at 1024 x 768.
  CUpView* Open(tarvo::testserver::Server& server, CRuntimeClass* frameClass) {
    if (!GetGameSocket().Connect("127.0.0.1", static_cast<UINT>(server.Port()), FALSE)) return nullptr;
    templ_ = std::make_unique<CSingleDocTemplate>(IDD_GAME_FORM, RUNTIME_CLASS(CJumpDoc), frameClass,
                                                  RUNTIME_CLASS(CUpView));
    CDocument* doc = templ_->OpenDocumentFile(nullptr);
    if (!doc) return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    view_ = static_cast<CUpView*>(doc->GetNextView(pos));
    frame_ = view_ ? view_->GetParentFrame() : nullptr;
    if (frame_) frame_->SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER);
    return view_;
  }
  CGameTable& Game() { return view_->Session()->Table(); }

  // A person's click at a board point, where the own seat sees it on the screen.
  void ClickPoint(BoardPoint p) { Click(view_, view_->PointCentre(p)); }
  // A click at a client point of a window, handled before this returns.
  static void Click(CWnd* window, POINT at) {
    window->ClientToScreen(&at);
    tarvo::user::InjectClick(at.x, at.y);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  void ClickButton(int id) {
    CWnd* button = view_->GetDlgItem(id);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsWindowVisible()) << id;
    CRect r;
    button->GetClientRect(&r);
    Click(button, r.CenterPoint());
  }

  // The frame as it stands on the screen, as a PNG for a person to look at.
  void Shoot(const char* path) { EXPECT_TRUE(ShootWindow(frame_->m_hWnd, path)); }

  HMODULE resources_ = nullptr;
  std::string historyDir_;
  std::unique_ptr<CSingleDocTemplate> templ_;
  CFrameWnd* frame_ = nullptr;
  CUpView* view_ = nullptr;
};

}  // namespace gametest
