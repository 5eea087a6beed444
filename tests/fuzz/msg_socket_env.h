// Fuzz targets' helper for the message socket: a loopback listener, quiet message hooks, and what
// the platform messages' handlers touch outside the socket kept inside the run. The registry lives in a folder of the run's own, nothing is started by the
// shell, and the message boxes answer at once and are forgotten after each input. Call it from
// LLVMFuzzerInitialize too, so that what it sets up once is not counted against an input.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "afx.h"
#include "font_cache.h"  // the boxes render the server's texts
#include "windows.h"
#include "winsock2.h"

namespace tarvo::fuzz {

inline int QuietBox(UINT, UINT, int) { return IDOK; }
inline int QuietText(LPCSTR, UINT, int) { return IDOK; }

// A listener on loopback, made once; its port into *port.
inline SOCKET LoopbackListener(u_short* port) {
  static SOCKET listener = INVALID_SOCKET;
  static u_short listenPort = 0;
  if (listener == INVALID_SOCKET) {
    AfxSocketInit();
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener, 4);
    int len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    listenPort = ntohs(a.sin_port);
  }
  *port = listenPort;
  return listener;
}

// A client socket connected to the listener, and the server's end of it; aborts when loopback fails.
inline SOCKET ConnectToListener(SOCKET* serverEnd) {
  u_short port;
  SOCKET listener = LoopbackListener(&port);
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
  *serverEnd = accept(listener, nullptr, nullptr);
  return s;
}

inline void KeepPlatformMessagesInside() {
  static const bool once = [] {
    char folder[] = "/tmp/tarvo-fuzz-platform-XXXXXX";
    if (mkdtemp(folder)) {
      static const std::string made = folder;
      setenv("TARVO_HOME", made.c_str(), 1);
      std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
      });
    }
    tarvo::process::StartRecording(false);
    // The first box loads the fonts, whose library keeps what it loads for the process: not a
    // leak of the input that happens to come first.
    tarvo::user::ScriptMessageBoxAnswer(IDOK);
    MessageBoxA(nullptr, "-", nullptr, MB_OK);
    return true;
  }();
  (void)once;
  // Each input starts with an answer for the question box and nothing remembered.
  tarvo::user::ResetMessageBoxes();
  tarvo::user::ScriptMessageBoxAnswer(IDOK);
  tarvo::process::StopRecording();
  tarvo::process::StartRecording(false);
}

}  // namespace tarvo::fuzz
