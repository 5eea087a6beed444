// Loopback addresses and listeners of the stand-in's sockets, for tests that play a peer.
#pragma once

#include <functional>

#include "afx.h"
#include "winsock2.h"

namespace tarvo::test {

inline sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<u_short>(port));
  a.sin_addr.s_addr = inet_addr("127.0.0.1");
  return a;
}

// A socket listening on a loopback port of the system's choice, written to port.
inline SOCKET ListenOnLoopback(int& port, int backlog = 8) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Loopback(0);
  int length = sizeof a;
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(s, backlog);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
  port = ntohs(a.sin_port);
  return s;
}

// Connects a plain socket to a loopback port and attaches it to `socket` with every notification,
// as the route code leaves a connected socket. False when either step fails.
inline bool AttachToLoopback(CAsyncSocket& socket, int port) {
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Loopback(port);
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
  return socket.Attach(s) != FALSE;
}

// Pumps the thread's messages until `done`; false when it never came (a watchdog of about three
// seconds of real waiting).
inline bool PumpUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 3000; ++i) {
    if (done()) return true;
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    else MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
  return done();
}

}  // namespace tarvo::test
