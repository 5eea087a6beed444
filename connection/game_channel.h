// Entering the table of the launch record: what the application base asks of the connection.
#pragma once

#include <cstddef>

#include "launch_record.h"
#include "windows.h"

// One player of the enter reply (48 bytes):
//   0 seat u32 (the identifier; its code-page half already cleared) | 4 account name char[20]
//  24 nickname char[20] | 44 value i32
struct TW_PLAYER_ENTRY {
  DWORD Seat;
  CHAR UserName[20];
  CHAR NickName[20];
  LONG Value;
};
static_assert(sizeof(TW_PLAYER_ENTRY) == 48);
static_assert(offsetof(TW_PLAYER_ENTRY, NickName) == 24 && offsetof(TW_PLAYER_ENTRY, Value) == 44);

// What entering yields. Every pointer lies in the enter reply, which stays allocated for the
// session; a block pointer is null when its length is 0.
struct TW_ENTER_RESULT {
  int count = 0;
  const TW_PLAYER_ENTRY* entries = nullptr;
  DWORD length1 = 0;
  const void* data1 = nullptr;
  DWORD length2 = 0;
  const void* data2 = nullptr;
};

// Connects the program's game socket to the launch record's game server and enters its table.
// 1 when entered (result filled), 0 when not (the connection has shown its own message).
BOOL EnterGameChannel(const TW_LAUNCH_REC& record, TW_ENTER_RESULT* result);
