// Fuzzes the message socket's receive path with a hostile server: the input is the byte stream
// the server sends, written to a real loopback connection and taken by the socket until the
// server's end closes it. Nothing may crash, read outside a record, or hang.
#include <cstdint>
#include <cstdlib>

#include "msg_socket.h"
#include "platform_messages_env.h"

namespace {

int QuietBox(UINT, UINT, int) { return IDOK; }
int QuietText(LPCSTR, UINT, int) { return IDOK; }

// A listener on loopback, made once.
SOCKET Listener(u_short* port) {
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tarvo::fuzz::KeepPlatformMessagesInside();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The stream reaches the platform dispatcher, whose handlers answer, register and open.
  tarvo::fuzz::KeepPlatformMessagesInside();
  u_short port;
  SOCKET listener = Listener(&port);
  CTWMsgSocket client;
  client.SetMessageHooks(QuietText, QuietBox);
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
  SOCKET server = accept(listener, nullptr, nullptr);
  client.Attach(s);
  // The whole stream, then the server's end: the client must come to its close.
  for (size_t sent = 0; sent < size;) {
    int n = send(server, reinterpret_cast<const char*>(data) + sent, static_cast<int>(size - sent), 0);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  shutdown(server, SD_SEND);
  for (int i = 0; i < 100000 && client.m_hSocket != INVALID_SOCKET; ++i) {
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    else MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
  if (client.m_hSocket != INVALID_SOCKET) std::abort();  // the end of the stream was never seen
  closesocket(server);
  return 0;
}
