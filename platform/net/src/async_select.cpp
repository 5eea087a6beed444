// Asynchronous notifications of sockets: the platform's rules of when each event is posted,
// carried by a watch on the event loop of the thread that asked for them.
#include "async_select.h"

#include <poll.h>
#include <sys/socket.h>

#include <cassert>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "host_sockets.h"
#include "hot_path.h"
#include "net_events.h"
#include "user_events.h"
#include "windows.h"
#include "winsock_errors.h"

namespace tarvo::net {
namespace {

constexpr LONG kRead = 0x01, kWrite = 0x02, kAccept = 0x08, kConnect = 0x10, kClose = 0x20;

// The watch of one selection; a watch left behind (by a new selection on another thread) removes
// itself the next time it fires.
struct WatchRef {
  int id = 0;
  short events = 0;  // what the watch waits for while id is set
  bool live = true;
};

struct State {
  UINT_PTR handle = 0;  // the socket's handle, which the notices name
  HWND window = nullptr;
  UINT message = 0;
  LONG events = 0;
  DWORD thread = 0;
  std::shared_ptr<WatchRef> watch;  // shared with the watch's callback
  bool listening = false;
  bool connected = false;
  bool connecting = false;
  bool readArmed = true;
  bool writeArmed = false;
  bool acceptArmed = true;
  bool closePosted = false;
  int failure = 0;  // the error that ended the connection, kept for the calls that follow
  bool stalled = false;  // the connection hung up with nothing owed: no watch until re-armed
};

struct Post {
  HWND window;
  UINT message;
  UINT_PTR handle;
  LONG event;
  int error;
};

std::mutex g_lock;
TARVO_HOT std::unordered_map<int, State>& Table() {
  static auto* table = new std::unordered_map<int, State>;
  return *table;
}

void OnReady(int fd, short revents);

// The poll events the socket waits for now: only what it still owes, so a level-triggered poll
// never spins on data the application has not read yet.
TARVO_HOT short Interest(const State& s) {
  if (!s.events || s.stalled) return 0;
  if (s.connecting) return POLLOUT;
  if (s.listening) return (s.events & kAccept) && s.acceptArmed ? POLLIN : 0;
  if (!s.connected) return 0;
  short ev = 0;
  bool wantsRead = s.events & kRead;
  if (wantsRead && s.readArmed && !s.closePosted) ev |= POLLIN | POLLRDHUP;
  // The close comes after the last data: while a read is owed to the application, wait for it.
  if ((s.events & kClose) && !s.closePosted && (!wantsRead || s.readArmed)) ev |= POLLRDHUP;
  if ((s.events & kWrite) && s.writeArmed && s.connected) ev |= POLLOUT;
  return ev;
}

// Brings the watch in line with the state. Only the owning thread's loop can be changed; another
// thread's change takes effect at the owner's next notification. A watch with nothing owed is
// paused, not dropped: each notification and the read after it would otherwise unwatch and watch
// again.
TARVO_HOT void Rewatch(int fd, State& s) {
  if (!s.watch || s.thread != GetCurrentThreadId()) return;
  short ev = Interest(s);
  if (s.watch->id) {
    if (s.watch->events == ev) return;  // each recv re-arms: mostly no change
    if (tarvo::user::SetWatchEvents(s.watch->id, ev)) {
      s.watch->events = ev;
      return;
    }
    s.watch->id = 0;  // replaced by another watch of the descriptor
  }
  if (ev == 0) return;
  std::shared_ptr<WatchRef> ref = s.watch;
  ref->events = ev;
  ref->id = tarvo::user::WatchDescriptor(fd, ev, [ref](int f, short r) {
    if (ref->live) OnReady(f, r);
    else tarvo::user::UnwatchDescriptor(ref->id);
  });
}

// Ends a selection's watch: at once on its own thread, else when it next fires.
void Drop(State& s) {
  if (!s.watch) return;
  s.watch->live = false;
  if (s.thread == GetCurrentThreadId() && s.watch->id) tarvo::user::UnwatchDescriptor(s.watch->id);
  s.watch = nullptr;
}

// What one readiness posts: at most a close or a read, and a write.
struct Posts {
  Post items[2];
  int count = 0;
};

TARVO_HOT void Owe(Posts& posts, const State& s, LONG event, int error) {
  if (!(s.events & event)) return;
  assert(posts.count < 2);
  posts.items[posts.count++] = {s.window, s.message, s.handle, event, error};
}

// A connected socket became ready: data, the end of the connection, or room to send.
TARVO_HOT void Collect(int fd, State& s, short revents, Posts& posts) {
  if ((revents & POLLERR) && !s.closePosted) {
    // An abortive end (reset): the data still queued is lost anyway, so the close goes at once.
    s.closePosted = true;
    s.failure = HostTakeError(fd);
    Owe(posts, s, kClose, s.failure);
  } else if (revents & (POLLIN | POLLRDHUP | POLLHUP)) {
    // Readable without the peer's end is data; only an end needs the count to tell them apart.
    int readable = (revents & (POLLRDHUP | POLLHUP)) ? HostReadable(fd) : 1;
    if (readable > 0 && (s.events & kRead)) {
      if (s.readArmed) {
        s.readArmed = false;
        Owe(posts, s, kRead, 0);
      }
    } else if (!s.closePosted) {
      char c;
      int r = HostRecv(fd, &c, 1, 2);  // peek: 0 is the peer's orderly end
      int error = r < 0 ? static_cast<int>(GetLastError()) : 0;
      if (r == 0 || (r < 0 && error != WSAEWOULDBLOCK)) {
        s.closePosted = true;
        s.failure = error;
        Owe(posts, s, kClose, error);
      }
    }
  }
  if ((revents & POLLOUT) && s.writeArmed && s.connected && (s.events & kWrite)) {
    s.writeArmed = false;
    Owe(posts, s, kWrite, 0);
  }
}

TARVO_HOT void OnReady(int fd, short revents) {
  Posts posts;
  {
    std::lock_guard<std::mutex> g(g_lock);
    auto it = Table().find(fd);
    if (it == Table().end() || !it->second.events) return;
    State& s = it->second;
    if (s.connecting) {
      int error = HostTakeError(fd);
      s.connecting = false;
      s.connected = error == 0;
      s.writeArmed = s.connected;
      Owe(posts, s, kConnect, error);
    } else if (s.listening) {
      if (revents & POLLIN) {
        s.acceptArmed = false;
        Owe(posts, s, kAccept, 0);
      }
    } else {
      Collect(fd, s, revents, posts);
    }
    if (!posts.count && (revents & (POLLHUP | POLLERR | POLLNVAL))) s.stalled = true;
    Rewatch(fd, s);
  }
  for (int i = 0; i < posts.count; ++i) {
    const Post& p = posts.items[i];
    PostMessageA(p.window, p.message, static_cast<WPARAM>(p.handle),
                 static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(p.event, p.error))));
  }
}

// Changes a socket's state under the lock and re-watches it.
template <typename F>
TARVO_HOT void Update(int fd, F change) {
  std::lock_guard<std::mutex> g(g_lock);
  State& s = Table()[fd];
  change(s);
  s.stalled = false;
  Rewatch(fd, s);
}

}  // namespace

void AsyncSelect(int fd, UINT_PTR handle, HWND window, UINT message, LONG events) {
  std::lock_guard<std::mutex> g(g_lock);
  State& s = Table()[fd];
  Drop(s);
  s.handle = handle;
  s.window = window;
  s.message = message;
  s.events = events;
  s.thread = GetCurrentThreadId();
  if (events) s.watch = std::make_shared<WatchRef>();
  // Events that already happened are posted again, as the platform does for a new selection.
  s.readArmed = true;
  s.acceptArmed = true;
  s.closePosted = false;
  s.stalled = false;
  s.writeArmed = s.connected;
  Rewatch(fd, s);
}

bool IsAsync(int fd) {
  std::lock_guard<std::mutex> g(g_lock);
  auto it = Table().find(fd);
  return it != Table().end() && it->second.events != 0;
}

int TakenFailure(int fd) {
  std::lock_guard<std::mutex> g(g_lock);
  auto it = Table().find(fd);
  return it == Table().end() ? 0 : it->second.failure;
}

TARVO_HOT bool ReadAnnounced(UINT_PTR socket) {
  std::lock_guard<std::mutex> g(g_lock);
  auto it = Table().find(static_cast<int>(socket & kFdBits));
  if (it != Table().end() && it->second.handle != socket) return false;
  // readArmed is cleared only by posting a read notification, and set again by every recv.
  return it != Table().end() && (it->second.events & kRead) && !it->second.readArmed;
}

TARVO_HOT void NoteReceived(int fd) { Update(fd, [](State& s) { s.readArmed = true; }); }
void NoteSendBlocked(int fd) { Update(fd, [](State& s) { s.writeArmed = true; }); }
void NoteAccepted(int fd) { Update(fd, [](State& s) { s.acceptArmed = true; }); }
void NoteListening(int fd) { Update(fd, [](State& s) { s.listening = true; }); }
void NoteConnecting(int fd) { Update(fd, [](State& s) { s.connecting = true; }); }
void NoteConnected(int fd) {
  Update(fd, [](State& s) {
    s.connecting = false;
    s.connected = true;
    s.writeArmed = true;
  });
}

void Forget(int fd) {
  std::lock_guard<std::mutex> g(g_lock);
  auto it = Table().find(fd);
  if (it == Table().end()) return;
  Drop(it->second);
  Table().erase(it);
}

}  // namespace tarvo::net
