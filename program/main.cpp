// The program Tarvo: the application base with the game's names, its main frame, the display.
#include "display.h"
#include "tw_game_app.h"
#include "tw_game_wnd.h"

namespace {

// The game's application until the game client's own comes: the framework's start-up with the
// game's names, and an empty main frame.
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
    m_pMainWnd = new CTWGameWnd;
    return ShowGameWindow();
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
