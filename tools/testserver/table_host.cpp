// The test game server's table on the network: seats by order of arrival, records both ways.
#include "table_host.h"

#include <cassert>

#include "enter_table.h"
#include "pane_feed.h"

namespace tarvo::testserver {

namespace {

// Seats network clients at one game table and carries records between them and it. A connection is
// listed when accepted, gets a seat or a watcher's place when it enters or joins, and from then on
// a seated client's records go into the table, which is pumped after each. The table's own records
// come back through the sink to Deliver and SendTo. One non-recursive mutex guards all this state:
// the entry points take it, and the private helpers they call rely on it being held and must not
// lock again.
std::string ComputerName(int seat) { return "Computer" + std::to_string(seat + 1); }

}  // namespace

TableHost::TableHost(Server& server, int playerCount, int computers, uint32_t seed, Arrival arrival)
    : m_arrival(arrival), m_table(playerCount, seed) {
  // Computers fill the game's seats from the highest down, which leaves the low ones to persons:
  // with seats 0 to 3 in the game and two computers, seats 3 and 2 are the table's and clients get
  // 0 and 1.
  int left = computers;
  for (int seat = kSeatCount - 1; seat >= 0 && left > 0; --seat)
    if (m_table.SeatInGame(seat)) m_table.SetComputer(seat), --left;
  assert(left == 0);
  // The sink must be in place before the first Pump, whose records would otherwise have nowhere to
  // go.
  m_table.SetSink([this](int seat, uint32_t id, uint32_t answer, std::string_view body) {
    Deliver(seat, id, answer, body);
  });
  // A table without persons would play its whole game here: its owner steps it instead.
  if (computers < playerCount) m_table.Pump();
  server.SetAcceptHandler([this](const std::shared_ptr<Connection>& c) { OnAccept(c); });
  m_enter.SetAnswerMaker([this](Connection& c, const EnterRequest& r) { return Enter(c, r); });
  server.SetHandler([this](Connection& c, const Record& r) {
    if (!m_enter.Handle(c, r)) return OnRecord(c, r);
    if (r.id != MSG_ENTER || m_arrival != Arrival::Entering) return;
    // Taken only after Handle has returned, because Enter, which makes the answer for it, locks
    // the same mutex.
    std::lock_guard<std::mutex> g(m_lock);
    SendGameUnderWay(c, Seat(c));  // after the enter reply, which Handle has sent
    SendPanes(c);
  });
}

Table::Phase TableHost::Step() {
  std::lock_guard<std::mutex> g(m_lock);
  // Starting the next game is a step of its own, so a finished game stays visible for one step
  // before anything new is played.
  if (m_table.GetPhase() == Table::Phase::Over) m_table.NextGame();
  else m_table.Pump(1);
  TellGameOver();
  return m_table.GetPhase();
}

void TableHost::Deliver(int seat, uint32_t id, uint32_t answer, std::string_view body) {
  SendTo(seat, id, answer, body);
  // A turn moved or passed is a step, counted as the game record counts its entries.
  if (id == GM_MOVE_RESULT || id == GM_TIMEOUT) SendTo(seat, GM_STEP_NUMBER, 0, StepNumberBody());
  if (id == GM_START && m_arrival == Arrival::Entering) {
    // The game now starting is one more than those finished. GM_START may be delivered to several
    // seats: after two finished games each gets the prompt for game 3, but the first delivery sets
    // m_gameSpoken to 3 and the rest skip the greeting.
    const int game = m_table.GamesOver() + 1;
    const PaneRecord prompt = PromptAtStart(game);
    SendTo(seat, prompt.id, prompt.answer, prompt.body);
    const std::string speaker = ComputerSpeaker();
    if (m_say && m_gameSpoken != game && !speaker.empty()) {
      m_gameSpoken = game;
      // This runs with m_lock held, so the callback must not call With, Step or SetChat on this
      // host.
      m_say(speaker, "第" + std::to_string(game) + "局，请多指教");
    }
  }
}

std::string TableHost::ComputerSpeaker() const {
  for (int seat = 0; seat < kSeatCount; ++seat)
    if (m_table.SeatInGame(seat) && m_table.IsComputer(seat)) return ComputerName(seat);
  return "";
}

void TableHost::SendPanes(Connection& connection) {
  for (const PaneRecord& r : PaneRecordsOnEntering(ComputerSpeaker()))
    connection.SendRecord(r.id, r.body, r.answer);
}

void TableHost::SetChat(ChatSay say) {
  std::lock_guard<std::mutex> g(m_lock);
  m_say = std::move(say);
}

void TableHost::TellGameOver() {
  // Called after every pump; the count kept here makes it do nothing until another game has
  // finished.
  if (m_table.GamesOver() == m_gamesTold) return;
  m_gamesTold = m_table.GamesOver();
  if (m_arrival != Arrival::Entering) return;
  const PaneRecord progress = TaskProgressAfter(m_gamesTold);
  for (int seat = 0; seat < kSeatCount; ++seat) SendTo(seat, progress.id, progress.answer, progress.body);
  SendTo(kWatchers, progress.id, progress.answer, progress.body);
}

std::string TableHost::StepNumberBody() const {
  StepNumberRecord step;
  step.value = static_cast<WORD>(m_table.Record().GetMoveCount());
  return RecordBody(step);
}

void TableHost::SendTo(int seat, uint32_t id, uint32_t answer, std::string_view body) {
  if (seat == kWatchers) {
    for (auto& w : m_watchers) w->SendRecord(id, body, answer);
  } else if (IsSeat(seat) && m_seats[seat]) {
    m_seats[seat]->SendRecord(id, body, answer);
  }
}

void TableHost::OnAccept(const std::shared_ptr<Connection>& connection) {
  std::lock_guard<std::mutex> g(m_lock);
  // Listed before any seating, since Seat finds the owning pointer to store in this list.
  m_connections.push_back(connection);
  if (m_arrival == Arrival::Joining) SendGameUnderWay(*connection, Seat(*connection));
}

int TableHost::Seat(Connection& connection) {
  // Places already held are looked up first, so repeated calls for one connection give the same
  // answer and never take a second seat.
  for (int seat = 0; seat < kSeatCount; ++seat)
    if (m_seats[seat].get() == &connection) return seat;
  for (const auto& w : m_watchers)
    if (w.get() == &connection) return kWatchers;
  std::shared_ptr<Connection> held;
  for (const auto& c : m_connections)
    if (c.get() == &connection) held = c;
  for (int seat = 0; seat < kSeatCount; ++seat)
    if (SeatFree(seat)) {
      m_seats[seat] = std::move(held);
      return seat;
    }
  m_watchers.push_back(std::move(held));
  return kWatchers;
}

// A person's seat whose client has gone is free again: a client that comes back takes it.
bool TableHost::SeatFree(int seat) const {
  // IsSeat has to come first: Enter passes a seat number straight from the client's request, and
  // it indexes m_seats here.
  return IsSeat(seat) && m_table.SeatInGame(seat) && !m_table.IsComputer(seat) &&
         (!m_seats[seat] || m_seats[seat]->PeerClosed());
}

void TableHost::SendGameUnderWay(Connection& connection, int seat) {
  // A new client's running seat is 0.
  if (m_table.GetPhase() == Table::Phase::Layout) return;
  connection.SendRecord(GM_BOARD_STATE, m_table.BoardStateBody(seat, 0));
  if (m_table.GetPhase() == Table::Phase::Play) connection.SendRecord(GM_STEP_NUMBER, StepNumberBody());
}

EnterAnswer TableHost::Enter(Connection& connection, const EnterRequest& request) {
  std::lock_guard<std::mutex> g(m_lock);
  int own = Seat(connection);
  const int asked = request.seat;
  if (own != kWatchers && asked != own && SeatFree(asked)) {
    // Moving the pointer empties the old seat, so it is free for the next client: one seated at 0
    // that asks for a free 2 leaves 0 open.
    m_seats[asked] = std::move(m_seats[own]);
    own = asked;
  }
  if (own != kWatchers) m_names[own] = request.user;
  EnterAnswer answer;
  for (int seat = 0; seat < kSeatCount; ++seat) {
    if (!m_table.SeatInGame(seat)) continue;
    std::string name = m_table.IsComputer(seat) ? ComputerName(seat)
                       : m_names[seat].empty() ? "Player" + std::to_string(seat + 1)
                                               : m_names[seat];
    answer.players.push_back({static_cast<uint16_t>(seat), name, name, seat});
  }
  return answer;
}

void TableHost::OnRecord(Connection& connection, const Record& record) {
  std::lock_guard<std::mutex> g(m_lock);
  // Only a seated connection's records reach the table; those of watchers, or of clients that have
  // not entered yet, match no seat and are dropped.
  for (int seat = 0; seat < kSeatCount; ++seat)
    if (m_seats[seat].get() == &connection) {
      m_table.Receive(seat, record.id, record.result, record.body);
      m_table.Pump();
      TellGameOver();
      return;
    }
}

}  // namespace tarvo::testserver
