// The texts of the HTTP tunnel: its requests, the reading of reply headers, Base64.
#pragma once

#include "afx.h"

namespace http_tunnel {

// The longest reply header read; a longer one fails the step.
inline constexpr int kMaxHeader = 1024;

// Base64 of bytes (the standard alphabet, '=' padded).
CString Base64(const BYTE* bytes, size_t count);
// "Proxy-Authorization: Basic <Base64 of user:password>", or empty unless both are non-empty.
CString AuthorizationLine(LPCSTR user, LPCSTR password);

// Collects a reply header one byte at a time, as it is read from the socket.
class HeaderReader {
 public:
  enum State { kReading, kComplete, kTooLong };
  // Adds one byte; complete at CR LF CR LF or LF LF, too long past kMaxHeader bytes.
  State Add(char c);
  State GetState() const { return m_state; }
  // The header read so far (complete once the state says so).
  const CString& Text() const { return m_text; }

 private:
  CString m_text;
  State m_state = kReading;
};

// The status number after the first run of blanks of the status line; -1 when there is none.
int StatusOf(LPCSTR header);
// The value of a header field: the first place where name (compared with case) is followed by
// ':'; one blank after the colon is skipped; the value runs to CR, LF or the end, cut to size - 1
// bytes and terminated. False when the field is missing.
bool HeaderValue(LPCSTR header, LPCSTR name, LPSTR out, int size);
// "CONNECT a.b.c.d:port HTTP/1.1" with its fixed lines and the authorisation line.
CString ConnectRequest(DWORD addressNetOrder, WORD port, const CString& authorization);
// The session's long GET. SERVERIP is the address's network-order bytes read as a little-endian
// word, SERVERPORT the port's network-order bytes read as a little-endian 16-bit number.
CString SessionRequest(DWORD addressNetOrder, WORD portNetOrder, const CString& hostText,
                       const CString& redirect, const CString& authorization);
// The session's send channel: a POST whose body is the rest of the client's stream.
CString SendChannelRequest(const CString& serial, const CString& hostText,
                           const CString& authorization);

}  // namespace http_tunnel
