// The test game server's enter side.
#include "enter_side.h"

#include <cstring>

#include "wire_ids.h"

namespace tarvo::testserver {
namespace {

// Answers the records a client sends on entering and leaving from a scripted answer, and keeps
// what came for a test to read back. Serve offers each record to Handle first and passes on what
// Handle does not know. An enter request is taken apart, stored, matched with the maker's or the
// fixed answer and serialised into the reply. One lock guards script and log, so a new answer
// counts from the next request handled.
std::string Text(std::string_view field) { return std::string(field.substr(0, field.find('\0'))); }

}  // namespace

std::string EnterReplyBody(const EnterAnswer& a) {
  std::string body = U16(static_cast<uint16_t>(a.players.size())) + U16(a.serverValue);
  for (const EnterPlayer& p : a.players) {
    // Seat in the low half, code page in the high: seat 2 with code page 936 gives 0x03A80002.
    body += U32(p.seat | (uint32_t{p.codePage} << 16));
    body += Field(p.name, 20) + Field(p.nick, 20);
    body += U32(static_cast<uint32_t>(p.value));
  }
  // Each block follows its own length; with blocks at 0 not even a length is written.
  if (a.blocks >= 1) body += U32(static_cast<uint32_t>(a.block1.size())) + a.block1;
  if (a.blocks >= 2) body += U32(static_cast<uint32_t>(a.block2.size())) + a.block2;
  return body;
}

//   0 UserName[20] | 20 EnterKey[40] | 60 EnterAddress[40] | 100 EnterPort u16 | 102 Seat u16
// 104 version u8 | 105 3 zero bytes
bool ParseEnterRequest(std::string_view body, EnterRequest* out) {
  // The fixed offsets below rely on this size; on false, out is left untouched.
  if (body.size() != 108) return false;
  out->user = Text(body.substr(0, 20));
  out->key = Text(body.substr(20, 40));
  out->address = Text(body.substr(60, 40));
  std::memcpy(&out->port, body.data() + 100, 2);
  std::memcpy(&out->seat, body.data() + 102, 2);
  out->version = static_cast<uint8_t>(body[104]);
  out->body = std::string(body);
  return true;
}

EnterSide::EnterSide(EnterAnswer answer) : answer_(std::move(answer)) {}

void EnterSide::Serve(Server& server, Server::Handler next) {
  server.SetHandler([this, next](Connection& c, const Record& r) {
    // Handle has released lock_ by the time next runs, so next may call this side's methods.
    if (!Handle(c, r) && next) next(c, r);
  });
}

bool EnterSide::Handle(Connection& connection, const Record& record) {
  std::lock_guard<std::mutex> g(lock_);
  switch (record.id) {
    case MSG_ENTER: {
      EnterRequest request;
      ParseEnterRequest(record.body, &request);
      // Set here as well because parsing fills nothing in when the size is wrong, and the log
      // should still show the bytes.
      request.body = record.body;
      requests_.push_back(request);
      // The maker runs with lock_ held, so it must not call back into this side's locking methods.
      const EnterAnswer answer = maker_ ? maker_(connection, request) : answer_;
      if (answer.answer)
        connection.SendRecord(MSG_ENTER_REPLY, EnterReplyBody(answer), answer.result);
      return true;
    }
    case MSG_KEEP_ALIVE:
      ++keepAlives_;
      return true;
    case MSG_ECHO:  // the client's speed test times the way back
      connection.SendRecord(MSG_ECHO, record.body);
      return true;
    case MSG_LOGOUT:
    case MSG_LEAVE:
      leaves_.push_back(record.id);
      return true;
    default:
      return false;
  }
}

void EnterSide::SetAnswer(EnterAnswer answer) {
  std::lock_guard<std::mutex> g(lock_);
  answer_ = std::move(answer);
}

void EnterSide::SetAnswerMaker(AnswerMaker maker) {
  std::lock_guard<std::mutex> g(lock_);
  maker_ = std::move(maker);
}

std::vector<EnterRequest> EnterSide::Requests() {
  std::lock_guard<std::mutex> g(lock_);
  return requests_;
}

int EnterSide::KeepAlives() {
  std::lock_guard<std::mutex> g(lock_);
  return keepAlives_;
}

std::vector<uint32_t> EnterSide::Leaves() {
  std::lock_guard<std::mutex> g(lock_);
  return leaves_;
}

}  // namespace tarvo::testserver
