// Sockets of the stand-in: start-up, Winsock errors, would-block, a dead peer, and the
// notifications posted through the event loop (read re-armed by recv, close after the last data).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "windows.h"
#include "winsock2.h"

namespace {

constexpr UINT kNotify = WM_USER + 77;

struct SocketNote {
  int event, error;
  bool operator==(const SocketNote&) const = default;
};
std::vector<SocketNote> g_notes;
std::vector<SOCKET> g_named;  // the socket each notification named

LRESULT CALLBACK NoteProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kNotify) {
    g_notes.push_back({WSAGETSELECTEVENT(lp), WSAGETSELECTERROR(lp)});
    g_named.push_back(static_cast<SOCKET>(wp));
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

HWND NoteWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = NoteProc;
    wc.lpszClassName = "NetNoteTest";
    RegisterClassA(&wc);
    registered = true;
  }
  return CreateWindowExA(0, "NetNoteTest", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

// Handles what the loop has for a while (the peer's bytes need real time to travel).
void Drain() {
  for (int i = 0; i < 5; ++i) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    usleep(10000);
  }
}

// Drains until `count` notifications have come (or a watchdog of 200 rounds passes).
void AwaitNotes(size_t count) {
  for (int i = 0; i < 200 && g_notes.size() < count; ++i) {
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    else usleep(5000);
  }
}

sockaddr_in Loopback(u_short port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// A listening socket on a free loopback port.
SOCKET Listener(u_short* port) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Loopback(0);
  EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  EXPECT_EQ(listen(s, 4), 0);
  int len = sizeof a;
  EXPECT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&a), &len), 0);
  *port = ntohs(a.sin_port);
  return s;
}

class NetSocket : public testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    g_notes.clear();
    g_named.clear();
    window_ = NoteWindow();
    listener_ = Listener(&port_);
  }
  void TearDown() override {
    for (SOCKET s : {client_, server_, listener_})
      if (s != INVALID_SOCKET) closesocket(s);
    DestroyWindow(window_);
    WSACleanup();
  }
  // An asynchronous client connected to the listener, and the accepted server end (blocking).
  void ConnectAsync() {
    client_ = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(WSAAsyncSelect(client_, window_, kNotify, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE), 0);
    sockaddr_in a = Loopback(port_);
    ASSERT_EQ(connect(client_, reinterpret_cast<sockaddr*>(&a), sizeof a), SOCKET_ERROR);
    ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    server_ = accept(listener_, nullptr, nullptr);
    ASSERT_NE(server_, INVALID_SOCKET);
    AwaitNotes(2);
    ASSERT_EQ(g_notes, (std::vector<SocketNote>{{FD_CONNECT, 0}, {FD_WRITE, 0}}));
    g_notes.clear();
    g_named.clear();
  }

  HWND window_ = nullptr;
  u_short port_ = 0;
  SOCKET listener_ = INVALID_SOCKET, client_ = INVALID_SOCKET, server_ = INVALID_SOCKET;
};

}  // namespace

TEST(NetStartup, CallsOutsideAStartUpFailWithNotInitialised) {
  // Start-ups of earlier tests in this process are undone here and redone at the end.
  int earlier = 0;
  while (WSACleanup() == 0) ++earlier;
  EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  WSADATA data;
  EXPECT_EQ(WSAStartup(MAKEWORD(1, 0), &data), WSAVERNOTSUPPORTED);
  ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
  EXPECT_EQ(data.wHighVersion, MAKEWORD(2, 2));
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_NE(s, INVALID_SOCKET);
  // Stream sockets send without waiting for acknowledgements.
  int nodelay = 0, len = sizeof nodelay;
  EXPECT_EQ(getsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&nodelay), &len), 0);
  EXPECT_NE(nodelay, 0);
  EXPECT_EQ(closesocket(s), 0);
  EXPECT_EQ(closesocket(s), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  EXPECT_EQ(socket(23, SOCK_STREAM, 0), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);
  EXPECT_EQ(WSACleanup(), 0);
  for (int i = 0; i < earlier; ++i) WSAStartup(MAKEWORD(2, 2), &data);
}

TEST_F(NetSocket, RefusedConnectsAndLookupsGiveWinsockCodes) {
  // A port nobody listens on: the listener's, once closed.
  closesocket(listener_);
  listener_ = INVALID_SOCKET;
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Loopback(port_);
  EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  closesocket(s);

  // The asynchronous form reports it in FD_CONNECT.
  s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(WSAAsyncSelect(s, window_, kNotify, FD_CONNECT | FD_WRITE | FD_CLOSE), 0);
  EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  AwaitNotes(1);
  Drain();
  EXPECT_EQ(g_notes, (std::vector<SocketNote>{{FD_CONNECT, WSAECONNREFUSED}}));
  closesocket(s);

  hostent* h = gethostbyname("localhost");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->h_length, 4);
  EXPECT_EQ(reinterpret_cast<in_addr*>(h->h_addr)->s_addr, htonl(INADDR_LOOPBACK));
  h = gethostbyname("10.1.2.3");
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(inet_ntoa(*reinterpret_cast<in_addr*>(h->h_addr_list[0])), "10.1.2.3");
  EXPECT_EQ(h->h_addr_list[1], nullptr);
}

TEST_F(NetSocket, ReadIsPostedOnceUntilRecvAndCloseComesAfterTheLastData) {
  ConnectAsync();
  ASSERT_EQ(send(server_, "0123456789", 10, 0), 10);
  AwaitNotes(1);
  Drain();  // nothing more until the client reads
  EXPECT_EQ(g_notes, (std::vector<SocketNote>{{FD_READ, 0}}));
  u_long readable = 0;
  EXPECT_EQ(ioctlsocket(client_, FIONREAD, &readable), 0);
  EXPECT_EQ(readable, 10u);

  // The peer ends the connection; the data still queued is read first.
  closesocket(server_);
  server_ = INVALID_SOCKET;
  char buf[16];
  ASSERT_EQ(recv(client_, buf, 4, 0), 4);
  AwaitNotes(2);
  Drain();
  EXPECT_EQ(g_notes, (std::vector<SocketNote>{{FD_READ, 0}, {FD_READ, 0}}));
  ASSERT_EQ(recv(client_, buf, sizeof buf, 0), 6);
  EXPECT_EQ(std::string(buf, 6), "456789");
  AwaitNotes(3);
  Drain();
  EXPECT_EQ(g_notes, (std::vector<SocketNote>{{FD_READ, 0}, {FD_READ, 0}, {FD_CLOSE, 0}}));
  EXPECT_EQ(recv(client_, buf, sizeof buf, 0), 0);
}

TEST_F(NetSocket, WouldBlockBothWaysAndWriteIsPostedWhenRoomComesBack) {
  ConnectAsync();
  char buf[4096];
  EXPECT_EQ(recv(client_, buf, sizeof buf, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  // A socket with notifications cannot be made blocking.
  u_long blocking = 0;
  EXPECT_EQ(ioctlsocket(client_, FIONBIO, &blocking), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);

  std::fill(buf, buf + sizeof buf, 'x');
  long long sent = 0;
  for (int n; (n = send(client_, buf, sizeof buf, 0)) != SOCKET_ERROR;) sent += n;
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  Drain();
  EXPECT_TRUE(g_notes.empty());
  // The peer takes everything: room again, one FD_WRITE.
  for (long long got = 0; got < sent;) {
    int n = recv(server_, buf, sizeof buf, 0);
    ASSERT_GT(n, 0);
    got += n;
  }
  AwaitNotes(1);
  EXPECT_EQ(g_notes, (std::vector<SocketNote>{{FD_WRITE, 0}}));
}

TEST_F(NetSocket, ADeadPeerIsAResetCloseAndReadsFailWithItsCode) {
  ConnectAsync();
  // An abortive close: the peer's end sends a reset.
  linger hard{1, 0};
  ASSERT_EQ(setsockopt(server_, SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&hard), sizeof hard), 0);
  closesocket(server_);
  server_ = INVALID_SOCKET;
  AwaitNotes(1);
  Drain();
  EXPECT_EQ(g_notes, (std::vector<SocketNote>{{FD_CLOSE, WSAECONNRESET}}));
  char c;
  EXPECT_EQ(recv(client_, &c, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
  EXPECT_EQ(send(client_, "x", 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

TEST_F(NetSocket, SelectNamesAndCancelledNotifications) {
  ConnectAsync();
  ASSERT_EQ(WSAAsyncSelect(client_, window_, 0, 0), 0);
  ASSERT_EQ(send(server_, "ab", 2, 0), 2);
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(client_, &readable);
  FD_SET(client_, &readable);
  EXPECT_EQ(readable.fd_count, 1u);
  timeval wait{2, 0};
  EXPECT_EQ(select(0, &readable, nullptr, nullptr, &wait), 1);
  EXPECT_TRUE(FD_ISSET(client_, &readable));
  Drain();
  EXPECT_TRUE(g_notes.empty());  // cancelled: nothing is posted

  sockaddr_in mine{}, peer{};
  int len = sizeof mine;
  ASSERT_EQ(getsockname(client_, reinterpret_cast<sockaddr*>(&mine), &len), 0);
  len = sizeof peer;
  ASSERT_EQ(getpeername(server_, reinterpret_cast<sockaddr*>(&peer), &len), 0);
  EXPECT_EQ(mine.sin_port, peer.sin_port);
  EXPECT_STREQ(inet_ntoa(peer.sin_addr), "127.0.0.1");
  len = 4;
  EXPECT_EQ(getsockname(client_, reinterpret_cast<sockaddr*>(&mine), &len), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
}

// The host reuses a closed descriptor at once; a notification still queued for the closed socket
// must not pass for one of the socket that took the descriptor.
// Handles no socket was given, among them 0 (an empty slot of the table) and a live socket's bare
// descriptor, are no sockets: a call on one must not reach the host descriptor they name.
TEST_F(NetSocket, HandlesNoSocketWasGivenAreNotSockets) {
  // Descriptor 0 is a pipe here, so that a call reaching it shows (and harms no real input).
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const int savedInput = dup(0);
  ASSERT_EQ(dup2(fds[0], 0), 0);
  for (SOCKET handle : {SOCKET{0}, listener_ & 0xFFFF, INVALID_SOCKET}) {
    SCOPED_TRACE(handle);
    char byte;
    EXPECT_EQ(recv(handle, &byte, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(closesocket(handle), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  }
  EXPECT_NE(fcntl(0, F_GETFD), -1) << "descriptor 0 was closed through a socket call";
  dup2(savedInput, 0);
  close(savedInput);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(NetSocket, AClosedSocketsQueuedNoticeNamesAHandleNoLaterSocketHolds) {
  ConnectAsync();
  ASSERT_EQ(send(server_, "x", 1, 0), 1);
  MSG m;
  for (int i = 0; i < 200 && !PeekMessageA(&m, window_, kNotify, kNotify, PM_NOREMOVE); ++i) usleep(5000);
  const SOCKET closed = client_;
  ASSERT_EQ(closesocket(closed), 0);
  client_ = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_NE(client_, INVALID_SOCKET);
  EXPECT_NE(client_, closed);
  Drain();
  ASSERT_EQ(g_notes, (std::vector<SocketNote>{{FD_READ, 0}}));
  EXPECT_EQ(g_named, std::vector<SOCKET>{closed});
  EXPECT_EQ(send(closed, "y", 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}
