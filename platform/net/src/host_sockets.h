// The sockets stand-in's view of the host's BSD sockets, in plain types: the Winsock layer above
// never sees a host header. Every call that fails sets the thread's last error to a Winsock code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win_types.h"

namespace tarvo::net {

// Addresses and ports travel in network byte order, as in sockaddr_in.
struct HostAddress {
  uint32_t address = 0;
  uint16_t port = 0;
};

// The Winsock code of a host errno value.
int WsaErrorOf(int hostErrno);

int HostSocket(int type, int protocol);  // descriptor, or -1
bool HostClose(int fd);
bool HostBind(int fd, HostAddress to);
// 0 when connected, -1 on failure; a non-blocking connect under way fails with WSAEWOULDBLOCK.
int HostConnect(int fd, HostAddress to);
bool HostListen(int fd, int backlog);
int HostAccept(int fd, HostAddress* from);  // descriptor, or -1
int HostSend(int fd, const void* data, int length, int flags);
int HostRecv(int fd, void* data, int length, int flags);
bool HostShutdown(int fd, int how);
bool HostName(int fd, bool peer, HostAddress* out);
bool HostSetBlocking(int fd, bool blocking);
int HostReadable(int fd);  // bytes readable now, or -1
// Options by the platform's level and name; values are the platform's forms (int, linger of two
// u_shorts). False with WSAENOPROTOOPT for an option the stand-in does not carry.
bool HostSetOption(int fd, int level, int name, const void* value, int length);
bool HostGetOption(int fd, int level, int name, void* value, int* length);
// The pending error of the socket as a Winsock code (0 when none); clears it.
int HostTakeError(int fd);
// Waits until a descriptor is ready: `wantWrite` false for reading (or a connection to accept).
// Each entry of `ready` tells whether its descriptor is ready; -1 on failure, else the count.
struct PollEntry {
  int fd;
  bool read, write, failed;  // asked
  bool readReady = false, writeReady = false, failedReady = false;
};
int HostPoll(std::vector<PollEntry>& entries, int timeoutMs);
// IPv4 addresses of a name; false with WSAHOST_NOT_FOUND and its relatives.
bool HostLookup(const char* name, std::vector<uint32_t>* addresses, std::string* canonical);
bool HostHostName(std::string* name);

}  // namespace tarvo::net
