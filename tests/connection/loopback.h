// Loopback addresses and listeners of the stand-in's sockets, for tests that play a peer.
#pragma once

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

}  // namespace tarvo::test
