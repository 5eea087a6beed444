// The SOCKS exchanges against Debian's proxies on loopback (microsocks with the test's own account,
// dante without one), reaching a target of the test's own.
#include <gtest/gtest.h>

#include <thread>

#include "loopback.h"
#include "real_proxies.h"
#include "socks_requests.h"
#include "winsock2.h"

namespace {

using tarvo::test::RealProxy;

using tarvo::test::Loopback;

SOCKET Listen(int& port) { return tarvo::test::ListenOnLoopback(port); }

// A blocking client socket as the exchange's channel.
class BlockingChannel : public socks::ByteChannel {
 public:
  explicit BlockingChannel(int port) : m_socket(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a = Loopback(port);
    connected = connect(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~BlockingChannel() override { closesocket(m_socket); }
  bool SendAll(const BYTE* bytes, int count) override {
    return send(m_socket, reinterpret_cast<const char*>(bytes), count, 0) == count;
  }
  bool ReceiveExact(BYTE* buffer, int count) override {
    for (int got = 0; got < count;) {
      int n = recv(m_socket, reinterpret_cast<char*>(buffer) + got, count - got, 0);
      if (n <= 0) return false;
      got += n;
    }
    return true;
  }
  bool connected = false;

 private:
  SOCKET m_socket;
};

// The target answers the first byte it gets with that byte plus one, proving the pipe works.
void ServeOne(SOCKET listener) {
  SOCKET c = accept(listener, nullptr, nullptr);
  if (c == INVALID_SOCKET) return;
  char b;
  if (recv(c, &b, 1, 0) == 1) {
    ++b;
    send(c, &b, 1, 0);
  }
  closesocket(c);
}

// Runs an exchange on a fresh connection to the proxy while the target waits for the pipe; true
// when the exchange succeeded and a byte went through to the target and back.
template <typename Exchange>
bool ReachesTarget(int proxyPort, SOCKET listener, Exchange exchange) {
  BlockingChannel channel(proxyPort);
  if (!channel.connected) return false;
  std::thread target(ServeOne, listener);
  bool granted = exchange(channel);
  char b = 41;
  bool piped = granted && channel.SendAll(reinterpret_cast<BYTE*>(&b), 1) &&
               channel.ReceiveExact(reinterpret_cast<BYTE*>(&b), 1) && b == 42;
  if (!granted) shutdown(listener, SD_BOTH);  // the target would wait for ever
  target.join();
  return piped;
}

class RealSocks : public testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  }
  void TearDown() override { WSACleanup(); }
};

TEST_F(RealSocks, Socks5WithAnAccountAndSocks4ReachTheTarget) {
  RealProxy account(RealProxy::kSocksAccount);
  ASSERT_NE(account.Port(), 0) << account.Error();
  RealProxy open(RealProxy::kSocksOpen);
  ASSERT_NE(open.Port(), 0) << open.Error();
  int port = 0;
  SOCKET listener = Listen(port);
  EXPECT_TRUE(ReachesTarget(account.Port(), listener, [&](socks::ByteChannel& c) {
    return socks::Socks5Exchange(c, "127.0.0.1", port, tarvo::test::kSocksUser, tarvo::test::kSocksPassword)
        .Granted();
  }));
  EXPECT_TRUE(ReachesTarget(open.Port(), listener, [&](socks::ByteChannel& c) {
    return socks::Socks4Exchange(c, "127.0.0.1", port, "someone").Granted();
  }));
  // By name, in SOCKS 5's domain form: the proxy resolves it. (dante speaks no SOCKS 4a; the
  // message socket's 4a route runs against the test server's own SOCKS side, msg_connect_test.)
  EXPECT_TRUE(ReachesTarget(account.Port(), listener, [&](socks::ByteChannel& c) {
    return socks::Socks5Exchange(c, "localhost", port, tarvo::test::kSocksUser, tarvo::test::kSocksPassword)
        .Granted();
  }));
  closesocket(listener);
}

TEST_F(RealSocks, RefusalsFailTheExchange) {
  RealProxy account(RealProxy::kSocksAccount);
  ASSERT_NE(account.Port(), 0) << account.Error();
  RealProxy open(RealProxy::kSocksOpen);
  ASSERT_NE(open.Port(), 0) << open.Error();
  BlockingChannel wrongPassword(account.Port());
  EXPECT_EQ(socks::Socks5Exchange(wrongPassword, "127.0.0.1", 9, tarvo::test::kSocksUser, "no").outcome,
            socks::Outcome::kAccountRefused);
  BlockingChannel wrongUser(account.Port());
  EXPECT_EQ(socks::Socks5Exchange(wrongUser, "127.0.0.1", 9, "root", tarvo::test::kSocksPassword).outcome,
            socks::Outcome::kAccountRefused);
  BlockingChannel noAccount(account.Port());
  EXPECT_EQ(socks::Socks5Exchange(noAccount, "127.0.0.1", 9, "", "").outcome, socks::Outcome::kAccountRefused);
  // Nothing listens on the target port: the proxy refuses the connection.
  int port = 0;
  closesocket(Listen(port));
  BlockingChannel refused(account.Port());
  socks::Result result =
      socks::Socks5Exchange(refused, "127.0.0.1", port, tarvo::test::kSocksUser, tarvo::test::kSocksPassword);
  EXPECT_EQ(result.outcome, socks::Outcome::kRefused);
  EXPECT_EQ(result.code, 5) << "connection refused";
  BlockingChannel refused4(open.Port());
  EXPECT_EQ(socks::Socks4Exchange(refused4, "127.0.0.1", port, "").outcome, socks::Outcome::kRefused);
}

TEST_F(RealSocks, OpenSocks5NeedsNoAccount) {
  RealProxy proxy(RealProxy::kSocksOpen);
  ASSERT_NE(proxy.Port(), 0) << proxy.Error();
  int port = 0;
  SOCKET listener = Listen(port);
  EXPECT_TRUE(ReachesTarget(proxy.Port(), listener, [&](socks::ByteChannel& c) {
    return socks::Socks5Exchange(c, "127.0.0.1", port, "", "").Granted();
  }));
  closesocket(listener);
}

}  // namespace
