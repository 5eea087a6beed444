// The resource library: loading and checking it against the program's build, and version records.
#pragma once

#include "windows.h"

// Version texts kept after a successful check (read by the window title and the about box).
struct TWVersionTexts {
  DWORD programVersionMS = 0, programVersionLS = 0;  // the program's file version words
  DWORD libraryVersionMS = 0, libraryVersionLS = 0;  // the resource library's
  char programVersionText[64] = "";                  // "%d.%02d.%d.%d"
  char libraryVersionText[64] = "";
  char titleVersion[64] = "";                        // "1.31 Beta2", "1.31"
  WORD programLanguage = 0, programCodePage = 0;     // first translation entries
  WORD libraryLanguage = 0, libraryCodePage = 0;
  char programInternalName[60] = "";
  char programSpecialBuild[60] = "";
  char libraryInternalName[60] = "";
  char libraryFileDescription[60] = "";
  char libraryProductName[60] = "";
  char libraryCompanyName[60] = "";
  char libraryLegalCopyright[60] = "";
  char libraryComments[60] = "";
  OSVERSIONINFOA osVersion{};
};

// The texts of the last check.
TWVersionTexts& TWGetVersionTexts();

// A file's version record.
struct VersionInfo {
  char path[MAX_PATH];
  BYTE* block;      // owned; freed by FreeVersionInfo or the next load
  WORD parts[4];    // most significant first
  char text[64];    // "%d.%d.%d.%d"
};

// Loads "<name>_Res.dll", makes it the resource source and checks that it belongs to this build of
// the program; failures are shown in a message box. 1 when it passes, 0 otherwise.
int CheckResourceDll(LPCSTR name);
// "%s\%s_Res.dll" from the program's folder, else from the profile's "Path" folder; the path
// tried last is copied to `path` (MAX_PATH bytes). The library, or NULL.
HMODULE LoadResourceDll(LPCSTR name, LPSTR path);
// As CheckResourceDll, but the library may be newer than `minimum` ("1.2.3.4"); no minimum is
// the plain check.
int CheckResourceDllMinimum(LPCSTR name, LPCSTR minimum);
// The library matches when string `id` is the same (and present) in the program and the library.
int CheckResourceDllByString(LPCSTR name, UINT id);

// The version of "<Path><name>.exe", else of "<Path><name>_Res.dll", in the folder of the
// application profile's "Path": the file-version words and the text "%d.%d.%d.%d" (64 bytes).
int ReadInstalledVersion(LPCSTR name, DWORD* ms, DWORD* ls, LPSTR text);

// Clears a record / releases its block.
void InitVersionInfo(VersionInfo* record);
void FreeVersionInfo(VersionInfo* record);
// Reads the version record of a file (an empty path: the module holding the client's code).
int LoadVersionInfo(VersionInfo* record, LPCSTR path);
// The record of a file in the folder named by HKCU "Software\Tessarwind\Game\<subkey>" value
// "path" (subkey NULL: "Share").
int LoadSharedFileVersion(VersionInfo* record, LPCSTR file, LPCSTR subkey);
// "\StringFileInfo\%04x%04x\<name>"; a language or code page of 0xFFFF takes the record's first
// translation. The text inside the record, or NULL.
LPCSTR GetFileVersionString(const VersionInfo* record, LPCSTR name, WORD language, WORD codePage);
// True when the record's version is not older than the text's.
bool IsVersionAtLeast(const VersionInfo* record, LPCSTR text);
// True when all four parts equal the text's.
bool CompareVersion(const VersionInfo* record, LPCSTR text);
// Four parts separated by "." (or "," when the text has no dot); missing parts are 0; at most 63
// characters are read.
void ParseVersionString(LPCSTR text, WORD parts[4]);
// The "path" value of HKCU "Software\Tessarwind\Game\<subkey>" into `buffer` (MAX_PATH bytes).
int GetGameInstallPath(LPCSTR subkey, LPSTR buffer);
// The module that holds the client's code.
HMODULE GetOwnModuleHandle();
