// Debian's SOCKS and HTTP proxies, started on loopback ports of their own for one test.
#pragma once

#include <sys/types.h>

#include <string>

namespace tarvo::test {

// The account the SOCKS 5 proxy accepts (made by scripts/install-deps.sh).
inline constexpr char kSocksUser[] = "tarvoproxy";
inline constexpr char kSocksPassword[] = "tarvo-socks";
// The account the HTTP proxy asks for.
inline constexpr char kHttpUser[] = "tarvo";
inline constexpr char kHttpPassword[] = "http-pass";

// One proxy process; stopped when the object goes. Port() is 0 when it could not be started.
class RealProxy {
 public:
  enum Kind {
    kSocks,          // SOCKS 4 without, SOCKS 5 with user name and password
    kSocksOpen,      // SOCKS 5 without authentication
    kHttpConnect,    // HTTP CONNECT with Basic authorisation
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
