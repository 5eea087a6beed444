// The test game server: a loopback listener on a port of its own, one thread, and per connection
// the framing both ways, compression, the stream transforms and the knobs a test scripts (delay,
// cut, half-send, garble), with every byte logged in hex.
#pragma once

#include <cstdint>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "msg_wire.h"
#include "wire.h"

namespace tarvo::testserver {

class Server;

// One client's connection. Every operation may be called from any thread; what goes out is
// written by the server's thread, in the order asked, under the knobs in force when it is written.
class Connection {
 public:
  // Knobs.
  void SetDelay(int ms);               // every later send waits this long first
  void SetCutAfter(uint64_t bytes);    // the connection closes once this many bytes went out
  void SetHalfSend(int pauseMs);       // every later send goes in two halves, pausing between
  void SetGarble(bool on);             // every byte sent is inverted

  void Send(std::string bytes);
  void SendRecord(uint32_t id, std::string_view body, uint32_t result = 0);
  void SendCompressed(uint32_t id, std::string_view body, uint32_t result = 0);
  // Sends message 352 with the client's send and receive states and keys, then transforms both
  // ways: what goes out with the client's receive key, what comes in with its send key.
  void InstallTransforms(uint32_t clientSendState, uint32_t clientReceiveState,
                         std::string_view sendKey, std::string_view receiveKey);
  void Close();  // an orderly end
  void Reset();  // an abortive end (the client sees a reset)

  // What came in, as records (compressed ones restored).
  std::vector<Record> Records();
  bool WaitRecords(size_t count, int timeoutMs = 5000);
  uint64_t BytesIn();
  uint64_t BytesOut();
  // Every read and write as one line: "< " bytes in, "> " bytes out, in hex.
  std::string Log();
  // The client ended the connection.
  bool PeerClosed();
  bool WaitPeerClosed(int timeoutMs = 5000);

 private:
  friend class Server;
  enum class Kind { Data, Close, Reset, Transforms };
  struct Action {
    Kind kind;
    std::string bytes;
    uint64_t due = 0;  // real milliseconds, set by the server thread when the action comes up
    bool delayed = false;
    CTWStreamTransform sendKey, receiveKey;  // Transforms: out with the first, in with the second
    uint32_t sendState = 0, receiveState = 0;
  };
  void Enqueue(Action action);
  // Runs the actions that are due; the milliseconds until the next one (-1: none).
  int RunDue(uint64_t now);
  void WriteOut(std::string bytes);
  void ReadIn();
  void Shut(bool reset);
  void Logged(char direction, const std::string& bytes);

  Server* server_ = nullptr;
  int fd_ = -1;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Action> actions_;
  int delayMs_ = 0, halfPauseMs_ = -1;
  uint64_t cutAfter_ = UINT64_MAX;
  bool garble_ = false, peerClosed_ = false, shut_ = false, keeping_ = true;
  uint64_t bytesIn_ = 0, bytesOut_ = 0;
  std::vector<std::string> log_;
  Deframer deframer_;
  std::vector<Record> records_;
  // Transforms, owned by the server thread once switched on.
  bool transforming_ = false;
  CTWStreamTransform outKey_, inKey_;
  DWORD outState_ = 0, inState_ = 0;
};

class Server {
 public:
  // Called on the server's thread for each record that comes in; may send.
  using Handler = std::function<void(Connection&, const Record&)>;
  // Called on the server's thread for each connection accepted, before any of its records.
  using AcceptHandler = std::function<void(const std::shared_ptr<Connection>&)>;
  // Called on the server's thread once a client has ended its connection.
  using CloseHandler = std::function<void(Connection&)>;

  Server();  // listening on 127.0.0.1 at a port of the system's choice
  // Listening on another loopback address (host order, 127.x.y.z) and port (0: the system's
  // choice), so that a test can stand several hosts at one port.
  Server(uint32_t address, uint16_t port);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  uint16_t Port() const { return port_; }
  void SetHandler(Handler handler);
  void SetAcceptHandler(AcceptHandler handler);
  void SetCloseHandler(CloseHandler handler);
  // Whether connections keep their byte log and records (default on). A benchmark switches it
  // off: memory that grows with every message costs more than the exchange it measures.
  void SetKeeping(bool on);
  // The index-th connection accepted (from 0), waiting for it up to the time-out; null if none.
  std::shared_ptr<Connection> WaitConnection(size_t index, int timeoutMs = 5000);
  size_t ConnectionCount();

 private:
  friend class Connection;
  void Run();
  void Wake();
  void Accept();

  int listener_ = -1, wake_ = -1;
  uint16_t port_ = 0;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::shared_ptr<Connection>> connections_;
  Handler handler_;
  AcceptHandler acceptHandler_;
  CloseHandler closeHandler_;
  bool stop_ = false;
  bool keeping_ = true;
  std::thread thread_;
};

}  // namespace tarvo::testserver
