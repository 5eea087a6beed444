// Fuzzes the message socket's receive path with a hostile server: the input is the byte stream
// the server sends, written to a real loopback connection and taken by the socket until the
// server's end closes it. Nothing may crash, read outside a record, or hang.
#include <cstdint>
#include <cstdlib>

#include "msg_socket.h"
#include "msg_socket_env.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tarvo::fuzz::KeepPlatformMessagesInside();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The stream reaches the platform dispatcher, whose handlers answer, register and open.
  tarvo::fuzz::KeepPlatformMessagesInside();
  CTWMsgSocket client;
  client.SetMessageHooks(tarvo::fuzz::QuietText, tarvo::fuzz::QuietBox);
  SOCKET server;
  client.Attach(tarvo::fuzz::ConnectToListener(&server));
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
