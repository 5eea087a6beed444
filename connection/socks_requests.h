// The SOCKS 4/4a and SOCKS 5 exchanges of the user proxy and the relay, over any byte channel.
#pragma once

#include <string>
#include <vector>

#include "afx.h"

namespace socks {

// Where an exchange writes and reads: the message socket supplies its pumping Send and
// ReceiveExact, tests a scripted peer.
class ByteChannel {
 public:
  virtual ~ByteChannel() = default;
  // True when all count bytes were sent.
  virtual bool SendAll(const BYTE* bytes, int count) = 0;
  // True when exactly count bytes arrived.
  virtual bool ReceiveExact(BYTE* buffer, int count) = 0;
};

// SOCKS 4 CONNECT:
//   +----+----+-----------+---------------+-------------+-------------------+
//   | 04 | 01 | port (BE) | IPv4 address  | user id, 00 | [host name, 00]   |
//   +----+----+-----------+---------------+-------------+-------------------+
// A host that is not a numeric address takes the 4a form: address 0.0.0.1 and the name after
// the user id.
std::vector<BYTE> BuildSocks4Request(LPCSTR host, WORD port, LPCSTR userId);
// The 8-byte reply grants the request when its second byte is 0x5A.
bool Socks4Granted(const BYTE reply[8]);

// SOCKS 5 greeting: 05 02 00 02 (two methods: none, user name and password).
std::vector<BYTE> Socks5Greeting();
// User name and password sub-negotiation: 01, length, user, length, password. Each text is cut
// to 255 bytes, the most its length byte can say.
std::vector<BYTE> BuildSocks5Auth(LPCSTR user, LPCSTR password);
// CONNECT: 05 01 00, then 01 and four address bytes for a numeric host, else 03, a length byte
// and the name (cut to 255 bytes); then the port in network order.
std::vector<BYTE> BuildSocks5Connect(LPCSTR host, WORD port);

// Runs the SOCKS 4 exchange; true when the proxy granted the connection.
bool Socks4Exchange(ByteChannel& channel, LPCSTR host, WORD port, LPCSTR userId);
// Runs the SOCKS 5 exchange with the given account (used only when the proxy asks for it); true
// when the proxy's reply byte is 0.
bool Socks5Exchange(ByteChannel& channel, LPCSTR host, WORD port, LPCSTR user, LPCSTR password);

}  // namespace socks
