// The resource library: loading and checking it against the program's build, and version records.
#include "resource_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "afx_app.h"
#include "afx_res.h"
#include "helpers_text.h"
#include "platform_env.h"

namespace {

// Loads a resource library, checks that it fits the program and reads version records of other
// files. RunCheck drives the version-based check: it loads the library, reads both version blocks,
// compares the numbers, then the internal names, and leaves the resulting texts in the shared
// g_texts. CheckInternalNames has to run before KeepLibraryTexts, because it stores the
// translations the later queries use. The VersionInfo functions work on a record owned by the
// caller, which needs InitVersionInfo before its first load. The checks report failure in a
// message box as well as by returning 0, while the record functions only return 0.
TWVersionTexts g_texts;

enum class Failure { kNone, kNotFound, kInvalid, kMemory, kVersion, kTooOld };

void ShowFailure(Failure f, LPCSTR name) {
  const char* form = nullptr;
  switch (f) {
    case Failure::kNone: return;
    case Failure::kNotFound: form = "%s_Res.dll not found !"; break;
    case Failure::kInvalid: form = "%s_Res.dll is not a valid resource file !"; break;
    case Failure::kMemory: form = "Out off memory when version compare!"; break;
    case Failure::kVersion: form = "Incorrect version of %s_Res.dll !"; break;
    case Failure::kTooOld: form = "Too old version of %s_Res.dll !"; break;
  }
  char text[MAX_PATH + 64];
  // The kMemory form has no %s; printf functions ignore the surplus argument.
  std::snprintf(text, sizeof text, form, name);
  // The own message boxes need the resource library, so failures use the platform's box.
  MessageBoxA(nullptr, text, nullptr, MB_ICONHAND);
}

void CopyCut(char* out, size_t size, LPCSTR text) {
  // Null text becomes an empty string, and longer text is cut to size - 1 characters, so the
  // result is terminated in either case.
  std::snprintf(out, size, "%s", text ? text : "");
}

// The folder of a path, without its last backslash.
void CutToFolder(char* path) {
  if (char* slash = std::strrchr(path, '\\')) *slash = '\0';
}

// The version blocks of the program and the library, freed together.
struct Blocks {
  BYTE* program = nullptr;
  BYTE* library = nullptr;
  ~Blocks() {
    std::free(program);
    std::free(library);
  }
};

// Reads a file's version block into a new heap block; kInvalid when there is none.
Failure ReadBlock(LPCSTR path, BYTE*& out) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (size == 0) return Failure::kInvalid;
  out = static_cast<BYTE*>(std::malloc(size));
  if (!out) return Failure::kMemory;
  // If this read fails, the block stays in out and the caller must still free it; the destructor
  // of Blocks or FreeVersionInfo does so.
  return GetFileVersionInfoA(path, handle, size, out) ? Failure::kNone : Failure::kInvalid;
}

// The result points into the block and is valid only as long as the block is. Null means the fixed
// version data is absent or too short.
const VS_FIXEDFILEINFO* FixedOf(const BYTE* block) {
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block, "\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
    return nullptr;
  return static_cast<const VS_FIXEDFILEINFO*>(value);
}

void FirstTranslation(const BYTE* block, WORD& language, WORD& codePage) {
  LPVOID value = nullptr;
  UINT length = 0;
  language = codePage = 0;
  // The value is an array of language and code page pairs, two WORDs each, so 4 bytes are needed
  // for the first pair. Both outputs stay 0 when there is none.
  if (VerQueryValueA(block, "\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
    language = static_cast<const WORD*>(value)[0];
    codePage = static_cast<const WORD*>(value)[1];
  }
}

LPCSTR QueryText(const BYTE* block, WORD language, WORD codePage, LPCSTR name) {
  char sub[128];
  // Language 0x0409, code page 0x04b0 and the name "Comments" give
  // "\StringFileInfo\040904b0\Comments"; the four-digit padding is part of the key.
  std::snprintf(sub, sizeof sub, "\\StringFileInfo\\%04x%04x\\%s", language, codePage, name);
  LPVOID value = nullptr;
  UINT length = 0;
  if (!block || !VerQueryValueA(block, sub, &value, &length)) return nullptr;
  return static_cast<LPCSTR>(value);
}

// Steps shared by the checks: load, become the resource source, read both blocks, check types.
Failure LoadAndReadBlocks(LPCSTR name, Blocks& blocks) {
  char path[MAX_PATH];
  HMODULE library = LoadResourceDll(name, path);
  if (!library) return Failure::kNotFound;
  AfxSetResourceHandle(library);
  // The program's own file: its module path (see docs/decisions.md).
  char program[MAX_PATH];
  if (!GetModuleFileNameA(nullptr, program, sizeof program)) return Failure::kInvalid;
  Failure f = ReadBlock(program, blocks.program);
  // On success LoadResourceDll leaves in path the file it loaded, so this block describes that
  // same library.
  if (f == Failure::kNone) f = ReadBlock(path, blocks.library);
  if (f != Failure::kNone) return f;
  const VS_FIXEDFILEINFO* p = FixedOf(blocks.program);
  const VS_FIXEDFILEINFO* l = FixedOf(blocks.library);
  if (!p || !l || p->dwFileType != VFT_APP || l->dwFileType != VFT_DLL) return Failure::kInvalid;
  return Failure::kNone;
}

void BuildVersionTexts(const VS_FIXEDFILEINFO& p, const VS_FIXEDFILEINFO& l) {
  TWVersionTexts& t = g_texts;
  t.programVersionMS = p.dwFileVersionMS;
  t.programVersionLS = p.dwFileVersionLS;
  t.libraryVersionMS = l.dwFileVersionMS;
  t.libraryVersionLS = l.dwFileVersionLS;
  auto text = [](char* out, size_t size, DWORD ms, DWORD ls) {
    std::snprintf(out, size, "%d.%02d.%d.%d", HIWORD(ms), LOWORD(ms), HIWORD(ls), LOWORD(ls));
  };
  text(t.programVersionText, sizeof t.programVersionText, p.dwFileVersionMS, p.dwFileVersionLS);
  text(t.libraryVersionText, sizeof t.libraryVersionText, l.dwFileVersionMS, l.dwFileVersionLS);
  char beta[16] = "";
  if (LOWORD(p.dwFileVersionLS) != 255) std::snprintf(beta, sizeof beta, " Beta%d", LOWORD(p.dwFileVersionLS));
  std::snprintf(t.titleVersion, sizeof t.titleVersion, "%d.%02d%s", HIWORD(p.dwFileVersionMS),
                LOWORD(p.dwFileVersionMS), beta);
}

// The library's internal name must be the program's followed by something ending in "Resource".
Failure CheckInternalNames(const Blocks& b) {
  TWVersionTexts& t = g_texts;
  FirstTranslation(b.program, t.programLanguage, t.programCodePage);
  FirstTranslation(b.library, t.libraryLanguage, t.libraryCodePage);
  CopyCut(t.programInternalName, sizeof t.programInternalName,
          QueryText(b.program, t.programLanguage, t.programCodePage, "InternalName"));
  CopyCut(t.libraryInternalName, sizeof t.libraryInternalName,
          QueryText(b.library, t.libraryLanguage, t.libraryCodePage, "InternalName"));
  const char* lib = t.libraryInternalName;
  size_t n = std::strlen(lib), prefix = std::strlen(t.programInternalName);
  // The test n < 8 must come before the tail comparison, or lib + n - 8 would point before the
  // text. With program "Game" and library "GameResource", n is 12 and prefix 4; the first 4
  // characters agree and the tail from index 8 - 4 = 4 is "Resource", so it passes.
  if (std::strncmp(lib, t.programInternalName, prefix) != 0 || n < 8 ||
      std::strcmp(lib + n - 8, "Resource") != 0)
    return Failure::kVersion;
  return Failure::kNone;
}

void KeepLibraryTexts(const Blocks& b) {
  TWVersionTexts& t = g_texts;
  auto lib = [&](char* out, size_t size, LPCSTR key) {
    // Uses the library translation already stored by CheckInternalNames; a text the library lacks
    // becomes empty.
    CopyCut(out, size, QueryText(b.library, t.libraryLanguage, t.libraryCodePage, key));
  };
  lib(t.libraryFileDescription, sizeof t.libraryFileDescription, "FileDescription");
  lib(t.libraryProductName, sizeof t.libraryProductName, "ProductName");
  lib(t.libraryCompanyName, sizeof t.libraryCompanyName, "CompanyName");
  lib(t.libraryLegalCopyright, sizeof t.libraryLegalCopyright, "LegalCopyright");
  lib(t.libraryComments, sizeof t.libraryComments, "Comments");
  CopyCut(t.programSpecialBuild, sizeof t.programSpecialBuild,
          QueryText(b.program, t.programLanguage, t.programCodePage, "SpecialBuild"));
}

// The application profile's "Path" (the install folder); empty without an application.
CString ProfilePath() {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileString("", "Path") : CString();
}

// A folder and a file name joined by one backslash; false when the path is too long, rather than
// naming another file by a cut one.
bool JoinPath(LPSTR out, LPCSTR folder, LPCSTR file) {
  size_t n = std::strlen(folder);
  // Both "C:\Game" and "C:\Game\" lead to "C:\Game\a.exe" for the file "a.exe".
  const char* sep = n > 0 && folder[n - 1] == '\\' ? "" : "\\";
  int length = std::snprintf(out, MAX_PATH, "%s%s%s", folder, sep, file);
  // The length leaves out the terminator, so a result of exactly MAX_PATH characters does not fit.
  return length >= 0 && length < MAX_PATH;
}

ULONGLONG Version64(DWORD ms, DWORD ls) { return (static_cast<ULONGLONG>(ms) << 32) | ls; }

// The check; with a minimum the library may be newer than the program, else both must be equal.
int RunCheck(LPCSTR name, LPCSTR minimum) {
  // p and l below point into these blocks, which live until RunCheck returns; what is needed later
  // is copied into g_texts.
  Blocks blocks;
  Failure f = LoadAndReadBlocks(name, blocks);
  if (f == Failure::kNone) {
    // FixedOf cannot give null here, because LoadAndReadBlocks reports kInvalid in that case.
    const VS_FIXEDFILEINFO& p = *FixedOf(blocks.program);
    const VS_FIXEDFILEINFO& l = *FixedOf(blocks.library);
    if (minimum) {
      WORD m[4];
      ParseVersionString(minimum, m);
      ULONGLONG least = Version64(MAKELONG(m[1], m[0]), MAKELONG(m[3], m[2]));
      if (Version64(l.dwFileVersionMS, l.dwFileVersionLS) < least) f = Failure::kTooOld;
    } else if (p.dwFileVersionMS != l.dwFileVersionMS || p.dwFileVersionLS != l.dwFileVersionLS) {
      f = Failure::kVersion;
    }
    if (f == Failure::kNone) {
      BuildVersionTexts(p, l);
      f = CheckInternalNames(blocks);
    }
  }
  if (f != Failure::kNone) {
    ShowFailure(f, name);
    return 0;
  }
  KeepLibraryTexts(blocks);
  ConvertCodePage();  // a missing converter only means texts are not converted
  // GetVersionExA fails unless the structure's size is set beforehand.
  g_texts.osVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
  GetVersionExA(&g_texts.osVersion);
  return 1;
}

}  // namespace

TWVersionTexts& TWGetVersionTexts() { return g_texts; }

HMODULE LoadResourceDll(LPCSTR name, LPSTR path) {
  char folder[MAX_PATH];
  if (!GetModuleFileNameA(nullptr, folder, sizeof folder)) folder[0] = '\0';
  CutToFolder(folder);
  // A path too long for MAX_PATH is not tried: cut, it would name another file.
  if (FormatFits(path, MAX_PATH, "%s\\%s_Res.dll", folder, name))
    if (HMODULE library = LoadLibraryA(path)) return library;
  // Reached when the first path was too long or did not load. The second attempt overwrites path;
  // without a profile folder no second attempt is made.
  CString installed = ProfilePath();
  if (installed.GetLength() == 0) return nullptr;
  if (!FormatFits(path, MAX_PATH, "%s\\%s_Res.dll", static_cast<LPCSTR>(installed), name)) return nullptr;
  return LoadLibraryA(path);
}

int CheckResourceDll(LPCSTR name) { return RunCheck(name, nullptr); }

int CheckResourceDllMinimum(LPCSTR name, LPCSTR minimum) {
  return RunCheck(name, minimum && *minimum ? minimum : nullptr);
}

int CheckResourceDllByString(LPCSTR name, UINT id) {
  char path[MAX_PATH];
  HMODULE library = LoadResourceDll(name, path);
  if (!library) {
    ShowFailure(Failure::kNotFound, name);
    return 0;
  }
  AfxSetResourceHandle(library);
  // LoadStringA cuts longer strings to fit, so at most the first 1023 characters are compared.
  // This check reads no version blocks and leaves g_texts alone.
  char own[1024], theirs[1024];
  // A string the program lacks matches nothing.
  if (LoadStringA(GetOwnModuleHandle(), id, own, sizeof own) == 0 ||
      LoadStringA(library, id, theirs, sizeof theirs) == 0 || std::strcmp(own, theirs) != 0) {
    ShowFailure(Failure::kVersion, name);
    return 0;
  }
  return 1;
}

int ReadInstalledVersion(LPCSTR name, DWORD* ms, DWORD* ls, LPSTR text) {
  CString folder = ProfilePath();
  if (folder.GetLength() == 0) return 0;
  VersionInfo v;
  // LoadVersionInfo starts by freeing the record's old block, so the pointer must be null before
  // the first load.
  InitVersionInfo(&v);
  int found = 0;
  for (const char* form : {"%s.exe", "%s_Res.dll"}) {
    char file[MAX_PATH], path[MAX_PATH];
    const int length = std::snprintf(file, sizeof file, form, name);
    if (length < 0 || length >= static_cast<int>(sizeof file)) continue;  // a cut name is another file's
    // The loop ends at the first file whose version can be read, so the library is consulted only
    // when the program file yields nothing.
    if (JoinPath(path, folder, file) && (found = LoadVersionInfo(&v, path)) != 0) break;
  }
  if (found) {
    // Null output pointers are skipped, so a caller may ask for just some of the results. For
    // parts 1, 31, 2, 5 the two values are 0x0001001F and 0x00020005.
    if (ms) *ms = MAKELONG(v.parts[1], v.parts[0]);
    if (ls) *ls = MAKELONG(v.parts[3], v.parts[2]);
    if (text) CopyCut(text, sizeof v.text, v.text);
  }
  FreeVersionInfo(&v);
  return found;
}

int GetGameInstallPath(LPCSTR subkey, LPSTR buffer) {
  char keyName[MAX_PATH];
  std::snprintf(keyName, sizeof keyName, "Software\\Tessarwind\\Game\\%s", subkey);
  HKEY key = nullptr;
  // If the key cannot be opened, the buffer is left as the caller passed it; past this point it is
  // cleared first.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD type = 0, size = MAX_PATH - 1;
  std::memset(buffer, 0, MAX_PATH);
  // size goes in as the room available, and type comes back for the test below: a value of another
  // type, such as REG_EXPAND_SZ, counts as not found.
  LONG r = RegQueryValueExA(key, "path", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
  RegCloseKey(key);
  // The buffer keeps its last byte: a stored text without a terminator still ends there.
  return r == ERROR_SUCCESS && type == REG_SZ && buffer[0] != '\0';
}

int LoadSharedFileVersion(VersionInfo* record, LPCSTR file, LPCSTR subkey) {
  char folder[MAX_PATH], path[MAX_PATH];
  // When no folder is found or the joined path is too long, the record keeps its earlier contents,
  // unlike a load that fails inside LoadVersionInfo.
  if (!GetGameInstallPath(subkey ? subkey : "Share", folder)) return 0;
  return JoinPath(path, folder, file) ? LoadVersionInfo(record, path) : 0;
}

void InitVersionInfo(VersionInfo* record) { std::memset(record, 0, sizeof *record); }

void FreeVersionInfo(VersionInfo* record) {
  std::free(record->block);
  // Resetting the pointer lets the record be freed again or reused for another load without a
  // double free.
  record->block = nullptr;
}

int LoadVersionInfo(VersionInfo* record, LPCSTR path) {
  // Texts obtained earlier from GetFileVersionString point into the old block and end here. After
  // a failed load the block is null, but parts and text are not updated, so callers must look at
  // the return value.
  FreeVersionInfo(record);
  if (path && *path) CopyCut(record->path, sizeof record->path, path);
  else if (!GetModuleFileNameA(GetOwnModuleHandle(), record->path, sizeof record->path)) return 0;
  if (ReadBlock(record->path, record->block) != Failure::kNone) {
    // ReadBlock can fail with a block already allocated, so it is released here.
    FreeVersionInfo(record);
    return 0;
  }
  const VS_FIXEDFILEINFO* f = FixedOf(record->block);
  if (!f) {
    FreeVersionInfo(record);
    return 0;
  }
  WORD* p = record->parts;
  p[0] = HIWORD(f->dwFileVersionMS);
  p[1] = LOWORD(f->dwFileVersionMS);
  p[2] = HIWORD(f->dwFileVersionLS);
  p[3] = LOWORD(f->dwFileVersionLS);
  std::snprintf(record->text, sizeof record->text, "%d.%d.%d.%d", p[0], p[1], p[2], p[3]);
  return 1;
}

LPCSTR GetFileVersionString(const VersionInfo* record, LPCSTR name, WORD language, WORD codePage) {
  if (!record->block) return nullptr;
  WORD firstLanguage, firstCodePage;
  FirstTranslation(record->block, firstLanguage, firstCodePage);
  if (language == 0xFFFF) language = firstLanguage;
  if (codePage == 0xFFFF) codePage = firstCodePage;
  // The text belongs to the record's block; copy it if it must outlive the next load or
  // FreeVersionInfo.
  return QueryText(record->block, language, codePage, name);
}

void ParseVersionString(LPCSTR text, WORD parts[4]) {
  char copy[64];
  CopyCut(copy, sizeof copy, text);
  // "1,31,0,2" has no dot and is split at commas into 1, 31, 0, 2. Once a dot is present, commas
  // no longer separate.
  const char sep = std::strchr(copy, '.') ? '.' : ',';
  char* at = copy;
  for (int i = 0; i < 4; ++i) {
    // atoi stops at the first character that is not a digit, so "31b" counts as 31, and the cast
    // keeps only the low 16 bits. After the last separator at turns null and the remaining parts
    // are 0: "1.31" gives 1, 31, 0, 0. Null text gives four zeros.
    parts[i] = at ? static_cast<WORD>(std::atoi(at)) : 0;
    at = at ? std::strchr(at, sep) : nullptr;
    if (at) ++at;
  }
}

bool IsVersionAtLeast(const VersionInfo* record, LPCSTR text) {
  WORD want[4];
  ParseVersionString(text, want);
  for (int i = 0; i < 4; ++i)
    if (record->parts[i] != want[i]) return record->parts[i] > want[i];
  return true;
}

bool CompareVersion(const VersionInfo* record, LPCSTR text) {
  WORD want[4];
  ParseVersionString(text, want);
  // Missing parts were filled with 0, so "1.31" equals only 1.31.0.0.
  return std::memcmp(record->parts, want, sizeof want) == 0;
}

HMODULE GetOwnModuleHandle() {
  HMODULE own = nullptr;
  // The address of g_texts lies in the module this code is linked into, so the right handle is
  // found even when that is a DLL and not the program file. The reference count is left unchanged,
  // so callers must not release the handle.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&g_texts), &own);
  return own;
}
