// The register server's side of the ticket exchange.
#include "register_side.h"

#include <cstring>

#include "wire_ids.h"

namespace tarvo::testserver {

namespace {

constexpr size_t kUserField = 20, kTicketLongField = 128;

// Takes a fixed-width text field out of a body that may be too short. A field starting at or past
// the end is empty, one cut off by the end gives what is there, and one without a zero gives its
// full width.
std::string Field(const std::string& body, size_t offset, size_t size) {
  if (body.size() <= offset) return {};
  std::string part = body.substr(offset, size);
  return part.substr(0, part.find('\0'));
}

}  // namespace

RegisterSide::RegisterSide(Server& server) {
  // The handler keeps a bare pointer to this object, which must therefore outlive the server's
  // last call of it.
  server.SetHandler([this](Connection& c, const Record& r) { OnRecord(c, r); });
}

void RegisterSide::SetAnswer(Answer answer, std::string ticket, uint32_t value) {
  std::lock_guard<std::mutex> g(lock_);
  answer_ = answer;
  ticket_ = std::move(ticket);
  value_ = value;
}

std::vector<TicketRequest> RegisterSide::Requests() {
  std::lock_guard<std::mutex> g(lock_);
  return requests_;
}

void RegisterSide::OnRecord(Connection& connection, const Record& record) {
  if (record.id != MSG_TICKET_REQUEST) return;
  // Records arrive on the server's thread while a test sets answers and reads requests from its
  // own. Holding the lock through the replies is cheap, since SendRecord only queues them.
  std::lock_guard<std::mutex> g(lock_);
  requests_.push_back({Field(record.body, 0, kUserField),
                       Field(record.body, kUserField, kTicketLongField), record.body.size()});
  switch (answer_) {
    case Answer::Grant:
      connection.SendRecord(MSG_TICKET_REPLY, U32(value_) + ticket_ + std::string(1, '\0'), 1);
      break;
    case Answer::Refuse:
      connection.SendRecord(MSG_TICKET_REPLY, U32(value_) + std::string(1, '\0'), 0);
      break;
    case Answer::Silent:
      break;
    case Answer::Short:
      connection.SendRecord(MSG_TICKET_REPLY, std::string(2, '\x7F'), 1);
      break;
    case Answer::Unterminated:
      connection.SendRecord(MSG_TICKET_REPLY, U32(value_) + ticket_, 1);
      break;
  }
}

}  // namespace tarvo::testserver
