// The launch record the lobby hands over (command line or shared memory), the lobby's room record and
// the notices the client sends to the lobby window.
#pragma once

#include <cstddef>

#include "windows.h"

// The hand-over from the lobby. Its layout is also the layout of the lobby's shared memory block:
//   0 Seat u32 | 4 UserName[20] | 24 NickName[20] | 44 EnterAddress[40] | 84 EnterPort u16
//  86 EnterKey[40] | 126 GameServerAddress[40] | 166 GameServerPort u16 | 168 ExtraText[256]
// 424 ChatServerAddress[40] | 464 ChatServerPort u16 | 466 RoomTag[16] | 482 (2 unused)
// 484 RoomNumber u32 | 488 LaunchMode u32 | 492 (4 kept from the block)
struct TW_LAUNCH_REC {
  DWORD Seat;  // 0-based here, 1-based in the hand-over
  CHAR UserName[20];
  CHAR NickName[20];
  CHAR EnterAddress[40];
  WORD EnterPort;
  CHAR EnterKey[40];
  CHAR GameServerAddress[40];
  WORD GameServerPort;
  CHAR ExtraText[256];
  CHAR ChatServerAddress[40];
  WORD ChatServerPort;
  CHAR RoomTag[16];
  BYTE Unused1[2];
  DWORD RoomNumber;  // the game updates it at run time
  DWORD LaunchMode;  // 1 selects the board-view mode
  BYTE Unused2[4];
};
static_assert(sizeof(TW_LAUNCH_REC) == 496);
static_assert(offsetof(TW_LAUNCH_REC, UserName) == 4 && offsetof(TW_LAUNCH_REC, NickName) == 24 &&
              offsetof(TW_LAUNCH_REC, EnterAddress) == 44 && offsetof(TW_LAUNCH_REC, EnterPort) == 84 &&
              offsetof(TW_LAUNCH_REC, EnterKey) == 86 &&
              offsetof(TW_LAUNCH_REC, GameServerAddress) == 126 &&
              offsetof(TW_LAUNCH_REC, GameServerPort) == 166 &&
              offsetof(TW_LAUNCH_REC, ExtraText) == 168 &&
              offsetof(TW_LAUNCH_REC, ChatServerAddress) == 424 &&
              offsetof(TW_LAUNCH_REC, ChatServerPort) == 464 &&
              offsetof(TW_LAUNCH_REC, RoomTag) == 466 && offsetof(TW_LAUNCH_REC, RoomNumber) == 484 &&
              offsetof(TW_LAUNCH_REC, LaunchMode) == 488);

// The program's one launch record: all zero until ReadLaunchParameters fills it.
extern TW_LAUNCH_REC g_LaunchRecord;

// The lobby's room record: the shared memory block "TW_ROOM_REC" and where it keeps its window.
constexpr DWORD kRoomRecordSize = 42536;
constexpr DWORD kRoomRecordLobbyWindowOffset = 13036;

// Fills g_LaunchRecord from the command line: 13 or 14 arguments after the program are its fields,
// one argument names the lobby's shared memory block holding the record. 1 when filled, else 0 and
// the record is left as it was.
BOOL ReadLaunchParameters();
// As ReadLaunchParameters; on success Seat is made 1-based again.
BOOL ReReadLaunchRecord();

// Maps the lobby's room record for reading and writing. 1 when mapped (or already), else 0.
BOOL OpenRoomRecord();
// Unmaps and closes the room record; both handles become empty.
void CloseRoomRecord();
// The mapped room record, or null while it is closed.
BYTE* RoomRecordView();
// The lobby's window as the room record holds it, or null while the record is closed.
HWND RoomRecordLobbyWindow();

// The lobby notice (the data of a WM_COPYDATA whose dwData is kLobbyNoticeId):
//   0 text char[32] (at most 31 characters, zero-filled) | 32 value u32 | 36 zero u32
struct TW_LOBBY_NOTICE {
  CHAR Text[32];
  DWORD Value;
  DWORD Reserved;
};
static_assert(sizeof(TW_LOBBY_NOTICE) == 40);
constexpr ULONG_PTR kLobbyNoticeId = 0xFFF03001;

// Sends a notice to the lobby window named by the room record (opened for the call when closed):
// the text cut to 31 characters and the value, with wParam as given. 1 when sent, 0 when the room
// record or the lobby window is missing.
BOOL SendTextToLobby(LPCSTR text, DWORD value, WPARAM wParam);
// The message the client posts to the lobby window.
constexpr UINT kLobbyPostMessage = 1166;
// The user data by which the lobby knows a game window.
constexpr LONG kLobbyGameWindowData = 65230;

// Posts kLobbyPostMessage (wParam 4, lParam 0) to the lobby window while the room record is open.
void PostToLobbyWindow();
