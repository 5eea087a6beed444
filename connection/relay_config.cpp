// The relay list, the route file and the connection log.
#include "relay_config.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace relay {

namespace {

// Finds the relay address that serves a game-server port, keeps relay marks for servers in an INI
// file, writes a timestamped log and averages recent samples. The lookup and the relay marks read
// through ReadText, where an empty result stands for a missing key as well as an empty value.
// Route names pass through Name on reading and writing alike, so both sides agree on the stored
// spelling. CRouteFile keeps only its path and the scramble switch; values go through the profile
// API at each call.
constexpr char kRelaySection[] = "VaruDirid";
constexpr int kMaxRelayKeys = 499;

CString ReadText(LPCSTR section, LPCSTR key, LPCSTR file, DWORD size) {
  CString value;
  GetPrivateProfileStringA(section, key, "", value.GetBuffer(size), size, file);
  value.ReleaseBuffer();
  return value;
}

// True when one of the ';'-separated fields after the first is the port in decimal.
bool ServesPort(const CString& entry, DWORD port) {
  // For "relay;8000;8001" and port 8001, start is first 5 and the field "8000" fails; start then
  // becomes 10, and with no further ';' the rest, "8001", matches.
  int start = entry.Find(';');
  while (start >= 0) {
    int end = entry.Find(';', start + 1);
    CString field = end < 0 ? entry.Mid(start + 1) : entry.Mid(start + 1, end - start - 1);
    // strtoul turns empty text into 0, so without the IsEmpty test "relay;;8000" would match port
    // 0.
    if (!field.IsEmpty() && std::strtoul(field, nullptr, 10) == port) return true;
    start = end;
  }
  return false;
}

}  // namespace

CString FindRelayForPort(LPCSTR langRscFile, DWORD port) {
  for (int i = 1; i <= kMaxRelayKeys; ++i) {
    char key[12];
    std::snprintf(key, sizeof key, "%d", i);
    CString entry = ReadText(kRelaySection, key, langRscFile, 1024);
    if (entry.IsEmpty()) break;
    int semicolon = entry.Find(';');
    CString address = semicolon < 0 ? entry : entry.Left(semicolon);
    if (address.IsEmpty()) continue;  // an entry without its address serves nothing
    // When several entries list the port, the one with the lowest key wins.
    if (ServesPort(entry, port)) return address;
  }
  return CString();
}

CString CRouteFile::Name(LPCSTR plain) const {
  if (!m_scramble) return plain;
  static constexpr char kHex[] = "0123456789ABCDEF";
  CString out;
  // Reading through BYTE keeps b >> 4 within 0 to 15 for characters above 127 too, so kHex is
  // never indexed out of range. Example: '8' is 0x38, combined 0x64, stored as "64".
  for (const BYTE* p = reinterpret_cast<const BYTE*>(plain); *p; ++p) {
    BYTE b = *p ^ kRouteNameKey;
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

CString CRouteFile::RouteSection(DWORD port) const {
  char text[16];
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(port));
  return Name(text);
}

DebugSettings CRouteFile::ReadDebug() const {
  // The section and key names here stay plain whatever m_scramble says.
  auto read = [this](LPCSTR key, int fallback) {
    return static_cast<int>(GetPrivateProfileIntA("Debug", key, fallback, m_path));
  };
  DebugSettings d;
  d.log = read("log", 0);
  d.encrypt = read("Encrypt", 1);
  d.valve = read("valve", -1);
  d.roomAvg = read("roomavg", -1);
  d.gsAvg = read("gsavg", -1);
  d.gsTick = read("gstick", -1);
  d.sendStat = read("sendstat", -1);
  return d;
}

bool CRouteFile::IsRelayEnabled() const {
  CString value = ReadText(Name("Setting"), Name("UseWellNet"), m_path, 16);
  if (value.IsEmpty()) {
    // A present but blank value also lands here and is replaced by "1".
    SetRelayEnabled(true);
    return true;
  }
  return std::atoi(value) > 0;
}

void CRouteFile::SetRelayEnabled(bool on) const {
  WritePrivateProfileStringA(Name("Setting"), Name("UseWellNet"), on ? "1" : "0", m_path);
}

bool CRouteFile::IsServerOnRelay(LPCSTR host, DWORD port) const {
  if (!host || !*host) return false;
  return !ReadText(RouteSection(port), Name(host), m_path, 10).IsEmpty();
}

void CRouteFile::MarkServerRelay(LPCSTR host, DWORD port) const {
  if (host && *host) WritePrivateProfileStringA(RouteSection(port), Name(host), "1", m_path);
}

void CRouteFile::MarkServerDirect(LPCSTR host, DWORD port) const {
  // A null value makes the profile API delete the key, so IsServerOnRelay reads empty again.
  if (host && *host) WritePrivateProfileStringA(RouteSection(port), Name(host), nullptr, m_path);
}

bool CProxyLog::Open(LPCSTR path) {
  // The previous file is closed even if the new path then fails to open.
  Close();
  m_file = path && *path ? fopen(path, "at+") : nullptr;
  if (!m_file) return false;
  std::fprintf(m_file, "%s\n", static_cast<LPCSTR>(CString('-', 85)));
  std::fflush(m_file);
  return true;
}

void CProxyLog::Close() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

void CProxyLog::Write(LPCSTR format, ...) {
  if (!m_file) return;
  char text[1025];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  SYSTEMTIME t;
  GetLocalTime(&t);
  std::fprintf(m_file, "%02d/%02d/%02d %02d:%02d:%02d %5d %s\n", t.wYear % 100, t.wMonth, t.wDay,
               t.wHour, t.wMinute, t.wSecond, static_cast<int>(GetCurrentProcessId()), text);
  std::fflush(m_file);
}

void CSpeedSamples::SetSize(int size) {
  m_size = size > 0 ? size : 0;
  // Dropping the samples keeps m_next valid for the new size. With size 0, Add ignores values and
  // Average returns -1.
  Clear();
}

void CSpeedSamples::Clear() {
  m_values.clear();
  m_next = 0;
}

void CSpeedSamples::Add(int value) {
  if (m_size <= 0) return;
  if (m_values.size() < static_cast<size_t>(m_size)) {
    m_values.push_back(value);
    return;
  }
  // m_next stays 0 while the ring fills, which is where the oldest value lies. With size 3 and 5,
  // 7, 9 stored, adding 4 replaces 5 and moves m_next to 1.
  m_values[m_next] = value;  // the oldest goes
  m_next = (m_next + 1) % m_values.size();
}

int CSpeedSamples::Average() const {
  if (m_size <= 0 || m_values.size() < static_cast<size_t>(m_size)) return -1;
  long long sum = 0;
  int lowest = m_values[0], highest = m_values[0];
  for (int v : m_values) {
    sum += v;
    lowest = v < lowest ? v : lowest;
    highest = v > highest ? v : highest;
  }
  long long count = static_cast<long long>(m_values.size());
  // One lowest and one highest value go, even if others equal them: 10, 20, 30, 90 sum to 150,
  // less 100 leaves 50, and 50 / 2 gives 25.
  if (count >= 3) sum -= lowest + highest, count -= 2;
  return static_cast<int>(sum / count);
}

}  // namespace relay
