// Windows of other processes: handles that name their process, and the per-process message
// service through which registered messages, integer messages and WM_COPYDATA reach them.
//
// Every process that makes windows claims a slot: the first free abstract Unix socket name
// "tarvo-windows-<hash of TARVO_HOME>-<slot>" (freed by the kernel when the process ends). A
// window handle carries its process's slot in bits 21-30. Each request is one connection:
//
//   Request (48 bytes, host order)           Reply (16 bytes)
//   +0  magic 'TWM1'                          +0  magic 'TWM1'
//   +4  kind: 1 send, 2 post, 3 is-window,    +4  status: 0 done, 1 no such window
//       4 send WM_COPYDATA, 5 window long     +8  the procedure's result, the long, the
//       (index in wParam), 6 process and          process id | thread id << 32, or the count
//       thread, 7 top-level windows,          of top-level windows, whose u32 handles follow,
//       8 class and text                      or the length of "class\0text\0" that follows
//   +8  window handle (none for kind 7)
//   +12 message
//   +16 wParam (for WM_COPYDATA the sender's window)
//   +24 lParam
//   +32 dwData of WM_COPYDATA
//   +40 length of the data that follows (WM_COPYDATA only, at most kMaxCopyData)
//   +44 reserved, 0
//
// Other parameters cross as plain integers: pointer-carrying messages do not cross processes.
// A caller never waits without limit: a process that stopped answering fails its callers with
// ERROR_TIMEOUT once their time is up, as SendMessageTimeout does.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "user_events.h"
#include "user_internal.h"

namespace tarvo::user {
namespace {

constexpr uint32_t kMagic = 0x314D5754;  // "TWM1"
constexpr uint32_t kMaxCopyData = 64u << 20;
constexpr int kSlotShift = 21;
constexpr uintptr_t kSlotMask = 0x3FF;
constexpr int kMaxSlot = 1023;
// How long a caller waits for another process: posts and look-ups are answered at once by its
// service; a send without a time-out of its own runs a window procedure there.
constexpr DWORD kQuickLimitMs = 5000;
constexpr DWORD kSendLimitMs = 30000;
// Pause of the service after an accept failure that may clear (no descriptor, no memory).
constexpr int kAcceptBackoffMs = 10;
// How long the end of the process waits for answers still being written.
constexpr int kExitDrainMs = 500;

enum Kind : uint32_t {
  kSend = 1,
  kPost = 2,
  kIsWindow = 3,
  kCopyData = 4,
  kWindowLong = 5,
  kProcessThread = 6,
  kTopLevel = 7,
  kClassText = 8
};

struct Request {
  uint32_t magic;
  uint32_t kind;
  uint32_t hwnd;
  uint32_t message;
  uint64_t wParam;
  int64_t lParam;
  uint64_t dwData;
  uint32_t dataLength;
  uint32_t reserved;
};
static_assert(sizeof(Request) == 48);

struct Reply {
  uint32_t magic;
  uint32_t status;
  int64_t result;
};
static_assert(sizeof(Reply) == 16);

int g_slot = 0;

sockaddr_un Address(int slot, socklen_t* length) {
  const char* home = std::getenv("TARVO_HOME");
  std::string key = home && *home ? home : std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp");
  uint64_t hash = 1469598103934665603ULL;  // FNV-1a: stable across builds and processes
  for (unsigned char ch : key) hash = (hash ^ ch) * 1099511628211ULL;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  int n = std::snprintf(addr.sun_path + 1, sizeof addr.sun_path - 1, "tarvo-windows-%016llx-%d",
                        static_cast<unsigned long long>(hash), slot);
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
  return addr;
}

bool ReadAll(int fd, void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size) {
    ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size) {
    ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Answers with this process's top-level windows (the desktop's children, in z-order).
void ServeTopLevel(int fd) {
  std::vector<uint32_t> handles;
  for (HWND window : LocalTopLevelWindows())
    handles.push_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)));
  Reply reply{kMagic, 0, static_cast<int64_t>(handles.size())};
  if (WriteAll(fd, &reply, sizeof reply)) WriteAll(fd, handles.data(), handles.size() * sizeof(uint32_t));
  close(fd);
}

// Answers with a window's class name and text, each with its terminator.
void ServeClassText(int fd, HWND target) {
  std::string data;
  if (auto w = Find(target)) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    data = (w->cls ? w->cls->name : std::string()) + '\0' + w->text + '\0';
  }
  Reply reply{kMagic, data.empty() ? 1u : 0u, static_cast<int64_t>(data.size())};
  if (WriteAll(fd, &reply, sizeof reply)) WriteAll(fd, data.data(), data.size());
  close(fd);
}

// Requests handed to a window and not yet answered. A window that ends the process on what it
// was given (WM_CLOSE posted, then the loop returns from main) must not take its caller's answer
// with it: the caller would count a delivered message as failed.
std::atomic<int> g_answering{0};

void DrainAnswersAtExit() {
  for (int waited = 0; g_answering.load() > 0 && waited < kExitDrainMs; ++waited) poll(nullptr, 0, 1);
}

// Serves one connection: runs the request against a window of this process and answers.
void Serve(int fd) {
  // Sending on to the window's thread waits on this thread's queue; while no descriptor is free
  // for it (the moment the service itself met EMFILE) the request waits, within its caller's limit.
  for (DWORD waited = 0; !TryThisQueue(); waited += kAcceptBackoffMs) {
    if (waited >= kSendLimitMs) {
      close(fd);
      return;
    }
    poll(nullptr, 0, kAcceptBackoffMs);
  }
  Request rq{};
  Reply reply{kMagic, 1, 0};
  std::vector<char> data;
  bool ok = ReadAll(fd, &rq, sizeof rq) && rq.magic == kMagic && rq.dataLength <= kMaxCopyData &&
            (rq.kind == kCopyData || rq.dataLength == 0);
  if (ok) {
    data.resize(rq.dataLength);
    ok = ReadAll(fd, data.data(), data.size());
  }
  HWND target = reinterpret_cast<HWND>(static_cast<uintptr_t>(rq.hwnd));
  if (ok && rq.kind == kTopLevel) {
    ServeTopLevel(fd);
    return;
  }
  if (ok && rq.kind == kClassText) {
    ServeClassText(fd, target);
    return;
  }
  ++g_answering;
  if (ok && Find(target)) {
    reply.status = 0;
    switch (rq.kind) {
      case kSend: reply.result = SendMessageA(target, rq.message, rq.wParam, rq.lParam); break;
      case kPost: reply.result = PostMessageA(target, rq.message, rq.wParam, rq.lParam); break;
      case kIsWindow: reply.result = TRUE; break;
      case kWindowLong: reply.result = GetWindowLongA(target, static_cast<int>(rq.wParam)); break;
      case kProcessThread: {
        DWORD processId = 0;
        DWORD threadId = GetWindowThreadProcessId(target, &processId);
        reply.result = static_cast<int64_t>(processId | static_cast<uint64_t>(threadId) << 32);
        break;
      }
      case kCopyData: {
        COPYDATASTRUCT cds{static_cast<ULONG_PTR>(rq.dwData), rq.dataLength, data.empty() ? nullptr : data.data()};
        reply.result = SendMessageA(target, WM_COPYDATA, rq.wParam, reinterpret_cast<LPARAM>(&cds));
        break;
      }
      default: reply.status = 1; break;
    }
  }
  WriteAll(fd, &reply, sizeof reply);
  close(fd);
  --g_answering;
}

// Whether an accept failure says the listening socket itself is unusable (none of these can
// clear); every other failure is transient and the service goes on.
bool ListenerBroken(int error) {
  return error == EBADF || error == EINVAL || error == ENOTSOCK || error == EOPNOTSUPP || error == EFAULT;
}

std::atomic<int> g_failAccepts{0};
std::atomic<int> g_failError{0};

int Accept(int listenFd) {
  for (int left = g_failAccepts.load(); left > 0;) {
    if (g_failAccepts.compare_exchange_weak(left, left - 1)) {
      errno = g_failError.load();
      return -1;
    }
  }
  return accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
}

void AcceptLoop(int listenFd) {
  for (;;) {
    int fd = Accept(listenFd);
    if (fd < 0) {
      const int error = errno;
      if (error == EINTR || error == ECONNABORTED) continue;
      // The socket still queues connections: stopping here would leave every caller hanging.
      if (ListenerBroken(error)) return;
      poll(nullptr, 0, kAcceptBackoffMs);
      continue;
    }
    // One thread per request: a handler may send back into this process meanwhile.
    try {
      std::thread(Serve, fd).detach();
    } catch (const std::system_error&) {
      close(fd);  // no thread to be had: the caller learns at once instead of waiting
    }
  }
}

ULONGLONG RealMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<ULONGLONG>(t.tv_sec) * 1000 + static_cast<ULONGLONG>(t.tv_nsec) / 1000000;
}

enum class CallResult { kDone, kFailed, kTimedOut };

// Waits until `deadline` (real milliseconds) for the reply while handling what other threads (and
// so other processes) send to the calling thread, so two processes sending to each other do not
// lock up.
CallResult AwaitReply(int fd, Reply* reply, ULONGLONG deadline) {
  Queue& q = ThisQueue();
  for (;;) {
    const ULONGLONG now = RealMs();
    if (now >= deadline) return CallResult::kTimedOut;
    pollfd fds[2] = {{fd, POLLIN, 0}, {q.wakeFd, POLLIN, 0}};
    int n = poll(fds, 2, static_cast<int>(std::min<ULONGLONG>(deadline - now, 0x7FFFFFFF)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return CallResult::kFailed;
    if (fds[1].revents) {
      uint64_t count;
      (void)!read(q.wakeFd, &count, sizeof count);
      HandleSentMessages(q);
    }
    if (fds[0].revents)
      return ReadAll(fd, reply, sizeof *reply) && reply->magic == kMagic ? CallResult::kDone : CallResult::kFailed;
  }
}

// Connects to the window service of a slot; -1 when no process holds it or it does not take the
// connection within the quick limit.
int Connect(int slot) {
  socklen_t length;
  sockaddr_un addr = Address(slot, &length);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  timeval limit{kQuickLimitMs / 1000, 0};
  if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0) {
    close(fd);
    fd = -1;
  }
  return fd;
}

// One request to the process owning the window, within `limitMs` of real time (connecting
// included: a full backlog blocks a connect up to the send time-out).
CallResult Call(const Request& rq, const void* data, Reply* reply, DWORD limitMs) {
  int slot = static_cast<int>((static_cast<uintptr_t>(rq.hwnd) >> kSlotShift) & kSlotMask);
  socklen_t length;
  sockaddr_un addr = Address(slot, &length);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return CallResult::kFailed;
  const ULONGLONG deadline = RealMs() + limitMs;
  timeval limit{static_cast<time_t>(limitMs / 1000), static_cast<suseconds_t>(limitMs % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  CallResult result = CallResult::kFailed;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0) {
    if (errno == EAGAIN || errno == EINPROGRESS) result = CallResult::kTimedOut;
  } else if (!WriteAll(fd, &rq, sizeof rq) || (rq.dataLength && !WriteAll(fd, data, rq.dataLength))) {
    if (errno == EAGAIN) result = CallResult::kTimedOut;
  } else {
    result = AwaitReply(fd, reply, deadline);
    if (result == CallResult::kDone && reply->status != 0) result = CallResult::kFailed;
  }
  close(fd);
  return result;
}

// True when the call was answered; otherwise the thread's last error says why.
bool Answered(CallResult result) {
  if (result == CallResult::kDone) return true;
  SetLastError(result == CallResult::kTimedOut ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE);
  return false;
}

Request MakeRequest(uint32_t kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Request{kMagic, kind, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)), message,
                 static_cast<uint64_t>(wParam), static_cast<int64_t>(lParam), 0, 0, 0};
}

}  // namespace

void FailNextAccepts(int count, int error) {
  g_failError = error;
  g_failAccepts = count;
}

int ProcessSlot() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (g_slot) return g_slot;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  for (int slot = 1; fd >= 0 && slot <= kMaxSlot; ++slot) {
    socklen_t length;
    sockaddr_un addr = Address(slot, &length);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0) continue;
    if (listen(fd, 64) != 0) break;
    g_slot = slot;
    std::thread(AcceptLoop, fd).detach();
    std::atexit(DrainAnswersAtExit);
    return g_slot;
  }
  // Without a slot the process still has windows; other processes just cannot reach them.
  if (fd >= 0) close(fd);
  g_slot = kMaxSlot + 1;
  return g_slot;
}

uintptr_t HandleBase() { return static_cast<uintptr_t>(ProcessSlot() & kSlotMask) << kSlotShift; }

bool IsRemote(HWND window) {
  auto value = reinterpret_cast<uintptr_t>(window);
  if (value == 0 || value > 0xFFFFFFFFu) return false;
  int slot = static_cast<int>((value >> kSlotShift) & kSlotMask);
  return slot != 0 && slot != (ProcessSlot() & static_cast<int>(kSlotMask));
}

bool RemoteIsWindow(HWND window) {
  Reply reply{};
  return IsRemote(window) &&
         Call(MakeRequest(kIsWindow, window, 0, 0, 0), nullptr, &reply, kQuickLimitMs) == CallResult::kDone;
}

bool RemotePost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Reply reply{};
  if (message == WM_COPYDATA) {  // only ever sent: its data lives on the sender's stack
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return Answered(Call(MakeRequest(kPost, window, message, wParam, lParam), nullptr, &reply, kQuickLimitMs)) &&
         reply.result;
}

bool RemoteSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeout, LRESULT* result) {
  Reply reply{};
  Request rq = MakeRequest(message == WM_COPYDATA ? kCopyData : kSend, window, message, wParam, lParam);
  const void* data = nullptr;
  if (message == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!cds || cds->cbData > kMaxCopyData || (cds->cbData && !cds->lpData)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    rq.lParam = 0;
    rq.dwData = cds->dwData;
    rq.dataLength = cds->cbData;
    data = cds->lpData;
  }
  if (!Answered(Call(rq, data, &reply, timeout == INFINITE ? kSendLimitMs : timeout))) return false;
  *result = static_cast<LRESULT>(reply.result);
  return true;
}

bool RemoteWindowLong(HWND window, int index, LONG* value) {
  Reply reply{};
  Request rq = MakeRequest(kWindowLong, window, 0, static_cast<WPARAM>(index), 0);
  if (!IsRemote(window) || !Answered(Call(rq, nullptr, &reply, kQuickLimitMs))) return false;
  *value = static_cast<LONG>(reply.result);
  return true;
}

bool RemoteProcessThread(HWND window, DWORD* processId, DWORD* threadId) {
  Reply reply{};
  if (!IsRemote(window) ||
      !Answered(Call(MakeRequest(kProcessThread, window, 0, 0, 0), nullptr, &reply, kQuickLimitMs)))
    return false;
  *processId = static_cast<DWORD>(reply.result);
  *threadId = static_cast<DWORD>(static_cast<uint64_t>(reply.result) >> 32);
  return true;
}

bool RemoteClassText(HWND window, std::string* className, std::string* text) {
  if (!IsRemote(window)) return false;
  int fd = Connect(static_cast<int>((reinterpret_cast<uintptr_t>(window) >> kSlotShift) & kSlotMask));
  if (fd < 0) return false;
  Request rq = MakeRequest(kClassText, window, 0, 0, 0);
  Reply reply{};
  constexpr int64_t kMaxText = 64 * 1024;
  bool ok = WriteAll(fd, &rq, sizeof rq) && AwaitReply(fd, &reply, RealMs() + kQuickLimitMs) == CallResult::kDone &&
            reply.status == 0 && reply.result >= 2 && reply.result <= kMaxText;
  std::string data(ok ? static_cast<size_t>(reply.result) : 0, '\0');
  ok = ok && ReadAll(fd, data.data(), data.size()) && data.back() == '\0';
  close(fd);
  if (!ok) return false;
  const size_t split = data.find('\0');
  *className = data.substr(0, split);
  *text = data.substr(split + 1, data.size() - split - 2);
  return true;
}

// Asks every other slot of this TARVO_HOME in turn: a free slot refuses the connection at once.
std::vector<HWND> RemoteTopLevelWindows() {
  std::vector<HWND> windows;
  const int own = ProcessSlot();
  for (int slot = 1; slot <= kMaxSlot; ++slot) {
    if (slot == own) continue;
    int fd = Connect(slot);
    if (fd < 0) continue;
    Request rq = MakeRequest(kTopLevel, nullptr, 0, 0, 0);
    Reply reply{};
    bool ok = WriteAll(fd, &rq, sizeof rq) &&
              AwaitReply(fd, &reply, RealMs() + kQuickLimitMs) == CallResult::kDone && reply.status == 0 &&
              reply.result >= 0 && reply.result <= 0x10000;
    std::vector<uint32_t> handles(ok ? static_cast<size_t>(reply.result) : 0);
    if (ok && ReadAll(fd, handles.data(), handles.size() * sizeof(uint32_t)))
      for (uint32_t h : handles) windows.push_back(reinterpret_cast<HWND>(static_cast<uintptr_t>(h)));
    close(fd);
  }
  return windows;
}

}  // namespace tarvo::user
