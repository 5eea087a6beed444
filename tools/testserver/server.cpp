// The test game server's thread: accepting, reading and deframing, and the scripted writes.
#include "server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>

#include "platform_messages.h"

namespace tarvo::testserver {
namespace {

// The monotonic clock keeps delays and time-outs unaffected by changes to the system's time.
uint64_t NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1000000;
}

// Appends "xx xx ..." for the bytes.
void AppendHex(std::string& out, const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  size_t at = out.size();
  // Makes room for three characters a byte at once, then drops the last space: the bytes 0A FF
  // fill 6 characters and leave "0a ff".
  out.resize(at + bytes.size() * 3);
  for (unsigned char c : bytes) {
    out[at++] = kDigits[c >> 4];
    out[at++] = kDigits[c & 15];
    out[at++] = ' ';
  }
  if (!bytes.empty()) out.pop_back();
}

// Waits on a condition with a real-time limit.
template <typename Pred>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, int ms, Pred pred) {
  // The caller holds the lock, so the condition is tested under it. It is tested before the clock,
  // so a condition that already holds succeeds even with a limit of 0. Each wait lasts at most 50
  // ms before both are looked at again.
  uint64_t end = NowMs() + static_cast<uint64_t>(ms);
  while (!pred()) {
    uint64_t now = NowMs();
    if (now >= end) return false;
    cv.wait_for(lock, std::chrono::milliseconds(std::min<uint64_t>(end - now, 50)));
  }
  return true;
}

}  // namespace

// ---- Connection ----

void Connection::SetDelay(int ms) {
  std::lock_guard<std::mutex> g(lock_);
  delayMs_ = ms;
}
void Connection::SetCutAfter(uint64_t bytes) {
  std::lock_guard<std::mutex> g(lock_);
  // The limit is a total from the connection's start, compared with bytesOut_, not a count from
  // this call on.
  cutAfter_ = bytes;
}
void Connection::SetHalfSend(int pauseMs) {
  std::lock_guard<std::mutex> g(lock_);
  halfPauseMs_ = pauseMs;
}
void Connection::SetGarble(bool on) {
  std::lock_guard<std::mutex> g(lock_);
  garble_ = on;
}

void Connection::Enqueue(Action action) {
  {
    std::lock_guard<std::mutex> g(lock_);
    // Only plain data of two bytes or more is split; the transforms record goes out whole. The
    // knobs for delay and halves are read here, so a later change leaves queued actions as they
    // are.
    if (action.kind == Kind::Data && halfPauseMs_ >= 0 && action.bytes.size() > 1) {
      // The second half is copied before the first is shortened. Five bytes become 2 and then 3.
      Action second{Kind::Data, action.bytes.substr(action.bytes.size() / 2)};
      second.due = static_cast<uint64_t>(halfPauseMs_);  // a pause, made absolute when it comes up
      action.bytes.resize(action.bytes.size() / 2);
      action.due = static_cast<uint64_t>(delayMs_);
      actions_.push_back(std::move(action));
      actions_.push_back(std::move(second));
    } else {
      action.due = static_cast<uint64_t>(delayMs_);
      actions_.push_back(std::move(action));
    }
  }
  // The server's thread may be sleeping in poll without a time limit, so it has to be woken to see
  // the new action.
  server_->Wake();
}

void Connection::Send(std::string bytes) { Enqueue(Action{Kind::Data, std::move(bytes)}); }

void Connection::SendRecord(uint32_t id, std::string_view body, uint32_t result) {
  Send(Frame(id, body, result));
}

void Connection::SendCompressed(uint32_t id, std::string_view body, uint32_t result) {
  Send(FrameCompressed(id, body, result));
}

void Connection::InstallTransforms(uint32_t clientSendState, uint32_t clientReceiveState,
                                   std::string_view sendKey, std::string_view receiveKey) {
  // One action: the record and the switch, so no byte of the client's can be read between them.
  Action a{Kind::Transforms,
           platform::Transforms(clientSendState, clientReceiveState, sendKey, receiveKey)};
  a.sendKey.SetKey(reinterpret_cast<const BYTE*>(receiveKey.data()), static_cast<DWORD>(receiveKey.size()));
  a.receiveKey.SetKey(reinterpret_cast<const BYTE*>(sendKey.data()), static_cast<DWORD>(sendKey.size()));
  a.sendState = clientReceiveState;
  a.receiveState = clientSendState;
  Enqueue(std::move(a));
}

// The end is queued like a send, so data asked for earlier is written first.
void Connection::Close() { Enqueue(Action{Kind::Close}); }
void Connection::Reset() { Enqueue(Action{Kind::Reset}); }

std::vector<Record> Connection::Records() {
  std::lock_guard<std::mutex> g(lock_);
  return records_;
}

bool Connection::WaitRecords(size_t count, int timeoutMs) {
  std::unique_lock<std::mutex> g(lock_);
  // The count is the total since the connection began, not the number of new records. With keeping
  // off nothing is stored, and a count above 0 runs into the time-out.
  return WaitFor(changed_, g, timeoutMs, [&] { return records_.size() >= count; });
}

uint64_t Connection::BytesIn() {
  std::lock_guard<std::mutex> g(lock_);
  return bytesIn_;
}

uint64_t Connection::BytesOut() {
  std::lock_guard<std::mutex> g(lock_);
  return bytesOut_;
}

std::string Connection::Log() {
  std::lock_guard<std::mutex> g(lock_);
  std::string all;
  for (const std::string& line : log_) all += line;
  return all;
}

bool Connection::PeerClosed() {
  std::lock_guard<std::mutex> g(lock_);
  return peerClosed_;
}

bool Connection::WaitPeerClosed(int timeoutMs) {
  std::unique_lock<std::mutex> g(lock_);
  return WaitFor(changed_, g, timeoutMs, [&] { return peerClosed_; });
}

void Connection::Logged(char direction, const std::string& bytes) {
  // Callers hold lock_, which guards log_.
  if (!keeping_) return;
  // A line of its own per read or write: one large text would be copied whenever it grows.
  std::string line{direction, ' '};
  AppendHex(line, bytes);
  line += '\n';
  log_.push_back(std::move(line));
}

// Server thread.
void Connection::WriteOut(std::string bytes) {
  bool garble;
  uint64_t room;
  {
    // The knobs are copied under the lock and the lock is let go, so a slow send does not hold up
    // threads that query the connection.
    std::lock_guard<std::mutex> g(lock_);
    if (shut_) return;
    garble = garble_;
    // With a limit of 10 and 7 bytes out, 3 may still go. A limit already passed gives 0 rather
    // than wrapping round.
    room = cutAfter_ > bytesOut_ ? cutAfter_ - bytesOut_ : 0;
  }
  // The transform comes first and the inversion after it, so the log below shows the bytes as they
  // went over the wire.
  if (transforming_) outKey_.Apply(reinterpret_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), &outState_);
  if (garble)
    for (char& c : bytes) c = static_cast<char>(~c);
  // Reaching the limit exactly also ends the connection: with room for 3, a send of 3 goes out
  // whole and is followed by the shutdown.
  bool cut = bytes.size() >= room;
  if (cut) bytes.resize(room);
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the process. A send may take only part of the bytes, hence the loop.
    ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  {
    std::lock_guard<std::mutex> g(lock_);
    bytesOut_ += done;
    if (done) Logged('>', bytes.substr(0, done));
  }
  // Shut takes lock_ itself, so it can only be called once the block above has released it.
  if (cut) Shut(false);
}

// Server thread.
void Connection::Shut(bool reset) {
  std::lock_guard<std::mutex> g(lock_);
  // The first end wins; later ones do nothing. An orderly end shuts only the sending half, so the
  // client's bytes are still read until it closes too, and the descriptor stays open until the
  // server is destroyed.
  if (shut_) return;
  shut_ = true;
  if (reset) {
    // Lingering for 0 seconds makes the close below drop unsent data and send a reset.
    linger hard{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  } else {
    ::shutdown(fd_, SHUT_WR);
  }
  if (reset) {
    ::close(fd_);
    // Marks the descriptor as gone, so that Run no longer polls it and the destructor does not
    // close it again.
    fd_ = -1;
  }
  changed_.notify_all();
}

// Server thread: due actions in order; a delay holds everything queued after it.
int Connection::RunDue(uint64_t now) {
  for (;;) {
    Action a;
    {
      std::lock_guard<std::mutex> g(lock_);
      if (actions_.empty()) return -1;
      Action& front = actions_.front();
      // A delay starts when its action reaches the front, not when it was queued, so delays add
      // up: two sends of 100 ms first seen at 5000 go out at about 5100 and 5200. The flag keeps
      // the time from being added twice.
      if (!front.delayed) {
        front.due += now;
        front.delayed = true;
      }
      // An action due at 5100 and looked at in 5040 returns 60, which Run uses as a limit for its
      // poll.
      if (front.due > now) return static_cast<int>(front.due - now);
      // The action is taken out before the lock is released, because WriteOut and Shut lock it
      // again.
      a = std::move(front);
      actions_.pop_front();
    }
    switch (a.kind) {
      case Kind::Data: WriteOut(std::move(a.bytes)); break;
      case Kind::Close: Shut(false); break;
      case Kind::Reset: Shut(true); break;
      case Kind::Transforms:
        // The record that announces the transforms must go out before they are switched on here,
        // since the client needs it to read what follows.
        WriteOut(std::move(a.bytes));
        transforming_ = true;
        outKey_ = a.sendKey;
        inKey_ = a.receiveKey;
        outState_ = a.sendState;
        inState_ = a.receiveState;
        break;
    }
  }
}

// Server thread: reads what is there, deframes, runs the handler on each record.
void Connection::ReadIn() {
  char buffer[65536];
  // MSG_DONTWAIT keeps a false readiness report from blocking the one thread that serves all
  // connections.
  ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  std::vector<Record> fresh;
  {
    std::lock_guard<std::mutex> g(lock_);
    // Both 0, an orderly end, and a remaining error such as a reset count as the client's end.
    if (n <= 0) {
      peerClosed_ = true;
      changed_.notify_all();
    }
  }
  if (n <= 0) {
    Server::CloseHandler closed;
    {
      // The handler is copied under the server's lock and called without it, so that it may itself
      // call the server's locking methods.
      std::lock_guard<std::mutex> g(server_->lock_);
      closed = server_->closeHandler_;
    }
    if (closed) closed(*this);
    return;
  }
  {
    std::lock_guard<std::mutex> g(lock_);
    std::string bytes(buffer, static_cast<size_t>(n));
    Logged('<', bytes);
    bytesIn_ += static_cast<uint64_t>(n);
    // The log above has the bytes as received; the deframer needs them restored. inState_ carries
    // on from one read to the next, so bytes must pass through here once and in order.
    if (transforming_) inKey_.Apply(reinterpret_cast<BYTE*>(bytes.data()), static_cast<DWORD>(n), &inState_);
    deframer_.Add(bytes);
    Record r;
    while (deframer_.Next(&r)) fresh.push_back(r);
    // Records are stored and waiters woken before the handler runs, so a test back from
    // WaitRecords cannot assume the handler has finished.
    if (keeping_) records_.insert(records_.end(), fresh.begin(), fresh.end());
    changed_.notify_all();
  }
  Server::Handler handler;
  {
    std::lock_guard<std::mutex> g(server_->lock_);
    handler = server_->handler_;
  }
  // Runs without lock_, because a handler that sends goes through Enqueue, which takes it.
  if (handler)
    for (const Record& r : fresh) handler(*this, r);
}

// ---- Server ----

Server::Server() : Server(INADDR_LOOPBACK, 0) {}

Server::Server(uint32_t address, uint16_t port) {
  assert((address >> 24) == 127);  // a test server serves the loopback range only
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  assert(listener_ >= 0);
  int reuse = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(address);
  a.sin_port = htons(port);
  int r = ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  assert(r == 0);
  r = ::listen(listener_, 16);
  assert(r == 0);
  (void)r;
  // With port 0 the system picks one at bind, so the real number is read back.
  socklen_t len = sizeof a;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Started last, since Run uses the listener and the wake descriptor at once.
  thread_ = std::thread([this] { Run(); });
}

Server::~Server() {
  {
    std::lock_guard<std::mutex> g(lock_);
    // The order matters: set the flag, wake the thread out of poll, join it, and only then close
    // the descriptors it was using.
    stop_ = true;
  }
  Wake();
  thread_.join();
  for (auto& c : connections_)
    if (c->fd_ >= 0) ::close(c->fd_);
  ::close(listener_);
  ::close(wake_);
}

void Server::SetKeeping(bool on) {
  std::lock_guard<std::mutex> g(lock_);
  // Each connection copies this when it is accepted, so a change affects later connections only.
  keeping_ = on;
}

void Server::SetHandler(Handler handler) {
  std::lock_guard<std::mutex> g(lock_);
  handler_ = std::move(handler);
}

void Server::SetAcceptHandler(AcceptHandler handler) {
  std::lock_guard<std::mutex> g(lock_);
  acceptHandler_ = std::move(handler);
}

void Server::SetCloseHandler(CloseHandler handler) {
  std::lock_guard<std::mutex> g(lock_);
  closeHandler_ = std::move(handler);
}

std::shared_ptr<Connection> Server::WaitConnection(size_t index, int timeoutMs) {
  std::unique_lock<std::mutex> g(lock_);
  // An index needs one more connection than its value: index 0 waits for the first.
  if (!WaitFor(changed_, g, timeoutMs, [&] { return connections_.size() > index; })) return nullptr;
  return connections_[index];
}

size_t Server::ConnectionCount() {
  std::lock_guard<std::mutex> g(lock_);
  return connections_.size();
}

void Server::Wake() {
  // An eventfd adds up what is written, so several wakes before the next read merge into one.
  uint64_t one = 1;
  (void)!::write(wake_, &one, sizeof one);
}

void Server::Accept() {
  int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  int on = 1;
  // Without this the system may hold back small writes and join them, which would blur the halves
  // and delays a test asks for.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  auto c = std::make_shared<Connection>();
  // A bare pointer: a connection a test still holds must not be sent on after the server is gone.
  c->server_ = this;
  c->fd_ = fd;
  AcceptHandler handler;
  {
    std::lock_guard<std::mutex> g(lock_);
    c->keeping_ = keeping_;
    // Listed before the accept handler runs, so WaitConnection may hand the connection to a test
    // while that handler is still at work.
    connections_.push_back(c);
    handler = acceptHandler_;
    changed_.notify_all();
  }
  if (handler) handler(c);
}

void Server::Run() {
  for (;;) {
    std::vector<std::shared_ptr<Connection>> conns;
    {
      std::lock_guard<std::mutex> g(lock_);
      if (stop_) return;
      // Works on a copy of the list, so the server's lock is free while handlers run and the
      // shared pointers keep the connections alive.
      conns = connections_;
    }
    int timeout = -1;
    uint64_t now = NowMs();
    for (auto& c : conns) {
      int next = c->RunDue(now);
      // Keeps the shortest wait: results of -1, 60 and 20 give 20. If all are -1, poll waits until
      // something happens.
      if (next >= 0 && (timeout < 0 || next < timeout)) timeout = next;
    }
    // The two fixed entries come first, so polled[i] belongs to fds[i + 2]; both lists must grow
    // together.
    std::vector<pollfd> fds{{wake_, POLLIN, 0}, {listener_, POLLIN, 0}};
    std::vector<Connection*> polled;
    for (auto& c : conns) {
      std::lock_guard<std::mutex> g(c->lock_);
      // A socket whose client has ended stays readable, so polling it further would make this loop
      // spin.
      if (c->fd_ < 0 || c->peerClosed_) continue;
      fds.push_back({c->fd_, POLLIN, 0});
      polled.push_back(c.get());
    }
    int n = ::poll(fds.data(), fds.size(), timeout);
    // A time-out or an interrupted poll simply starts the next pass, where the due actions run.
    if (n <= 0) continue;
    uint64_t count;
    // Reading sets the counter back to 0; otherwise poll would return at once every time.
    if (fds[0].revents) (void)!::read(wake_, &count, sizeof count);
    // A new connection is not in this pass's lists and is first polled in the next one.
    if (fds[1].revents) Accept();
    for (size_t i = 0; i < polled.size(); ++i)
      if (fds[i + 2].revents) polled[i]->ReadIn();
  }
}

}  // namespace tarvo::testserver
