// The test game server's table on the network: each client takes the next person's seat (or
// watches) as it enters, its records go to the table and the table's records go out to it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <mutex>
#include <vector>

#include "enter_side.h"
#include "server.h"
#include "table.h"

namespace tarvo::testserver {

class TableHost {
 public:
  /// How a client comes to the table. Entering: it is seated by its enter request, as the
  /// program is, and hears of the table, a game under way first, only after the enter reply.
  /// Joining: it is seated as it connects (a test's client that starts from its own player
  /// table) and a game under way comes at once. Only entering clients hear of the lower pane:
  /// its data and tasks as they come, a task's progress after each game and a prompt as each
  /// game starts.
  enum class Arrival { Entering, Joining };

  /// Serves a table of playerCount seats on `server`, the last `computers` seats of the game
  /// played by the table itself. The seed makes the computers' play repeatable.
  TableHost(Server& server, int playerCount, int computers, uint32_t seed,
            Arrival arrival = Arrival::Entering);
  TableHost(const TableHost&) = delete;
  TableHost& operator=(const TableHost&) = delete;

  /// One step of a table whose every seat the server plays, at the caller's pace so that
  /// watchers can follow: the next layout or move, or the next game once one is over. The
  /// table's phase after the step.
  Table::Phase Step();

  /// How the table's computer speaks in the table's chat (the chat server's Say): once as each
  /// game starts, in the name the lower pane's data gives entering clients.
  using ChatSay = std::function<void(const std::string& speaker, const std::string& text)>;
  void SetChat(ChatSay say);

  /// Runs f on the table under the host's lock (the server's thread works on it too).
  template <class F> auto With(F f) {
    std::lock_guard<std::mutex> g(m_lock);
    return f(m_table);
  }

 private:
  void OnAccept(const std::shared_ptr<Connection>& connection);
  void OnRecord(Connection& connection, const Record& record);
  // The next person's free seat for the connection, else a watcher's place; a connection that
  // has one keeps it. The seat, or kWatchers.
  int Seat(Connection& connection);
  bool SeatFree(int seat) const;
  // The board state of a game under way, for a client that has just come.
  void SendGameUnderWay(Connection& connection, int seat);
  // A record of the table to its receivers, and after each turn taken the step number.
  void Deliver(int seat, uint32_t id, uint32_t answer, std::string_view body);
  void SendTo(int seat, uint32_t id, uint32_t answer, std::string_view body);
  std::string StepNumberBody() const;
  // The lower pane's data and the day's tasks, for a client that has just entered.
  void SendPanes(Connection& connection);
  // The first computer seat's name in the game: the lower pane's speaker (empty without one).
  std::string ComputerSpeaker() const;
  // The task progress to every client once a game is over, after the table has moved.
  void TellGameOver();
  // The enter reply: the connection takes the seat it asks for when that seat is a free
  // person's; the table lists every seat of the game.
  EnterAnswer Enter(Connection& connection, const EnterRequest& request);

  std::mutex m_lock;
  const Arrival m_arrival;
  Table m_table;
  std::vector<std::shared_ptr<Connection>> m_connections;  // every one accepted
  std::shared_ptr<Connection> m_seats[kSeatCount];
  std::vector<std::shared_ptr<Connection>> m_watchers;
  std::string m_names[kSeatCount];
  int m_gamesTold = 0;  // games over whose progress has gone out
  ChatSay m_say;
  int m_gameSpoken = 0;  // the game whose start the computer has greeted
  EnterSide m_enter;
};

}  // namespace tarvo::testserver
