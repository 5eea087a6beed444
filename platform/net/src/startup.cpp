// Start-up and clean-up of the sockets library: a count of the callers that started it.
#include <atomic>
#include <cstring>

#include "winsock2.h"

namespace {

// Successful WSAStartup calls raise this count and WSACleanup lowers it, stopping at zero.
std::atomic<int> g_started{0};
constexpr WORD kHighestVersion = MAKEWORD(2, 2);

}  // namespace

int WINAPI WSAStartup(WORD versionRequested, LPWSADATA data) {
  if (!data) return WSAEFAULT;
  const BYTE major = LOBYTE(versionRequested), minor = HIBYTE(versionRequested);
  if (major < 1) return WSAVERNOTSUPPORTED;
  const bool above = major > 2 || (major == 2 && minor > 2);
  std::memset(data, 0, sizeof *data);
  // A request for 1.1 is granted unchanged; 2.3 or 3.0 gets 2.2.
  data->wVersion = above ? kHighestVersion : versionRequested;
  data->wHighVersion = kHighestVersion;
  std::strcpy(data->szDescription, "Tarvo sockets");
  std::strcpy(data->szSystemStatus, "Running");
  ++g_started;
  return 0;
}

int WINAPI WSACleanup() {
  int count = g_started.load();
  // A failed exchange reloads count, so zero is tested again before each retry and two racing
  // clean-ups cannot both take the last start.
  while (count > 0 && !g_started.compare_exchange_weak(count, count - 1)) {
  }
  // Here count is the value before the decrement; zero means no start was left.
  if (count > 0) return 0;
  SetLastError(WSANOTINITIALISED);
  return SOCKET_ERROR;
}
