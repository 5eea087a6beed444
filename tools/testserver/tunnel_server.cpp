// The test game server's HTTP tunnel side: sessions of a long GET and a long POST piped to the
// game server, one thread per connection.
#include "tunnel_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

namespace tarvo::testserver {
namespace {

constexpr size_t kMaxHeader = 4096;

bool SendAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The request header up to its blank line, read byte by byte so that nothing of the body goes.
bool ReadHeader(int fd, std::string* header) {
  char c;
  while (header->size() < kMaxHeader && ::recv(fd, &c, 1, 0) == 1) {
    *header += c;
    if (header->size() >= 4 && header->compare(header->size() - 4, 4, "\r\n\r\n") == 0) return true;
  }
  return false;
}

// The number after `name` up to the next '&' or blank; false when the name is not there.
bool QueryNumber(const std::string& header, const char* name, unsigned long* out) {
  size_t at = header.find(name);
  if (at == std::string::npos) return false;
  *out = std::strtoul(header.c_str() + at + std::char_traits<char>::length(name), nullptr, 10);
  return true;
}

// Copies one direction until its end, then ends the other side's direction.
void Pipe(int from, int to) {
  char buffer[16384];
  for (ssize_t n; (n = ::recv(from, buffer, sizeof buffer, 0)) > 0;)
    if (!SendAll(to, std::string(buffer, static_cast<size_t>(n)))) break;
  ::shutdown(to, SHUT_WR);
}

}  // namespace

struct TunnelServer::State {
  int listener = -1;
  uint16_t port = 0;
  std::thread acceptor;
  std::mutex lock;
  std::vector<std::thread> handlers;
  std::vector<int> fds;  // every descriptor opened, closed when the server goes
  bool stopping = false;
  bool sendContinue = false;
  bool redirect = false;
  uint16_t redirectPort = 0;
  std::string redirectRoute;
  std::vector<std::string> requests;
  int nextSerial = 4700;
  std::map<std::string, int> sessions;  // session number -> its connection to the game server

  void Accept();
  void Handle(int fd);
  void OpenSession(int fd, const std::string& header);
  void TakeClientStream(int fd, const std::string& header);
  int Keep(int fd) {
    std::lock_guard<std::mutex> g(lock);
    if (fd >= 0) fds.push_back(fd);
    if (stopping) ::shutdown(fd, SHUT_RDWR);  // the server is going: nothing may wait on it
    return fd;
  }
};

void TunnelServer::State::Accept() {
  for (;;) {
    int fd = ::accept(listener, nullptr, nullptr);
    std::lock_guard<std::mutex> g(lock);
    if (fd < 0 || stopping) {
      if (fd >= 0) ::close(fd);
      return;
    }
    fds.push_back(fd);
    handlers.emplace_back([this, fd] { Handle(fd); });
  }
}

void TunnelServer::State::Handle(int fd) {
  std::string header;
  if (!ReadHeader(fd, &header)) return void(::shutdown(fd, SHUT_RDWR));
  {
    std::lock_guard<std::mutex> g(lock);
    requests.push_back(header);
  }
  if (header.rfind("GET /default.asp?", 0) == 0) return OpenSession(fd, header);
  if (header.rfind("POST /default.asp ", 0) == 0) return TakeClientStream(fd, header);
  SendAll(fd, "HTTP/1.0 400 Bad Request\r\n\r\n");
  ::shutdown(fd, SHUT_RDWR);
}

void TunnelServer::State::OpenSession(int fd, const std::string& header) {
  std::unique_lock<std::mutex> g(lock);
  if (redirect) {
    redirect = false;
    char reply[256];
    std::snprintf(reply, sizeof reply, "HTTP/1.0 302 Found\r\nLocation: 127.0.0.1:%u\r\nRedirect-Route: %s\r\n\r\n",
                  redirectPort, redirectRoute.c_str());
    g.unlock();
    SendAll(fd, reply);
    return void(::shutdown(fd, SHUT_RDWR));
  }
  const bool withContinue = sendContinue;
  g.unlock();
  // SERVERIP and SERVERPORT are the game server's network-order bytes read as little-endian
  // numbers: on this machine, the address's and port's fields as they stand.
  unsigned long ip = 0, port = 0;
  sockaddr_in target{};
  target.sin_family = AF_INET;
  int server = -1;
  if (QueryNumber(header, "SERVERIP=", &ip) && QueryNumber(header, "SERVERPORT=", &port)) {
    target.sin_addr.s_addr = static_cast<in_addr_t>(ip);
    target.sin_port = static_cast<in_port_t>(port);
    server = Keep(::socket(AF_INET, SOCK_STREAM, 0));
  }
  if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
    SendAll(fd, "HTTP/1.0 502 Bad Gateway\r\n\r\n");
    return void(::shutdown(fd, SHUT_RDWR));
  }
  g.lock();
  const std::string serial = std::to_string(++nextSerial);
  sessions[serial] = server;
  g.unlock();
  std::string reply = withContinue ? "HTTP/1.0 100 Continue\r\n\r\n" : "";
  reply += "HTTP/1.0 200 OK\r\nSERIALNO: " + serial + "\r\nContent-Type: application/octet-stream\r\n\r\n";
  if (SendAll(fd, reply)) Pipe(server, fd);
  ::shutdown(fd, SHUT_RDWR);
}

void TunnelServer::State::TakeClientStream(int fd, const std::string& header) {
  const size_t at = header.find("\r\nSERIALNO: ");
  const std::string serial =
      at == std::string::npos ? "" : header.substr(at + 12, header.find("\r\n", at + 12) - (at + 12));
  int server = -1;
  {
    std::lock_guard<std::mutex> g(lock);
    auto found = sessions.find(serial);
    if (found != sessions.end()) server = found->second;
  }
  if (server < 0) return void(::shutdown(fd, SHUT_RDWR));
  Pipe(fd, server);
}

TunnelServer::TunnelServer() : m_state(std::make_unique<State>()) {
  State& s = *m_state;
  s.listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  if (::bind(s.listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(s.listener, 16) == 0 &&
      ::getsockname(s.listener, reinterpret_cast<sockaddr*>(&a), &length) == 0)
    s.port = ntohs(a.sin_port);
  s.acceptor = std::thread([&s] { s.Accept(); });
}

TunnelServer::~TunnelServer() {
  State& s = *m_state;
  {
    std::lock_guard<std::mutex> g(s.lock);
    s.stopping = true;
    for (int fd : s.fds) ::shutdown(fd, SHUT_RDWR);  // every handler's wait ends
  }
  ::shutdown(s.listener, SHUT_RDWR);
  s.acceptor.join();
  for (std::thread& t : s.handlers) t.join();
  for (int fd : s.fds) ::close(fd);
  ::close(s.listener);
}

uint16_t TunnelServer::Port() const { return m_state->port; }

void TunnelServer::SetContinue(bool on) {
  std::lock_guard<std::mutex> g(m_state->lock);
  m_state->sendContinue = on;
}

void TunnelServer::RedirectNext(uint16_t port, std::string route) {
  std::lock_guard<std::mutex> g(m_state->lock);
  m_state->redirect = true;
  m_state->redirectPort = port;
  m_state->redirectRoute = std::move(route);
}

std::vector<std::string> TunnelServer::Requests() {
  std::lock_guard<std::mutex> g(m_state->lock);
  return m_state->requests;
}

int TunnelServer::Sessions() {
  std::lock_guard<std::mutex> g(m_state->lock);
  return static_cast<int>(m_state->sessions.size());
}

}  // namespace tarvo::testserver
