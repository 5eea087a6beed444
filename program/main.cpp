// The program Tarvo: the application base with the game's names, its main frame, the display.
#include <cstdio>

#include "callback_socket.h"
#include "display.h"
#include "resource_ids.h"
#include "tw_game_app.h"
#include "tw_game_wnd.h"

namespace {

// The game's main frame until the game client's own comes: no game is ever in play in it, so
// closing leaves the table with 514.
class CTarvoFrame : public CTWGameWnd {
 public:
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
    m_nChatResId1 = IDS_CHAT_ROOM;
    m_nChatResId2 = IDS_CHAT_TABLE;
    m_nResId3 = 10004;
  }

  BOOL InitInstance() override {
    if (!CTWGameApp::InitInstance()) return FALSE;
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
};

CTarvoApp theApp;

}  // namespace

int main(int argc, char** argv) {
  tarvo::process::SetCommandLine(argc, argv);
  tarvo::display::Start(tarvo::display::ChooseKind());
  const int code = AfxWinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
  tarvo::display::Stop();
  return code;
}
