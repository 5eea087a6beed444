// The SOCKS requests and exchanges, and the HTTP tunnel's texts.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "http_tunnel_text.h"
#include "socks_requests.h"

namespace {

using Bytes = std::vector<BYTE>;

// A proxy that answers each read from a script and records what the client sent.
class ScriptedPeer : public socks::ByteChannel {
 public:
  explicit ScriptedPeer(std::deque<Bytes> replies) : m_replies(std::move(replies)) {}
  bool SendAll(const BYTE* bytes, int count) override {
    sent.emplace_back(bytes, bytes + count);
    return true;
  }
  bool ReceiveExact(BYTE* buffer, int count) override {
    if (m_replies.empty() || m_replies.front().size() != static_cast<size_t>(count)) return false;
    std::copy(m_replies.front().begin(), m_replies.front().end(), buffer);
    m_replies.pop_front();
    return true;
  }
  std::vector<Bytes> sent;

 private:
  std::deque<Bytes> m_replies;
};

TEST(Socks, RequestsByteForByte) {
  EXPECT_EQ(socks::BuildSocks4Request("10.1.2.3", 7000, "pat"),
            (Bytes{4, 1, 0x1B, 0x58, 10, 1, 2, 3, 'p', 'a', 't', 0}));
  // A name takes the 4a form: address 0.0.0.1, the name after the user id.
  EXPECT_EQ(socks::BuildSocks4Request("gs.example", 80, ""),
            (Bytes{4, 1, 0, 80, 0, 0, 0, 1, 0, 'g', 's', '.', 'e', 'x', 'a', 'm', 'p', 'l', 'e', 0}));
  EXPECT_EQ(socks::BuildSocks5Auth("u", "pw"), (Bytes{1, 1, 'u', 2, 'p', 'w'}));
  EXPECT_EQ(socks::BuildSocks5Connect("127.0.0.1", 443), (Bytes{5, 1, 0, 1, 127, 0, 0, 1, 1, 0xBB}));
  EXPECT_EQ(socks::BuildSocks5Connect("gs", 80), (Bytes{5, 1, 0, 3, 2, 'g', 's', 0, 80}));
}

TEST(Socks, OverlongTextsAreCutToTheirLengthByte) {
  std::string user(300, 'u');
  Bytes auth = socks::BuildSocks5Auth(user.c_str(), "");
  ASSERT_EQ(auth.size(), 1u + 1 + 255 + 1);
  EXPECT_EQ(auth[1], 255);
  EXPECT_EQ(auth.back(), 0);
}

TEST(Socks, Socks5ExchangeFollowsTheProxysChoiceOfMethod) {
  const Bytes ok10 = {5, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* name;
    std::deque<Bytes> replies;
    bool granted;
    size_t sends;
  } cases[] = {
      {"no authentication", {{5, 0}, ok10}, true, 2},
      {"user and password", {{5, 2}, {1, 0}, ok10}, true, 3},
      {"account refused", {{5, 2}, {1, 1}}, false, 2},
      {"no acceptable method", {{5, 0xFF}}, false, 1},
      {"connect refused", {{5, 0}, {5, 5, 0, 1, 0, 0, 0, 0, 0, 0}}, false, 2},
      {"proxy hangs up", {{5, 0}}, false, 2},
  };
  for (auto& c : cases) {
    ScriptedPeer peer(c.replies);
    EXPECT_EQ(socks::Socks5Exchange(peer, "1.2.3.4", 80, "u", "p"), c.granted) << c.name;
    EXPECT_EQ(peer.sent.size(), c.sends) << c.name;
  }
}

TEST(Socks, Socks4ExchangeNeedsTheGrantedCode) {
  ScriptedPeer granted({{0, 0x5A, 0, 0, 0, 0, 0, 0}});
  EXPECT_TRUE(socks::Socks4Exchange(granted, "1.2.3.4", 80, ""));
  ScriptedPeer refused({{0, 0x5B, 0, 0, 0, 0, 0, 0}});
  EXPECT_FALSE(socks::Socks4Exchange(refused, "1.2.3.4", 80, ""));
}

TEST(HttpTunnelText, Base64AndAuthorisation) {
  auto b64 = [](const std::string& s) {
    return std::string(http_tunnel::Base64(reinterpret_cast<const BYTE*>(s.data()), s.size()));
  };
  EXPECT_EQ(b64(""), "");
  EXPECT_EQ(b64("f"), "Zg==");
  EXPECT_EQ(b64("fo"), "Zm8=");
  EXPECT_EQ(b64("foo"), "Zm9v");
  EXPECT_EQ(b64("\xff\xfe"), "//4=");
  EXPECT_STREQ(http_tunnel::AuthorizationLine("Aladdin", "open sesame"),
               "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  EXPECT_STREQ(http_tunnel::AuthorizationLine("", "pw"), "");
  EXPECT_STREQ(http_tunnel::AuthorizationLine("user", ""), "");
}

TEST(HttpTunnelText, HeaderReaderEndsAtTheBlankLineOrTheLimit) {
  http_tunnel::HeaderReader crlf;
  for (char c : std::string("HTTP/1.0 200 OK\r\nA: b\r\n\r\n")) crlf.Add(c);
  EXPECT_EQ(crlf.GetState(), http_tunnel::HeaderReader::kComplete);
  EXPECT_EQ(crlf.Add('x'), http_tunnel::HeaderReader::kComplete);  // nothing past the header
  EXPECT_STREQ(crlf.Text(), "HTTP/1.0 200 OK\r\nA: b\r\n\r\n");

  http_tunnel::HeaderReader lf;
  for (char c : std::string("HTTP/1.0 302 Moved\nLocation: 1.2.3.4:80\n\n")) lf.Add(c);
  EXPECT_EQ(lf.GetState(), http_tunnel::HeaderReader::kComplete);

  http_tunnel::HeaderReader endless;
  http_tunnel::HeaderReader::State state = http_tunnel::HeaderReader::kReading;
  for (int i = 0; i <= http_tunnel::kMaxHeader && state == http_tunnel::HeaderReader::kReading; ++i)
    state = endless.Add('a');
  EXPECT_EQ(state, http_tunnel::HeaderReader::kTooLong);
}

TEST(HttpTunnelText, StatusAndFieldValues) {
  const char* header = "HTTP/1.0   302 Found\r\nRedirect-Route: r7\r\nLocation:9.8.7.6:8080\r\n\r\n";
  EXPECT_EQ(http_tunnel::StatusOf(header), 302);
  EXPECT_EQ(http_tunnel::StatusOf("garbage"), -1);
  EXPECT_EQ(http_tunnel::StatusOf("HTTP/1.0 OK"), -1);
  char value[8];
  ASSERT_TRUE(http_tunnel::HeaderValue(header, "Location", value, sizeof value));
  EXPECT_STREQ(value, "9.8.7.6");  // cut to the buffer
  ASSERT_TRUE(http_tunnel::HeaderValue(header, "Redirect-Route", value, sizeof value));
  EXPECT_STREQ(value, "r7");
  EXPECT_FALSE(http_tunnel::HeaderValue(header, "location", value, sizeof value));  // with case
  EXPECT_FALSE(http_tunnel::HeaderValue(header, "SERIALNO", value, sizeof value));
}

TEST(HttpTunnelText, RequestsCarryTheirFixedLines) {
  DWORD address = 0x0403020A;  // 10.2.3.4 in network order on this little-endian machine
  EXPECT_STREQ(http_tunnel::ConnectRequest(address, 8080, "Proxy-Authorization: Basic eDp5"),
               "CONNECT 10.2.3.4:8080 HTTP/1.1\r\nContent-Type: text/html\r\n"
               "Proxy-Connection: Keep-Alive\r\nContent-length: 0\r\n"
               "Proxy-Authorization: Basic eDp5\r\n\r\n");
  CString get = http_tunnel::SessionRequest(address, 0x5000 /* port 80 */, "ts", "Redirect-Route: r7", "");
  EXPECT_EQ(std::string(get).find("GET /default.asp?SERIALNO=&METHOD=CONNECT&USERID=&SERVERIP=67305994"
                                  "&SERVERPORT=20480 HTTP/1.0\r\n"),
            0u);
  EXPECT_NE(std::string(get).find("\r\nHost: ts\r\nConnection: keep-alive\r\nRedirect-Route: r7\r\n\r\n"),
            std::string::npos);
  CString post = http_tunnel::SendChannelRequest("S1", "ts:81", "");
  EXPECT_NE(std::string(post).find("SERIALNO: S1\r\nHost: ts:81\r\nContent-Length: 1073741824\r\n"),
            std::string::npos);
  EXPECT_TRUE(std::string(post).ends_with("application/octet-stream\r\n\r\n"));
}

}  // namespace
