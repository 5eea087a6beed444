// The ground the test server's proxy-like sides stand on: a loopback listener that hands each
// connection to a handler on a thread of its own, and the byte pipes between two connections.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace tarvo::testserver {

class LoopbackService {
 public:
  // Runs on a thread of the connection's own; the service closes the descriptor when it stops.
  using Handler = std::function<void(int fd)>;

  explicit LoopbackService(Handler handler);  // listening on 127.0.0.1 at a port of the system's choice
  // Stops: every connection kept is shut down, so every handler's wait ends, and joined.
  ~LoopbackService();
  LoopbackService(const LoopbackService&) = delete;
  LoopbackService& operator=(const LoopbackService&) = delete;

  uint16_t Port() const;
  // Takes a descriptor a handler opened (its way on to the game server) into the service's
  // keeping, to be shut down and closed with the rest; gives it back.
  int Keep(int fd);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// True when every byte went out.
bool SendAll(int fd, std::string_view bytes);
// Copies one direction until its end, then ends the other side's direction.
void Pipe(int from, int to);
// Pipes both directions between two connections until each has ended.
void PipeBothWays(int a, int b);
// Whether an IPv4 address (network byte order) is on loopback: the test server's sides reach no
// further than this machine.
bool OnLoopback(uint32_t address);

}  // namespace tarvo::testserver
