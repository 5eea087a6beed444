// What the game-server connection keeps about the platform's relay: the relay list of the language
// file, the route file "VaruDirid.dat" with its scrambled names, and the connection log.
#pragma once

#include <cstdio>
#include <vector>

#include "afx.h"

namespace relay {

// The one-byte constant the route file's names are combined with when scrambling is on.
inline constexpr BYTE kRouteNameKey = 0x5C;

// The relay address serving a game-server port, from section "VaruDirid" of the language file:
// keys "1" to "499", each "address;port;port...", the list ending at the first missing or empty
// key. Empty when no relay serves the port.
CString FindRelayForPort(LPCSTR langRscFile, DWORD port);

// The [Debug] section of the route file, read and written by hand only. -1: not given.
struct DebugSettings {
  int log = 0;
  int encrypt = 1;
  int valve = -1, roomAvg = -1, gsAvg = -1, gsTick = -1, sendStat = -1;
};

// The route file: whether the relay is on, and which game servers use it.
class CRouteFile {
 public:
  explicit CRouteFile(const CString& path = CString()) : m_path(path) {}
  void SetPath(const CString& path) { m_path = path; }
  // With scrambling on, "Setting", "UseWellNet" and the route entries' names are stored as two
  // upper-case hexadecimal digits per byte, each byte combined with kRouteNameKey.
  void SetScramble(bool on) { m_scramble = on; }

  DebugSettings ReadDebug() const;
  // "UseWellNet" above 0, or missing (then "1" is written): on.
  bool IsRelayEnabled() const;
  void SetRelayEnabled(bool on) const;
  // A route entry: section = the port in decimal, key = the host; any non-empty value marks it.
  bool IsServerOnRelay(LPCSTR host, DWORD port) const;
  void MarkServerRelay(LPCSTR host, DWORD port) const;
  void MarkServerDirect(LPCSTR host, DWORD port) const;

 private:
  CString Name(LPCSTR plain) const;
  CString RouteSection(DWORD port) const;

  CString m_path;
  bool m_scramble = true;
};

// A ring of the last speed samples (in units of 10 ms). Its average is -1 until it holds as many
// as it keeps; from three samples on, the highest and the lowest are left out.
class CSpeedSamples {
 public:
  void SetSize(int size);
  void Clear();
  void Add(int value);
  int Count() const { return static_cast<int>(m_values.size()); }
  int Average() const;

 private:
  std::vector<int> m_values;
  size_t m_next = 0;
  int m_size = 0;
};

// The connection log "VaruDirid.log": lines "yy/mm/dd HH:MM:SS  pid text", each flushed at once.
// Closed, it writes nothing.
class CProxyLog {
 public:
  CProxyLog() = default;
  ~CProxyLog() { Close(); }
  CProxyLog(const CProxyLog&) = delete;
  CProxyLog& operator=(const CProxyLog&) = delete;

  // Opens the file for appending and writes the separator line; false (log stays off) on failure.
  bool Open(LPCSTR path);
  void Close();
  bool IsOpen() const { return m_file != nullptr; }
  // One line; the text is cut to 1024 characters.
  void Write(LPCSTR format, ...);

 private:
  FILE* m_file = nullptr;
};

}  // namespace relay
