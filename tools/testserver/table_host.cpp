// The test game server's table on the network: seats by order of arrival, records both ways.
#include "table_host.h"

#include <cassert>

namespace tarvo::testserver {

TableHost::TableHost(Server& server, int playerCount, int computers, uint32_t seed)
    : m_table(playerCount, seed) {
  for (int seat = kSeatCount - 1; seat >= 0 && computers > 0; --seat)
    if (m_table.SeatInGame(seat)) m_table.SetComputer(seat), --computers;
  assert(computers == 0);
  m_table.SetSink([this](int seat, uint32_t id, uint32_t answer, std::string_view body) {
    Deliver(seat, id, answer, body);
  });
  m_table.Pump();
  server.SetAcceptHandler([this](const std::shared_ptr<Connection>& c) { OnAccept(c); });
  m_enter.SetAnswerMaker([this](Connection& c, const EnterRequest& r) { return Enter(c, r); });
  m_enter.Serve(server, [this](Connection& c, const Record& r) { OnRecord(c, r); });
}

void TableHost::Deliver(int seat, uint32_t id, uint32_t answer, std::string_view body) {
  if (seat == kWatchers) {
    for (auto& w : m_watchers) w->SendRecord(id, body, answer);
  } else if (IsSeat(seat) && m_seats[seat]) {
    m_seats[seat]->SendRecord(id, body, answer);
  }
}

void TableHost::OnAccept(const std::shared_ptr<Connection>& connection) {
  std::lock_guard<std::mutex> g(m_lock);
  int seat = 0;
  // A person's seat whose client has gone is free again: a client that comes back takes it.
  auto free = [&](int s) {
    return m_table.SeatInGame(s) && !m_table.IsComputer(s) && (!m_seats[s] || m_seats[s]->PeerClosed());
  };
  while (seat < kSeatCount && !free(seat)) ++seat;
  if (seat < kSeatCount) m_seats[seat] = connection;
  else m_watchers.push_back(connection), seat = kWatchers;
  // A client entering a game under way follows it from the board state; a new client's
  // running seat is 0.
  if (m_table.GetPhase() != Table::Phase::Layout)
    connection->SendRecord(GM_BOARD_STATE, m_table.BoardStateBody(seat, 0));
}

EnterAnswer TableHost::Enter(Connection& connection, const EnterRequest& request) {
  std::lock_guard<std::mutex> g(m_lock);
  int own = kWatchers;
  for (int seat = 0; seat < kSeatCount; ++seat)
    if (m_seats[seat].get() == &connection) own = seat;
  const int asked = request.seat;
  if (own != kWatchers && asked != own && IsSeat(asked) && m_table.SeatInGame(asked) &&
      !m_table.IsComputer(asked) && !m_seats[asked]) {
    m_seats[asked] = std::move(m_seats[own]);
    own = asked;
  }
  if (own != kWatchers) m_names[own] = request.user;
  EnterAnswer answer;
  for (int seat = 0; seat < kSeatCount; ++seat) {
    if (!m_table.SeatInGame(seat)) continue;
    std::string name = m_table.IsComputer(seat) ? "Computer" + std::to_string(seat + 1)
                       : m_names[seat].empty() ? "Player" + std::to_string(seat + 1)
                                               : m_names[seat];
    answer.players.push_back({static_cast<uint16_t>(seat), name, name, seat});
  }
  return answer;
}

void TableHost::OnRecord(Connection& connection, const Record& record) {
  std::lock_guard<std::mutex> g(m_lock);
  for (int seat = 0; seat < kSeatCount; ++seat)
    if (m_seats[seat].get() == &connection) {
      m_table.Receive(seat, record.id, record.result, record.body);
      m_table.Pump();
      return;
    }
}

}  // namespace tarvo::testserver
