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

// How an exchange ended: granted, or the one step that failed.
enum class Outcome {
  kGranted,
  kNotSent,          // the request could not be sent
  kNoReply,          // the proxy closed or fell silent before its reply was whole
  kNoMethod,         // SOCKS 5: the proxy took none of the offered methods (code: its choice)
  kAccountRefused,   // SOCKS 5: the user name and password were refused (code: the status)
  kRefused,          // the proxy refused the connection (code: its reply code)
  kMalformedReply,   // SOCKS 5: a reply of another version or an unknown address type
};

struct Result {
  Outcome outcome = Outcome::kGranted;
  int code = 0;  // what the proxy answered, where the outcome names it
  bool Granted() const { return outcome == Outcome::kGranted; }
};

// The cause of a failed exchange as the connection log writes it.
std::string Describe(const Result& result, int version);

// Runs the SOCKS 4 exchange; granted when the reply's second byte is 0x5A.
Result Socks4Exchange(ByteChannel& channel, LPCSTR host, WORD port, LPCSTR userId);
// Runs the SOCKS 5 exchange with the given account (used only when the proxy asks for it); granted
// when the proxy's reply code is 0. The reply is read whole, by its bound address's type, so that
// nothing of it is left for whatever reads the connection next.
Result Socks5Exchange(ByteChannel& channel, LPCSTR host, WORD port, LPCSTR user, LPCSTR password);

}  // namespace socks
