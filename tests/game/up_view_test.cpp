// The board view in a frame and document made by a document template, as the program makes them,
// against the test game server over loopback on the program's game socket.
#include <gtest/gtest.h>

#include <memory>

#include "afx.h"
#include "afx_res.h"
#include "callback_socket.h"
#include "game_app.h"
#include "jump_doc.h"
#include "launch_record.h"
#include "resource_ids.h"
#include "table_host.h"
#include "test_env.h"
#include "up_view.h"

using tarvo::testserver::Server;
using tarvo::testserver::TableHost;

namespace {

const std::string kResDll = tarvo::test::InstallDir() + "/Tarvo_Res.dll";

// The application as the lobby's launch leaves it: its player table and the own seat.
class TableApp : public CGameApp {
 public:
  ~TableApp() override { DeletePlayers(); }
  void Seat(int lobbySeat, const char* name) {
    auto* p = new CTWPlayer;
    p->m_pszName = name;
    p->m_pszNickName = name;
    p->m_nSeat = lobbySeat;
    m_arrPlayers.Add(p);
  }
};

class UpViewTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AfxSocketInit());
    resources_ = LoadLibraryA(kResDll.c_str());
    ASSERT_NE(resources_, nullptr);
    AfxSetResourceHandle(resources_);
  }
  void TearDown() override {
    if (frame_ && ::IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
    GetGameSocket().Close();
    g_LaunchRecord = TW_LAUNCH_REC{};
    AfxSetResourceHandle(AfxGetInstanceHandle());
    FreeLibrary(resources_);
  }

  // The document, its frame and the view by the template, as the application opens them.
  CUpView* Open() {
    templ_ = std::make_unique<CSingleDocTemplate>(IDD_GAME_FORM, RUNTIME_CLASS(CJumpDoc),
                                                  RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CUpView));
    CDocument* doc = templ_->OpenDocumentFile(nullptr);
    if (!doc) return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    auto* view = static_cast<CUpView*>(doc->GetNextView(pos));
    frame_ = view ? view->GetParentFrame() : nullptr;
    return view;
  }

  HMODULE resources_ = nullptr;
  std::unique_ptr<CSingleDocTemplate> templ_;
  CFrameWnd* frame_ = nullptr;
};

}  // namespace

TEST_F(UpViewTest, TheTemplatesViewStartsItsSessionAtTheTable) {
  Server server;
  TableHost host(server, 2, 1, 5, TableHost::Arrival::Joining);
  TableApp app;
  app.m_pszUserName = "north";
  app.Seat(2, "north");
  app.Seat(0, "south");
  g_LaunchRecord.Seat = 2;
  ASSERT_TRUE(GetGameSocket().Connect("127.0.0.1", static_cast<UINT>(server.Port()), FALSE));

  CUpView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(g_pUpView, view);
  EXPECT_EQ(app.m_pUpView, view);
  ASSERT_NE(view->Session(), nullptr);
  EXPECT_EQ(view->Session()->Table().Board().OwnSeat(), 2);
  EXPECT_EQ(view->Session()->Table().Doc().names[0], "south");
  // The form's buttons are the view's children.
  EXPECT_NE(view->GetDlgItem(IDC_GAME_START), nullptr);
  EXPECT_TRUE(GetGameSocket().IsNotifyOn());
}
