// The SOCKS 4/4a and SOCKS 5 requests and their exchanges.
#include "socks_requests.h"

#include <cstdio>
#include <cstring>

#include "winsock2.h"

namespace socks {

namespace {

// Builds the bytes of SOCKS 4/4a and SOCKS 5 client requests and runs them as send-then-read
// exchanges over a ByteChannel. The Build functions only assemble vectors; Socks4Exchange and
// Socks5Exchange send them, read the replies and turn the first step that fails into a Result. No
// state is kept between calls, so the position in the channel's byte stream is what links one step
// to the next: a reply has to be read to its last byte before the following step. After a failure
// the channel is left open for the caller to close.
void PutPort(std::vector<BYTE>& out, WORD port) {
  out.push_back(static_cast<BYTE>(port >> 8));
  out.push_back(static_cast<BYTE>(port & 0xFF));
}

// A text with its length byte; longer texts are cut to what the byte can say.
void PutCounted(std::vector<BYTE>& out, LPCSTR text) {
  // A null text counts as empty and gives the single byte 00; 300 characters give FF and the first
  // 255 of them.
  size_t length = text ? std::strlen(text) : 0;
  if (length > 255) length = 255;
  const size_t at = out.size();
  out.resize(at + 1 + length);
  out[at] = static_cast<BYTE>(length);
  // With length 0 the index at + 1 would lie behind the last element, so the copy is skipped.
  if (length) std::memcpy(&out[at + 1], text, length);
}

// The zero is the field's only delimiter in SOCKS 4, so it is written even for a null text.
void PutText(std::vector<BYTE>& out, LPCSTR text) {
  if (text) out.insert(out.end(), text, text + std::strlen(text));
  out.push_back(0);
}

// The address bytes in network order, or false when the host is not a numeric address.
bool NumericAddress(LPCSTR host, BYTE out[4]) {
  if (!host || !*host) return false;
  // inet_addr also takes short forms: "10.1" becomes 10.0.0.1. Its result is already in network
  // order, so the plain copy below yields the bytes as they go on the wire.
  u_long address = inet_addr(host);
  // "255.255.255.255" reads as the failure value too; no proxy target is ever the broadcast.
  if (address == INADDR_NONE) return false;
  std::memcpy(out, &address, 4);
  return true;
}

bool Send(ByteChannel& channel, const std::vector<BYTE>& bytes) {
  return channel.SendAll(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

std::vector<BYTE> BuildSocks4Request(LPCSTR host, WORD port, LPCSTR userId) {
  std::vector<BYTE> out = {0x04, 0x01};
  PutPort(out, port);
  BYTE address[4];
  bool numeric = NumericAddress(host, address);
  if (!numeric) {
    // For host game.example, port 80 and user u the request is 04 01 00 50 00 00 00 01 75 00, then
    // the name and its zero; the proxy resolves the name itself.
    static constexpr BYTE kNameFollows[4] = {0, 0, 0, 1};
    std::memcpy(address, kNameFollows, 4);
  }
  out.insert(out.end(), address, address + 4);
  PutText(out, userId);
  if (!numeric) PutText(out, host);
  return out;
}

bool Socks4Granted(const BYTE reply[8]) { return reply[1] == 0x5A; }

std::vector<BYTE> Socks5Greeting() { return {0x05, 0x02, 0x00, 0x02}; }

std::vector<BYTE> BuildSocks5Auth(LPCSTR user, LPCSTR password) {
  // This sub-negotiation has a version number of its own, 01, not the 05 of the other messages.
  std::vector<BYTE> out = {0x01};
  PutCounted(out, user);
  PutCounted(out, password);
  return out;
}

std::vector<BYTE> BuildSocks5Connect(LPCSTR host, WORD port) {
  std::vector<BYTE> out = {0x05, 0x01, 0x00};
  BYTE address[4];
  if (NumericAddress(host, address)) {
    out.push_back(0x01);
    out.insert(out.end(), address, address + 4);
  } else {
    out.push_back(0x03);
    PutCounted(out, host);
  }
  PutPort(out, port);
  return out;
}

Result Socks4Exchange(ByteChannel& channel, LPCSTR host, WORD port, LPCSTR userId) {
  if (!Send(channel, BuildSocks4Request(host, port, userId))) return {Outcome::kNotSent};
  BYTE reply[8];
  if (!channel.ReceiveExact(reply, sizeof reply)) return {Outcome::kNoReply};
  return Socks4Granted(reply) ? Result{} : Result{Outcome::kRefused, reply[1]};
}

namespace {

// The CONNECT reply, read by its address type:
//   +----+------+----+------+------------------------------------------+-----------+
//   | 05 | code | 00 | type | 01: 4 bytes; 03: length byte, name; 04: 16 | port (BE) |
//   +----+------+----+------+------------------------------------------+-----------+
Result ReadSocks5Reply(ByteChannel& channel) {
  BYTE head[4];
  if (!channel.ReceiveExact(head, sizeof head)) return {Outcome::kNoReply};
  if (head[0] != 0x05) return {Outcome::kMalformedReply, head[0]};
  int addressLength;
  switch (head[3]) {
    case 0x01: addressLength = 4; break;
    case 0x04: addressLength = 16; break;
    case 0x03: {
      BYTE length;
      if (!channel.ReceiveExact(&length, 1)) return {Outcome::kNoReply};
      addressLength = length;
      break;
    }
    // Without a known type the reply's length is unknown as well, so its rest stays unread.
    default: return {Outcome::kMalformedReply, head[3]};
  }
  // Room for the longest case, a 255-byte name and the port. A 9-byte name makes the read below
  // take 11 bytes; their content is not used.
  BYTE rest[255 + 2];
  if (!channel.ReceiveExact(rest, addressLength + 2)) return {Outcome::kNoReply};
  return head[1] == 0 ? Result{} : Result{Outcome::kRefused, head[1]};
}

}  // namespace

Result Socks5Exchange(ByteChannel& channel, LPCSTR host, WORD port, LPCSTR user, LPCSTR password) {
  BYTE choice[2];
  if (!Send(channel, Socks5Greeting())) return {Outcome::kNotSent};
  if (!channel.ReceiveExact(choice, sizeof choice)) return {Outcome::kNoReply};
  // 02 asks for the account first, 00 goes straight on to CONNECT. 0xFF, the proxy's word for no
  // acceptable method, ends as kNoMethod with code 255.
  if (choice[1] == 0x02) {
    BYTE status[2];
    if (!Send(channel, BuildSocks5Auth(user, password))) return {Outcome::kNotSent};
    if (!channel.ReceiveExact(status, sizeof status)) return {Outcome::kNoReply};
    if (status[1] != 0) return {Outcome::kAccountRefused, status[1]};
  } else if (choice[1] != 0x00) {
    return {Outcome::kNoMethod, choice[1]};
  }
  if (!Send(channel, BuildSocks5Connect(host, port))) return {Outcome::kNotSent};
  return ReadSocks5Reply(channel);
}

std::string Describe(const Result& result, int version) {
  // The text starts without content and is filled by the outcome's own case, so a new Outcome
  // needs a case here too.
  char text[160];
  const char* name = version == 4 ? "SOCKS4" : "SOCKS5";
  switch (result.outcome) {
    case Outcome::kGranted: std::snprintf(text, sizeof text, "%s代理同意了连接", name); break;
    case Outcome::kNotSent: std::snprintf(text, sizeof text, "%s代理请求发送失败", name); break;
    case Outcome::kNoReply: std::snprintf(text, sizeof text, "%s代理没有完整回复就断开或超时", name); break;
    case Outcome::kNoMethod:
      std::snprintf(text, sizeof text, "%s代理不接受所提供的认证方式(0x%02X)", name, result.code);
      break;
    case Outcome::kAccountRefused:
      std::snprintf(text, sizeof text, "%s代理拒绝了用户名和密码(%d)", name, result.code);
      break;
    case Outcome::kRefused:
      std::snprintf(text, sizeof text, "%s代理拒绝了连接请求，回复码0x%02X", name, result.code);
      break;
    case Outcome::kMalformedReply:
      std::snprintf(text, sizeof text, "%s代理的回复格式错误(0x%02X)", name, result.code);
      break;
  }
  return text;
}

}  // namespace socks
