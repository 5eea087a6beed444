// The test game server's SOCKS side: a SOCKS 4 proxy on loopback that also takes the 4a form (the
// host by name), so a client's user-proxy route of either form reaches a game server here. It
// grants with 0x5A and pipes both ways, and refuses with 0x5B a target that is not on loopback,
// does not resolve or does not answer. It speaks SOCKS 5 too (without authentication), naming
// its bound address in the form a test chooses, and refusing as SOCKS 5 does (code 5).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvo::testserver {

// A CONNECT request as it came.
struct SocksRequest {
  std::string userId;
  std::string address;  // the four address bytes in dots: "0.0.0.x" in the 4a form
  std::string name;     // the host name of the 4a form, else empty
  uint16_t port = 0;
};

class SocksSide {
 public:
  SocksSide();  // listening on 127.0.0.1 at a port of the system's choice
  ~SocksSide();
  SocksSide(const SocksSide&) = delete;
  SocksSide& operator=(const SocksSide&) = delete;

  uint16_t Port() const;
  // The form of the bound address in later SOCKS 5 replies (IPv4 by default).
  enum class Bound { kIPv4, kName, kIPv6 };
  void SetBound(Bound form);
  // Every well-formed CONNECT request, granted or refused, in order.
  std::vector<SocksRequest> Requests();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace tarvo::testserver
