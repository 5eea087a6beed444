// The application object's names and its registry profile.
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "afx_app.h"
#include "hot_path.h"

namespace {

CWinApp* g_app = nullptr;

// The program file's name without its extension.
char* ProgramName() {
  std::string name = program_invocation_short_name;
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return strdup(name.c_str());
}

void Replace(LPCSTR& field, LPCSTR value) {
  std::free(const_cast<char*>(field));
  field = value ? strdup(value) : nullptr;
}

HKEY CreateKey(HKEY parent, LPCSTR name) {
  HKEY key = nullptr;
  DWORD disposition;
  if (RegCreateKeyExA(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                      nullptr, &key, &disposition) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

}  // namespace

CWinApp::CWinApp(LPCSTR lpszAppName) {
  assert(g_app == nullptr && "one application object per program");
  g_app = this;
  m_pszAppName = lpszAppName ? strdup(lpszAppName) : ProgramName();
}

CWinApp::~CWinApp() {
  DeleteTemplates();
  std::free(const_cast<char*>(m_pszAppName));
  std::free(const_cast<char*>(m_pszRegistryKey));
  std::free(const_cast<char*>(m_pszProfileName));
  if (g_app == this) g_app = nullptr;
}

TARVO_HOT CWinApp* AfxGetApp() { return g_app; }

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey) {
  Replace(m_pszRegistryKey, lpszRegistryKey);
  Replace(m_pszProfileName, m_pszAppName);
}

// "Software" is created too: a fresh registry here starts empty.
HKEY CWinApp::GetAppRegistryKey() {
  if (!m_pszRegistryKey || !m_pszProfileName) return nullptr;
  HKEY software = CreateKey(HKEY_CURRENT_USER, "Software");
  HKEY company = software ? CreateKey(software, m_pszRegistryKey) : nullptr;
  HKEY app = company ? CreateKey(company, m_pszProfileName) : nullptr;
  if (company) RegCloseKey(company);
  if (software) RegCloseKey(software);
  return app;
}

HKEY CWinApp::GetSectionKey(LPCSTR lpszSection) {
  if (!lpszSection) return nullptr;
  HKEY app = GetAppRegistryKey();
  if (!app) return nullptr;
  HKEY section = CreateKey(app, lpszSection);
  RegCloseKey(app);
  return section;
}

UINT CWinApp::GetProfileIntA(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) {
  HKEY section = GetSectionKey(lpszSection);
  if (!section) return static_cast<UINT>(nDefault);
  DWORD value = 0, type = 0, size = sizeof value;
  LONG rc =
      RegQueryValueExA(section, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(section);
  bool found = rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value;
  return found ? value : static_cast<UINT>(nDefault);
}

CString CWinApp::GetProfileStringA(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault) {
  CString fallback = lpszDefault ? lpszDefault : "";
  HKEY section = GetSectionKey(lpszSection);
  if (!section) return fallback;
  DWORD type = 0, size = 0;
  LONG rc = RegQueryValueExA(section, lpszEntry, nullptr, &type, nullptr, &size);
  std::string value(size, '\0');
  if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ))
    rc = RegQueryValueExA(section, lpszEntry, nullptr, &type,
                          reinterpret_cast<LPBYTE>(value.data()), &size);
  else
    rc = ERROR_FILE_NOT_FOUND;
  RegCloseKey(section);
  if (rc != ERROR_SUCCESS) return fallback;
  return CString(value.c_str(), static_cast<int>(strnlen(value.c_str(), value.size())));
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue) {
  HKEY section = GetSectionKey(lpszSection);
  if (!section) return FALSE;
  auto value = static_cast<DWORD>(nValue);
  LONG rc = RegSetValueExA(section, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                           sizeof value);
  RegCloseKey(section);
  return rc == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileStringA(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue) {
  if (!lpszEntry) {
    HKEY app = GetAppRegistryKey();
    if (!app || !lpszSection) return FALSE;
    LONG rc = RegDeleteKeyA(app, lpszSection);
    RegCloseKey(app);
    return rc == ERROR_SUCCESS;
  }
  HKEY section = GetSectionKey(lpszSection);
  if (!section) return FALSE;
  LONG rc = lpszValue ? RegSetValueExA(section, lpszEntry, 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(lpszValue),
                                       static_cast<DWORD>(std::strlen(lpszValue) + 1))
                      : RegDeleteValueA(section, lpszEntry);
  RegCloseKey(section);
  return rc == ERROR_SUCCESS;
}

BOOL CWinApp::GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes) {
  *ppData = nullptr;
  *pBytes = 0;
  HKEY section = GetSectionKey(lpszSection);
  if (!section) return FALSE;
  DWORD type = 0, size = 0;
  LONG rc = RegQueryValueExA(section, lpszEntry, nullptr, &type, nullptr, &size);
  if (rc == ERROR_SUCCESS && type == REG_BINARY) {
    *ppData = new BYTE[size];
    rc = RegQueryValueExA(section, lpszEntry, nullptr, &type, *ppData, &size);
  }
  RegCloseKey(section);
  if (rc != ERROR_SUCCESS || type != REG_BINARY) {
    delete[] * ppData;
    *ppData = nullptr;
    return FALSE;
  }
  *pBytes = size;
  return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes) {
  HKEY section = GetSectionKey(lpszSection);
  if (!section) return FALSE;
  LONG rc = RegSetValueExA(section, lpszEntry, 0, REG_BINARY, pData, nBytes);
  RegCloseKey(section);
  return rc == ERROR_SUCCESS;
}
