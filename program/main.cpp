// The program Tarvo: the application base with the game's names, its skinned main frame, the display.
#include <cstdio>

#include "callback_socket.h"
#include "display.h"
#include "resource_check.h"
#include "resource_ids.h"
#include "tw_game_app.h"
#include "tw_game_wnd.h"
#include "tw_skin_manager.h"

namespace {

// The system menu's About entry.
constexpr int kAboutCommand = 0x0010;

// The game's main frame until the game client's own comes: the skinned game window with its
// caption buttons mapped to their hooks. No game is ever in play in it, so closing leaves the
// table with 514.
class CTarvoFrame : public CTWGameWnd {
 public:
  void OnItemCommand(int id) override {
    switch (id) {
      case kCmdExit: OnCloseButton(); break;
      case kCmdMax: OnMaxRestore(); break;
      case kCmdMin: OnMinimize(); break;
      case kCmdHelp: OpenHomePage(); break;
      case kCmdSetting: ShowSettings(); break;
      case kCmdPhoto: TakeScreenshot(); break;
      case kCmdMute: StartVideo(); break;
      default: break;
    }
  }
  /// The chosen skin's layout file, else the install folder's.
  CString GetGameInfoFile() override;
  int OnCreate(LPCREATESTRUCT lpcs) {
    if (CTWGameWnd::OnCreate(lpcs) == -1) return -1;
    AddAboutMenu(kAboutCommand);
    return 0;
  }
  void OnClose() {
    if (static_cast<CTWGameApp*>(AfxGetApp())->m_bPlatform) GetGameSocket().Logout();
    CTWGameWnd::OnClose();
  }

 protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTarvoFrame, CTWGameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

// The game's application until the game client's own comes: the framework's start-up with the
// game's names, the table it entered written to the run log, and an empty main frame.
class CTarvoApp : public CTWGameApp {
 public:
  CTarvoApp() {
    m_strGameName = "tarvo";
    m_nChairCount = 4;
    m_nNoEmptyChair = 0;
    m_nChatResId1 = IDS_CHAT_ROOM;
    m_nChatResId2 = IDS_CHAT_TABLE;
    m_nResId3 = 10004;  // no resource: the base of the avatar pane's child window ids
  }

  BOOL InitInstance() override {
    if (!CTWGameApp::InitInstance()) return FALSE;
    // The title bar shows the product and its version, as the resource library names them.
    const TWVersionTexts& v = TWGetVersionTexts();
    m_strTitle = v.libraryProductName;
    if (*v.titleVersion) m_strTitle += CString(" ") + v.titleVersion;
    // A skin package of the season replaces the install folder's layout file and pictures.
    m_skins.Init("Tarvo", "Tarvo_skin_1");
    if (m_skins.LoadSkins()) m_strSkinFolder = m_skins.GetPath2();
    m_pMainWnd = new CTarvoFrame;
    return ShowGameWindow();
  }

  void OnEnterGameDataEx(int launchMode, const void*, const void*, int length1,
                         int length2) override {
    char line[160];
    std::snprintf(line, sizeof line, "[OnEnterGameDataEx] mode %d, watcher %d, blocks of %d and %d bytes",
                  launchMode, m_bWatcher, length1, length2);
    WriteLog(line);
    for (int i = 0; i < m_arrPlayers.GetCount(); ++i) {
      const CTWPlayer* p = m_arrPlayers.GetAt(i);
      std::snprintf(line, sizeof line, "[OnEnterGameDataEx] player %d: seat %d, chair %d, %s, %s", i,
                    p->m_nSeat, p->m_byChair, p->m_pszName, p->m_pszNickName);
      WriteLog(line);
    }
  }

  CString m_strSkinFolder;  // the chosen skin package's folder; empty for the install folder's look
  CTWSkinManager m_skins;
};

CTarvoApp theApp;

CString CTarvoFrame::GetGameInfoFile() {
  CString folder = theApp.m_strSkinFolder;
  if (folder.IsEmpty()) return CTWGameWnd::GetGameInfoFile();
  if (folder.Right(1) != "\\") folder += "\\";
  return folder + theApp.m_strGameName + "_bk.bgd";
}

}  // namespace

int main(int argc, char** argv) {
  tarvo::process::SetCommandLine(argc, argv);
  tarvo::display::Start(tarvo::display::ChooseKind());
  const int code = AfxWinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
  tarvo::display::Stop();
  return code;
}
