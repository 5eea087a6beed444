// The loopback listener with a thread per connection, and the pipes.
#include "loopback_service.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>
#include <vector>

namespace tarvo::testserver {

// Accepts connections on one thread and runs the handler for each on another, with all descriptors
// gathered in one list. State lives on the heap, so the threads' pointers to it stay good until
// the destructor has joined them. Stopping shuts sockets down to wake blocked threads, joins
// those, and only then closes.
struct LoopbackService::State {
  Handler handler;
  int listener = -1;
  uint16_t port = 0;
  std::thread acceptor;
  std::mutex lock;
  std::vector<std::thread> handlers;
  std::vector<int> fds;  // every descriptor accepted or kept, closed when the service goes
  bool stopping = false;

  void Accept() {
    for (;;) {
      int fd = ::accept(listener, nullptr, nullptr);
      std::lock_guard<std::mutex> g(lock);
      // Tested under the lock that sets stopping: a late connection is either in fds before the
      // shutdown loop runs, or closed here.
      if (fd < 0 || stopping) {
        if (fd >= 0) ::close(fd);
        return;
      }
      fds.push_back(fd);
      handlers.emplace_back([this, fd] { handler(fd); });
    }
  }
};

LoopbackService::LoopbackService(Handler handler) : m_state(std::make_unique<State>()) {
  State& s = *m_state;
  s.handler = std::move(handler);
  s.listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  // Binding to port 0 lets the system choose, and getsockname reads the choice back; if a step
  // fails, Port() stays 0.
  if (::bind(s.listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(s.listener, 16) == 0 &&
      ::getsockname(s.listener, reinterpret_cast<sockaddr*>(&a), &length) == 0)
    s.port = ntohs(a.sin_port);
  s.acceptor = std::thread([&s] { s.Accept(); });
}

LoopbackService::~LoopbackService() {
  State& s = *m_state;
  {
    std::lock_guard<std::mutex> g(s.lock);
    s.stopping = true;
    for (int fd : s.fds) ::shutdown(fd, SHUT_RDWR);
  }
  ::shutdown(s.listener, SHUT_RDWR);
  // The acceptor goes first, as it alone adds to handlers; the lock is released by now because
  // Accept needs it to finish.
  s.acceptor.join();
  for (std::thread& t : s.handlers) t.join();
  // Closing waits for the joins, so no descriptor number can be reused while a handler still holds
  // it.
  for (int fd : s.fds) ::close(fd);
  ::close(s.listener);
}

uint16_t LoopbackService::Port() const { return m_state->port; }

int LoopbackService::Keep(int fd) {
  std::lock_guard<std::mutex> g(m_state->lock);
  if (fd >= 0) {
    m_state->fds.push_back(fd);
    if (m_state->stopping) ::shutdown(fd, SHUT_RDWR);  // the service is going: nothing may wait on it
  }
  return fd;
}

bool SendAll(int fd, std::string_view bytes) {
  for (size_t done = 0; done < bytes.size();) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
    // would end the process.
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void Pipe(int from, int to) {
  char buffer[16384];
  for (ssize_t n; (n = ::recv(from, buffer, sizeof buffer, 0)) > 0;)
    if (!SendAll(to, std::string_view(buffer, static_cast<size_t>(n)))) break;
  ::shutdown(to, SHUT_WR);
}

void PipeBothWays(int a, int b) {
  // Each direction ends by itself, so a side that has finished sending can still receive the rest.
  std::thread back([a, b] { Pipe(b, a); });
  Pipe(a, b);
  back.join();
}

bool OnLoopback(uint32_t address) { return (ntohl(address) >> 24) == 127; }

}  // namespace tarvo::testserver
