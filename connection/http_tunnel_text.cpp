// The texts of the HTTP tunnel.
#include "http_tunnel_text.h"

#include <cstdio>
#include <cstring>

namespace http_tunnel {

namespace {

// Builds the tunnel's requests and takes reply headers apart, purely as text and without touching
// a socket. The request builders format their fixed lines and let EndHeader add the optional ones
// and the closing blank line. HeaderReader gathers a reply until it is complete or too long;
// StatusOf and HeaderValue then pick the status and single fields out of that text.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool EndsWith(const CString& text, const char* tail) {
  int n = static_cast<int>(std::strlen(tail));
  // The length test comes first, so the pointer never lies before the start of a short text.
  return text.GetLength() >= n && std::strcmp(static_cast<LPCSTR>(text) + text.GetLength() - n, tail) == 0;
}

// The request's extra lines, each ended by CR LF, then the blank line.
CString EndHeader(CString request, const CString& first, const CString& second) {
  // An empty line is left out altogether: its bare CR LF would end the header early.
  if (!first.IsEmpty()) request += first + "\r\n";
  if (!second.IsEmpty()) request += second + "\r\n";
  return request + "\r\n";
}

}  // namespace

CString Base64(const BYTE* bytes, size_t count) {
  CString out;
  for (size_t i = 0; i < count; i += 3) {
    // Three bytes form a 24-bit group that is cut into four 6-bit indexes. Missing bytes count as
    // zero and their places become '=': the single byte "M" (0x4D) gives indexes 19 and 16, so
    // "TQ==".
    DWORD group = static_cast<DWORD>(bytes[i]) << 16;
    if (i + 1 < count) group |= static_cast<DWORD>(bytes[i + 1]) << 8;
    if (i + 2 < count) group |= bytes[i + 2];
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += i + 1 < count ? kAlphabet[(group >> 6) & 63] : '=';
    out += i + 2 < count ? kAlphabet[group & 63] : '=';
  }
  return out;
}

CString AuthorizationLine(LPCSTR user, LPCSTR password) {
  if (!user || !*user || !password || !*password) return CString();
  CString pair;
  pair.Format("%s:%s", user, password);
  return "Proxy-Authorization: Basic " +
         Base64(reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(pair)), pair.GetLength());
}

HeaderReader::State HeaderReader::Add(char c) {
  if (m_state != kReading) return m_state;
  // Tested before appending, so the text never grows past kMaxHeader, and a header of exactly that
  // length can still complete. Once the state has left kReading, further bytes are ignored.
  if (m_text.GetLength() >= kMaxHeader) return m_state = kTooLong;
  m_text += c;
  if (EndsWith(m_text, "\r\n\r\n") || EndsWith(m_text, "\n\n")) m_state = kComplete;
  return m_state;
}

int StatusOf(LPCSTR header) {
  const char* p = header ? std::strchr(header, ' ') : nullptr;
  if (!p) return -1;
  while (*p == ' ') ++p;
  if (*p < '0' || *p > '9') return -1;
  int status = 0;
  // The bound stops after six digits at most, so a long run of digits cannot overflow the int.
  // "HTTP/1.0 302 Found" gives 302.
  for (; *p >= '0' && *p <= '9' && status < 100000; ++p) status = status * 10 + (*p - '0');
  return status;
}

bool HeaderValue(LPCSTR header, LPCSTR name, LPSTR out, int size) {
  if (!header || !name || !*name || !out || size <= 0) return false;
  size_t n = std::strlen(name);
  // A match without the colon is stepped over and the search goes on. Reading p[n] stays inside
  // the text, as it is at worst the terminator.
  const char* p = header;
  while ((p = std::strstr(p, name)) && p[n] != ':') ++p;
  if (!p) return false;
  p += n + 1;
  if (*p == ' ') ++p;
  int length = 0;
  while (p[length] && p[length] != '\r' && p[length] != '\n' && length < size - 1) ++length;
  std::memcpy(out, p, length);
  out[length] = 0;
  return true;
}

CString ConnectRequest(DWORD addressNetOrder, WORD port, const CString& authorization) {
  // Network order puts the first part of the address first in memory, so the bytes print directly
  // as a.b.c.d.
  const BYTE* a = reinterpret_cast<const BYTE*>(&addressNetOrder);
  CString request;
  request.Format(
      "CONNECT %u.%u.%u.%u:%d HTTP/1.1\r\nContent-Type: text/html\r\n"
      "Proxy-Connection: Keep-Alive\r\nContent-length: 0\r\n",
      a[0], a[1], a[2], a[3], static_cast<int>(port));
  return EndHeader(request, authorization, CString());
}

CString SessionRequest(DWORD addressNetOrder, WORD portNetOrder, const CString& hostText,
                       const CString& redirect, const CString& authorization) {
  const BYTE* a = reinterpret_cast<const BYTE*>(&addressNetOrder);
  const BYTE* p = reinterpret_cast<const BYTE*>(&portNetOrder);
  DWORD serverIp = a[0] | (a[1] << 8) | (a[2] << 16) | (static_cast<DWORD>(a[3]) << 24);
  int serverPort = p[0] | (p[1] << 8);
  CString request;
  request.Format(
      "GET /default.asp?SERIALNO=%s&METHOD=%s&USERID=%s&SERVERIP=%u&SERVERPORT=%d HTTP/1.0\r\n"
      "Accept: */*\r\nAccept-Language: zh-cn\r\nAccept-Encoding: gzip, deflate\r\n"
      "USERAGENT: TWHTTPCLIENT\r\nCache-Control: no-cache, max-age=0\r\nHost: %s\r\n"
      "Connection: keep-alive\r\n",
      "", "CONNECT", "", serverIp, serverPort, static_cast<LPCSTR>(hostText));
  return EndHeader(request, redirect, authorization);
}

CString SendChannelRequest(const CString& serial, const CString& hostText,
                           const CString& authorization) {
  CString request;
  // The declared length is 1073741824 bytes, far more than is at hand, so the body stays open for
  // the stream that follows.
  request.Format(
      "POST /default.asp HTTP/1.0\r\nUSERAGENT: TWHTTPCLIENT\r\nMETHOD: SEND\r\nSERIALNO: %s\r\n"
      "Host: %s\r\nContent-Length: %u\r\nProxy-Connection: Keep-Alive\r\n"
      "Cache-Control: no-cache, max-age=0\r\nContent-Type: application/octet-stream\r\n",
      static_cast<LPCSTR>(serial), static_cast<LPCSTR>(hostText), 0x40000000u);
  return EndHeader(request, authorization, CString());
}

}  // namespace http_tunnel
