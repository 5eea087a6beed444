// The replayer Tarvo_Local: plays back the history file named by its first argument.
#include "display.h"
#include "replay_wnd.h"

int main(int argc, char** argv) {
  tarvo::process::SetCommandLine(argc, argv);
  tarvo::display::Start(tarvo::display::ChooseKind());
  const int code = RunReplayer(__argc > 1 ? __argv[1] : nullptr);
  tarvo::display::Stop();
  return code;
}
