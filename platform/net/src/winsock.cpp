// The Winsock calls of the stand-in: start-up, sockets as host descriptors, their errors as
// Winsock codes, host look-up, select and the asynchronous notifications.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "async_select.h"
#include "host_sockets.h"
#include "hot_path.h"
#include "winsock2.h"

using namespace tarvo::net;

namespace {

std::atomic<int> g_startups{0};

// False (with WSANOTINITIALISED) outside a start-up.
TARVO_HOT bool Started() {
  if (g_startups.load() > 0) return true;
  WSASetLastError(WSANOTINITIALISED);
  return false;
}

// Socket handles: the host descriptor in the low 16 bits and a count of openings above them. The
// host hands a closed descriptor out again at once; its new socket still gets a handle no closed
// socket had, so notices queued for the closed one name a handle nobody holds, as on the platform,
// instead of reaching the socket that took its descriptor.
// Every call of a socket looks its handle up, so the table is read without a lock: one slot per
// descriptor (0 when it is not open), written under the lock only where handles are made.
std::mutex g_handleLock;
std::atomic<uint32_t> g_handles[kFdBits + 1];  // open descriptor -> its handle
SOCKET g_openings = 0;

SOCKET Adopt(int fd) {
  if (fd < 0) return INVALID_SOCKET;
  if (static_cast<SOCKET>(fd) > kFdBits) {
    HostClose(fd);
    WSASetLastError(WSAEMFILE);
    return INVALID_SOCKET;
  }
  std::lock_guard<std::mutex> g(g_handleLock);
  g_openings = g_openings % 0x7FFF + 1;  // handles stay positive 31-bit values
  const SOCKET handle = g_openings << 16 | static_cast<SOCKET>(fd);
  g_handles[fd].store(static_cast<uint32_t>(handle), std::memory_order_release);
  return handle;
}

// The descriptor of a socket handle; false with WSAENOTSOCK for one that is not open.
TARVO_HOT bool Fd(SOCKET s, int* fd) {
  if (!Started()) return false;
  const int f = static_cast<int>(s & kFdBits);
  // An empty slot holds 0, which is no handle: 0 itself must not find descriptor 0.
  const uint32_t held = g_handles[f].load(std::memory_order_acquire);
  if (s == INVALID_SOCKET || held == 0 || held != s) {
    WSASetLastError(WSAENOTSOCK);
    return false;
  }
  *fd = f;
  return true;
}

void Release(int fd) { g_handles[fd].store(0, std::memory_order_release); }

// The address of an AF_INET socket address of at least its size.
bool ReadAddress(const sockaddr* address, int length, HostAddress* out) {
  if (!address || length < static_cast<int>(sizeof(sockaddr_in))) {
    WSASetLastError(WSAEFAULT);
    return false;
  }
  sockaddr_in in;
  std::memcpy(&in, address, sizeof in);
  if (in.sin_family != AF_INET) {
    WSASetLastError(WSAEAFNOSUPPORT);
    return false;
  }
  *out = {in.sin_addr.s_addr, in.sin_port};
  return true;
}

void WriteAddress(HostAddress a, sockaddr* address, int* length) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = a.port;
  in.sin_addr.s_addr = a.address;
  std::memcpy(address, &in, sizeof in);
  *length = sizeof in;
}

int NameOf(SOCKET s, bool peer, sockaddr* address, int* length) {
  int fd;
  if (!Fd(s, &fd)) return SOCKET_ERROR;
  if (!address || !length || *length < static_cast<int>(sizeof(sockaddr_in))) {
    WSASetLastError(WSAEFAULT);
    return SOCKET_ERROR;
  }
  HostAddress a;
  if (!HostName(fd, peer, &a)) return SOCKET_ERROR;
  WriteAddress(a, address, length);
  return 0;
}

// Fills the poll entries of one fd_set; false when a socket is not one.
bool AddSet(fd_set* set, int kind, std::vector<PollEntry>& entries) {
  if (!set) return true;
  for (u_int i = 0; i < set->fd_count && i < FD_SETSIZE; ++i) {
    int fd;
    if (!Fd(set->fd_array[i], &fd)) return false;
    PollEntry* e = nullptr;
    for (PollEntry& x : entries)
      if (x.fd == fd) e = &x;
    if (!e) e = &entries.emplace_back(PollEntry{fd, false, false, false});
    (kind == 0 ? e->read : kind == 1 ? e->write : e->failed) = true;
  }
  return true;
}

void KeepReady(fd_set* set, int kind, const std::vector<PollEntry>& entries) {
  if (!set) return;
  u_int kept = 0;
  for (u_int i = 0; i < set->fd_count && i < FD_SETSIZE; ++i) {
    for (const PollEntry& e : entries) {
      bool ready = kind == 0 ? e.readReady : kind == 1 ? e.writeReady : e.failedReady;
      if (e.fd == static_cast<int>(set->fd_array[i] & kFdBits) && ready) set->fd_array[kept++] = set->fd_array[i];
    }
  }
  set->fd_count = kept;
}

}  // namespace

int WINAPI WSAStartup(WORD versionRequested, LPWSADATA data) {
  const int major = versionRequested & 0xFF, minor = versionRequested >> 8;
  if (!data) return WSAEFAULT;
  if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
  std::memset(data, 0, sizeof *data);
  data->wVersion = major > 2 || (major == 2 && minor > 2) ? MAKEWORD(2, 2) : versionRequested;
  data->wHighVersion = MAKEWORD(2, 2);
  std::strcpy(data->szDescription, "Tarvo sockets");
  std::strcpy(data->szSystemStatus, "Running");
  data->iMaxSockets = 0x7FFF;
  data->iMaxUdpDg = 0xFFFF;
  ++g_startups;
  return 0;
}

int WINAPI WSACleanup() {
  if (!Started()) return SOCKET_ERROR;
  --g_startups;
  return 0;
}

TARVO_HOT int WINAPI WSAGetLastError() { return static_cast<int>(GetLastError()); }
TARVO_HOT void WINAPI WSASetLastError(int error) { SetLastError(static_cast<DWORD>(error)); }

SOCKET WINAPI socket(int family, int type, int protocol) {
  if (!Started()) return INVALID_SOCKET;
  if (family != AF_INET) {
    WSASetLastError(WSAEAFNOSUPPORT);
    return INVALID_SOCKET;
  }
  return Adopt(HostSocket(type, protocol));
}

int WINAPI closesocket(SOCKET s) {
  int fd;
  if (!Fd(s, &fd)) return SOCKET_ERROR;
  Forget(fd);
  Release(fd);
  return HostClose(fd) ? 0 : SOCKET_ERROR;
}

int WINAPI bind(SOCKET s, const sockaddr* address, int length) {
  int fd;
  HostAddress a;
  if (!Fd(s, &fd) || !ReadAddress(address, length, &a)) return SOCKET_ERROR;
  return HostBind(fd, a) ? 0 : SOCKET_ERROR;
}

int WINAPI listen(SOCKET s, int backlog) {
  int fd;
  if (!Fd(s, &fd) || !HostListen(fd, backlog)) return SOCKET_ERROR;
  NoteListening(fd);
  return 0;
}

SOCKET WINAPI accept(SOCKET s, sockaddr* address, int* length) {
  int fd;
  if (!Fd(s, &fd)) return INVALID_SOCKET;
  if (address && (!length || *length < static_cast<int>(sizeof(sockaddr_in)))) {
    WSASetLastError(WSAEFAULT);
    return INVALID_SOCKET;
  }
  HostAddress from;
  int r = HostAccept(fd, &from);
  NoteAccepted(fd);
  if (r < 0) return INVALID_SOCKET;
  NoteConnected(r);
  if (address) WriteAddress(from, address, length);
  return Adopt(r);
}

int WINAPI connect(SOCKET s, const sockaddr* address, int length) {
  int fd;
  HostAddress a;
  if (!Fd(s, &fd) || !ReadAddress(address, length, &a)) return SOCKET_ERROR;
  if (HostConnect(fd, a) == 0) {
    NoteConnected(fd);
    return 0;
  }
  if (WSAGetLastError() == WSAEWOULDBLOCK) NoteConnecting(fd);
  return SOCKET_ERROR;
}

TARVO_HOT int WINAPI send(SOCKET s, const char* buffer, int length, int flags) {
  int fd;
  if (!Fd(s, &fd)) return SOCKET_ERROR;
  if (length < 0 || (length > 0 && !buffer)) {
    WSASetLastError(WSAEFAULT);
    return SOCKET_ERROR;
  }
  int r = HostSend(fd, buffer, length, flags);
  if (r < 0 && WSAGetLastError() == WSAEWOULDBLOCK) NoteSendBlocked(fd);
  if (r < 0 && WSAGetLastError() == WSAECONNRESET && TakenFailure(fd)) WSASetLastError(TakenFailure(fd));
  return r < 0 ? SOCKET_ERROR : r;
}

TARVO_HOT int WINAPI recv(SOCKET s, char* buffer, int length, int flags) {
  int fd;
  if (!Fd(s, &fd)) return SOCKET_ERROR;
  if (length < 0 || (length > 0 && !buffer)) {
    WSASetLastError(WSAEFAULT);
    return SOCKET_ERROR;
  }
  int r = HostRecv(fd, buffer, length, flags);
  int error = WSAGetLastError();
  if (r == 0 && length > 0 && (error = TakenFailure(fd)) != 0) r = -1;
  NoteReceived(fd);  // re-armed: FD_READ comes again while data remains
  WSASetLastError(error);
  return r < 0 ? SOCKET_ERROR : r;
}

int WINAPI shutdown(SOCKET s, int how) {
  int fd;
  if (!Fd(s, &fd)) return SOCKET_ERROR;
  if (how < SD_RECEIVE || how > SD_BOTH) {
    WSASetLastError(WSAEINVAL);
    return SOCKET_ERROR;
  }
  return HostShutdown(fd, how) ? 0 : SOCKET_ERROR;
}

int WINAPI __WSAFDIsSet(SOCKET socket, fd_set* set) {
  for (u_int i = 0; set && i < set->fd_count && i < FD_SETSIZE; ++i)
    if (set->fd_array[i] == socket) return 1;
  return 0;
}

int WINAPI select(int, fd_set* readable, fd_set* writable, fd_set* failed, const timeval* timeout) {
  if (!Started()) return SOCKET_ERROR;
  std::vector<PollEntry> entries;
  if (!AddSet(readable, 0, entries) || !AddSet(writable, 1, entries) || !AddSet(failed, 2, entries))
    return SOCKET_ERROR;
  if (entries.empty()) {
    WSASetLastError(WSAEINVAL);  // the platform refuses a select over no socket
    return SOCKET_ERROR;
  }
  int ms = -1;
  if (timeout) {
    long long total = static_cast<long long>(timeout->tv_sec) * 1000 + timeout->tv_usec / 1000;
    ms = total < 0 ? 0 : total > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(total);
  }
  int n = HostPoll(entries, ms);
  if (n < 0) return SOCKET_ERROR;
  KeepReady(readable, 0, entries);
  KeepReady(writable, 1, entries);
  KeepReady(failed, 2, entries);
  return n;
}

int WINAPI ioctlsocket(SOCKET s, LONG command, u_long* argument) {
  int fd;
  if (!Fd(s, &fd)) return SOCKET_ERROR;
  if (!argument) {
    WSASetLastError(WSAEFAULT);
    return SOCKET_ERROR;
  }
  if (command == FIONREAD) {
    int n = HostReadable(fd);
    if (n < 0) return SOCKET_ERROR;
    *argument = static_cast<u_long>(n);
    return 0;
  }
  if (command == FIONBIO) {
    // A socket with notifications stays non-blocking until they are cancelled.
    if (*argument == 0 && IsAsync(fd)) {
      WSASetLastError(WSAEINVAL);
      return SOCKET_ERROR;
    }
    return HostSetBlocking(fd, *argument == 0) ? 0 : SOCKET_ERROR;
  }
  WSASetLastError(WSAEINVAL);
  return SOCKET_ERROR;
}

int WINAPI getsockname(SOCKET s, sockaddr* address, int* length) { return NameOf(s, false, address, length); }
int WINAPI getpeername(SOCKET s, sockaddr* address, int* length) { return NameOf(s, true, address, length); }

int WINAPI setsockopt(SOCKET s, int level, int name, const char* value, int length) {
  int fd;
  if (!Fd(s, &fd)) return SOCKET_ERROR;
  return HostSetOption(fd, level, name, value, length) ? 0 : SOCKET_ERROR;
}

int WINAPI getsockopt(SOCKET s, int level, int name, char* value, int* length) {
  int fd;
  if (!Fd(s, &fd)) return SOCKET_ERROR;
  return HostGetOption(fd, level, name, value, length) ? 0 : SOCKET_ERROR;
}

hostent* WINAPI gethostbyname(const char* name) {
  // One record per thread, as the platform keeps it, valid until the thread's next call.
  struct Record {
    hostent entry{};
    std::string name;
    std::vector<uint32_t> addresses;
    std::vector<char*> list;
    char* noAliases[1] = {nullptr};
  };
  thread_local Record r;
  if (!Started()) return nullptr;
  if (!name) {
    WSASetLastError(WSAEFAULT);
    return nullptr;
  }
  if (!HostLookup(name, &r.addresses, &r.name)) return nullptr;
  r.list.clear();
  for (uint32_t& a : r.addresses) r.list.push_back(reinterpret_cast<char*>(&a));
  r.list.push_back(nullptr);
  r.entry = hostent{r.name.data(), r.noAliases, AF_INET, 4, r.list.data()};
  return &r.entry;
}

int WINAPI gethostname(char* name, int length) {
  if (!Started()) return SOCKET_ERROR;
  std::string host;
  if (!name || !HostHostName(&host)) {
    if (!name) WSASetLastError(WSAEFAULT);
    return SOCKET_ERROR;
  }
  if (static_cast<int>(host.size()) + 1 > length) {
    WSASetLastError(WSAEFAULT);
    return SOCKET_ERROR;
  }
  std::memcpy(name, host.c_str(), host.size() + 1);
  return 0;
}

int WINAPI WSAAsyncSelect(SOCKET s, HWND window, UINT message, LONG events) {
  int fd;
  if (!Fd(s, &fd)) return SOCKET_ERROR;
  if (events && !IsWindow(window)) {
    WSASetLastError(WSAEINVAL);
    return SOCKET_ERROR;
  }
  if (events && !HostSetBlocking(fd, false)) return SOCKET_ERROR;
  AsyncSelect(fd, s, window, message, events);
  return 0;
}
