// The lobby double: launch record, room record, lobby window, and the game window's show/hide.
#include "lobby.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "win_olectl.h"

namespace tarvo::lobby {
namespace {

// Plays the launching side for one client. The constructor makes the lobby window and writes its
// handle into the shared room record, where another process can read it. StartClient passes the
// launch record as arguments or in a named block, and WaitForClient serves messages until the
// process ends. Meanwhile WindowProc turns notices into events, which Received stores and passes
// on. Since a window's messages arrive on the thread that created it, that same thread must
// construct the Lobby and do the waiting.
constexpr char kWindowClass[] = "TarvoLobbyDouble";
constexpr int kPollMilliseconds = 2;

// A text field of the record, which may lack its terminator.
template <size_t N>
std::string Field(const CHAR (&field)[N]) {
  // The length is capped at N, so a field filled to its last byte yields N characters instead of
  // reading past its end.
  return std::string(field, strnlen(field, N));
}

// Handles what this thread's queue holds, without waiting.
void ServeMessages() {
  MSG msg;
  // PeekMessageA also delivers messages sent from other threads, such as WM_COPYDATA; those go
  // straight to WindowProc and never appear in msg.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

Lobby::Lobby() {
  // Registered once per process: a second registration of the same class name would fail, so later
  // Lobby objects reuse this result.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Lobby::WindowProc;
    wc.lpszClassName = kWindowClass;
    return RegisterClassA(&wc) != 0;
  }();
  if (!registered) return;
  window_ = CreateWindowExA(0, kWindowClass, "Lobby", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            nullptr, nullptr);
  if (!window_) return;
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  room_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kRoomRecordSize,
                             "TW_ROOM_REC");
  // Each failure returns early and view_ is set last, so a non-null view_ proves that all the
  // steps worked.
  if (!room_) return;
  view_ = static_cast<BYTE*>(MapViewOfFile(room_, FILE_MAP_ALL_ACCESS, 0, 0, kRoomRecordSize));
  if (!view_) return;
  // Window handles have only 32 significant bits, so the record can hold one as a DWORD, even for
  // a process of other bitness.
  const auto handle = static_cast<DWORD>(reinterpret_cast<uintptr_t>(window_));
  std::memcpy(view_ + kRoomRecordLobbyWindowOffset, &handle, sizeof handle);
}

void Lobby::PublishRoom(const TW_ROOM_FIELDS& fields) {
  if (view_) WriteRoomFields(view_, fields);
}

Lobby::~Lobby() {
  CloseClient();
  if (view_) UnmapViewOfFile(view_);
  if (room_) CloseHandle(room_);
  if (window_) DestroyWindow(window_);
}

void Lobby::CloseClient() {
  // Closing the handle does not end the client; it only gives up waiting for it. The fields are
  // cleared below because both StartClient and the destructor call this.
  if (process_) CloseHandle(process_);
  if (launchBlock_) CloseHandle(launchBlock_);
  process_ = launchBlock_ = nullptr;
  processId_ = 0;
}

LRESULT CALLBACK Lobby::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<Lobby*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!self) return DefWindowProcA(window, message, wParam, lParam);  // still being created
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // The size must match exactly, since the copy below reads a whole TW_LOBBY_NOTICE from the
    // sender's block.
    if (data->dwData != kLobbyNoticeId || data->cbData != sizeof(TW_LOBBY_NOTICE)) return 0;
    TW_LOBBY_NOTICE notice;
    std::memcpy(&notice, data->lpData, sizeof notice);
    // The lParam is stored as 0 because the pointer it carried is valid only while this message is
    // handled.
    self->Received({message, wParam, 0, Field(notice.Text), notice.Value});
    return 1;
  }
  if (message == kLobbyPostMessage) {
    self->Received({message, wParam, lParam, "", 0});
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void Lobby::Received(const Event& event) {
  // Stored before the callback runs, so onEvent already finds the event in Events().
  events_.push_back(event);
  if (onEvent) onEvent(event);
}

std::string LaunchCommandLine(const std::string& program, const TW_LAUNCH_REC& r, Handover how,
                              const std::string& blockName) {
  if (how == Handover::SharedMemory) return tarvo::process::JoinCommandLine({program, blockName});
  // The order is the protocol, as the words carry no names. Seat is 0-based in the record and
  // 1-based here: seat 0 goes out as "1".
  std::vector<std::string> words = {
      program,                        std::to_string(r.Seat + 1),        Field(r.UserName),
      Field(r.NickName),              Field(r.EnterAddress),             std::to_string(r.EnterPort),
      Field(r.EnterKey),              Field(r.GameServerAddress),        std::to_string(r.GameServerPort),
      Field(r.ExtraText),             Field(r.ChatServerAddress),        std::to_string(r.ChatServerPort),
      Field(r.RoomTag),               std::to_string(r.RoomNumber)};
  if (how == Handover::CommandLineWithMode) words.push_back(std::to_string(r.LaunchMode));
  return tarvo::process::JoinCommandLine(words);
}

// The platform's controls come with the client, in its folder; the platform registers them, as
// its installer does, before a game starts.
static void RegisterPlatformControls(const std::string& program) {
  // Either slash counts: "games/client.exe" gives "games", and a bare "client.exe" gives the
  // current folder.
  const size_t slash = program.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "." : program.substr(0, slash);
  for (const char* file : {"VERaraDo.dll", "VAReZoro.ocx", "Avatar.ocx", "Tool.dll"})
    tarvo::ole::RegisterServerModule((folder + "/" + file).c_str());
}

bool Lobby::StartClient(const std::string& program, const TW_LAUNCH_REC& record, Handover how) {
  CloseClient();
  RegisterPlatformControls(program);
  static int blocks = 0;
  // Process id and counter keep each block's name distinct: the second start in process 1234 uses
  // "TarvoLaunch_1234_2".
  const std::string blockName =
      "TarvoLaunch_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++blocks);
  if (how == Handover::SharedMemory) {
    // The block holds the seat 1-based, as the platform's lobby writes it.
    launchBlock_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(TW_LAUNCH_REC), blockName.c_str());
    void* view = launchBlock_ ? MapViewOfFile(launchBlock_, FILE_MAP_WRITE, 0, 0, 0) : nullptr;
    if (!view) return false;
    // The seat is changed in a copy, so the caller's record stays 0-based.
    TW_LAUNCH_REC handed = record;
    handed.Seat += 1;
    std::memcpy(view, &handed, sizeof handed);
    // Only the view goes. launchBlock_ stays open until CloseClient, because the named block would
    // vanish with its last handle before the client could open it.
    UnmapViewOfFile(view);
  }
  std::string line = LaunchCommandLine(program, record, how, blockName);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  // The thread handle is not needed; the process handle is kept for waiting and for the exit code.
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  processId_ = pi.dwProcessId;
  return true;
}

DWORD Lobby::WaitForClient() {
  if (!process_) return 0;
  while (MsgWaitForMultipleObjects(1, &process_, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
    ServeMessages();
  // The process may end with its last posted messages still queued, so they are served once more
  // before returning.
  ServeMessages();
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

HWND FindGameWindow(DWORD processId) {
  struct Search {
    DWORD processId;
    HWND found;
  } search{processId, nullptr};
  EnumWindows(
      [](HWND window, LPARAM param) {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        // A processId of 0 skips the owner test. TRUE goes on to the next window; FALSE below
        // stops at the first match.
        if ((s->processId && owner != s->processId) ||
            GetWindowLongA(window, GWL_USERDATA) != kLobbyGameWindowData)
          return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Real time passes here even on a test's virtual clock: the other process runs on real time.
HWND WaitForGameWindow(HANDLE process, DWORD processId, int timeoutMs) {
  // Counts only the sleeps, so the limit is approximate. A timeout of 10 looks six times, at 0, 2,
  // 4, 6, 8 and 10; a timeout of 0 still looks once.
  for (int waited = 0; waited <= timeoutMs; waited += kPollMilliseconds) {
    HWND game = FindGameWindow(processId);
    if (game && (GetWindowLongA(game, GWL_STYLE) & WS_VISIBLE)) return game;
    if (process && WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return nullptr;
    // A client that sends a notice blocks until this thread answers, so without this it might
    // never get to show its window.
    ServeMessages();
    usleep(kPollMilliseconds * 1000);
  }
  return nullptr;
}

LRESULT SendShowGame(HWND game, LPARAM show) {
  // Registering the same name gives the same message number in every process, so both sides agree
  // on it. The call blocks until the game window has answered.
  return SendMessageA(game, RegisterWindowMessageA("TW_LOBBYFINDGAME_MESSAGE_ID"), 0, show);
}

}  // namespace tarvo::lobby
