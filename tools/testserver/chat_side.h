// A chat server for one table: every chat control that joins hears of every other member's row,
// and of a member's leaving, so that each program's member pane lists everyone at the table.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server.h"

namespace tarvo::testserver {

class ChatSide {
 public:
  /// Serves the chat on `server` (its handlers become this side's). The server's thread calls
  /// into this side: the server is to go first.
  explicit ChatSide(Server& server);
  ChatSide(const ChatSide&) = delete;
  ChatSide& operator=(const ChatSide&) = delete;

  /// The members joined and still connected.
  size_t MemberCount();
  /// Their joins as they came (column table, then own row), in the order they connected.
  std::vector<std::string> Joins();
  /// The table's own speaker says `text` to every member joined, named in bold before a
  /// full-width colon as chat lines name their speakers.
  void Say(const std::string& speaker, const std::string& text);

 private:
  struct Member {
    std::shared_ptr<Connection> connection;
    uint32_t number = 0;
    std::string join;  // empty until it joined
  };
  void OnAccept(const std::shared_ptr<Connection>& connection);
  void OnRecord(Connection& connection, const Record& record);
  void OnClose(Connection& connection);
  Member* Find(Connection& connection);

  std::mutex lock_;
  std::vector<Member> members_;
  uint32_t next_ = 1;
};

}  // namespace tarvo::testserver
