// tarvo-lobby: the platform's lobby for one table, for a person or a test.
//
//   tarvo-lobby [options] PROGRAM   starts PROGRAM with a launch record, as the lobby does, and
//                                   serves the lobby window until it ends (its exit code)
//     --seat N           1-based seat (default 1; 5 to 8 watch seats 1 to 4)
//     --user NAME        account name (default "Player1")     --nick NAME   nickname (default "玩家一")
//     --server HOST:PORT game server (default 127.0.0.1:9100) --enter HOST:PORT, --chat HOST:PORT
//     --key TEXT         enter key   --extra TEXT   extra text   --room TAG NUMBER   room
//     --mode N           hand the launch mode over too        --shared-memory  hand it in a block
//     --log FILE         write the events to FILE instead of the terminal
//   the room record's fields for web pages (default empty or 0):
//     --password TEXT  --money N  --coin N  --faction TEXT  --duty TEXT  --sex N  --member N
//     --register HOST:PORT (register server)  --digital-id N  --member-rank N  --coin-score N
//     --ticket-long TEXT
//   tarvo-lobby show | hide         shows or hides every game window of this TARVO_HOME
//
// Events, one line each: "started PID", "notice VALUE WPARAM TEXT", "message ID WPARAM LPARAM",
// "ended CODE".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lobby.h"

using namespace tarvo::lobby;

namespace {

struct Options {
  TW_LAUNCH_REC record{};
  TW_ROOM_FIELDS room;
  Handover how = Handover::CommandLine;
  std::string program;
  std::string log;
};

template <size_t N>
void Set(CHAR (&field)[N], const char* text) {
  std::strncpy(field, text, N - 1);
  field[N - 1] = '\0';
}

// "host:port" into a text field and a port.
template <size_t N>
void SetAddress(CHAR (&field)[N], WORD* port, const std::string& text) {
  size_t colon = text.rfind(':');
  Set(field, text.substr(0, colon).c_str());
  *port = colon == std::string::npos ? 0 : static_cast<WORD>(std::atoi(text.c_str() + colon + 1));
}

// A room record option with its value at argv[i + 1]; false when `name` is none of them.
bool ParseRoomOption(const std::string& name, const char* value, TW_ROOM_FIELDS* room) {
  const DWORD number = static_cast<DWORD>(std::strtoul(value, nullptr, 10));
  if (name == "--password") room->password = value;
  else if (name == "--money") room->money = number;
  else if (name == "--coin") room->coin = number;
  else if (name == "--faction") room->faction = value;
  else if (name == "--duty") room->duty = value;
  else if (name == "--sex") room->sex = static_cast<BYTE>(number);
  else if (name == "--member") room->member = static_cast<BYTE>(number);
  else if (name == "--digital-id") room->digitalId = std::strtoll(value, nullptr, 10);
  else if (name == "--member-rank") room->memberRank = number;
  else if (name == "--coin-score") room->coinScore = number;
  else if (name == "--ticket-long") room->ticketLong = value;
  else if (name == "--register") {
    std::string text = value;
    size_t colon = text.rfind(':');
    room->registerServer = text.substr(0, colon);
    room->registerPort = colon == std::string::npos ? 0 : static_cast<DWORD>(std::atoi(value + colon + 1));
  } else return false;
  return true;
}

bool Parse(int argc, char** argv, Options* o) {
  TW_LAUNCH_REC& r = o->record;
  Set(r.UserName, "Player1");
  Set(r.NickName, "玩家一");
  SetAddress(r.GameServerAddress, &r.GameServerPort, "127.0.0.1:9100");
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--shared-memory") o->how = Handover::SharedMemory;
    else if (a == "--seat" && hasValue) r.Seat = static_cast<DWORD>(std::atoi(argv[++i]) - 1);
    else if (a == "--user" && hasValue) Set(r.UserName, argv[++i]);
    else if (a == "--nick" && hasValue) Set(r.NickName, argv[++i]);
    else if (a == "--server" && hasValue) SetAddress(r.GameServerAddress, &r.GameServerPort, argv[++i]);
    else if (a == "--enter" && hasValue) SetAddress(r.EnterAddress, &r.EnterPort, argv[++i]);
    else if (a == "--chat" && hasValue) SetAddress(r.ChatServerAddress, &r.ChatServerPort, argv[++i]);
    else if (a == "--key" && hasValue) Set(r.EnterKey, argv[++i]);
    else if (a == "--extra" && hasValue) Set(r.ExtraText, argv[++i]);
    else if (a == "--room" && i + 2 < argc) {
      Set(r.RoomTag, argv[++i]);
      r.RoomNumber = static_cast<DWORD>(std::atoi(argv[++i]));
    } else if (a == "--mode" && hasValue) {
      r.LaunchMode = static_cast<DWORD>(std::atoi(argv[++i]));
      if (o->how == Handover::CommandLine) o->how = Handover::CommandLineWithMode;
    } else if (a == "--log" && hasValue) o->log = argv[++i];
    else if (hasValue && ParseRoomOption(a, argv[i + 1], &o->room)) ++i;
    else if (a[0] != '-' && o->program.empty()) o->program = a;
    else return false;
  }
  return !o->program.empty();
}

// Writes one event line (UTF-8 for the terminal and the log file alike).
void Report(std::FILE* out, const std::string& line) {
  std::fprintf(out, "%s\n", tarvo::text::Cp936ToUtf8(line).c_str());
  std::fflush(out);
}

int ShowOrHide(LPARAM show) {
  struct Sweep {
    LPARAM show;
    int count;
  } sweep{show, 0};
  EnumWindows(
      [](HWND window, LPARAM param) {
        if (GetWindowLongA(window, GWL_USERDATA) != kLobbyGameWindowData) return TRUE;
        auto* s = reinterpret_cast<Sweep*>(param);
        SendShowGame(window, s->show);
        ++s->count;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&sweep));
  std::printf("%d game window(s)\n", sweep.count);
  return sweep.count ? 0 : 1;
}

std::string Describe(const Event& e) {
  if (e.message == WM_COPYDATA)
    return "notice " + std::to_string(e.value) + " " + std::to_string(e.wParam) + " " + e.text;
  return "message " + std::to_string(e.message) + " " + std::to_string(e.wParam) + " " +
         std::to_string(e.lParam);
}

int RunTable(const Options& o) {
  std::FILE* out = o.log.empty() ? stdout : fopen(o.log.c_str(), "w");
  if (!out) return 2;
  Lobby lobby;
  lobby.PublishRoom(o.room);
  lobby.onEvent = [out](const Event& e) { Report(out, Describe(e)); };
  if (!lobby.IsOpen() || !lobby.StartClient(o.program, o.record, o.how)) {
    Report(out, "cannot start " + o.program);
    return 2;
  }
  Report(out, "started " + std::to_string(lobby.ClientProcessId()));
  DWORD code = lobby.WaitForClient();
  Report(out, "ended " + std::to_string(code));
  if (out != stdout) std::fclose(out);
  return static_cast<int>(code);
}

}  // namespace

int main(int argc, char** argv) {
  tarvo::process::SetCommandLine(argc, argv);
  if (argc == 2 && (std::strcmp(argv[1], "show") == 0 || std::strcmp(argv[1], "hide") == 0))
    return ShowOrHide(std::strcmp(argv[1], "show") == 0 ? 1 : 0);
  Options options;
  if (!Parse(__argc, __argv, &options)) {
    std::fprintf(stderr, "usage: tarvo-lobby [options] PROGRAM | show | hide (see tools/lobby/main.cpp)\n");
    return 2;
  }
  return RunTable(options);
}
