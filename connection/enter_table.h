// Entering the game server's table: the enter request and reply, the player entries, what
// entering yields, and the small window shown while it runs.
#pragma once

#include <cstddef>
#include <memory>

#include "launch_record.h"
#include "windows.h"
#include "wire_ids.h"

// The enter request's body (MSG_ENTER, 108 bytes). Texts are zero-terminated and zero-filled.
//   0 UserName[20] | 20 EnterKey[40] | 60 EnterAddress[40] | 100 EnterPort u16 | 102 Seat u16
// 104 version u8 (3) | 105 three zero bytes
struct TW_ENTER_REQUEST {
  CHAR UserName[20];
  CHAR EnterKey[40];
  CHAR EnterAddress[40];
  WORD EnterPort;
  WORD Seat;
  BYTE Version;
  BYTE Zero[3];
};
static_assert(sizeof(TW_ENTER_REQUEST) == 108);
static_assert(offsetof(TW_ENTER_REQUEST, EnterPort) == 100 && offsetof(TW_ENTER_REQUEST, Version) == 104);

constexpr BYTE kEnterRequestVersion = 3;

// One player of the enter reply (48 bytes):
//   0 seat u32 (low half the identifier, high half the code page of the texts; cleared on entry)
//   4 account name char[20] | 24 nickname char[20] | 44 value i32
struct TW_PLAYER_ENTRY {
  DWORD Seat;
  CHAR UserName[20];
  CHAR NickName[20];
  LONG Value;
};
static_assert(sizeof(TW_PLAYER_ENTRY) == 48);
static_assert(offsetof(TW_PLAYER_ENTRY, NickName) == 24 && offsetof(TW_PLAYER_ENTRY, Value) == 44);

// The enter reply after its 12-byte header (MSG_ENTER_REPLY, length, result):
//   0 n u16 | 2 server value u16 | 4 n player entries of 48 bytes
//   4 + 48n first block: length L1 u32, L1 bytes | second block (only while the body goes on):
//   length L2 u32, L2 bytes
// Result low byte: 1 entered, 4 refused (IDS_ENTER_TABLE_FULL), anything else refused
// (IDS_ENTER_FAILED).
constexpr BYTE kEnterEntered = 1;
constexpr BYTE kEnterRefusedFull = 4;

// What entering yields. Every pointer lies in the enter reply, which the socket keeps for the
// session; a block pointer is null when its length is 0.
struct TW_ENTER_RESULT {
  int count = 0;
  TW_PLAYER_ENTRY* entries = nullptr;
  DWORD length1 = 0;
  const void* data1 = nullptr;
  DWORD length2 = 0;
  const void* data2 = nullptr;
};

// Checks an entered reply's body and finds its parts. False when the entries or a block run past
// the body (or the body cannot hold its count): such a reply is refused as a whole.
bool ParseEnterReply(BYTE* body, DWORD length, TW_ENTER_RESULT* out);
// Clears the code-page half of every entry's first word, converting the nickname from the
// entry's code page to the client's where the two differ and the converter is loaded; both
// names end within their fields afterwards.
void ConvertPlayerEntries(TW_PLAYER_ENTRY* entries, int count);

// The window that asks the user to wait while the table is entered: the skinned wait dialog
// when the skinned message box is switched on, else the plain text popup.
class CTWEnterPopup {
 public:
  virtual ~CTWEnterPopup() = default;
  // Shows the resource string `id` (without a cancel button).
  virtual void ShowTextId(UINT id) = 0;
};
// Makes the popup; null shows none.
using TW_ENTER_POPUP_MAKER = std::unique_ptr<CTWEnterPopup> (*)(BOOL skinned);
// Replaces the maker (tests record what entering shows); returns the previous one.
TW_ENTER_POPUP_MAKER SetEnterPopupMaker(TW_ENTER_POPUP_MAKER maker);
