// The program Tarvo: the game's application object and the entry that runs it on the display.
#include "display.h"
#include "game_app.h"
#include "windows.h"

namespace {

// The one application object: constructed before main, as the framework expects.
CGameApp theApp;

}  // namespace

int main(int argc, char** argv) {
  tarvo::process::SetCommandLine(argc, argv);
  // The wait popup of entering the table is the first text; its fonts are read meanwhile.
  tarvo::gdi::PrepareFonts();
  // The window opens while the application starts: neither waits for the other.
  tarvo::display::StartMeanwhile(tarvo::display::ChooseKind());
  const int code = AfxWinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
  tarvo::display::Stop();
  return code;
}
