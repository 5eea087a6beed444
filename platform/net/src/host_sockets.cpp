// The host side of the sockets stand-in: BSD calls, errno to Winsock codes, options, look-ups.
#include "host_sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hot_path.h"
#include "windows.h"
#include "winsock_errors.h"

namespace tarvo::net {
namespace {

// Carries out socket operations on host descriptors and puts their results in the platform's
// terms. A failing call leaves a translated code with SetLastError and returns -1 or false, except
// that HostTakeError returns the code itself. Addresses and ports pass through unchanged in
// network byte order. Flags, option names and option values are translated on the way in, and
// values read are translated back. Nothing is remembered between calls.
constexpr int kWsaLevelSocket = 0xFFFF;
constexpr int kWsaLevelTcp = 6;

// Returns -1 for the functions with an int result. Those with a bool result write `Fail(errno) ==
// 0`, which stores the code and is false.
int Fail(int hostErrno) {
  SetLastError(static_cast<DWORD>(WsaErrorOf(hostErrno)));
  return -1;
}

sockaddr_in ToHost(HostAddress a) {
  sockaddr_in s{};
  s.sin_family = AF_INET;
  s.sin_addr.s_addr = a.address;
  s.sin_port = a.port;
  return s;
}

// The host's level and name for the platform's; false for an option not carried.
bool HostOptionName(int level, int name, int* hostLevel, int* hostName) {
  if (level == kWsaLevelTcp && name == 1) {
    *hostLevel = IPPROTO_TCP;
    *hostName = TCP_NODELAY;
    return true;
  }
  // The host level is written before the name is known to be carried, so the outputs mean
  // something only when the result is true.
  if (level != kWsaLevelSocket) return false;
  *hostLevel = SOL_SOCKET;
  switch (name) {
    case 0x0004: *hostName = SO_REUSEADDR; return true;
    case 0x0008: *hostName = SO_KEEPALIVE; return true;
    case 0x0080: *hostName = SO_LINGER; return true;
    case 0x1001: *hostName = SO_SNDBUF; return true;
    case 0x1002: *hostName = SO_RCVBUF; return true;
    case 0x1007: *hostName = SO_ERROR; return true;
    case 0x1008: *hostName = SO_TYPE; return true;
    default: return false;
  }
}

// The platform's linger record is two 16-bit fields, while the host's holds two ints, so the bytes
// can't be copied from one to the other.
struct WsaLinger {
  uint16_t onoff, seconds;
};

}  // namespace

// Zero maps to zero, which lets a pending-error value be passed in without a test for "no error"
// first.
int WsaErrorOf(int e) {
  switch (e) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: case ENOTSOCK: return WSAENOTSOCK;
    case EACCES: case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEWOULDBLOCK;  // the platform's non-blocking connect would block
    case EALREADY: return WSAEALREADY;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    // Writing to a connection that is gone gives EPIPE on the host; it is reported as a reset.
    case ECONNRESET: case EPIPE: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAENETDOWN;  // the network failed in a way the platform has no word for
  }
}

int HostSocket(int type, int protocol) {
  // An unknown type is refused here, before a descriptor exists that would need closing.
  int hostType = type == 1 ? SOCK_STREAM : type == 2 ? SOCK_DGRAM : -1;
  if (hostType < 0) return Fail(ESOCKTNOSUPPORT);
  int fd = ::socket(AF_INET, hostType | SOCK_CLOEXEC, protocol);
  if (fd < 0) return Fail(errno);
  if (hostType == SOCK_STREAM) {
    // Every message goes out in one call; waiting for an acknowledgement before sending a second
    // small write would stall request-reply exchanges by the peer's delayed-ACK time.
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  return fd;
}

// Not retried after EINTR, unlike the calls below: Linux has already released the descriptor, and
// a second close could hit a new one with the same number.
bool HostClose(int fd) { return ::close(fd) == 0 || Fail(errno) == 0; }

bool HostBind(int fd, HostAddress to) {
  sockaddr_in s = ToHost(to);
  return ::bind(fd, reinterpret_cast<sockaddr*>(&s), sizeof s) == 0 || Fail(errno) == 0;
}

int HostConnect(int fd, HostAddress to) {
  sockaddr_in s = ToHost(to);
  int r;
  do {
    r = ::connect(fd, reinterpret_cast<sockaddr*>(&s), sizeof s);
  } while (r < 0 && errno == EINTR);
  // A non-blocking connect still under way also ends here, as -1 with WSAEWOULDBLOCK; only the
  // code tells it from a real failure.
  return r == 0 ? 0 : Fail(errno);
}

bool HostListen(int fd, int backlog) {
  // The backlog is held between 0 and 4096: SOMAXCONN (0x7FFFFFFF) becomes 4096 and -5 becomes 0.
  return ::listen(fd, backlog < 0 ? 0 : backlog > 4096 ? 4096 : backlog) == 0 || Fail(errno) == 0;
}

int HostAccept(int fd, HostAddress* from) {
  sockaddr_in s{};
  socklen_t len = sizeof s;
  int r;
  do {
    r = ::accept4(fd, reinterpret_cast<sockaddr*>(&s), &len, SOCK_CLOEXEC);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return Fail(errno);
  int on = 1;
  // Gives accepted connections the same no-delay setting as HostSocket. On Linux they start out
  // blocking even when the listener is not, so a caller wanting otherwise must call
  // HostSetBlocking.
  setsockopt(r, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (from) *from = {s.sin_addr.s_addr, s.sin_port};
  return r;
}

TARVO_HOT int HostSend(int fd, const void* data, int length, int flags) {
  ssize_t r;
  do {
    // Without MSG_NOSIGNAL, sending on a broken connection would raise SIGPIPE, which ends the
    // process by default. The result may be less than `length` on a non-blocking socket.
    r = ::send(fd, data, static_cast<size_t>(length), (flags & 1 ? MSG_OOB : 0) | MSG_NOSIGNAL);
  } while (r < 0 && errno == EINTR);
  return r < 0 ? Fail(errno) : static_cast<int>(r);
}

TARVO_HOT int HostRecv(int fd, void* data, int length, int flags) {
  ssize_t r;
  int hostFlags = (flags & 1 ? MSG_OOB : 0) | (flags & 2 ? MSG_PEEK : 0);
  do {
    r = ::recv(fd, data, static_cast<size_t>(length), hostFlags);
  } while (r < 0 && errno == EINTR);
  // 0 is not a failure: on a stream it is the peer's orderly end, which the notifications rely on
  // when they peek.
  return r < 0 ? Fail(errno) : static_cast<int>(r);
}

bool HostShutdown(int fd, int how) {
  int h = how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR;
  return ::shutdown(fd, h) == 0 || Fail(errno) == 0;
}

bool HostName(int fd, bool peer, HostAddress* out) {
  sockaddr_in s{};
  socklen_t len = sizeof s;
  int r = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&s), &len)
               : ::getsockname(fd, reinterpret_cast<sockaddr*>(&s), &len);
  if (r != 0) return Fail(errno) == 0;
  *out = {s.sin_addr.s_addr, s.sin_port};
  return true;
}

bool HostSetBlocking(int fd, bool blocking) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return Fail(errno) == 0;
  // The other status flags are read first and kept; only O_NONBLOCK changes.
  flags = blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
  return fcntl(fd, F_SETFL, flags) == 0 || Fail(errno) == 0;
}

int HostReadable(int fd) {
  int n = 0;
  // A failure gives -1, so callers must test for more than 0 and not for nonzero.
  if (ioctl(fd, FIONREAD, &n) != 0) return Fail(errno);
  return n;
}

bool HostSetOption(int fd, int level, int name, const void* value, int length) {
  int hl, hn;
  if (!HostOptionName(level, name, &hl, &hn)) return Fail(ENOPROTOOPT) == 0;
  if (!value) return Fail(EFAULT) == 0;
  // Option numbers are unique only within a level, so the level is compared too.
  if (hn == SO_LINGER && hl == SOL_SOCKET) {
    if (length < static_cast<int>(sizeof(WsaLinger))) return Fail(EFAULT) == 0;
    WsaLinger w;
    std::memcpy(&w, value, sizeof w);
    ::linger l{w.onoff != 0, w.seconds};
    return setsockopt(fd, hl, hn, &l, sizeof l) == 0 || Fail(errno) == 0;
  }
  int v = 0;
  if (length < 1) return Fail(EFAULT) == 0;
  // Starts from zero and takes at most four bytes, so a one-byte TRUE becomes the int 1 and a
  // longer value is cut.
  std::memcpy(&v, value, length < 4 ? length : 4);  // the platform accepts a one-byte BOOL
  // A length of 2 gives the mask 0xFFFF. Length 4 must skip this, as shifting an int by 32 bits is
  // undefined.
  if (length < 4) v &= (1 << (8 * length)) - 1;
  return setsockopt(fd, hl, hn, &v, sizeof v) == 0 || Fail(errno) == 0;
}

bool HostGetOption(int fd, int level, int name, void* value, int* length) {
  int hl, hn;
  if (!HostOptionName(level, name, &hl, &hn)) return Fail(ENOPROTOOPT) == 0;
  if (!value || !length) return Fail(EFAULT) == 0;
  if (hn == SO_LINGER && hl == SOL_SOCKET) {
    ::linger l{};
    socklen_t len = sizeof l;
    // `*length` is the room on entry and the size written on success.
    if (*length < static_cast<int>(sizeof(WsaLinger))) return Fail(EFAULT) == 0;
    if (getsockopt(fd, hl, hn, &l, &len) != 0) return Fail(errno) == 0;
    // The 16-bit seconds hold whatever HostSetOption can have stored, since it takes them from a
    // field of the same width.
    WsaLinger w{static_cast<uint16_t>(l.l_onoff != 0), static_cast<uint16_t>(l.l_linger)};
    std::memcpy(value, &w, sizeof w);
    *length = sizeof w;
    return true;
  }
  // Reading needs room for a full int, although setting accepts shorter values.
  if (*length < 4) return Fail(EFAULT) == 0;
  int v = 0;
  socklen_t len = sizeof v;
  if (getsockopt(fd, hl, hn, &v, &len) != 0) return Fail(errno) == 0;
  // The host reports its own errno here, and reading it clears it: a second read gives 0 unless a
  // new error has come up.
  if (hn == SO_ERROR && hl == SOL_SOCKET) v = WsaErrorOf(v);
  if (hn == SO_TYPE && hl == SOL_SOCKET) v = v == SOCK_STREAM ? 1 : 2;
  std::memcpy(value, &v, 4);
  *length = 4;
  return true;
}

// Takes the pending error off the socket, so the caller must keep the result if later calls are to
// report it. The thread's last error is left alone.
int HostTakeError(int fd) {
  int v = 0;
  socklen_t len = sizeof v;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &v, &len) != 0) return WsaErrorOf(errno);
  return WsaErrorOf(v);
}

int HostPoll(std::vector<PollEntry>& entries, int timeoutMs) {
  std::vector<pollfd> fds;
  for (const PollEntry& e : entries)
    fds.push_back({e.fd, static_cast<short>((e.read ? POLLIN : 0) | (e.write ? POLLOUT : 0) |
                                            (e.failed ? POLLPRI : 0)), 0});
  int n;
  do {
    n = ::poll(fds.data(), fds.size(), timeoutMs);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return Fail(errno);
  int count = 0;
  for (size_t i = 0; i < fds.size(); ++i) {
    PollEntry& e = entries[i];
    short r = fds[i].revents;
    // One invalid descriptor fails the whole call; entries before it have already had their ready
    // flags set.
    if (r & POLLNVAL) return Fail(EBADF);
    // A closed or reset connection reads (recv tells how); a failed connect is reported failed.
    e.readReady = e.read && (r & (POLLIN | POLLHUP | POLLERR));
    e.writeReady = e.write && (r & POLLOUT) && !(r & POLLERR);
    e.failedReady = (e.failed && (r & POLLPRI)) || (e.write && (r & POLLERR));
    // Counts ready flags, not sockets, as select does. An entry asking for all three that gets
    // POLLOUT | POLLERR is read-ready and failed but not write-ready, and adds 2.
    count += e.readReady + e.writeReady + e.failedReady;
  }
  return count;
}

bool HostLookup(const char* name, std::vector<uint32_t>* addresses, std::string* canonical) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps the resolver from listing each address once per type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* list = nullptr;
  int r = getaddrinfo(name, nullptr, &hints, &list);
  if (r != 0) {
    // Resolver results are not errno values, so they bypass Fail: 11001 is host not found, 11002
    // try again, 11003 no recovery. Both outputs stay untouched on failure.
    int code = r == EAI_AGAIN ? 11002 : (r == EAI_NONAME || r == EAI_NODATA) ? 11001 : 11003;
    SetLastError(static_cast<DWORD>(code));
    return false;
  }
  addresses->clear();
  // The canonical name comes with the first entry only; without one, the name asked for is used.
  canonical->assign(list->ai_canonname ? list->ai_canonname : name);
  for (addrinfo* a = list; a; a = a->ai_next) {
    uint32_t address = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
    bool seen = false;
    // Drops repeated addresses while keeping the resolver's order.
    for (uint32_t x : *addresses) seen |= x == address;
    if (!seen) addresses->push_back(address);
  }
  freeaddrinfo(list);
  return true;
}

bool HostHostName(std::string* name) {
  char buffer[256] = {};
  // The last byte is held back and stays zero, so a name that fills the buffer is still
  // terminated.
  if (gethostname(buffer, sizeof buffer - 1) != 0) return Fail(errno) == 0;
  name->assign(buffer);
  return true;
}

}  // namespace tarvo::net
