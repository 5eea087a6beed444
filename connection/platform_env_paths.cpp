// The platform environment's folders: path macros, advert files and file types.
#include <cstdio>
#include <cstring>

#include "helpers_text.h"
#include "msg_wire.h"
#include "platform_env.h"
#include "platform_env_internal.h"
#include "wire_ids.h"

using namespace platform_env;

namespace {

// The platform's shared folder, read through the "Share" profile.
CString SharePath() { return ReadShareProfile("", "Path"); }

// RegSetValueA creates a missing subkey itself, so the callers need not create the key path first.
bool SetDefaultValue(const CString& subKey, const CString& text) {
  return RegSetValueA(HKEY_CLASSES_ROOT, subKey, REG_SZ, text, 0) == ERROR_SUCCESS;
}

// "Tessarwind.<ext>" for an extension given with or without its dot; empty for none.
CString TypeName(LPCSTR extension) {
  CString ext = extension ? extension : "";
  ext.TrimLeft('.');
  return ext.IsEmpty() ? CString() : "Tessarwind." + ext;
}

// The keys of one file type; program is the quoted program and type name of every command.
bool RegisterType(LPCSTR extension, LPCSTR gameName, int iconIndex, BOOL printTo,
                  const CString& program) {
  CString type = TypeName(extension);
  if (type.IsEmpty() || !gameName) return false;
  CString icon;
  icon.Format("%s\\%s_Res.Dll,%d", static_cast<LPCSTR>(GamePath(gameName)), gameName, iconIndex);
  CString print = printTo ? program + " /pt \"%1\" \"%2\" \"%3\" \"%4\"" : program + " /p \"%1\"";
  bool ok = SetDefaultValue(type, type);
  // The call stands before "&& ok" so that it runs even after an earlier failure; the result is
  // true only when all five values were written.
  ok = SetDefaultValue(type + "\\DefaultIcon", icon) && ok;
  ok = SetDefaultValue(type + "\\Shell\\Open\\Command", program + " \"%1\"") && ok;
  ok = SetDefaultValue(type + "\\Shell\\Print\\Command", print) && ok;
  // "Tessarwind" has 10 letters, so Mid(10) keeps the dot: "Tessarwind.abc" gives ".abc", the key
  // that links the extension to its type.
  ok = SetDefaultValue(type.Mid(10), type) && ok;  // ".<ext>"
  return ok;
}

CString LrcMacroValue(const CString& name) {
  return ReadIniText("WorldPath", name, LangFile(SharePath()), MAX_PATH);
}

}  // namespace

// Out must have room for MAX_PATH bytes; a longer path is cut to fit and still terminated.
void GetPlatformFolder(LPCSTR folder, LPCSTR file, LPSTR out) {
  CString base;
  if (!folder || !*folder)
    base = ProgramFolder();
  else if (_stricmp(folder, "twworld") == 0)
    base = GamePath("share");
  else
    base = GamePath(folder);
  if (file && *file) base = base + "\\" + file;
  lstrcpynA(out, base, MAX_PATH);
}

// Expands one kind of macro per call, in the buffer itself, which must hold MAX_PATH bytes. The
// first table entry found wins by table order, not by its place in the text: with both "%game%"
// and "%system%" present, only "%system%" is handled.
int ExpandPathMacros(LPSTR text) {
  if (!text) return 0;
  struct Macro {
    const char* name;
    CString (*value)();
  };
  static const Macro kMacros[] = {
      {"%system%", [] { char d[MAX_PATH] = {}; GetSystemDirectoryA(d, MAX_PATH); return CString(d); }},
      {"%Windows%", [] { char d[MAX_PATH] = {}; GetWindowsDirectoryA(d, MAX_PATH); return CString(d); }},
      {"%Room%", [] { return SharePath(); }},
      {"%game%", [] { return AfxGetApp() ? AfxGetApp()->GetProfileString("", "Path") : CString(); }},
      {"%advert%", [] { return SharePath() + "\\Advert"; }},
  };
  for (const Macro& m : kMacros)
    if (StrFindNoCase(text, m.name)) return StrReplaceNoCase(text, MAX_PATH, m.name, m.value()) > 0;
  // Unlike the table's macros, this one counts only at the very start of the text. The name
  // between the percent signs is the INI key, "LRC" included: "%LRCabc%\x" looks up "LRCabc" in
  // section "WorldPath".
  if (_strnicmp(text, "%LRC", 4) != 0) return 0;
  const char* close = std::strchr(text + 1, '%');
  if (!close || close - (text + 1) > 63) return 0;
  CString name(text + 1, static_cast<int>(close - (text + 1)));
  return StrReplaceNoCase(text, MAX_PATH, "%" + name + "%", LrcMacroValue(name)) > 0;
}

// The record's fields are read only inside its stated length.
CString ReadAdvertFileList(const BYTE* message, DWORD* value) {
  if (value) *value = 0;
  if (!message) return CString();
  DWORD rawId = MsgReadU32(message);
  DWORD id = rawId & ~(kMsgLongHeader | kMsgCompressed);
  if (id < MSG_ADVERT_FILE_1 || id > MSG_ADVERT_FILE_3) return CString();
  // The stated length covers the body alone, so the header's 8 or 12 bytes are added to compare
  // with offsets from the record's start.
  size_t total = ((rawId & kMsgLongHeader) ? 12 : 8) + size_t{MsgReadU32(message + 4)};
  // A word that does not fit whole inside the record reads as 0, so short records take the same
  // path as those with the field zero.
  auto word = [&](size_t offset) { return offset + 4 <= total ? MsgReadU32(message + offset) : 0u; };
  if (value) *value = id == MSG_ADVERT_FILE_3 ? word(52) : 0;
  // A nonzero number selects a profile entry instead of the text in the record: 3 reads "File3" of
  // section "FileAdvert".
  if (DWORD number = word(48)) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "File%d", static_cast<int>(number));
    return ReadShareProfile("FileAdvert", entry);
  }
  const char* text = reinterpret_cast<const char*>(message) + 8;
  // The text field is the 40 bytes from 8 to 47. A record of 20 bytes in total leaves room for 12,
  // and strnlen keeps an unterminated text inside that room.
  size_t room = total > 48 ? 40 : (total > 8 ? total - 8 : 0);
  return CString(text, static_cast<int>(strnlen(text, room)));
}

bool RegisterFileAssociation(LPCSTR extension, LPCSTR gameName, int iconIndex, BOOL printTo) {
  // The commands start run.exe with the type name as first argument, then the file, as in run.exe
  // Tessarwind.abc "%1".
  CString program = "\"" + GamePath("Share") + "\\run.exe\" " + TypeName(extension);
  return RegisterType(extension, gameName, iconIndex, printTo, program);
}

bool RegisterFileAssociationDirect(LPCSTR extension, LPCSTR gameName, int iconIndex,
                                   BOOL printTo) {
  char path[MAX_PATH] = {};
  // A null module gives the running program's own path, so these commands start it directly and
  // not through run.exe.
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  CString program = CString("\"") + path + "\" " + TypeName(extension);
  return RegisterType(extension, gameName, iconIndex, printTo, program);
}

