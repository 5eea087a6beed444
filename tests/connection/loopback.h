// Loopback addresses and listeners of the stand-in's sockets, for tests that play a peer.
#pragma once

#include <time.h>

#include <cstdint>
#include <functional>
#include <vector>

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

// A socket listening on a loopback port: the one in `port`, else (0) one of the system's choice,
// written to `port`. INVALID_SOCKET when the port cannot be had.
inline SOCKET ListenOnLoopback(int& port, int backlog = 8) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  const BOOL reuse = TRUE;  // an earlier run's closed connections may still hold a given port
  if (port) setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
  sockaddr_in a = Loopback(port);
  int length = sizeof a;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, backlog) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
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

// Milliseconds of the host's clock (the test's own clock may be virtual).
inline uint64_t RealMilliseconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1000000;
}

// Pumps the thread's messages until `done`; false when it never came (a watchdog of ten seconds
// of real time, as a loaded machine may leave the server's thread waiting).
inline bool PumpUntil(const std::function<bool()>& done) {
  for (uint64_t end = RealMilliseconds() + 10000; RealMilliseconds() < end;) {
    if (done()) return true;
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    else MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
  return done();
}

// A listener whose queue is full: a further connect hangs until the listener goes.
struct FullListener {
  int port = 0;
  SOCKET listener = ListenOnLoopback(port, 0);
  std::vector<SOCKET> queued;
  FullListener() {
    sockaddr_in a = Loopback(port);
    u_long nonBlocking = 1;
    for (int i = 0; i < 8; ++i) {  // enough to fill the queue of any backlog the host rounds to
      SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
      ioctlsocket(s, FIONBIO, &nonBlocking);
      connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
      queued.push_back(s);
    }
  }
  ~FullListener() {
    closesocket(listener);
    for (SOCKET s : queued) closesocket(s);
  }
};

}  // namespace tarvo::test
