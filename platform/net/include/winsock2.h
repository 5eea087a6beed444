// Sockets of the platform stand-in: Winsock over BSD sockets, with the platform's asynchronous
// notifications delivered through the event loop.
#pragma once

#include <sys/types.h>

#include "windows.h"

// The host's <sys/types.h> (read above, so never again) names a 64-bit u_long; the platform's is
// 32 bits, so the name is taken over for everything that follows.
#define u_long tarvo_u_long
typedef uint32_t tarvo_u_long;
typedef unsigned char u_char;
typedef unsigned short u_short;
typedef unsigned int u_int;

struct in_addr {
  union {
    struct { u_char s_b1, s_b2, s_b3, s_b4; } S_un_b;
    struct { u_short s_w1, s_w2; } S_un_w;
    u_long S_addr;
  } S_un;
};
#define s_addr S_un.S_addr
typedef in_addr IN_ADDR;
static_assert(sizeof(in_addr) == 4);

#define INADDR_NONE 0xFFFFFFFFu

// The address in network byte order of a dotted text ("a.b.c.d", or the shorter forms "a.b.c",
// "a.b" and "a" whose last part fills the remaining bytes; parts decimal, octal with a leading 0
// or hexadecimal with 0x). INADDR_NONE for anything else.
u_long WINAPI inet_addr(const char* text);
// The dotted text of an address, in a buffer of the calling thread valid until its next call.
char* WINAPI inet_ntoa(in_addr address);

u_short WINAPI htons(u_short value);
u_long WINAPI htonl(u_long value);
u_short WINAPI ntohs(u_short value);
u_long WINAPI ntohl(u_long value);

// ---- Sockets ----

typedef UINT_PTR SOCKET;
#define INVALID_SOCKET (static_cast<SOCKET>(~0))
#define SOCKET_ERROR (-1)

#define AF_UNSPEC 0
#define AF_INET 2
#define PF_INET AF_INET
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_IP 0
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17
#define INADDR_ANY 0x00000000u
#define INADDR_LOOPBACK 0x7F000001u
#define INADDR_BROADCAST 0xFFFFFFFFu

#define MSG_OOB 0x1
#define MSG_PEEK 0x2

#define SD_RECEIVE 0
#define SD_SEND 1
#define SD_BOTH 2

#define SOMAXCONN 0x7FFFFFFF

// Option levels and names (the platform's numbers; the stand-in translates them).
#define SOL_SOCKET 0xFFFF
#define SO_REUSEADDR 0x0004
#define SO_KEEPALIVE 0x0008
#define SO_LINGER 0x0080
#define SO_SNDBUF 0x1001
#define SO_RCVBUF 0x1002
#define SO_ERROR 0x1007
#define SO_TYPE 0x1008
#define TCP_NODELAY 0x0001

struct linger {
  u_short l_onoff;
  u_short l_linger;
};
typedef linger LINGER;

struct sockaddr {
  u_short sa_family;
  char sa_data[14];
};
typedef sockaddr SOCKADDR;
typedef sockaddr* LPSOCKADDR;

struct sockaddr_in {
  short sin_family;
  u_short sin_port;
  in_addr sin_addr;
  char sin_zero[8];
};
typedef sockaddr_in SOCKADDR_IN;
typedef sockaddr_in* LPSOCKADDR_IN;
static_assert(sizeof(sockaddr_in) == 16 && sizeof(sockaddr) == 16);

struct hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;
};
#define h_addr h_addr_list[0]
typedef hostent HOSTENT;
typedef hostent* LPHOSTENT;

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
};
typedef WSADATA* LPWSADATA;

// The platform's fd_set is a counted array of sockets, not a bit mask: the host's names (read with
// <sys/types.h>) are taken over as u_long is above.
#undef FD_SETSIZE
#undef FD_SET
#undef FD_CLR
#undef FD_ZERO
#undef FD_ISSET
#define FD_SETSIZE 64
#define fd_set tarvo_fd_set
struct tarvo_fd_set {
  u_int fd_count;
  SOCKET fd_array[FD_SETSIZE];
};
// Whether a set holds a socket.
int WINAPI __WSAFDIsSet(SOCKET socket, fd_set* set);
#define FD_ZERO(set) (((fd_set*)(set))->fd_count = 0)
#define FD_ISSET(s, set) __WSAFDIsSet(static_cast<SOCKET>(s), (fd_set*)(set))
#define FD_SET(s, set)                                                               \
  do {                                                                               \
    fd_set* _set = (fd_set*)(set);                                                   \
    u_int _i = 0;                                                                    \
    while (_i < _set->fd_count && _set->fd_array[_i] != static_cast<SOCKET>(s)) ++_i; \
    if (_i == _set->fd_count && _set->fd_count < FD_SETSIZE)                         \
      _set->fd_array[_set->fd_count++] = static_cast<SOCKET>(s);                     \
  } while (0)
#define FD_CLR(s, set)                                                        \
  do {                                                                        \
    fd_set* _set = (fd_set*)(set);                                            \
    for (u_int _i = 0; _i < _set->fd_count; ++_i) {                           \
      if (_set->fd_array[_i] != static_cast<SOCKET>(s)) continue;             \
      _set->fd_array[_i] = _set->fd_array[--_set->fd_count];                  \
      break;                                                                  \
    }                                                                         \
  } while (0)

// ioctlsocket commands.
#undef FIONREAD
#undef FIONBIO
#define FIONREAD 0x4004667F
#define FIONBIO static_cast<LONG>(0x8004667E)

// Asynchronous notification events (WSAAsyncSelect); the message's lParam carries the event in
// its low word and the error in its high word.
#define FD_READ 0x01
#define FD_WRITE 0x02
#define FD_OOB 0x04
#define FD_ACCEPT 0x08
#define FD_CONNECT 0x10
#define FD_CLOSE 0x20
#define WSAMAKESELECTREPLY(event, error) MAKELONG(event, error)
#define WSAGETSELECTEVENT(lParam) LOWORD(lParam)
#define WSAGETSELECTERROR(lParam) HIWORD(lParam)

#include "winsock_errors.h"

// Start-up and clean-up: every other call fails with WSANOTINITIALISED outside a start-up. Versions
// 1.1 to 2.2 are offered; the record reports the version agreed and 2.2 as the highest.
int WINAPI WSAStartup(WORD versionRequested, LPWSADATA data);
int WINAPI WSACleanup();
// The calling thread's last socket error (the same word as GetLastError).
int WINAPI WSAGetLastError();
void WINAPI WSASetLastError(int error);

// A new socket (AF_INET only). Stream sockets send without delay (see docs/decisions.md).
SOCKET WINAPI socket(int family, int type, int protocol);
int WINAPI closesocket(SOCKET s);
int WINAPI bind(SOCKET s, const sockaddr* address, int length);
int WINAPI listen(SOCKET s, int backlog);
SOCKET WINAPI accept(SOCKET s, sockaddr* address, int* length);
// On a non-blocking socket a connect not yet done fails with WSAEWOULDBLOCK; FD_CONNECT follows.
int WINAPI connect(SOCKET s, const sockaddr* address, int length);
int WINAPI send(SOCKET s, const char* buffer, int length, int flags);
int WINAPI recv(SOCKET s, char* buffer, int length, int flags);
int WINAPI shutdown(SOCKET s, int how);
// Ready sockets of each set, within the time-out (NULL: none); the sets keep only the ready ones.
int WINAPI select(int ignored, fd_set* readable, fd_set* writable, fd_set* failed,
                  const struct timeval* timeout);
int WINAPI ioctlsocket(SOCKET s, LONG command, u_long* argument);
int WINAPI getsockname(SOCKET s, sockaddr* address, int* length);
int WINAPI getpeername(SOCKET s, sockaddr* address, int* length);
int WINAPI setsockopt(SOCKET s, int level, int name, const char* value, int length);
int WINAPI getsockopt(SOCKET s, int level, int name, char* value, int* length);
// The IPv4 addresses of a host name (or dotted text), in a record of the calling thread valid
// until its next call; NULL with WSAHOST_NOT_FOUND (or WSATRY_AGAIN, WSANO_RECOVERY) otherwise.
hostent* WINAPI gethostbyname(const char* name);
int WINAPI gethostname(char* name, int length);

// Asks for the events in `events` (FD_ flags) to be posted to `window` as `message` (wParam the
// socket, lParam WSAMAKESELECTREPLY(event, error)); 0 events cancels. The socket becomes
// non-blocking. Notifications come through the event loop of the calling thread, as the platform
// posts them: FD_READ once until the next recv, FD_WRITE after connecting and after a send that
// would block, FD_ACCEPT once until the next accept, FD_CONNECT once, FD_CLOSE once, after the
// last data has been read.
int WINAPI WSAAsyncSelect(SOCKET s, HWND window, UINT message, LONG events);
