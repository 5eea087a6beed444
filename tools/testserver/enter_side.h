// The test game server's enter side: the enter request (512) answered with a player table and
// the two data blocks, the keep-alive (513), leaving (514, 515) and the speed test's echo (272),
// with what a test scripts.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "server.h"

namespace tarvo::testserver {

/// One player of the enter reply.
struct EnterPlayer {
  uint16_t seat = 0;
  std::string name;          // account name; one of 20 bytes fills its field unterminated
  std::string nick;          // nickname, in `codePage` when it is not 0
  int32_t value = 0;
  uint16_t codePage = 0;     // 0: the client's own
};

/// What the enter side answers.
struct EnterAnswer {
  uint32_t result = 1;          // low byte 1 entered, 4 refused as full, others refused
  uint16_t serverValue = 2;
  std::vector<EnterPlayer> players;
  std::string block1 = "block one";
  std::string block2 = "block two";
  int blocks = 2;               // how many of the blocks the body holds (0, 1 or 2)
  bool answer = true;           // false: the request is never answered
};

/// The enter request as it came.
struct EnterRequest {
  std::string user, key, address;
  uint16_t port = 0, seat = 0;
  uint8_t version = 0;
  std::string body;             // the 108 bytes as sent
};

/// The enter reply's body for an answer.
std::string EnterReplyBody(const EnterAnswer& answer);
/// Takes an enter request's body apart; false when it is not 108 bytes.
bool ParseEnterRequest(std::string_view body, EnterRequest* out);

/// The enter side of one server. Every operation may be called from any thread.
class EnterSide {
 public:
  explicit EnterSide(EnterAnswer answer = {});

  /// Sets the server's handler to this side; records that are not its own go to `next`.
  void Serve(Server& server, Server::Handler next = {});
  /// Answers a record of the enter side; false when it is not one.
  bool Handle(Connection& connection, const Record& record);

  void SetAnswer(EnterAnswer answer);
  /// Makes each answer from its request instead (called on the server's thread).
  using AnswerMaker = std::function<EnterAnswer(Connection&, const EnterRequest&)>;
  void SetAnswerMaker(AnswerMaker maker);
  std::vector<EnterRequest> Requests();
  int KeepAlives();
  /// The leave messages (514, 515) in the order they came.
  std::vector<uint32_t> Leaves();

 private:
  std::mutex lock_;
  EnterAnswer answer_;
  AnswerMaker maker_;
  std::vector<EnterRequest> requests_;
  int keepAlives_ = 0;
  std::vector<uint32_t> leaves_;
};

}  // namespace tarvo::testserver
