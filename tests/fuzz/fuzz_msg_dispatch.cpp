// Fuzzes the platform dispatcher: the input is one record of a platform message (its first byte
// picks the id, a bit-31 id takes the next four bytes as its result word, the rest is the body),
// in a block of exactly its size, dispatched by a socket connected over loopback so that the
// answers go out. Nothing may crash or read outside the record.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "msg_socket.h"
#include "platform_messages_env.h"

namespace {

const DWORD kIds[] = {352,        417,        549,        553,        554,        557,
                      560,        561,        564,        580,        585,        0x80000202,
                      0x80000219, 0x8000021A, 0x8000021B, 0x8000021C, 0x80000233, 0xFFFFFFFF};

int QuietBox(UINT, UINT, int) { return IDOK; }
int QuietText(LPCSTR, UINT, int) { return IDOK; }

// The client's socket and the server's end, connected anew whenever a message closed them.
struct Pair {
  SOCKET listener = INVALID_SOCKET;
  SOCKET server = INVALID_SOCKET;
  CTWMsgSocket client;

  Pair() {
    AfxSocketInit();
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener, 4);
    client.SetMessageHooks(QuietText, QuietBox);
  }
  void EnsureConnected() {
    if (client.m_hSocket != INVALID_SOCKET) return;
    if (server != INVALID_SOCKET) closesocket(server);
    sockaddr_in a{};
    int length = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
    server = accept(listener, nullptr, nullptr);
    client.Attach(s);
  }
  // Reads and drops what the client answered, so its sends never fill the connection.
  void Drain() {
    if (server == INVALID_SOCKET) return;
    u_long readable = 0;
    char sink[4096];
    while (ioctlsocket(server, FIONREAD, &readable) == 0 && readable > 0)
      if (recv(server, sink, sizeof sink, 0) <= 0) break;
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tarvo::fuzz::KeepPlatformMessagesInside();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  tarvo::fuzz::KeepPlatformMessagesInside();
  static Pair& pair = *new Pair;
  pair.EnsureConnected();
  DWORD id = kIds[data[0] % (sizeof kIds / sizeof kIds[0])];
  size_t at = 1;
  DWORD result = 0;
  if (id & kMsgLongHeader) {
    if (size < at + 4) return 0;
    std::memcpy(&result, data + at, 4);
    at += 4;
  }
  TW_MSG* record = TWAllocMsg(id, static_cast<DWORD>(size - at));
  if (!record) return 0;
  if (id & kMsgLongHeader) record->result = result;
  std::memcpy(MsgBody(record), data + at, size - at);
  pair.client.OnMessage(record);
  TWFreeMsg(record);
  pair.Drain();
  return 0;
}
