// A plain socket client of the test game server.
#include "raw_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvo::test {

RawClient::RawClient(uint16_t port) : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A refused connection fails the test but still leaves a constructed object.
  EXPECT_EQ(connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
}

RawClient::~RawClient() { close(m_fd); }

void RawClient::Send(uint32_t id, const std::string& body, uint32_t answer) {
  const std::string bytes = testserver::Frame(id, body, answer);
  ASSERT_EQ(write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

bool RawClient::Next(testserver::Record* record) {
  char buffer[65536];
  // Records left from an earlier read go out first, since one read may bring several or only part
  // of one.
  while (!m_deframer.Next(record)) {
    pollfd p{m_fd, POLLIN, 0};
    // The five seconds start anew at each wait, so a record arriving in pieces may take longer.
    if (poll(&p, 1, 5000) != 1) return false;
    const ssize_t n = read(m_fd, buffer, sizeof buffer);
    // Testing n first keeps a read error's -1 from becoming a huge length; 0 means the server
    // closed the connection.
    if (n <= 0 || !m_deframer.Add(std::string_view(buffer, n))) return false;
  }
  return true;
}

}  // namespace tarvo::test
