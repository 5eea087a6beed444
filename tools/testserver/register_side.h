// A register server: answers the ticket request (1627) that a web page's login ticket comes from,
// by the way a test or a person chose: a ticket, a refusal, silence or a spoiled reply.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "server.h"

namespace tarvo::testserver {

/// The ticket request as it came.
struct TicketRequest {
  std::string user;        // the 20-byte name field up to its zero
  std::string ticketLong;  // the 128-byte long ticket field up to its zero
  size_t bodySize = 0;
};

class RegisterSide {
 public:
  enum class Answer {
    Grant,         // result 1, the value and the ticket with its zero
    Refuse,        // result 0, the value and an empty ticket
    Silent,        // no reply at all
    Short,         // result 1 and a body of 2 bytes: too short for its value
    Unterminated,  // result 1, the value and the ticket without its zero
  };

  /// Serves the ticket request on `server` (its handler becomes this side's).
  explicit RegisterSide(Server& server);
  void SetAnswer(Answer answer, std::string ticket = "ticket", uint32_t value = 1);
  std::vector<TicketRequest> Requests();

 private:
  void OnRecord(Connection& connection, const Record& record);

  std::mutex lock_;
  Answer answer_ = Answer::Grant;
  std::string ticket_ = "ticket";
  uint32_t value_ = 1;
  std::vector<TicketRequest> requests_;
};

}  // namespace tarvo::testserver
