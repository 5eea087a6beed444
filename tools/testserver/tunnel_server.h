// The test game server's HTTP tunnel side: the platform's tunnel server on loopback. A session
// opens with "GET /default.asp?...METHOD=CONNECT...SERVERIP=..&SERVERPORT=.." and gets its number
// in a 200 reply; from then on that GET's connection carries the game server's stream, and the
// body of "POST /default.asp" with "SERIALNO: <number>" carries the client's. Between the two the
// tunnel server keeps a connection of its own to the game server the GET names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvo::testserver {

class TunnelServer {
 public:
  TunnelServer();  // listening on 127.0.0.1 at a port of the system's choice
  ~TunnelServer();
  TunnelServer(const TunnelServer&) = delete;
  TunnelServer& operator=(const TunnelServer&) = delete;

  uint16_t Port() const;
  // Knobs. A "100 Continue" header goes before every 200 that opens a session.
  void SetContinue(bool on);
  // The next GET is answered "302" to this tunnel server's port on loopback, with the route as
  // its "Redirect-Route" header.
  void RedirectNext(uint16_t port, std::string route);

  // Every request header as it came, in order.
  std::vector<std::string> Requests();
  // Sessions opened so far.
  int Sessions();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace tarvo::testserver
