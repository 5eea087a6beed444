// The SOCKS 4/4a and SOCKS 5 requests and their exchanges.
#include "socks_requests.h"

#include <cstring>

#include "winsock2.h"

namespace socks {

namespace {

void PutPort(std::vector<BYTE>& out, WORD port) {
  out.push_back(static_cast<BYTE>(port >> 8));
  out.push_back(static_cast<BYTE>(port & 0xFF));
}

// A text with its length byte; longer texts are cut to what the byte can say.
void PutCounted(std::vector<BYTE>& out, LPCSTR text) {
  size_t length = text ? std::strlen(text) : 0;
  if (length > 255) length = 255;
  out.push_back(static_cast<BYTE>(length));
  out.insert(out.end(), text, text + length);
}

void PutText(std::vector<BYTE>& out, LPCSTR text) {
  if (text) out.insert(out.end(), text, text + std::strlen(text));
  out.push_back(0);
}

// The address bytes in network order, or false when the host is not a numeric address.
bool NumericAddress(LPCSTR host, BYTE out[4]) {
  if (!host || !*host) return false;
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

bool Socks4Exchange(ByteChannel& channel, LPCSTR host, WORD port, LPCSTR userId) {
  BYTE reply[8];
  return Send(channel, BuildSocks4Request(host, port, userId)) &&
         channel.ReceiveExact(reply, sizeof reply) && Socks4Granted(reply);
}

bool Socks5Exchange(ByteChannel& channel, LPCSTR host, WORD port, LPCSTR user, LPCSTR password) {
  BYTE choice[2];
  if (!Send(channel, Socks5Greeting()) || !channel.ReceiveExact(choice, sizeof choice)) return false;
  if (choice[1] == 0x02) {
    BYTE status[2];
    if (!Send(channel, BuildSocks5Auth(user, password)) ||
        !channel.ReceiveExact(status, sizeof status) || status[1] != 0)
      return false;
  } else if (choice[1] != 0x00) {
    return false;
  }
  BYTE reply[10];
  return Send(channel, BuildSocks5Connect(host, port)) &&
         channel.ReceiveExact(reply, sizeof reply) && reply[1] == 0;
}

}  // namespace socks
