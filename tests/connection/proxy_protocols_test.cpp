// The SOCKS requests and exchanges, and the HTTP tunnel's texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "http_tunnel_text.h"
#include "socks_requests.h"

namespace {

using Bytes = std::vector<BYTE>;

// A proxy whose replies are a script of bytes, read as a stream; it records what the client sent.
class ScriptedPeer : public socks::ByteChannel {
 public:
  explicit ScriptedPeer(const std::deque<Bytes>& replies) {
    for (const Bytes& r : replies) m_stream.insert(m_stream.end(), r.begin(), r.end());
  }
  bool SendAll(const BYTE* bytes, int count) override {
    sent.emplace_back(bytes, bytes + count);
    return true;
  }
  bool ReceiveExact(BYTE* buffer, int count) override {
    if (m_stream.size() < static_cast<size_t>(count)) return false;
    std::copy_n(m_stream.begin(), count, buffer);
    m_stream.erase(m_stream.begin(), m_stream.begin() + count);
    return true;
  }
  // What the client left unread.
  const std::deque<BYTE>& Unread() const { return m_stream; }
  std::vector<Bytes> sent;

 private:
  std::deque<BYTE> m_stream;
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
  using socks::Outcome;
  const Bytes ok10 = {5, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* name;
    std::deque<Bytes> replies;
    Outcome outcome;
    int code;
    size_t sends;
  } cases[] = {
      {"no authentication", {{5, 0}, ok10}, Outcome::kGranted, 0, 2},
      {"user and password", {{5, 2}, {1, 0}, ok10}, Outcome::kGranted, 0, 3},
      {"account refused", {{5, 2}, {1, 1}}, Outcome::kAccountRefused, 1, 2},
      {"no acceptable method", {{5, 0xFF}}, Outcome::kNoMethod, 0xFF, 1},
      {"connect refused", {{5, 0}, {5, 5, 0, 1, 0, 0, 0, 0, 0, 0}}, Outcome::kRefused, 5, 2},
      {"proxy hangs up", {{5, 0}}, Outcome::kNoReply, 0, 2},
      {"reply cut short", {{5, 0}, {5, 0, 0, 1, 0, 0}}, Outcome::kNoReply, 0, 2},
      {"reply of SOCKS 4", {{5, 0}, {0, 0x5A, 0, 0, 0, 0, 0, 0}}, Outcome::kMalformedReply, 0, 2},
      {"unknown address type", {{5, 0}, {5, 0, 0, 2, 0, 0, 0, 0, 0, 0}}, Outcome::kMalformedReply, 2, 2},
  };
  for (auto& c : cases) {
    ScriptedPeer peer(c.replies);
    socks::Result result = socks::Socks5Exchange(peer, "1.2.3.4", 80, "u", "p");
    EXPECT_EQ(result.outcome, c.outcome) << c.name;
    EXPECT_EQ(result.code, c.code) << c.name;
    EXPECT_EQ(peer.sent.size(), c.sends) << c.name;
  }
}

TEST(Socks, Socks5ReplyIsReadWholeWhateverItsBoundAddress) {
  // What the server sends first once the pipe is open: it must be the next thing read.
  const Bytes record = {0x05, 0x00, 0x00, 0x80, 0x02, 0x00, 0x00, 0x00};
  struct Case {
    const char* name;
    Bytes reply;
  } cases[] = {
      {"IPv4", {5, 0, 0, 1, 10, 0, 0, 1, 0x1F, 0x90}},
      {"domain name", {5, 0, 0, 3, 9, 'l', 'o', 'c', 'a', 'l', 'h', 'o', 's', 't', 0x1F, 0x90}},
      {"empty domain name", {5, 0, 0, 3, 0, 0x1F, 0x90}},
      {"IPv6", {5, 0, 0, 4, 0x20, 1, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x1F, 0x90}},
  };
  for (const Case& c : cases) {
    ScriptedPeer peer({{5, 0}, c.reply, record});
    EXPECT_TRUE(socks::Socks5Exchange(peer, "gs", 80, "", "").Granted()) << c.name;
    EXPECT_EQ(Bytes(peer.Unread().begin(), peer.Unread().end()), record) << c.name;
  }
}

TEST(Socks, EachFailureHasItsOwnCause) {
  using socks::Outcome;
  const socks::Result results[] = {{Outcome::kNotSent},        {Outcome::kNoReply},  {Outcome::kNoMethod, 0xFF},
                                   {Outcome::kAccountRefused, 1}, {Outcome::kRefused, 5}, {Outcome::kMalformedReply, 2}};
  std::vector<std::string> causes;
  for (const socks::Result& r : results) {
    std::string cause = socks::Describe(r, 5);
    EXPECT_EQ(cause.rfind("SOCKS5", 0), 0u) << cause;
    EXPECT_EQ(std::count(causes.begin(), causes.end(), cause), 0) << cause;
    causes.push_back(cause);
  }
  EXPECT_NE(socks::Describe({Outcome::kRefused, 5}, 5).find("0x05"), std::string::npos);
  EXPECT_EQ(socks::Describe({Outcome::kRefused, 0x5B}, 4).rfind("SOCKS4", 0), 0u);
}

TEST(Socks, Socks4ExchangeNeedsTheGrantedCode) {
  ScriptedPeer granted({{0, 0x5A, 0, 0, 0, 0, 0, 0}});
  EXPECT_TRUE(socks::Socks4Exchange(granted, "1.2.3.4", 80, "").Granted());
  ScriptedPeer refused({{0, 0x5B, 0, 0, 0, 0, 0, 0}});
  socks::Result result = socks::Socks4Exchange(refused, "1.2.3.4", 80, "");
  EXPECT_EQ(result.outcome, socks::Outcome::kRefused);
  EXPECT_EQ(result.code, 0x5B);
  ScriptedPeer silent({});
  EXPECT_EQ(socks::Socks4Exchange(silent, "1.2.3.4", 80, "").outcome, socks::Outcome::kNoReply);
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
