// The program's entry: start-up as far as the system stands today (resource library, launch record).
#include <cstdio>
#include <string>

#include "launch_record.h"
#include "resource_check.h"
#include "windows.h"

namespace {

// Terminal output is UTF-8; the system's texts are code page 936.
void Say(const std::string& cp936) { std::puts(tarvo::text::Cp936ToUtf8(cp936).c_str()); }

}  // namespace

int main(int argc, char** argv) {
  tarvo::process::SetCommandLine(argc, argv);

  // A failed check has shown its own message box; start-up goes on, as the application base does.
  if (CheckResourceDll("Tarvo"))
    Say(std::string("Tarvo_Res.dll ") + TWGetVersionTexts().libraryVersionText);

  if (!ReadLaunchParameters()) {
    Say("No launch record: the local demonstration table is used.");
    return 0;
  }
  const TW_LAUNCH_REC& r = g_LaunchRecord;
  char line[256];
  wsprintfA(line, "Seat %d, user %s (%s), game server %s:%d, room %s%d", static_cast<int>(r.Seat) + 1,
            r.UserName, r.NickName, r.GameServerAddress, r.GameServerPort, r.RoomTag,
            static_cast<int>(r.RoomNumber));
  Say(line);
  return 0;
}
