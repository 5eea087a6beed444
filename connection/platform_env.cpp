// The platform environment: its registry keys, language file and INI readers, and small stand-ins.
#include "platform_env.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "helpers_number.h"
#include "helpers_path.h"
#include "platform_env_internal.h"

namespace platform_env {

// The profile name is shared by the whole application, so it points at "Share" for this one read
// only and is put back before returning. Without an application object the result is empty.
CString ReadShareProfile(LPCSTR section, LPCSTR entry) {
  CWinApp* app = AfxGetApp();
  if (!app) return CString();
  LPCSTR saved = app->m_pszProfileName;
  app->m_pszProfileName = "Share";
  CString value = app->GetProfileString(section, entry);
  app->m_pszProfileName = saved;
  return value;
}

// An empty folder stays an empty path, which ReadIniText answers with an empty text, so a missing
// folder needs no test in the callers.
CString LangFile(const CString& folder) {
  return folder.IsEmpty() ? CString() : folder + "\\LangRsc.ini";
}

// The size counts the terminator: 256 gives at most 255 characters.
CString ReadIniText(LPCSTR section, LPCSTR key, LPCSTR file, DWORD size) {
  if (!file || !*file) return CString();
  std::vector<char> buffer(size, '\0');
  GetPrivateProfileStringA(section, key, "", buffer.data(), size, file);
  return CString(buffer.data());
}

// The running program's folder, without a final '\\'.
CString ProgramFolder() {
  char path[MAX_PATH] = {};
  GetExeFolder(path);
  return path;
}

CString GamePath(LPCSTR subKey) {
  char path[MAX_PATH] = {};
  // One byte is held back from the zeroed buffer, so a stored path that fills the rest still ends
  // in a terminator.
  ReadGameRegistryValue(subKey, "path", reinterpret_cast<LPBYTE>(path), MAX_PATH - 1, nullptr);
  return path;
}

}  // namespace platform_env

using namespace platform_env;

CString GetLangStringEx(int id) {
  // Reads the registry directly, so unlike GetLangString this look-up needs no application object.
  CString folder = ReadRegistryString("Software\\Tessarwind\\Game\\share", "Path", "");
  char key[16];
  std::snprintf(key, sizeof key, "%d", id);
  return ReadIniText("String", key, LangFile(folder), 1024);
}

CString ResourceString(UINT id) {
  char text[1024] = "";
  LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  return text;
}

CString GetLangString(LPCSTR key) {
  return ReadIniText("URL", key, LangFile(ReadShareProfile("", "Path")), 256);
}

// The default also stands when the value is not text or is longer than 1024 bytes, since an
// oversized value makes the query fail instead of being cut. Variables in a REG_EXPAND_SZ text are
// left unexpanded.
CString ReadRegistryString(LPCSTR key, LPCSTR value, LPCSTR defaultText) {
  CString result = defaultText ? defaultText : "";
  HKEY handle;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return result;
  char buffer[1025] = {};  // one byte past the 1024 read keeps the text terminated
  DWORD size = 1024, type = 0;
  LONG rc = RegQueryValueExA(handle, value, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
  RegCloseKey(handle);
  if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) result = buffer;
  return result;
}

// The type is not checked and no terminator is added; a value longer than size bytes fails.
// ReadRegistryText passes one byte less than its buffer for this reason.
bool ReadRegistryValue(HKEY key, LPCSTR name, LPBYTE buffer, DWORD size) {
  return RegQueryValueExA(key, name, nullptr, nullptr, buffer, &size) == ERROR_SUCCESS;
}

DWORD GetIdleSecond() {
  DWORD seconds = kIdleSecondsDefault;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kShareKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return seconds;
  DWORD value = 0, type = 0, size = sizeof value;
  // Both limits are accepted: 10 and 3600 are taken as they are, while 9 or 3601 leaves the
  // default of 120.
  if (RegQueryValueExA(key, "IdleSecond", nullptr, &type, reinterpret_cast<LPBYTE>(&value),
                       &size) == ERROR_SUCCESS &&
      type == REG_DWORD && value >= kIdleSecondsLow && value <= kIdleSecondsHigh)
    seconds = value;
  RegCloseKey(key);
  return seconds;
}

COLORREF ReadIniColor(LPCSTR section, LPCSTR key, COLORREF defaultColor, LPCSTR file) {
  CString text = ReadIniText(section, key, file, 64);
  if (text.IsEmpty()) return defaultColor;
  if (text.Find(',') >= 0) {
    int parts[3] = {0, 0, 0};
    const char* p = text;
    // Parts that are missing stay 0, so "10,20" gives RGB(10, 20, 0).
    for (int i = 0; i < 3 && p; ++i) {
      parts[i] = std::atoi(p);
      p = std::strchr(p, ',');
      if (p) ++p;
    }
    return RGB(parts[0], parts[1], parts[2]);
  }
  if (text.GetLength() >= 2) {
    auto value = static_cast<DWORD>(ParseNumber(text));
    // A COLORREF keeps red in its lowest byte, so the bytes of 0xRRGGBB must be swapped: 0xFF8000
    // becomes RGB(255, 128, 0).
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
  }
  return static_cast<COLORREF>(std::atoi(text));
}

void ReadIniPair(LPCSTR section, LPCSTR key, int out[2], LPCSTR file) {
  CString text = ReadIniText(section, key, file, 64);
  if (text.IsEmpty()) return;
  // The caller's values serve as defaults: "7" sets out[0] to 7 and keeps out[1], but "7," sets
  // out[1] to 0.
  out[0] = std::atoi(text);
  const char* comma = std::strchr(text, ',');
  if (comma) out[1] = std::atoi(comma + 1);
}

// An occurrence at the very start counts like any other.
int FindLastSubstring(LPCSTR text, LPCSTR part, int start) {
  if (!text || !part || !*text || !*part) return -1;
  int length = static_cast<int>(std::strlen(text));
  int partLength = static_cast<int>(std::strlen(part));
  // The last position where part still fits; it is negative when part is longer than text, and
  // then the loop never runs. For "abcabc" and "abc" it is 3, so start -1 finds 3, while start 2
  // searches down from 2 and finds 0.
  int last = length - partLength;
  if (start >= 0 && start < last) last = start;
  for (int i = last; i >= 0; --i)
    if (std::strncmp(text + i, part, partLength) == 0) return i;
  return -1;
}

bool ReadGameRegistryValue(LPCSTR subKey, LPCSTR name, LPBYTE buffer, DWORD size, LPDWORD type) {
  // Cleared before the key is opened, so a missing key leaves zeros and not old bytes.
  if (buffer) std::memset(buffer, 0, size);
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, GameKey(subKey), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  LONG rc = RegQueryValueExA(key, name, nullptr, type, buffer, &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

// A value that could not be stored is a failure, whatever the close says.
bool WriteGameRegistryValue(LPCSTR subKey, LPCSTR name, LPCSTR text) {
  HKEY key;
  DWORD disposition;
  // The null test comes first, so a null text creates no key.
  if (!text || RegCreateKeyExA(HKEY_CURRENT_USER, GameKey(subKey), 0, nullptr,
                               REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                               &disposition) != ERROR_SUCCESS)
    return false;
  // The stored length includes the terminator: "abc" is written as 4 bytes.
  LONG rc = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                           static_cast<DWORD>(std::strlen(text) + 1));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

void ShellOpen(LPCSTR address) {
  ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

bool IsMainWindowVisible() {
  CWnd* main = AfxGetMainWnd();
  return main && main->GetSafeHwnd() && IsWindowVisible(main->GetSafeHwnd());
}

DWORD ResolveAddressOnce() {
  static std::atomic<bool> used{false};
  // The exchange sets the flag and returns its old value in one step, so even with simultaneous
  // calls just one gets the address.
  return used.exchange(true) ? 0xFFFFFFFFu : 0xC0A80164u;  // 192.168.1.100
}
