// The application object: its names, and its profile of settings kept in the registry.
#pragma once

#include "afx_string.h"
#include "windows.h"

// The one application object of the program. Its constructor registers it (AfxGetApp).
// m_pszAppName, m_pszRegistryKey and m_pszProfileName are heap copies (strdup) that the object
// frees; code that replaces one frees the old copy and stores a new one, or swaps it for the
// length of a call and puts it back.
class CWinApp {
 public:
  // The application's name; without one, the program file's name without extension.
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Start-up and shut-down hooks for the derived application.
  virtual BOOL InitInstance();
  virtual int ExitInstance();

  // Keeps the profile in the registry under HKEY_CURRENT_USER\Software\<key>\<profile name>;
  // the profile name becomes a copy of the application's name.
  void SetRegistryKey(LPCSTR lpszRegistryKey);
  // The profile's key, created when missing; NULL without a registry key. The caller closes it.
  HKEY GetAppRegistryKey();
  // A section's key below the profile's key, created when missing ("" is the profile's key itself).
  HKEY GetSectionKey(LPCSTR lpszSection);

  // A REG_DWORD value of a section, or the default when it is missing or of another type.
  UINT GetProfileIntA(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
  // A string value of a section, or the default ("" when none) when it is missing.
  CString GetProfileStringA(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
  BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
  // Writes a REG_SZ value; a NULL value removes the entry, a NULL entry removes the section.
  BOOL WriteProfileStringA(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
  // A REG_BINARY value in a new[] block the caller deletes; FALSE (and NULL, 0) when missing.
  BOOL GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
  BOOL WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes);

  LPCSTR m_pszAppName = nullptr;
  LPCSTR m_pszRegistryKey = nullptr;
  LPCSTR m_pszProfileName = nullptr;
};

// The application object, or NULL before it is constructed.
CWinApp* AfxGetApp();

#ifndef GetProfileString
#define GetProfileString GetProfileStringA
#endif
#ifndef GetProfileInt
#define GetProfileInt GetProfileIntA
#endif
#ifndef WriteProfileString
#define WriteProfileString WriteProfileStringA
#endif
