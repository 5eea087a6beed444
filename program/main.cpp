// The program Tarvo: the game's application object and the entry that runs it on the display.
#include "/tmp/trace/trace_mark.h"
#include <unistd.h>
#include "display.h"
#include "game_app.h"
#include "windows.h"

__attribute__((constructor(101))) static void EarlyMark() { TraceMark("static init begins"); if (getenv("TARVO_EXIT_EARLY")) _exit(0); }
namespace {

// The one application object: constructed before main, as the framework expects.
CGameApp theApp;

}  // namespace

int main(int argc, char** argv) {
  TraceMark("main");
  tarvo::process::SetCommandLine(argc, argv);
  // The wait popup of entering the table is the first text; its fonts are read meanwhile.
  tarvo::gdi::PrepareFonts();
  tarvo::display::Start(tarvo::display::ChooseKind());
  TraceMark("display started");
  const int code = AfxWinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
  tarvo::display::Stop();
  return code;
}
