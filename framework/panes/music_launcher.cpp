// The music launcher: the player's window found by its title or the player started from the
// platform's shared sound folder, and its commands sent as WM_COPYDATA.
#include "music_launcher.h"

#include <cstring>
#include <string>

#include "music_command.h"

namespace {

constexpr char kShareKey[] = "Software\\Tessarwind\\Game\\Share";
constexpr DWORD kIdleWaitMs = 200;

}  // namespace

void CZIDezovLauncher::PlayFile(LPCSTR path, BOOL flagA, BOOL flagB, HWND sender) {
  const int code = (flagB ? music::kCodeFile : music::kCodeNotFlagB) | (flagA ? music::kCodeFlagA : 0);
  SendMusicCommand(sender, path, code);
}

void CZIDezovLauncher::SendPath2(LPCSTR path, HWND sender) { SendMusicCommand(sender, path, music::kCodePath2); }

void CZIDezovLauncher::SendPath6(LPCSTR path, HWND sender) { SendMusicCommand(sender, path, music::kCodePath6); }

void CZIDezovLauncher::SendCode8(HWND sender) { SendMusicCommand(sender, nullptr, music::kCodeStop); }

void CZIDezovLauncher::SendMusicCommand(HWND sender, LPCSTR path, int code) {
  if (!sender) {
    if (!m_hOwner)
      if (CWnd* main = AfxGetMainWnd()) m_hOwner = main->m_hWnd;
    sender = m_hOwner;
  }
  const size_t length = path ? std::strlen(path) : 0;
  // A longer path would name another file once cut: such a command is not sent.
  if (length > music::kMaxPath) return;
  char block[music::kSenderSize + music::kMaxPath + 1] = {};
  const DWORD handle = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(sender));
  std::memcpy(block, &handle, music::kSenderSize);
  if (path) std::memcpy(block + music::kSenderSize, path, length + 1);
  COPYDATASTRUCT cds{music::CommandData(code, path != nullptr),
                     static_cast<DWORD>(music::kSenderSize + (path ? length + 1 : 0)), block};
  if (HWND player = FindPlayer())
    ::SendMessageA(player, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
}

HWND CZIDezovLauncher::FindPlayer() {
  if (m_hPlayer && ::IsWindow(m_hPlayer)) return m_hPlayer;
  m_hPlayer = ::FindWindowA(nullptr, music::kPlayerTitle);
  if (!m_hPlayer && RunMusicPlayer()) m_hPlayer = ::FindWindowA(nullptr, music::kPlayerTitle);
  return m_hPlayer;
}

BOOL CZIDezovLauncher::RunMusicPlayer() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kShareKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return FALSE;
  char folder[MAX_PATH + 1] = "";
  DWORD size = MAX_PATH, type = 0;
  const LONG read = RegQueryValueExA(key, "path", nullptr, &type, reinterpret_cast<BYTE*>(folder), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || type != REG_SZ || !folder[0]) return FALSE;
  CString dir = CString(folder) + "\\" + music::kSoundFolder;
  // Quoted, so that a folder with a space is one word and not another program.
  std::string line = "\"" + std::string(dir) + "\\" + music::kPlayerProgram + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, dir, &startup, &process))
    return FALSE;
  const BOOL idle = WaitForInputIdle(process.hProcess, kIdleWaitMs) == 0;
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return idle;
}
