// The music player's command, as the launcher sends it and the player takes it: WM_COPYDATA to the
// player's window, dwData the code << 16 with bit 0 set when a path follows, and a block of the
// sender's window handle (u32) and the path with its terminator.
#pragma once

#include <cstring>
#include <string>

#include "windows.h"

namespace music {

// The player's window title, its program, and the folder under the platform's shared folder.
constexpr char kPlayerTitle[] = "ZIDezov";
constexpr char kPlayerProgram[] = "ZIDezov.exe";
constexpr char kSoundFolder[] = "TWSound";

// Codes sent; their meanings are the player's.
constexpr int kCodeFile = 0;        // PlayFile: | 1 with flag A, | 16 without flag B
constexpr int kCodeFlagA = 1;
constexpr int kCodeNotFlagB = 16;
constexpr int kCodePath2 = 2;
constexpr int kCodePath6 = 6;
constexpr int kCodeStop = 8;

constexpr ULONG_PTR kHasPath = 1;
constexpr size_t kMaxPath = 255;  // characters, the terminator not counted
constexpr size_t kSenderSize = 4;

inline ULONG_PTR CommandData(int code, bool hasPath) {
  return (static_cast<ULONG_PTR>(code) << 16) | (hasPath ? kHasPath : 0);
}

// One command as the player reads it; false for a block that does not hold what dwData says.
struct Command {
  int code = 0;
  DWORD sender = 0;
  bool hasPath = false;
  std::string path;
};

inline bool ReadCommand(const COPYDATASTRUCT& cds, Command* out) {
  if (cds.cbData < kSenderSize || !cds.lpData) return false;
  const char* data = static_cast<const char*>(cds.lpData);
  out->code = static_cast<int>(cds.dwData >> 16);
  out->hasPath = (cds.dwData & kHasPath) != 0;
  std::memcpy(&out->sender, data, kSenderSize);
  if (!out->hasPath) return cds.cbData == kSenderSize;
  const size_t room = cds.cbData - kSenderSize;
  const void* end = std::memchr(data + kSenderSize, '\0', room);
  if (!end || room > kMaxPath + 1) return false;
  out->path.assign(data + kSenderSize, static_cast<const char*>(end));
  return true;
}

}  // namespace music
