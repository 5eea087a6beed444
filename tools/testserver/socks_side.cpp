// The test game server's SOCKS 4/4a and 5 side: one request per connection, then the pipe.
#include "socks_side.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "loopback_service.h"

namespace tarvo::testserver {
namespace {

// A user id or host name is at most this long before its 0; a longer one is refused.
constexpr size_t kMaxText = 255;

constexpr unsigned char kGranted = 0x5A;
constexpr unsigned char kRefused = 0x5B;

bool ReadExact(int fd, unsigned char* out, size_t count) {
  for (size_t got = 0; got < count;) {
    ssize_t n = ::recv(fd, out + got, count - got, 0);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// A text up to its 0, read byte by byte so that nothing after it goes.
bool ReadText(int fd, std::string* text) {
  for (char c; ReadExact(fd, reinterpret_cast<unsigned char*>(&c), 1);) {
    if (c == 0) return true;
    if (text->size() == kMaxText) return false;
    *text += c;
  }
  return false;
}

// The target's address: the request's own, or in the 4a form its name looked up. Only loopback
// targets are reached: the test server never connects beyond this machine.
bool TargetAddress(const SocksRequest& request, in_addr* address) {
  if (request.name.empty()) return inet_pton(AF_INET, request.address.c_str(), address) == 1 && OnLoopback(address->s_addr);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(request.name.c_str(), nullptr, &hints, &found) != 0) return false;
  *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return OnLoopback(address->s_addr);
}

}  // namespace

struct SocksSide::State {
  std::mutex lock;
  std::vector<SocksRequest> requests;
  std::atomic<Bound> bound{Bound::kIPv4};
  // Last: it stops, and its handlers end, before anything they use goes.
  LoopbackService service{[this](int fd) { Handle(fd); }};

  void Handle(int fd);
  void HandleSocks4(int fd);
  void HandleSocks5(int fd);
  // A connection to the target kept by the service, or -1 when it is refused.
  int Reach(const SocksRequest& request, in_addr* address);
};

// The request:
//   +----+----+-----------+--------------+-------------+------------------------------+
//   | 04 | 01 | port (BE) | IPv4 address | user id, 00 | 4a (0.0.0.x, x > 0): name, 00 |
//   +----+----+-----------+--------------+-------------+------------------------------+
// The reply:
//   +----+------------------------+-----------+--------------+
//   | 00 | 5A granted, 5B refused | port (BE) | IPv4 address |
//   +----+------------------------+-----------+--------------+
void SocksSide::State::HandleSocks4(int fd) {
  unsigned char head[8] = {4};
  SocksRequest request;
  bool wellFormed = ReadExact(fd, head + 1, sizeof head - 1) && head[1] == 1;
  if (wellFormed) {
    request.port = static_cast<uint16_t>(head[2] << 8 | head[3]);
    char dots[INET_ADDRSTRLEN];
    request.address = inet_ntop(AF_INET, head + 4, dots, sizeof dots);
    const bool byName = head[4] == 0 && head[5] == 0 && head[6] == 0 && head[7] != 0;
    wellFormed = ReadText(fd, &request.userId) && (!byName || ReadText(fd, &request.name));
  }
  in_addr address{};
  int target = -1;
  if (wellFormed) {
    {
      std::lock_guard<std::mutex> g(lock);
      requests.push_back(request);
    }
    target = Reach(request, &address);
  }
  const unsigned char reply[4] = {0, target >= 0 ? kGranted : kRefused,
                                  static_cast<unsigned char>(request.port >> 8),
                                  static_cast<unsigned char>(request.port & 0xFF)};
  std::string bytes(reinterpret_cast<const char*>(reply), 4);
  bytes.append(reinterpret_cast<const char*>(&address), 4);
  if (SendAll(fd, bytes) && target >= 0) PipeBothWays(fd, target);
}

// Greeting: 05, method count, methods; answered 05 00 (no authentication) or 05 FF.
// Request:
//   +----+----+----+------+----------------------------------+-----------+
//   | 05 | 01 | 00 | type | 01: IPv4; 03: length byte, name  | port (BE) |
//   +----+----+----+------+----------------------------------+-----------+
// Reply: 05, code (0 granted, 5 refused), 00, then the bound address in the chosen form and port.
void SocksSide::State::HandleSocks5(int fd) {
  unsigned char count = 0, methods[255], head[4];
  if (!ReadExact(fd, &count, 1) || !ReadExact(fd, methods, count)) return;
  const bool open = std::find(methods, methods + count, 0) != methods + count;
  if (!SendAll(fd, std::string("\x05", 1) + (open ? '\0' : '\xFF')) || !open) return;
  SocksRequest request;
  if (!ReadExact(fd, head, sizeof head) || head[0] != 5 || head[1] != 1) return;
  unsigned char address[4], length = 0, port[2];
  if (head[3] == 1 && ReadExact(fd, address, 4)) {
    char dots[INET_ADDRSTRLEN];
    request.address = inet_ntop(AF_INET, address, dots, sizeof dots);
  } else if (head[3] == 3 && ReadExact(fd, &length, 1)) {
    request.name.resize(length);
    if (!ReadExact(fd, reinterpret_cast<unsigned char*>(request.name.data()), length)) return;
  } else {
    return;
  }
  if (!ReadExact(fd, port, 2)) return;
  request.port = static_cast<uint16_t>(port[0] << 8 | port[1]);
  {
    std::lock_guard<std::mutex> g(lock);
    requests.push_back(request);
  }
  in_addr reached{};
  const int target = Reach(request, &reached);
  std::string reply{'\x05', target >= 0 ? '\0' : '\x05', '\0'};
  switch (bound.load()) {
    case Bound::kIPv4: reply += '\x01' + std::string(reinterpret_cast<const char*>(&reached), 4); break;
    case Bound::kName: reply += std::string("\x03\x09localhost", 11); break;
    case Bound::kIPv6: reply += '\x04' + std::string(15, '\0') + '\x01'; break;
  }
  reply.append(reinterpret_cast<const char*>(port), 2);
  if (SendAll(fd, reply) && target >= 0) PipeBothWays(fd, target);
}

void SocksSide::State::Handle(int fd) {
  unsigned char version = 0;
  if (ReadExact(fd, &version, 1)) {
    if (version == 4) HandleSocks4(fd);
    if (version == 5) HandleSocks5(fd);
  }
  ::shutdown(fd, SHUT_RDWR);
}

int SocksSide::State::Reach(const SocksRequest& request, in_addr* address) {
  if (TargetAddress(request, address)) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr = *address;
    target.sin_port = htons(request.port);
    int fd = service.Keep(::socket(AF_INET, SOCK_STREAM, 0));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0) return fd;
  }
  *address = in_addr{};  // a refusal names no address
  return -1;
}

SocksSide::SocksSide() : m_state(std::make_unique<State>()) {}

SocksSide::~SocksSide() = default;

uint16_t SocksSide::Port() const { return m_state->service.Port(); }

void SocksSide::SetBound(Bound form) { m_state->bound = form; }

std::vector<SocksRequest> SocksSide::Requests() {
  std::lock_guard<std::mutex> g(m_state->lock);
  return m_state->requests;
}

}  // namespace tarvo::testserver
