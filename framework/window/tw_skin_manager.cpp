// The skin manager: reads the shared skin list, chooses the game's packages and asks for missing ones.
#include "tw_skin_manager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "helpers_number.h"
#include "ini_file.h"
#include "launch_record.h"
#include "platform_env.h"

namespace {

constexpr char kShareKey[] = "Software\\Tessarwind\\Game\\share";
constexpr char kGameKeyFormat[] = "Software\\Tessarwind\\Game\\%s";
constexpr DWORD kKeyListSize = 1024;
constexpr DWORD kLineSize = 1024;
constexpr DWORD kVersionSize = 31;

// The manager keeps its reasons to itself; the texts say what each give-up means.
void Log(const char* format, ...) {}

// Copies text into a field of N bytes, cut to N - 1 characters.
template <size_t N>
void CopyField(char (&field)[N], const char* text, size_t length) {
  const size_t n = length < N - 1 ? length : N - 1;
  std::memcpy(field, text, n);
  field[n] = 0;
}

// Formats into a path buffer; false when the path would not fit (a cut path names another file).
template <typename... Args>
bool FormatPath(char* path, size_t size, const char* format, Args... args) {
  const int n = std::snprintf(path, size, format, args...);
  return n >= 0 && static_cast<size_t>(n) < size;
}

template <typename... Args>
bool FormatPath(char (&path)[MAX_PATH], const char* format, Args... args) {
  return FormatPath(path, MAX_PATH, format, args...);
}

SYSTEMTIME Now() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now;
}

}  // namespace

BOOL CTWSkinManager::Init(LPCSTR gameName, LPCSTR skinIdentify) {
  if (m_gameName[0]) {
    Log("已经调用过Init()函数了");
    return 0;
  }
  if (!gameName || !*gameName || !skinIdentify || !*skinIdentify) {
    Log("调用Init，无效的参数（pcszGameName=%s，pcszSkinIdentify=%s）", gameName, skinIdentify);
    return 0;
  }
  const CString share = ReadRegistryString(kShareKey, "Path", "");
  if (!FormatPath(m_skinRoot, "%s\\skin", static_cast<LPCSTR>(share)) ||
      !FormatPath(m_listFile, "%s\\GameClientSkin.ini", m_skinRoot)) {
    m_skinRoot[0] = m_listFile[0] = 0;
    return 0;
  }
  CopyField(m_gameName, gameName, std::strlen(gameName));
  CopyField(m_skinIdentify, skinIdentify, std::strlen(skinIdentify));
  return 1;
}

BOOL CTWSkinManager::ParseIniLine(LPCSTR line, TWSkinLine* record) {
  // Which field each missing comma leaves without, in the order of the commas.
  static const char* const kMissing[] = {
      "ParseIniLine(%s),缺少皮肤标志名", "ParseIniLine(%s),缺少皮肤标示名",
      "ParseIniLine(%s),缺少皮肤ID",     "ParseIniLine(%s),缺少使用时间段",
      "ParseIniLine(%s),缺少皮肤包名称", "ParseIniLine(%s),缺少皮肤包版本",
  };
  if (!line || !record) return 0;
  std::memset(record, 0, sizeof *record);
  const char* field[7];
  size_t length[7];
  const char* p = line;
  for (int i = 0; i < 7; ++i) {
    const char* comma = i < 6 ? std::strchr(p, ',') : nullptr;
    if (i < 6 && !comma) {
      Log(kMissing[i], line);
      return 0;
    }
    field[i] = p;
    length[i] = comma ? static_cast<size_t>(comma - p) : std::strlen(p);
    if (comma) p = comma + 1;
  }
  record->id = std::atoi(field[0]);
  CopyField(record->identify, field[1], length[1]);
  CopyField(record->folder, field[2], length[2]);
  CopyField(record->package, field[4], length[4]);
  CopyField(record->version, field[5], length[5]);
  record->flags = std::atoi(field[6]) & kSkinFlagMask;
  // The period list parses the span and refuses one that has ended by today or runs backwards.
  char span[kLineSize];
  CopyField(span, field[3], length[3]);
  if (m_periods.AddLine(span, 0, TRUE)) {
    record->hasPeriod = TRUE;
    record->period = *m_periods.GetAt(m_periods.GetCount() - 1);
  }
  return 1;
}

template <typename Visit>
bool CTWSkinManager::ForEachLine(Visit visit) {
  auto list = std::make_unique<CIniFile>();
  if (!list->LoadFile(m_listFile)) return false;
  char keys[kKeyListSize] = {};
  if (!list->EnumKeys(m_gameName, keys, sizeof keys)) return true;
  m_periods.Reset();
  m_periods.SetWindowSeparator('&');
  for (const char* key = keys; *key; key += std::strlen(key) + 1) {
    char value[kLineSize] = {};
    if (!list->GetString(m_gameName, key, "", value, sizeof value) || !value[0]) continue;
    TWSkinLine line;
    if (ParseIniLine(value, &line)) visit(line);
  }
  m_periods.Reset();
  return true;
}

bool CTWSkinManager::IsOursNow(const TWSkinLine& line) const {
  return line.id != 0 && lstrcmpiA(line.identify, m_skinIdentify) == 0 && line.hasPeriod;
}

void CTWSkinManager::ReadInstalledVersion(const TWSkinLine& line, char* version,
                                          DWORD size) const {
  char file[MAX_PATH];
  version[0] = 0;
  if (FormatPath(file, "%s\\%s\\%s\\version.ini", m_skinRoot, m_gameName, line.folder))
    GetPrivateProfileStringA("Version", "Version", "", version, size, file);
}

bool CTWSkinManager::SetPaths(const TWSkinLine& line) {
  char folder[MAX_PATH];
  if (!FormatPath(folder, "%s\\%s\\%s", m_skinRoot, m_gameName, line.folder)) return false;
  if (line.flags & kSkinFlagPath1) std::strcpy(m_path1, folder);
  if (line.flags & (kSkinFlagPath1 | kSkinFlagPath4)) std::strcpy(m_path2, folder);
  if (line.flags & kSkinFlagPath3) std::strcpy(m_path3, folder);
  if (line.flags & kSkinFlagPath4) std::strcpy(m_path4, folder);
  return line.flags != 0;
}

BOOL CTWSkinManager::LoadSkins() {
  if (!m_gameName[0]) {
    Log("请先调用Init()设置游戏的信息！");
    return 0;
  }
  char gameKey[MAX_PATH];
  std::snprintf(gameKey, sizeof gameKey, kGameKeyFormat, m_gameName);
  const CString install = ReadRegistryString(gameKey, "Path", "");
  for (char* path : {m_path1, m_path2, m_path3, m_path4})
    if (!FormatPath(path, MAX_PATH, "%s", static_cast<LPCSTR>(install)))
      path[0] = 0;
  BOOL any = 0;
  const SYSTEMTIME now = Now();
  ForEachLine([&](const TWSkinLine& line) {
    // A line counts by its own span: an earlier line's span holding now does not make it current.
    if (!IsOursNow(line) || ComparePeriod(now, line.period) != 0) return;
    char installed[kVersionSize] = {};
    ReadInstalledVersion(line, installed, sizeof installed);
    if (lstrcmpiA(installed, line.version) != 0) return;
    if (SetPaths(line)) any = 1;
  });
  return any;
}

void CTWSkinManager::HandleNetSkinData(LPCSTR sectionText) {
  WritePrivateProfileSectionA(m_gameName, sectionText, m_listFile);
  const SYSTEMTIME now = Now();
  const bool read = ForEachLine([&](const TWSkinLine& line) {
    // Only a package whose own span is still to come or running is worth fetching.
    if (!IsOursNow(line) || ComparePeriod(now, line.period) > 0) return;
    char installed[kVersionSize] = {};
    ReadInstalledVersion(line, installed, sizeof installed);
    if (lstrcmpiA(installed, line.version) == 0) return;
    SendTextToLobby(line.package, ParseDottedIp(line.version), 0);
  });
  if (!read) Log("调用HandleNetSkinData，打开配置文件（%s）失败！", m_listFile);
}
