// Debian's SOCKS and HTTP proxies, started on loopback ports of their own for one test, with
// accounts that exist only in the test: the machine's accounts are never asked.
#pragma once

#include <sys/types.h>

#include <string>

namespace tarvo::test {

// The account the SOCKS 5 proxy with an account accepts (given on its command line).
inline constexpr char kSocksUser[] = "relay-user";
inline constexpr char kSocksPassword[] = "relay-pass";
// The account the HTTP proxy asks for.
inline constexpr char kHttpUser[] = "tarvo";
inline constexpr char kHttpPassword[] = "http-pass";

// One proxy process; stopped when the object goes. Port() is 0 when it could not be started.
class RealProxy {
 public:
  enum Kind {
    kSocksAccount,   // SOCKS 5 with user name and password only (microsocks)
    kSocksOpen,      // SOCKS 4, and SOCKS 5 without authentication (dante)
    kHttpConnect,    // HTTP CONNECT with Basic authorisation (tinyproxy)
  };
  explicit RealProxy(Kind kind);
  ~RealProxy();
  RealProxy(const RealProxy&) = delete;
  RealProxy& operator=(const RealProxy&) = delete;

  int Port() const { return m_port; }
  // Why it could not be started (for the test's message).
  const std::string& Error() const { return m_error; }

 private:
  pid_t m_pid = -1;
  int m_port = 0;
  std::string m_error;
};

}  // namespace tarvo::test
