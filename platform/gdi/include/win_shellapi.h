// The shell's file information: a file's icon and display name.
#pragma once

#include "win_types.h"

#define SHGFI_ICON 0x000000100u
#define SHGFI_DISPLAYNAME 0x000000200u
#define SHGFI_TYPENAME 0x000000400u
#define SHGFI_ATTRIBUTES 0x000000800u
#define SHGFI_LARGEICON 0x000000000u
#define SHGFI_SMALLICON 0x000000001u
#define SHGFI_USEFILEATTRIBUTES 0x000000010u

typedef struct _SHFILEINFOA {
  HICON hIcon;
  int iIcon;
  DWORD dwAttributes;
  CHAR szDisplayName[MAX_PATH];
  CHAR szTypeName[80];
} SHFILEINFOA;

/// Fills `info` for the file at `path`: with SHGFI_ICON a new icon (16 x 16 with SHGFI_SMALLICON,
/// else 32 x 32) the caller destroys, with SHGFI_DISPLAYNAME its name without the folder, with
/// SHGFI_ATTRIBUTES its file attributes. A missing file fails (0) unless SHGFI_USEFILEATTRIBUTES
/// says to take `attributes` instead. Returns non-zero on success.
DWORD_PTR WINAPI SHGetFileInfoA(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT size, UINT flags);
