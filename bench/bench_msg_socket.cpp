// Framed messages over loopback against the test game server's echo: round trips and pipelined
// throughput of the message socket (plain, compressed, transformed), beside a plain socket that
// writes and reads the same bytes in the same run, and the two taken in turns for their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "msg_socket.h"
#include "server.h"

namespace {

using tarvo::testserver::Connection;
using tarvo::testserver::Record;
using tarvo::testserver::Server;

enum Mode { kPlain, kCompressed, kTransformed };

// The server answers every record with the same body under the reply id, in the form it came.
Server& EchoServer() {
  static Server* server = [] {
    AfxSocketInit();
    auto* s = new Server;
    s->SetKeeping(false);
    s->SetHandler([](Connection& c, const Record& r) {
      if (r.compressed) c.SendCompressed(r.id | kMsgLongHeader, r.body);
      else c.SendRecord(r.id | kMsgLongHeader, r.body);
    });
    return s;
  }();
  return *server;
}

SOCKET ConnectRaw() {
  Server& server = EchoServer();  // starts the sockets too
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(server.Port());
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  return s;
}

// A game-like body: compressible, not trivially so. Made once per size, outside the timing.
const std::string& Body(size_t size) {
  static std::map<size_t, std::string> bodies;
  std::string& body = bodies[size];
  for (unsigned i = 0; body.size() < size; ++i) body += "move " + std::to_string(i * 7919 % 1000) + " to 17,";
  body.resize(size);
  return body;
}

TW_MSG* MakeRecord(DWORD id, const std::string& body) {
  TW_MSG* m = TWAllocMsg(id, static_cast<DWORD>(body.size()));
  std::memcpy(MsgBody(m), body.data(), body.size());
  return m;
}

struct Counting : CTWMsgSocket {
  int received = 0;
  BOOL OnMessage(TW_MSG* m) override {
    if (CTWMsgSocket::OnMessage(m)) return TRUE;
    ++received;
    return TRUE;
  }
};

// A box from the socket means the connection failed: the benchmark says which message.
int ReportBox(UINT id, UINT, int) {
  std::fprintf(stderr, "message socket box %u\n", id);
  return IDOK;
}

// A message socket on a connection of its own, with the mode's transforms installed.
std::unique_ptr<Counting> MessageSocket(Mode mode) {
  auto s = std::make_unique<Counting>();
  s->SetMessageHooks(nullptr, ReportBox);
  size_t index = EchoServer().ConnectionCount();
  s->Attach(ConnectRaw());
  auto conn = EchoServer().WaitConnection(index);
  if (mode == kTransformed) {
    conn->InstallTransforms(7, 11, "a send key of the server", "a receive key of the server");
    // Nothing may be sent before the transforms are in place on this side too.
    DWORD lastId = 0;
    while (lastId != 352) {
      MSG m;
      if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      std::memcpy(&lastId, s->LastHeader(), 4);
    }
  }
  return s;
}

// The record a mode sends for a body.
TW_MSG* Request(Mode mode, size_t size) {
  TW_MSG* m = MakeRecord(0x300, Body(size));
  if (mode != kCompressed) return m;
  TW_MSG* packed = CTWMsgSocket::CompressMessage(m);
  if (!packed) return m;  // too small to be compressed: it goes plain
  TWFreeMsg(m);
  return packed;
}

void BM_MsgRoundTrip(benchmark::State& state) {
  Mode mode = static_cast<Mode>(state.range(0));
  auto socket = MessageSocket(mode);
  for (auto _ : state) {
    // Compression is part of the cost of a compressed message.
    TW_MSG* m = Request(mode, static_cast<size_t>(state.range(1)));
    if (socket->SendAndWait(m, 0x80000300) != 0) state.SkipWithError("no reply");
    TWFreeMsg(m);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * state.range(1) * 2));
}

// Reads one whole framed record from a plain socket.
bool ReadRecord(SOCKET s, std::string& buffer) {
  buffer.resize(12);
  for (int got = 0; got < 8;) {
    int n = recv(s, buffer.data() + got, 8 - got, 0);
    if (n <= 0) return false;
    got += n;
  }
  TW_MSG head;
  std::memcpy(&head, buffer.data(), 8);
  size_t total = MsgTotalSize(head.id, head.length);
  buffer.resize(total);
  for (size_t got = 8; got < total;) {
    int n = recv(s, buffer.data() + got, static_cast<int>(total - got), 0);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// One round trip of a plain socket: the record written, its echo read whole. With `waitFirst`
// the socket waits for its bytes in select before it reads, as an event loop waits in its poll.
bool RawRoundTrip(SOCKET s, const TW_MSG* m, std::string& buffer, bool waitFirst = false) {
  send(s, reinterpret_cast<const char*>(m), static_cast<int>(MsgTotalSize(m->id, m->length)), 0);
  if (waitFirst) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    if (select(0, &readable, nullptr, nullptr, nullptr) != 1) return false;
  }
  return ReadRecord(s, buffer);
}

void BM_RawRoundTrip(benchmark::State& state) {
  Mode mode = static_cast<Mode>(state.range(0));
  SOCKET s = ConnectRaw();
  std::string buffer;
  for (auto _ : state) {
    TW_MSG* m = Request(mode, static_cast<size_t>(state.range(1)));
    if (!RawRoundTrip(s, m, buffer)) state.SkipWithError("no echo");
    TWFreeMsg(m);
  }
  closesocket(s);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * state.range(1) * 2));
}

double Median(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Microseconds on the monotonic clock (<chrono> does not build with the program's character set).
double NowUs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The goal's figure: framed and plain round trips of the same plain record taken in turns, so
// that both meet the same load; the median of each (microseconds) and their ratio.
void BM_RoundTripRatio(benchmark::State& state) {
  auto socket = MessageSocket(kPlain);
  SOCKET raw = ConnectRaw();
  TW_MSG* m = Request(kPlain, static_cast<size_t>(state.range(0)));
  std::string buffer;
  std::vector<double> framed, plain, waited;
  for (auto _ : state) {
    double t0 = NowUs();
    if (socket->SendAndWait(m, 0x80000300) != 0) state.SkipWithError("no reply");
    double t1 = NowUs();
    if (!RawRoundTrip(raw, m, buffer)) state.SkipWithError("no echo");
    double t2 = NowUs();
    if (!RawRoundTrip(raw, m, buffer, true)) state.SkipWithError("no echo");
    framed.push_back(t1 - t0);
    plain.push_back(t2 - t1);
    waited.push_back(NowUs() - t2);
  }
  TWFreeMsg(m);
  closesocket(raw);
  double f = Median(framed), p = Median(plain), w = Median(waited);
  state.counters["framed_us"] = f;
  state.counters["echo_us"] = p;
  state.counters["ratio"] = p > 0 ? f / p : 0;
  // What a wait for readiness alone costs a plain socket: the least any event loop pays.
  state.counters["waited_echo_us"] = w;
  state.counters["waited_ratio"] = p > 0 ? w / p : 0;
}

constexpr int kPipelined = 32;

void BM_MsgThroughput(benchmark::State& state) {
  Mode mode = static_cast<Mode>(state.range(0));
  auto socket = MessageSocket(mode);
  TW_MSG* m = Request(mode, static_cast<size_t>(state.range(1)));
  for (auto _ : state) {
    socket->received = 0;
    for (int i = 0; i < kPipelined; ++i) socket->SendMsg(m, kTWSendOnly, 0);
    while (socket->received < kPipelined) {
      MSG msg;
      if (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
    }
  }
  TWFreeMsg(m);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * state.range(1) * 2 * kPipelined));
}

void BM_RawThroughput(benchmark::State& state) {
  Mode mode = static_cast<Mode>(state.range(0));
  SOCKET s = ConnectRaw();
  TW_MSG* m = Request(mode, static_cast<size_t>(state.range(1)));
  std::string buffer;
  int total = static_cast<int>(MsgTotalSize(m->id, m->length));
  for (auto _ : state) {
    for (int i = 0; i < kPipelined; ++i) send(s, reinterpret_cast<const char*>(m), total, 0);
    for (int i = 0; i < kPipelined; ++i)
      if (!ReadRecord(s, buffer)) state.SkipWithError("no echo");
  }
  TWFreeMsg(m);
  closesocket(s);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * state.range(1) * 2 * kPipelined));
}

// Modes: 0 plain, 1 compressed, 2 transformed (the plain socket has no transforms: its figure for
// mode 2 is the plain echo's).
BENCHMARK(BM_RawRoundTrip)->ArgsProduct({{0, 1}, {256, 4096}})->UseRealTime();
BENCHMARK(BM_MsgRoundTrip)->ArgsProduct({{0, 1, 2}, {256, 4096}})->UseRealTime();
BENCHMARK(BM_RawThroughput)->ArgsProduct({{0, 1}, {4096}})->UseRealTime();
BENCHMARK(BM_MsgThroughput)->ArgsProduct({{0, 1, 2}, {4096}})->UseRealTime();
BENCHMARK(BM_RoundTripRatio)->Arg(256)->Arg(4096)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
