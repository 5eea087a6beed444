// The framework's sockets: their library's start-up, once per program.
#include "afx_sock.h"

namespace {

// Cleans the library up when the program ends, as the framework's termination does.
struct SocketsStarted {
  WSADATA data{};
  bool ok = false;
  SocketsStarted() {
    ok = WSAStartup(MAKEWORD(1, 1), &data) == 0;
    if (ok && data.wVersion != MAKEWORD(1, 1)) {
      WSACleanup();
      ok = false;
    }
  }
  ~SocketsStarted() {
    if (ok) WSACleanup();
  }
};

}  // namespace

BOOL AfxSocketInit(WSADATA* lpwsaData) {
  static SocketsStarted started;
  if (started.ok && lpwsaData) *lpwsaData = started.data;
  return started.ok;
}
