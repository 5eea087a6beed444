// The platform's environment: code pages, its registry keys, its language file, file types, themes.
#pragma once

#include <cstring>

#include "afx.h"
#include "widgets/tw_skin_env.h"

// The entries of the platform's code-page converter "codecvt.dll".
// TranStrCodePage(source, destination, fromCodePage, toCodePage, defaultChar): converts a
// zero-terminated text into destination, which holds strlen(source) + 1 bytes; returns the length
// written, or -1 when a code page is unknown. TranCodePage converts a text in place;
// TranDatCodePage(source, length, destination, size, from, to, defaultChar) a counted run.
typedef int (*TranStrCodePageProc)(const char* source, char* destination, int fromCodePage,
                                   int toCodePage, WORD defaultChar);
typedef int (*TranCodePageProc)(char* text, int fromCodePage, int toCodePage, WORD defaultChar);
typedef int (*TranDatCodePageProc)(const char* source, int sourceLength, char* destination,
                                   int destinationSize, int fromCodePage, int toCodePage,
                                   WORD defaultChar);

// Code-page state: the client's own code page (936 until ConvertCodePage reads IDS_CODE_PAGE), the
// converter module and its entries, and the server value of the enter reply (2 until then).
extern int g_nClientCodePage;
extern HMODULE g_hCodeCvtModule;
extern TranCodePageProc g_pfnTranCodePage;
extern TranDatCodePageProc g_pfnTranDatCodePage;
extern TranStrCodePageProc g_pfnTranStrCodePage;
extern int g_nServerValue;

// The skin environment the theme set-up fills (g_szSkinIniPath, g_szSkinFolder,
// g_bSkinnedMessageBox, g_bThemeModule, g_hThemeModule) is the toolkit's.

// Takes the client's code page from IDS_CODE_PAGE of the resource module and binds "codecvt.dll".
// 1 when the converter is ready; 0 for an empty string (nothing loaded) or a missing module or
// entry (then nothing stays bound).
int ConvertCodePage();
// Converts source into destination (room for strlen(source) + 1 bytes) with the converter; without
// it, or when it refuses the code pages, copies the text as it is. 1 converted, 0 copied.
int ConvertTextCodePage(LPSTR destination, LPCSTR source, int toCodePage, int fromCodePage,
                        WORD defaultChar);
// Frees "codecvt.dll" and clears its entries.
void FreeCodePageLibrary();

// String id (decimal key) of section "String" of the platform's "LangRsc.ini", found through the
// shared key's "Path"; at most 1023 characters; empty when missing.
CString GetLangStringEx(int id);
// String `id` of the application's resource library; at most 1023 characters; empty when missing.
CString ResourceString(UINT id);
// A fixed-width text field of a record: up to its terminator or its width.
template <size_t N>
CString FieldText(const CHAR (&field)[N]) {
  return CString(field, static_cast<int>(strnlen(field, N)));
}
// A key of section "URL" of "LangRsc.ini", found through the application profile's "Share" entry;
// at most 255 characters; empty when missing.
CString GetLangString(LPCSTR key);
// A text value (at most 1024 bytes) of an HKEY_CURRENT_USER key, or the default ("" when NULL).
CString ReadRegistryString(LPCSTR key, LPCSTR value, LPCSTR defaultText);
// Reads a value of an open key into a buffer of size bytes. True when read.
bool ReadRegistryValue(HKEY key, LPCSTR name, LPBYTE buffer, DWORD size);
// A DWORD value of an open key. True when read.
inline bool ReadRegistryDword(HKEY key, LPCSTR name, DWORD& out) {
  return ReadRegistryValue(key, name, reinterpret_cast<LPBYTE>(&out), sizeof out);
}
// A text value of an open key into a zeroed buffer, one byte short of it so that a value filling
// it still ends in a terminator. True when read.
template <size_t N>
bool ReadRegistryText(HKEY key, LPCSTR name, char (&out)[N]) {
  for (char& c : out) c = 0;
  return ReadRegistryValue(key, name, reinterpret_cast<LPBYTE>(out), N - 1);
}
// The keep-alive interval's default and range, in seconds. A value outside the range gives the
// default: 0 (or a value that turns negative as an int) would send a keep-alive every second, a
// huge one none before the server gives the connection up.
inline constexpr DWORD kIdleSecondsDefault = 120, kIdleSecondsLow = 10, kIdleSecondsHigh = 3600;
// The keep-alive interval: "IdleSecond" of the shared key as a REG_DWORD within the range; the
// default when missing, of another type or out of range.
DWORD GetIdleSecond();

// A colour of an INI file: "r,g,b" in decimal, a number (0x... or decimal) read as 0xRRGGBB, or a
// single digit taken as the colour itself; the default when empty.
COLORREF ReadIniColor(LPCSTR section, LPCSTR key, COLORREF defaultColor, LPCSTR file);
// Two decimal numbers "a,b" of an INI file into out[0] and out[1] (the second only after a comma);
// an empty value leaves out unchanged.
void ReadIniPair(LPCSTR section, LPCSTR key, int out[2], LPCSTR file);
// Position of the last occurrence of part that starts at or before start (-1: anywhere); -1 when
// there is none or either text is empty.
int FindLastSubstring(LPCSTR text, LPCSTR part, int start);

// A value of HKCU "Software\Tessarwind\Game\<subKey>" into a zeroed buffer; its type into *type
// when asked. True when read.
bool ReadGameRegistryValue(LPCSTR subKey, LPCSTR name, LPBYTE buffer, DWORD size, LPDWORD type);
// Stores text as REG_SZ under HKCU "Software\Tessarwind\Game\<subKey>", creating the key.
bool WriteGameRegistryValue(LPCSTR subKey, LPCSTR name, LPCSTR text);

// A folder of the platform into out (MAX_PATH bytes): "" the program's folder, "twworld" (any
// case) the shared folder, else the "path" of that game's key; with a file name, "folder\file".
void GetPlatformFolder(LPCSTR folder, LPCSTR file, LPSTR out);
// Replaces, in text (a MAX_PATH buffer), every occurrence of the first of the folder macros found:
// %system%, %Windows%, %Room%, %game%, %advert%, or a leading %LRC...% of the language file's
// section "WorldPath". 1 when one was replaced.
int ExpandPathMacros(LPSTR text);
// The advert file named by a platform message 517, 518 or 519 (a whole message record); the
// message's value (offset 52 of 519, else 0) into *value when asked. Other messages give "".
CString ReadAdvertFileList(const BYTE* message, DWORD* value);

// Registers a file type under HKEY_CLASSES_ROOT: "Tessarwind.<ext>" with its icon from the game's
// resource library and open and print commands through the platform's run.exe; printTo gives the
// print command the "/pt" form with four placeholders. True when every value was written.
bool RegisterFileAssociation(LPCSTR extension, LPCSTR gameName, int iconIndex, BOOL printTo);
// The same, with the program itself in place of run.exe.
bool RegisterFileAssociationDirect(LPCSTR extension, LPCSTR gameName, int iconIndex, BOOL printTo);

// Finds the theme INI file of a theme and sets the skin environment from it: the platform's
// "Theme\<name>.thm" with the skin folder "Theme\share\", else the program folder's "<name>.ini"
// or "<name>.thm" with the skin folder "Theme\". The skinned-message-box switch says whether one
// was found. 1 when found.
int GetThemeIniPath(LPCSTR themeName);
// Binds the theme's resource module as "UseThemeResDll" of section "Settings" of the theme INI
// says (default: the last value read): 1 loads "<skin folder>\<name>_thm.dll", another nonzero
// value takes the current resource module, 0 nothing. True when a theme module is set.
bool LoadThemeResDll(LPCSTR name);
// Releases the theme module when LoadThemeResDll loaded it, and clears it.
void FreeThemeResDll();

// The application's main window exists and is visible.
bool IsMainWindowVisible();
// Opens an address or file with the shell's "open" verb, shown normally.
void ShellOpen(LPCSTR address);
// The platform's people icon `index` ("people.dll" of the shared folder) drawn 32 by 32 at (x, y) /
// a copy of it the caller destroys. Nothing for a negative index or without the library.
void GetPeopleIcon(HDC dc, int x, int y, int index);
HICON CopyPeopleIcon(int index);
// The desktop shows 256 colours or fewer (also when there is no desktop window).
bool IsLowColourScreen();
// The client area of a full-screen window.
int GetFullScreenWidth();
int GetFullScreenHeight();
// The message text of the main frame's status bar: a text, or a string of the resource library.
void SetStatusText(LPCSTR text);
void SetStatusTextId(UINT id);
// The own message box with a text or a string id and no auto-close; the answer.
int ShowPlatformText(LPCSTR text, UINT style);
int ShowPlatformMessage(UINT id, UINT style);
// A test stand-in for a name look-up: a fixed private IPv4 address (host order) on the first
// call, 0xFFFFFFFF afterwards.
DWORD ResolveAddressOnce();
