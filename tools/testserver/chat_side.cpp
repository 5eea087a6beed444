// The chat server of the test server's table.
#include "chat_side.h"

#include <algorithm>

#include "chat_wire.h"

namespace tarvo::testserver {

// Keeps one list of connections, each with a number and its latest join text, and relays rows
// between those that have joined. The server's handlers add an entry on accept, fill in its join
// on a join record and erase it on close. One lock guards the list and stays held while sending,
// so rows and leavings go out in the order the list changed.
ChatSide::ChatSide(Server& server) {
  server.SetAcceptHandler([this](const std::shared_ptr<Connection>& c) { OnAccept(c); });
  server.SetHandler([this](Connection& c, const Record& r) { OnRecord(c, r); });
  server.SetCloseHandler([this](Connection& c) { OnClose(c); });
}

size_t ChatSide::MemberCount() {
  std::lock_guard<std::mutex> g(lock_);
  return static_cast<size_t>(std::count_if(members_.begin(), members_.end(),
                                           [](const Member& m) { return !m.join.empty(); }));
}

std::vector<std::string> ChatSide::Joins() {
  std::lock_guard<std::mutex> g(lock_);
  std::vector<std::string> joins;
  for (const Member& m : members_)
    if (!m.join.empty()) joins.push_back(m.join);
  return joins;
}

void ChatSide::Say(const std::string& speaker, const std::string& text) {
  // Number 0 stands for the table itself, since next_ hands out members' numbers from 1.
  const std::string body = U32(0) + "<b>" + speaker + "<>：" + text;
  std::lock_guard<std::mutex> g(lock_);
  for (const Member& m : members_)
    if (!m.join.empty()) m.connection->SendRecord(chat::kLine, body);
}

void ChatSide::OnAccept(const std::shared_ptr<Connection>& connection) {
  std::lock_guard<std::mutex> g(lock_);
  members_.push_back({connection, next_++, {}});
}

// The result points into members_, so it holds only under lock_ and until the list next grows or
// shrinks.
ChatSide::Member* ChatSide::Find(Connection& connection) {
  for (Member& m : members_)
    if (m.connection.get() == &connection) return &m;
  return nullptr;
}

// A join (again) goes to every other member, and the others' rows come back to the joiner.
void ChatSide::OnRecord(Connection& connection, const Record& record) {
  if (record.id != chat::kJoin || record.body.empty() || record.body.size() > chat::kMaxBody) return;
  std::lock_guard<std::mutex> g(lock_);
  Member* joined = Find(connection);
  if (!joined) return;
  joined->join = record.body;
  // With 1 and 2 joined, a join by 3 sends its row to both, and rows 1 and 2 back to 3.
  for (const Member& m : members_) {
    if (&m == joined || m.join.empty()) continue;
    m.connection->SendRecord(chat::kMember, U32(joined->number) + joined->join);
    connection.SendRecord(chat::kMember, U32(m.number) + m.join);
  }
}

void ChatSide::OnClose(Connection& connection) {
  std::lock_guard<std::mutex> g(lock_);
  Member* gone = Find(connection);
  if (!gone) return;
  // Copied before the erase, which moves later members into the slot gone points at.
  const uint32_t number = gone->number;
  const bool joined = !gone->join.empty();
  members_.erase(members_.begin() + (gone - members_.data()));
  if (!joined) return;
  for (const Member& m : members_)
    if (!m.join.empty()) m.connection->SendRecord(chat::kGone, U32(number));
}

}  // namespace tarvo::testserver
