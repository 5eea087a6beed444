// ZIDezov.exe: the platform's music player, as the client's music launcher meets it. It owns the
// top-level window titled "ZIDezov" and takes the launcher's WM_COPYDATA commands: the file
// commands (codes 0, 1, 16, 17) play a file as the music (MIDI through the MCI sequencer, waves
// through PlaySound, repeated with flag A), codes 2 and 6 play a wave file once (in place of a
// wave that plays), and code 8 stops everything. Each command is one line of "ZIDezov.log" in its
// current folder: dwData (8 hex digits), cbData, the block in hex, then what was done ("play",
// "sound", "stop", "failed", "refused", "unknown"). WM_CLOSE ends it.
#include <cstdio>
#include <cstring>
#include <string>

#include "music_command.h"
#include "windows.h"

namespace {

FILE* g_log = nullptr;

bool EndsWith(const std::string& text, const char* tail) {
  const size_t n = std::strlen(tail);
  return text.size() >= n && lstrcmpiA(text.c_str() + text.size() - n, tail) == 0;
}

void StopAll() {
  mciSendStringA("close music", nullptr, 0, nullptr);
  PlaySoundA(nullptr, nullptr, 0);
}

bool PlayMusic(const std::string& path, bool repeat) {
  StopAll();
  if (EndsWith(path, ".wav"))
    return PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT | (repeat ? SND_LOOP : 0));
  const std::string open = "open \"" + path + "\" type sequencer alias music";
  // The sequencer plays a file once: music repeats only as a wave.
  return mciSendStringA(open.c_str(), nullptr, 0, nullptr) == 0 &&
         mciSendStringA("play music", nullptr, 0, nullptr) == 0;
}

// What a well-formed command does.
const char* Carry(const music::Command& c) {
  switch (c.code) {
    case music::kCodeFile:
    case music::kCodeFile | music::kCodeFlagA:
    case music::kCodeNotFlagB:
    case music::kCodeNotFlagB | music::kCodeFlagA:
      if (!c.hasPath) return "refused";
      return PlayMusic(c.path, (c.code & music::kCodeFlagA) != 0) ? "play" : "failed";
    case music::kCodePath2:
    case music::kCodePath6:
      if (!c.hasPath) return "refused";
      return PlaySoundA(c.path.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT) ? "sound"
                                                                                                     : "failed";
    case music::kCodeStop:
      StopAll();
      return "stop";
    default: return "unknown";
  }
}

LRESULT OnCommand(const COPYDATASTRUCT& cds) {
  music::Command command;
  const bool wellFormed = music::ReadCommand(cds, &command);
  const char* done = wellFormed ? Carry(command) : "refused";
  if (g_log) {
    std::fprintf(g_log, "%08X %u ", static_cast<unsigned>(cds.dwData), static_cast<unsigned>(cds.cbData));
    const auto* bytes = static_cast<const unsigned char*>(cds.lpData);
    for (DWORD i = 0; bytes && i < cds.cbData; ++i) std::fprintf(g_log, "%02X", bytes[i]);
    std::fprintf(g_log, " %s\n", done);
    std::fflush(g_log);
  }
  return wellFormed;
}

LRESULT CALLBACK PlayerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COPYDATA: return lParam ? OnCommand(*reinterpret_cast<const COPYDATASTRUCT*>(lParam)) : FALSE;
    case WM_DESTROY:
      StopAll();
      PostQuitMessage(0);
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  tarvo::process::SetCommandLine(argc, argv);
  g_log = fopen("ZIDezov.log", "a");
  WNDCLASSA wc{};
  wc.lpfnWndProc = PlayerProc;
  wc.lpszClassName = "ZIDezovPlayer";
  if (!RegisterClassA(&wc)) return 1;
  HWND window = CreateWindowExA(0, "ZIDezovPlayer", music::kPlayerTitle, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr);
  if (!window) return 1;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  if (g_log) fclose(g_log);
  return 0;
}
