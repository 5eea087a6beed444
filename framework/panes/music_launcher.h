// CZIDezovLauncher: finds or starts the platform's music player and sends it commands.
#pragma once

#include "afx.h"

class CZIDezovLauncher {
 public:
  /// A file as the music: code (flagB ? 0 : 16) | (flagA ? 1 : 0).
  void PlayFile(LPCSTR path, BOOL flagA, BOOL flagB, HWND sender);
  /// Code 2 with the path.
  void SendPath2(LPCSTR path, HWND sender);
  /// Code 6 with the path.
  void SendPath6(LPCSTR path, HWND sender);
  /// Code 8 alone.
  void SendCode8(HWND sender);
  /// Sends one command to the player (found or started); dropped silently when there is none.
  /// A null sender is the owner, taken from the main window the first time.
  void SendMusicCommand(HWND sender, LPCSTR path, int code);
  /// The player's window, kept while it exists; else looked for, and the player started once.
  HWND FindPlayer();
  /// Starts "<shared path>\TWSound\ZIDezov.exe" and waits up to 200 ms for it to be idle.
  static BOOL RunMusicPlayer();

  HWND m_hOwner = nullptr;
  HWND m_hPlayer = nullptr;
};

/// The framework's one launcher, built at start-up.
extern CZIDezovLauncher g_ZIDezovLauncher;
