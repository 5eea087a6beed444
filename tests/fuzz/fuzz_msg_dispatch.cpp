// Fuzzes the platform dispatcher: the input is one record of a platform message (its first byte
// picks the id, a bit-31 id takes the next four bytes as its result word, the rest is the body),
// in a block of exactly its size, dispatched by a socket connected over loopback so that the
// answers go out. Nothing may crash or read outside the record.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "msg_socket.h"
#include "msg_socket_env.h"
#include "wire_ids.h"

namespace {

// Every id the dispatcher handles, and one it does not.
const DWORD kIds[] = {MSG_TRANSFORMS,      MSG_RECORD_PROCESS, MSG_OPEN_DOCUMENT, MSG_PLAYER_DROPPED,
                      MSG_PLAYER_RETURNED, MSG_MAY_LEAVE,      MSG_QUESTION,      MSG_QUERY_ADDRESS,
                      MSG_SERVER_TEXT,     MSG_OWN_PLAYER_INFO, MSG_POPUP,        MSG_SESSION_END,
                      MSG_SERVER_EXIT,     MSG_TRUSTEE_EXIT,   MSG_TABLE_NOTICES, MSG_TABLE_WORD,
                      MSG_SCORE_LIST,      0xFFFFFFFF};

// The client's socket and the server's end, connected anew whenever a message closed them.
struct Pair {
  SOCKET server = INVALID_SOCKET;
  CTWMsgSocket client;

  Pair() { client.SetMessageHooks(tarvo::fuzz::QuietText, tarvo::fuzz::QuietBox); }
  void EnsureConnected() {
    if (client.m_hSocket != INVALID_SOCKET) return;
    if (server != INVALID_SOCKET) closesocket(server);
    client.Attach(tarvo::fuzz::ConnectToListener(&server));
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
