// Starts microsocks, dante and tinyproxy with configurations of our own, in the test's own folder.
#include "real_proxies.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <vector>

#include "test_env.h"

namespace tarvo::test {

namespace {

// A loopback port free at this moment.
int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

bool Accepts(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

// SOCKS 4 has no methods and passes as "none". (dante's own account check asks the system's
// accounts, which a test must not make: the account is microsocks's.)
std::string DanteConfig(const std::string& dir, int port) {
  std::string config = "logoutput: " + dir + "/danted.log\n"
                       "internal: 127.0.0.1 port = " + std::to_string(port) + "\n"
                       "external: 127.0.0.1\n"
                       "socksmethod: none\n"
                       "clientmethod: none\n"
                       "user.privileged: root\n"
                       "user.unprivileged: nobody\n"
                       "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n";
  return config + "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 command: connect }\n";
}

std::string TinyproxyConfig(const std::string& dir, int port) {
  return "Port " + std::to_string(port) + "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\n"
         "LogLevel Info\nLogFile \"" + dir + "/tinyproxy.log\"\nAllow 127.0.0.1\n"
         "BasicAuth " + kHttpUser + " " + kHttpPassword + "\n";
}

}  // namespace

RealProxy::RealProxy(Kind kind) {
  static int serial = 0;
  std::string dir = MakeTempDir("proxy" + std::to_string(++serial));
  int port = FreePort();
  std::vector<std::string> args;
  switch (kind) {
    case kHttpConnect:
      WriteFile(dir + "/tinyproxy.conf", TinyproxyConfig(dir, port));
      args = {"/usr/bin/tinyproxy", "-d", "-c", dir + "/tinyproxy.conf"};
      break;
    case kSocksOpen:
      WriteFile(dir + "/danted.conf", DanteConfig(dir, port));
      args = {"/usr/sbin/danted", "-f", dir + "/danted.conf", "-p", dir + "/danted.pid"};
      break;
    case kSocksAccount:
      args = {"/usr/bin/microsocks", "-i", "127.0.0.1", "-p", std::to_string(port), "-u", kSocksUser,
              "-P", kSocksPassword};
      break;
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string out = dir + "/out.txt";
  m_pid = fork();
  if (m_pid == 0) {
    // The proxy ends with the test process, even one that crashed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (m_pid < 0) {
    m_error = "cannot start " + args[0];
    return;
  }
  // Real time, not the test's virtual clock: the proxy is another process.
  for (int i = 0; i < 200 && !Accepts(port); ++i)
    usleep(25000);
  if (Accepts(port))
    m_port = port;
  else
    m_error = args[0] + " did not listen: " + ReadFile(dir + "/out.txt");
}

RealProxy::~RealProxy() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  waitpid(m_pid, nullptr, 0);
}

}  // namespace tarvo::test
