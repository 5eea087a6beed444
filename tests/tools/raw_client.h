// A plain socket client of the test game server, for tests that speak its records byte for byte
// without the client's socket.
#pragma once

#include <cstdint>
#include <string>

#include "wire.h"

namespace tarvo::test {

class RawClient {
 public:
  /// Connects to the test server on the loopback port.
  explicit RawClient(uint16_t port);
  ~RawClient();
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  void Send(uint32_t id, const std::string& body, uint32_t answer = 0);
  /// The next record, waiting up to five seconds; false when none comes.
  bool Next(testserver::Record* record);

 private:
  int m_fd;
  testserver::Deframer m_deframer;
};

}  // namespace tarvo::test
