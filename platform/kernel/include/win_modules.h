// Modules, resources and version records: loading libraries by their Windows names, reading the
// resources embedded in a module, and the file-version block.
#pragma once

#include "win_types.h"

// --- Modules ---------------------------------------------------------------------------------

#define LOAD_LIBRARY_AS_DATAFILE 0x00000002u

// Loads a module by its Windows file name (".dll" is added to a name without extension). A bare
// name is searched in the program's folder, the current folder, then the folders of TARVO_PATH
// (colon-separated); a name with a folder is taken as given. Each load counts a reference.
HMODULE WINAPI LoadLibraryA(LPCSTR fileName);
// As LoadLibraryA; LOAD_LIBRARY_AS_DATAFILE maps only the resources (no code, no entries).
HMODULE WINAPI LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags);
// Drops one reference; the module is unloaded when none is left.
BOOL WINAPI FreeLibrary(HMODULE module);
// The loaded module of that file name (or path); NULL asks for the program.
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002u
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004u
// As GetModuleHandleA, or (FROM_ADDRESS) the module whose code or data holds the address `name`;
// counts a reference unless UNCHANGED_REFCOUNT is given.
BOOL WINAPI GetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE* module);
// The reasons a library's entry point is called with.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// The module's real path written with `\`; NULL asks for the program. Returns the length copied;
// a short buffer gets size - 1 characters and a terminator, returns size and sets
// ERROR_INSUFFICIENT_BUFFER.
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
// An exported entry by name; an ordinal gives NULL (ERROR_PROC_NOT_FOUND).
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);

// --- Resources -------------------------------------------------------------------------------

#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_FONTDIR MAKEINTRESOURCEA(7)
#define RT_FONT MAKEINTRESOURCEA(8)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEA(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)

#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define LANG_CHINESE 0x04
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_ENGLISH_US 0x01
#define SUBLANG_CHINESE_SIMPLIFIED 0x02
#define MAKELANGID(p, s) (static_cast<WORD>((static_cast<WORD>(s) << 10) | static_cast<WORD>(p)))
#define PRIMARYLANGID(l) (static_cast<WORD>(l) & 0x3ff)

#define ERROR_RESOURCE_ENUM_USER_STOP 15106L

typedef BOOL(CALLBACK* ENUMRESNAMEPROCA)(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param);
typedef BOOL(CALLBACK* ENUMRESTYPEPROCA)(HMODULE module, LPSTR type, LONG_PTR param);

// A resource by name and type ("#123" names the id 123); the language of the program's locale,
// else a neutral one, else any.
HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// A resource in the given language, else a neutral one, else any.
HRSRC WINAPI FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
// The resource's data; it stays valid while the module is loaded.
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
LPVOID WINAPI LockResource(HGLOBAL data);
DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
// Nothing to release: resource data belongs to its module. Returns FALSE as the platform does.
BOOL WINAPI FreeResource(HGLOBAL data);
// Calls back once per name of the type: string names first, then ids in ascending order.
BOOL WINAPI EnumResourceNamesA(HMODULE module, LPCSTR type, ENUMRESNAMEPROCA proc, LONG_PTR param);
// Calls back once per resource type of the module, string types first, then ids ascending.
BOOL WINAPI EnumResourceTypesA(HMODULE module, ENUMRESTYPEPROCA proc, LONG_PTR param);
// Copies string `id` of the module's string tables, in code page 936, cut to size - 1 bytes at a
// character boundary and terminated; returns the bytes copied (0 when missing).
int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// --- Version records -------------------------------------------------------------------------

#define VS_FFI_SIGNATURE 0xFEEF04BDu
#define VS_FFI_STRUCVERSION 0x00010000u
#define VS_FF_DEBUG 0x01u
#define VS_FF_PRERELEASE 0x02u
#define VS_FF_PATCHED 0x04u
#define VS_FF_PRIVATEBUILD 0x08u
#define VS_FF_INFOINFERRED 0x10u
#define VS_FF_SPECIALBUILD 0x20u
#define VOS_NT_WINDOWS32 0x00040004u
#define VFT_UNKNOWN 0u
#define VFT_APP 1u
#define VFT_DLL 2u
#define VFT_DRV 3u
#define VFT_FONT 4u
#define VFT_STATIC_LIB 7u

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// Size of the version block of a module file (read from disk, the module is not loaded); 0 when
// the file is missing or has no version record. `handle` is set to 0.
DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle);
// Copies the version block of the file, its texts in code page 936 (cut to `size` bytes).
BOOL WINAPI GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
// A value of a version block: "\" the VS_FIXEDFILEINFO, "\VarFileInfo\Translation" the
// language/code-page pairs, "\StringFileInfo\<lang><cp>\<Name>" a text (length with terminator).
BOOL WINAPI VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length);

// --- System version --------------------------------------------------------------------------

#define VER_PLATFORM_WIN32_NT 2

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;
static_assert(sizeof(OSVERSIONINFOA) == 148);

// The system's version; the caller sets dwOSVersionInfoSize to the structure's size first.
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info);

namespace tarvo::modules {

// An entry GetProcAddress found, as the function type it is exported with. void(*)() is the
// neutral stop between two function types (a cast from it warns of no mismatch).
template <typename Fn>
Fn EntryAs(FARPROC entry) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(entry));
}

// --- Test switches ---------------------------------------------------------------------------

// Makes a module of the platform itself known by its file name ("USER32.DLL"): LoadLibraryA and
// GetModuleHandleA find it without a file, GetProcAddress asks `resolve` for its entries, and
// FreeLibrary never unloads it.
void RegisterSystemModule(const char* fileName, FARPROC (*resolve)(const char* name));

// Makes LoadLibraryA of that file name fail with ERROR_MOD_NOT_FOUND (and GetModuleHandleA find
// nothing). The environment variable TARVO_HIDE ("a.dll,b.dll:Entry") is read on first use, so a
// child process can start with hidden modules and entries.
void HideModule(const char* fileName);
// Makes GetProcAddress of that entry of that module fail with ERROR_PROC_NOT_FOUND.
void HideEntry(const char* fileName, const char* entry);
// Shows every module and entry again (including those hidden by TARVO_HIDE).
void ResetHidden();
// Makes the program's record stand for another file (host path): its path, folder, resources and
// version record. Null restores the running executable.
void SetProgramPath(const char* hostPath);

}  // namespace tarvo::modules
