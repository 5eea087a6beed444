// The program Tarvo: the application base with the game's names, its main frame, the display.
#include <cstdio>

#include "display.h"
#include "callback_socket.h"
#include "tw_game_app.h"
#include "tw_game_wnd.h"
#include "tw_skin_manager.h"

namespace {

// The folder of the skin package start-up chose; empty for the install folder's look.
const CString& SkinFolder();

// The game's main frame until the game client's own comes: no game is ever in play in it, so
// closing leaves the table with 514.
class CTarvoFrame : public CTWGameWnd {
 public:
  // A chosen skin brings its own layout file, with its pictures beside it.
  CString GetGameInfoFile() override {
    if (SkinFolder().IsEmpty()) return CTWGameWnd::GetGameInfoFile();
    CString file;
    file.Format("%s\\%s_bk.bgd", static_cast<LPCSTR>(SkinFolder()),
                static_cast<LPCSTR>(static_cast<CTWGameApp*>(AfxGetApp())->m_strGameName));
    return file;
  }
  void OnClose() {
    if (static_cast<CTWGameApp*>(AfxGetApp())->m_bPlatform) GetGameSocket().Logout();
    CTWGameWnd::OnClose();
  }

 protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTarvoFrame, CTWGameWnd)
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
    m_nChatResId1 = 29925;
    m_nChatResId2 = 29926;
    m_nResId3 = 10004;
  }

  BOOL InitInstance() override {
    if (!CTWGameApp::InitInstance()) return FALSE;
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

const CString& SkinFolder() { return theApp.m_strSkinFolder; }

}  // namespace

int main(int argc, char** argv) {
  tarvo::process::SetCommandLine(argc, argv);
  tarvo::display::Start(tarvo::display::ChooseKind());
  const int code = AfxWinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
  tarvo::display::Stop();
  return code;
}
