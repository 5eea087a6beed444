// The SOCKS exchanges against Debian's dante on loopback, reaching a target of the test's own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "real_proxies.h"
#include "socks_requests.h"

namespace {

using tarvo::test::RealProxy;

int Listen(int& port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(s, 4);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return s;
}

// A blocking client socket as the exchange's channel.
class PosixChannel : public socks::ByteChannel {
 public:
  explicit PosixChannel(int port) : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval limit{5, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    connected = connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~PosixChannel() override { close(m_fd); }
  bool SendAll(const BYTE* bytes, int count) override {
    return send(m_fd, bytes, count, MSG_NOSIGNAL) == count;
  }
  bool ReceiveExact(BYTE* buffer, int count) override {
    for (int got = 0; got < count;) {
      ssize_t n = recv(m_fd, buffer + got, count - got, 0);
      if (n <= 0) return false;
      got += static_cast<int>(n);
    }
    return true;
  }
  int fd() const { return m_fd; }
  bool connected = false;

 private:
  int m_fd;
};

// The target answers the first byte it gets with that byte plus one, proving the pipe works.
void ServeOne(int listener) {
  int c = accept(listener, nullptr, nullptr);
  if (c < 0) return;
  BYTE b;
  if (recv(c, &b, 1, 0) == 1) {
    ++b;
    send(c, &b, 1, MSG_NOSIGNAL);
  }
  close(c);
}

bool PipeWorks(PosixChannel& channel) {
  BYTE b = 41;
  return channel.SendAll(&b, 1) && channel.ReceiveExact(&b, 1) && b == 42;
}

TEST(RealSocks, Socks5WithAccountAndSocks4ReachTheTarget) {
  RealProxy proxy(RealProxy::kSocks);
  ASSERT_NE(proxy.Port(), 0) << proxy.Error();
  int port;
  int listener = Listen(port);
  for (int version : {5, 4}) {
    std::thread target(ServeOne, listener);
    PosixChannel channel(proxy.Port());
    ASSERT_TRUE(channel.connected);
    bool granted = version == 5 ? socks::Socks5Exchange(channel, "127.0.0.1", port,
                                                        tarvo::test::kSocksUser,
                                                        tarvo::test::kSocksPassword)
                                : socks::Socks4Exchange(channel, "127.0.0.1", port, "someone");
    EXPECT_TRUE(granted) << "SOCKS " << version;
    EXPECT_TRUE(granted && PipeWorks(channel)) << "SOCKS " << version;
    if (!granted) shutdown(listener, SHUT_RDWR);
    target.join();
  }
  close(listener);
}

TEST(RealSocks, RefusalsFailTheExchange) {
  RealProxy proxy(RealProxy::kSocks);
  ASSERT_NE(proxy.Port(), 0) << proxy.Error();
  PosixChannel wrongPassword(proxy.Port());
  EXPECT_FALSE(socks::Socks5Exchange(wrongPassword, "127.0.0.1", 9, tarvo::test::kSocksUser, "no"));
  // Nothing listens on the target port: the proxy refuses the connection.
  int port;
  close(Listen(port));
  PosixChannel refused(proxy.Port());
  EXPECT_FALSE(socks::Socks5Exchange(refused, "127.0.0.1", port, tarvo::test::kSocksUser,
                                     tarvo::test::kSocksPassword));
  PosixChannel refused4(proxy.Port());
  EXPECT_FALSE(socks::Socks4Exchange(refused4, "127.0.0.1", port, ""));
}

TEST(RealSocks, OpenSocks5NeedsNoAccount) {
  RealProxy proxy(RealProxy::kSocksOpen);
  ASSERT_NE(proxy.Port(), 0) << proxy.Error();
  int port;
  int listener = Listen(port);
  std::thread target(ServeOne, listener);
  PosixChannel channel(proxy.Port());
  EXPECT_TRUE(socks::Socks5Exchange(channel, "127.0.0.1", port, "", ""));
  EXPECT_TRUE(PipeWorks(channel));
  target.join();
  close(listener);
}

}  // namespace
