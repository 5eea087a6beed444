// Reading the lobby's hand-over into the launch record, the lobby's room record, notices to the lobby.
#include "launch_record.h"

#include <cstdlib>
#include <cstring>

// Takes in what the lobby hands over at start and sends notices back to its window.
// ReadLaunchParameters fills the global record from 13 or 14 command-line values, or from the
// shared memory named by a single argument; both ways lower the seat by one. The room record is a
// separate mapping held in two file-level variables, and the lobby's window handle is read from
// it.
TW_LAUNCH_REC g_LaunchRecord{};

namespace {

HANDLE g_roomRecordMapping = nullptr;
BYTE* g_roomRecordView = nullptr;

// Copies text into a field, cut at the field's size minus one and always terminated.
template <size_t N>
void CopyField(CHAR (&field)[N], const char* text) {
  // A 20-byte field keeps at most 19 bytes of text. The rest is zeroed, so nothing of an earlier
  // value remains.
  size_t length = strnlen(text, N - 1);
  std::memcpy(field, text, length);
  std::memset(field + length, 0, N - length);
}

template <size_t N>
void Terminate(CHAR (&field)[N]) {
  field[N - 1] = '\0';
}

// Decimal digits after optional blanks and sign; anything else ends the number, none gives 0.
DWORD Decimal(const char* text) { return static_cast<DWORD>(std::strtoll(text, nullptr, 10)); }

void ReadFromArguments(char** arg, bool withLaunchMode) {
  TW_LAUNCH_REC& r = g_LaunchRecord;
  r.Seat = Decimal(arg[1]) - 1;
  CopyField(r.UserName, arg[2]);
  CopyField(r.NickName, arg[3]);
  CopyField(r.EnterAddress, arg[4]);
  r.EnterPort = static_cast<WORD>(Decimal(arg[5]));
  CopyField(r.EnterKey, arg[6]);
  CopyField(r.GameServerAddress, arg[7]);
  r.GameServerPort = static_cast<WORD>(Decimal(arg[8]));
  CopyField(r.ExtraText, arg[9]);
  CopyField(r.ChatServerAddress, arg[10]);
  r.ChatServerPort = static_cast<WORD>(Decimal(arg[11]));
  CopyField(r.RoomTag, arg[12]);
  r.RoomNumber = Decimal(arg[13]);
  // arg[14] is only there when the program got 14 values; with 13 the mode is 0.
  r.LaunchMode = withLaunchMode ? Decimal(arg[14]) : 0;
}

BOOL ReadFromSharedMemory(const char* name) {
  HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name);
  if (!mapping) return 0;
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(TW_LAUNCH_REC));
  if (!view) {
    CloseHandle(mapping);
    return 0;
  }
  // Copied out whole, so the record no longer depends on the lobby keeping its mapping.
  std::memcpy(&g_LaunchRecord, view, sizeof(TW_LAUNCH_REC));
  UnmapViewOfFile(view);
  CloseHandle(mapping);
  // The lobby's texts are not trusted to be terminated: every reader takes them as C strings.
  TW_LAUNCH_REC& r = g_LaunchRecord;
  Terminate(r.UserName);
  Terminate(r.NickName);
  Terminate(r.EnterAddress);
  Terminate(r.EnterKey);
  Terminate(r.GameServerAddress);
  Terminate(r.ExtraText);
  Terminate(r.ChatServerAddress);
  Terminate(r.RoomTag);
  r.Seat -= 1;
  return 1;
}

}  // namespace

BOOL ReadLaunchParameters() {
  if (!__argv) return 0;
  if (__argc == 14 || __argc == 15) {
    ReadFromArguments(__argv, __argc == 15);
    return 1;
  }
  if (__argc == 2) return ReadFromSharedMemory(__argv[1]);
  return 0;
}

BOOL ReReadLaunchRecord() {
  if (!ReadLaunchParameters()) return 0;
  // Undoes the step down made while reading: a seat given as 5 is stored as 4, then put back to 5.
  // This changes the global record itself, so later readers see the lobby's own numbering.
  g_LaunchRecord.Seat += 1;
  return 1;
}

BOOL OpenRoomRecord() {
  // A second call keeps the open view. When mapping the view fails, the handle is closed as well,
  // so both variables are set or both are null.
  if (g_roomRecordView) return 1;
  g_roomRecordMapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "TW_ROOM_REC");
  if (!g_roomRecordMapping) return 0;
  g_roomRecordView = static_cast<BYTE*>(
      MapViewOfFile(g_roomRecordMapping, FILE_MAP_ALL_ACCESS, 0, 0, kRoomRecordSize));
  if (!g_roomRecordView) {
    CloseHandle(g_roomRecordMapping);
    g_roomRecordMapping = nullptr;
    return 0;
  }
  return 1;
}

void CloseRoomRecord() {
  if (g_roomRecordView) UnmapViewOfFile(g_roomRecordView);
  if (g_roomRecordMapping) CloseHandle(g_roomRecordMapping);
  g_roomRecordView = nullptr;
  g_roomRecordMapping = nullptr;
}

BYTE* RoomRecordView() { return g_roomRecordView; }

HWND RoomRecordLobbyWindow() {
  if (!g_roomRecordView) return nullptr;
  DWORD value;
  // The record holds the handle as 32 bits; it is copied bytewise, so the offset need not be
  // aligned, and then widened with zeros.
  std::memcpy(&value, g_roomRecordView + kRoomRecordLobbyWindowOffset, sizeof value);
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
}

BOOL SendTextToLobby(LPCSTR text, DWORD value, WPARAM wParam) {
  // A record that was already open stays open; one opened just for this notice is closed again at
  // the end.
  const bool wasOpen = RoomRecordView() != nullptr;
  if (!wasOpen && !OpenRoomRecord()) return 0;
  HWND lobby = RoomRecordLobbyWindow();
  BOOL sent = 0;
  if (lobby && IsWindow(lobby)) {
    TW_LOBBY_NOTICE notice{};
    // The notice starts zeroed and the last byte is never written, so a cut text still ends in a
    // zero.
    if (text) std::memcpy(notice.Text, text, strnlen(text, sizeof notice.Text - 1));
    notice.Value = value;
    COPYDATASTRUCT data{kLobbyNoticeId, sizeof notice, &notice};
    // Must be sent and not posted: the notice lies on this stack frame and WM_COPYDATA data is
    // valid only during the call. It waits for the lobby, whose answer is not looked at.
    SendMessageA(lobby, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&data));
    sent = 1;
  }
  if (!wasOpen) CloseRoomRecord();
  return sent;
}

// Does not open the room record itself, so nothing is posted unless OpenRoomRecord succeeded
// before.
void PostToLobbyWindow() {
  HWND lobby = RoomRecordLobbyWindow();
  if (lobby && IsWindow(lobby)) PostMessageA(lobby, kLobbyPostMessage, 4, 0);
}
