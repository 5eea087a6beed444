// Sockets of the platform stand-in: start-up, address texts and byte order (the sockets come later).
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

// Start-up of the sockets library.
#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
#define WSAEFAULT 10014
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define SOCKET_ERROR (-1)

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

// Starts the library for the caller: 0 and the version it will use (the one asked for, at most
// 2.2), WSAVERNOTSUPPORTED for versions below 1.0, WSAEFAULT without data. Calls are counted.
int WINAPI WSAStartup(WORD versionRequested, LPWSADATA data);
// Ends one WSAStartup: 0, or SOCKET_ERROR with the last error WSANOTINITIALISED when none is left.
int WINAPI WSACleanup();
