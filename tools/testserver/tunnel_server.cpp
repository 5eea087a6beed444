// The test game server's HTTP tunnel side: sessions of a long GET and a long POST piped to the
// game server, one thread per connection.
#include "tunnel_server.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "loopback_service.h"

namespace tarvo::testserver {
namespace {

constexpr size_t kMaxHeader = 4096;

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

}  // namespace

struct TunnelServer::State {
  std::mutex lock;
  bool sendContinue = false;
  bool redirect = false;
  uint16_t redirectPort = 0;
  std::string redirectRoute;
  std::vector<std::string> requests;
  int nextSerial = 4700;
  std::map<std::string, int> sessions;  // session number -> its connection to the game server
  // Last: it stops, and its handlers end, before anything they use goes.
  LoopbackService service{[this](int fd) { Handle(fd); }};

  void Handle(int fd);
  void OpenSession(int fd, const std::string& header);
  void TakeClientStream(int fd, const std::string& header);
};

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
  if (QueryNumber(header, "SERVERIP=", &ip) && QueryNumber(header, "SERVERPORT=", &port) &&
      OnLoopback(static_cast<uint32_t>(ip))) {
    target.sin_addr.s_addr = static_cast<in_addr_t>(ip);
    target.sin_port = static_cast<in_port_t>(port);
    server = service.Keep(::socket(AF_INET, SOCK_STREAM, 0));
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

TunnelServer::TunnelServer() : m_state(std::make_unique<State>()) {}

TunnelServer::~TunnelServer() = default;

uint16_t TunnelServer::Port() const { return m_state->service.Port(); }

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
