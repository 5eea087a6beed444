// The test game server's table: layouts, the start, selections, moves and fights, time-outs,
// give-ups, seats out, the game's end, the agreement, the rule change and the settlement.
#include "table.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "game_log.h"
#include "turn_order.h"

namespace tarvo::testserver {
namespace {

constexpr LONG kPieceStrongest = 1;

// Rank of a fighting code: lower is stronger; 1, 10, 2, 3 ... 8.
int Rank(LONG code) { return code == 10 ? 2 : code == 1 ? 1 : code + 1; }

// The sender's answer word goes in as well as the body, because ParseRecordBody takes both.
// Handlers treat false as a malformed record and drop it.
template <class R> bool ParseBody(std::string_view body, uint32_t answer, R* out) {
  return ParseRecordBody(reinterpret_cast<const BYTE*>(body.data()), body.size(), answer, out);
}

// Returns nothing, so a void handler can log and leave in one statement: return Ignored(...).
void Ignored(int seat, uint32_t id, const char* why) {
  GameLog("testserver: record %08x of seat %d ignored: %s", id, seat, why);
}

}  // namespace

// The order of the tests is the rule. A bomb on either side comes first, so it takes even a mine
// or a flag down with it; then mines and flags; ranks are compared only between the pieces left.
// For example code 10 attacking 2 gives ranks 2 and 3, so the mover takes, while 10 attacking 1
// gives 2 against 1 and the mover falls.
DWORD DecideFight(LONG mover, LONG target) {
  const LONG a = CellCode(mover), b = CellCode(target);
  if (a == kPieceBomb || b == kPieceBomb) return MoveResultRecord::OUTCOME_BOTH;
  // OUTCOME_STAYS means that the target stays and the mover is lost. A mine survives every
  // attacker but the engineer, and the bomb handled above.
  if (b == kPieceMine)
    return a == kPieceEngineer ? MoveResultRecord::OUTCOME_TAKE : MoveResultRecord::OUTCOME_STAYS;
  if (b == kPieceFlag) return MoveResultRecord::OUTCOME_TAKE;
  if (a == b) return MoveResultRecord::OUTCOME_BOTH;
  return Rank(a) < Rank(b) ? MoveResultRecord::OUTCOME_TAKE : MoveResultRecord::OUTCOME_STAYS;
}

Table::Table(int playerCount, uint32_t seed) : m_playerCount(playerCount), m_random(seed) {
  assert(playerCount >= 2 && playerCount <= kSeatCount);
  m_rules.SetPlayerCount(playerCount);
  m_rules.ReadCellsFrom(m_cells);
  m_board.SetTableState(kTableWatching);  // the server has no own layout
  m_scratch.SetTableState(kTableWatching);
  // The rebuilds run outside the assert, since a build with NDEBUG drops the whole assert
  // expression and would leave both boards without a cell store.
  const bool stores = m_board.RebuildCellStore() && m_scratch.RebuildCellStore();
  assert(stores);
  (void)stores;
  // Fills the plain cells and the seats' points from the board for the first time. Needed here
  // because the rebuild did not go through SetCell.
  CellsChanged();
}

bool Table::SeatInGame(int seat, int playerCount) {
  if (!IsSeat(seat)) return false;
  if (playerCount == 2) return seat == 0 || seat == 2;
  return seat < playerCount;
}

void Table::SetComputer(int seat) {
  assert(SeatInGame(seat));
  m_computer[seat] = true;
}

void Table::Send(int seat, uint32_t id, uint32_t answer, std::string_view body) {
  if (m_sink) m_sink(seat, id, answer, body);
}

// The default for except, -2, matches neither a seat nor kWatchers (-1), so nobody is left out.
// Watchers get the record whatever except says, and computer seats never do.
void Table::Broadcast(uint32_t id, uint32_t answer, std::string_view body, int except) {
  for (int seat = 0; seat < kSeatCount; ++seat)
    if (SeatInGame(seat) && !m_computer[seat] && seat != except) Send(seat, id, answer, body);
  Send(kWatchers, id, answer, body);
}

// All watchers share one body, made for kWatchers, so what a body shows to them must not depend on
// which watcher reads it.
void Table::BroadcastEach(uint32_t id, const std::function<std::string(int receiver)>& bodyFor, int except) {
  if (!m_sink) return;  // no body made for nobody
  for (int seat = 0; seat < kSeatCount; ++seat)
    if (SeatInGame(seat) && !m_computer[seat] && seat != except) Send(seat, id, 0, bodyFor(seat));
  Send(kWatchers, id, 0, bodyFor(kWatchers));
}

LONG Table::SeenBy(int receiver, LONG value) const {
  const int owner = CellOwner(value);
  // An empty cell returns here, before its owner is used as an index below.
  if (value == 0 || owner == receiver) return value;
  // The server plays its computer seats in the open.
  if (receiver == kWatchers && (m_computer[owner] || m_agreeLook[owner])) return value;
  if (CellCode(value) == kPieceFlag && m_flagShown[owner]) return value;
  // The owner stays readable and only the kind is hidden: seat 1's piece 105 is told to seat 2 as
  // 100 + kPieceCovered.
  return owner * 100 + kPieceCovered;
}

void Table::BoardSeenBy(int receiver, LONG cells[kBoardCells]) const {
  for (int i = 0; i < kBoardCells; ++i) cells[i] = SeenBy(receiver, m_cells[i]);
}

// Computer seats are passed over, so a table without persons counts as answered at once. A person
// whose seat is already out of the game must still answer.
bool Table::EveryPersonAnswered(const bool answered[kSeatCount]) const {
  for (int seat = 0; seat < kSeatCount; ++seat)
    if (SeatInGame(seat) && !m_computer[seat] && !answered[seat]) return false;
  return true;
}

// Only the seat is checked here; each handler checks the phase, the turn and the body for itself.
// Handlers that take the answer word instead of a body carry their whole message in it.
void Table::Receive(int seat, uint32_t id, uint32_t answer, std::string_view body) {
  if (!SeatInGame(seat) || m_computer[seat]) return Ignored(seat, id, "not a person's seat");
  switch (id) {
    case GM_LAYOUT: return OnLayout(seat, body);
    case GM_SELECT: return OnSelect(seat, body);
    case GM_MOVE: return OnMove(seat, body);
    case GM_TIMEOUT: return OnTimeout(seat);
    case GM_GIVE_UP: return OnGiveUp(seat, body);
    case GM_AGREE: return OnAgree(seat, body);
    case GM_AGREE_ANSWER: return OnAgreeAnswer(seat, answer);
    case GM_SETTLE: return OnSettle(seat, body);
    case GM_RULE_CHANGE: return OnRuleChange(seat, body);
    case GM_RULE_ANSWER: return OnRuleAnswer(seat, answer);
    case GM_FULL_BOARD: return OnLookPermission(seat, answer);
    // Accepted without a log line, since it changes nothing at the table.
    case MSG_KEEP_ALIVE: return;
    default: return Ignored(seat, id, "not a game record");
  }
}

// ---- Layouts and the start ----

void Table::PlaceLayout(int seat, const LONG cells[kBoardCells]) {
  // Only the seat's own pieces on its own arm count.
  for (int r = 11; r < kBoardSize; ++r)
    for (int c = 6; c <= 10; ++c) {
      // The loop walks the arm in the seat's own view, but the cells are indexed by board
      // coordinates, so each point is turned to the board before it is read.
      const BoardPoint p = OwnViewToBoard(seat, r, c);
      const LONG v = cells[p.y * kBoardSize + p.x];
      const bool own = CellOwner(v) == seat && CellCode(v) >= 1 && CellCode(v) <= kPieceBomb;
      // Anything that is not the seat's own valid piece becomes an empty cell, so a layout can
      // neither place another seat's pieces nor leave a stale value on the arm.
      SetCell(p, own ? v : 0);
    }
  m_laidOut[seat] = true;
}

void Table::OnLayout(int seat, std::string_view body) {
  LayoutRecord layout;
  // A seat lays out once per game; a second layout is ignored even while others are still
  // arranging theirs.
  if (m_phase != Phase::Layout || m_laidOut[seat]) return Ignored(seat, GM_LAYOUT, "not laying out");
  if (!ParseBody(body, 0, &layout) || layout.seat != static_cast<DWORD>(seat))
    return Ignored(seat, GM_LAYOUT, "malformed");
  PlaceLayout(seat, layout.cells);
  StartIfAllLaidOut();
}

// Clears the point from every seat's set before adding it to the new owner's, so a capture cannot
// leave one point in two sets. Index 130, for example, is bit 2 of word 2. Kept move targets are
// not touched here; the callers drop those.
void Table::KeepCell(int at, LONG value) {
  const std::uint64_t bit = std::uint64_t{1} << (at % 64);
  m_cells[at] = value;
  for (auto& points : m_seatPoints) points[at / 64] &= ~bit;
  if (value > 0 && IsSeat(CellOwner(value))) m_seatPoints[CellOwner(value)][at / 64] |= bit;
}

// Updates the board, the plain cell and the kept answers together. m_readers[at] has a bit for
// each point whose last search read this cell, and only those lose their valid bit, so the other
// answers need no new search.
void Table::SetCell(BoardPoint p, LONG value) {
  const int at = p.y * kBoardSize + p.x;
  m_board.SetBoardCell(p.y, p.x, value);
  KeepCell(at, value);
  // Every kept answer that read the cell is searched again when next asked.
  for (int word = 0; word < CMoveRules::kPointWords; ++word) m_keptValid[word] &= ~m_readers[at][word];
}

// For changes made to m_board directly, as by ClearCells. Nothing tells which cells changed, so
// every cell is read again and no kept answer survives.
void Table::CellsChanged() {
  for (int i = 0; i < kBoardCells; ++i) KeepCell(i, m_board.GetBoardCell(i / kBoardSize, i % kBoardSize));
  std::fill(std::begin(m_keptValid), std::end(m_keptValid), 0);
}

// Waits for computer seats too, unlike EveryPersonAnswered: their layouts also have to be on the
// board. The seat that moves first is already in m_running, 0 for the first game and later left
// there by the game before.
void Table::StartIfAllLaidOut() {
  for (int seat = 0; seat < kSeatCount; ++seat)
    if (SeatInGame(seat) && !m_laidOut[seat]) return;
  // Every client learns where the others' pieces stand, then the game starts.
  for (int seat = 0; seat < kSeatCount; ++seat) {
    if (!SeatInGame(seat)) continue;
    // One record per seat, holding only that seat's pieces as the receiver may see them. The seat
    // itself is left out, as it sent the layout.
    BroadcastEach(GM_LAYOUT, [this, seat](int receiver) {
      LayoutRecord layout;
      layout.seat = seat;
      for (int i = 0; i < kBoardCells; ++i) {
        const LONG v = m_cells[i];
        layout.cells[i] = CellOwner(v) == seat ? SeenBy(receiver, v) : 0;
      }
      return RecordBody(layout);
    }, seat);
  }
  // Kept for the settlement, which sends the opening position after the moves have changed
  // m_cells.
  std::copy(std::begin(m_cells), std::end(m_cells), m_startCells);
  m_record.Reset();
  m_selected = {};
  m_phase = Phase::Play;
  Broadcast(GM_START, 0, {});
}

// Resets what belongs to one game. The totals, the rules, the look permissions and m_running carry
// over, the last naming the next game's first mover.
void Table::NextGame() {
  assert(m_phase == Phase::Over);
  m_board.ClearCells();
  CellsChanged();
  m_phase = Phase::Layout;
  for (int seat = 0; seat < kSeatCount; ++seat)
    m_laidOut[seat] = m_out[seat] = m_flagShown[seat] = m_answered[seat] = false;
  m_proposal = Proposal::None;
}

// ---- Selections and moves ----

bool Table::SelectPoint(int seat, BoardPoint point) {
  // The bounds test must come first: it guards the index into m_cells. A failed selection leaves
  // the earlier one standing.
  if (!IsOnBoard(point.x, point.y) ||
      !Selectable(seat, m_cells[point.y * kBoardSize + point.x], m_board.PointType(point.x, point.y)))
    return false;
  m_selected = point;
  return true;
}

void Table::OnSelect(int seat, std::string_view body) {
  SelectRecord select;
  if (m_phase != Phase::Play || seat != m_running) return Ignored(seat, GM_SELECT, "not its turn");
  if (!ParseBody(body, 0, &select) || select.seat != static_cast<DWORD>(seat))
    return Ignored(seat, GM_SELECT, "malformed");
  BoardPoint p;
  if (!DecodeSelection(select.point, static_cast<DWORD>(seat), &p) || !SelectPoint(seat, p))
    return Ignored(seat, GM_SELECT, "not a piece that moves");
  // Goes to the selecting seat as well. Until the move is made, a further valid selection simply
  // replaces this one.
  Broadcast(GM_SELECT, 0, body);
}

void Table::OnMove(int seat, std::string_view body) {
  MoveRecord move;
  if (m_phase != Phase::Play || seat != m_running) return Ignored(seat, GM_MOVE, "not its turn");
  if (!ParseBody(body, 0, &move) || move.seat != static_cast<DWORD>(seat))
    return Ignored(seat, GM_MOVE, "malformed");
  // The moving piece is the one chosen by an earlier GM_SELECT; only the target is taken from this
  // record. After an illegal move the selection and the turn stand, so the seat can try again.
  if (!MovePiece(seat, {static_cast<LONG>(move.target.x), static_cast<LONG>(move.target.y)}))
    Ignored(seat, GM_MOVE, "not a legal move");
}

BoardPoint Table::FlagOf(int seat) const {
  // Looks only at the seat's own points. Taking the lowest set bit and clearing it with bits &
  // (bits - 1) visits them in rising index order, that is row by row.
  for (int word = 0; word < CMoveRules::kPointWords; ++word)
    for (std::uint64_t bits = m_seatPoints[seat][word]; bits; bits &= bits - 1) {
      const int at = word * 64 + std::countr_zero(bits);
      if (m_cells[at] == seat * 100 + kPieceFlag) return {at % kBoardSize, at / kBoardSize};
    }
  return {0, 0};
}

// Must run before the cells change, because FlagOf searches the current board and a flag just
// taken would no longer be found. For example, when 1 attacks 201 the codes are equal and both
// fall, so the flags of seats 0 and 2 are both marked.
void Table::ShowFlags(MoveResultRecord& result, LONG mover, LONG target) {
  const DWORD o = result.outcome;
  const bool moverFalls = o == MoveResultRecord::OUTCOME_STAYS || o == MoveResultRecord::OUTCOME_BOTH;
  const bool targetFalls = o == MoveResultRecord::OUTCOME_TAKE || o == MoveResultRecord::OUTCOME_BOTH;
  BoardPoint places[2];
  for (int slot = 0; slot < 2; ++slot) {
    const int seat = slot == 0 ? result.seatA : result.seatB;
    const bool falls = (CellOwner(mover) == seat && moverFalls && CellCode(mover) == kPieceStrongest) ||
                       (CellOwner(target) == seat && targetFalls && CellCode(target) == kPieceStrongest);
    places[slot] = FlagOf(seat);
    // The mark is set only the first time, and m_flagShown then makes SeenBy show that flag to
    // every receiver.
    if (!falls || m_flagShown[seat]) continue;
    m_flagShown[seat] = true;
    (slot == 0 ? result.flagShownA : result.flagShownB) = 1;
  }
  result.flagPlaces = MoveResultRecord::PackFlagPlaces(places[0].y, places[0].x, places[1].y, places[1].x);
}

bool Table::MovePiece(int seat, BoardPoint target) {
  m_rules.SetSelected(m_selected);
  // All refusals come before any change to the table. The record's room is tested here too, so
  // that no piece moves without its move being recorded.
  if (!IsOnBoard(m_selected.x, m_selected.y) || !m_rules.CanMoveTo(target.x, target.y) ||
      !m_record.CanRecord())
    return false;
  // Both values are copied now, as the cells are overwritten below while the fight, the flags and
  // the seat out still depend on them.
  const LONG a = m_cells[m_selected.y * kBoardSize + m_selected.x];
  const LONG b = m_cells[target.y * kBoardSize + target.x];
  MoveResultRecord result;
  result.target = target;
  result.outcome = b ? DecideFight(a, b) : MoveResultRecord::OUTCOME_NONE;
  result.seatA = seat;
  result.seatB = b ? CellOwner(b) : seat;
  result.path.assign(m_rules.Path(), m_rules.Path() + m_rules.PathLength());
  // A bomb attacking a flag gives OUTCOME_BOTH, which also puts the flag's owner out.
  const bool flagTaken = CellCode(b) == kPieceFlag && result.outcome != MoveResultRecord::OUTCOME_STAYS;
  if (flagTaken) {
    // For a taken flag the seats change places: A is the seat going out and B the mover. ShowFlags
    // reads them afterwards, so its slots follow this order.
    result.seatA = CellOwner(b);
    result.seatB = seat;
    result.followUp = MoveResultRecord::FOLLOW_SEAT_OUT;
  }
  ShowFlags(result, a, b);
  // The start cell empties whatever the outcome. The target then empties on BOTH, keeps its piece
  // on STAYS, and receives the mover on TAKE or on a move to an empty cell.
  SetCell(m_selected, 0);
  if (result.outcome == MoveResultRecord::OUTCOME_BOTH) SetCell(target, 0);
  else if (result.outcome != MoveResultRecord::OUTCOME_STAYS) SetCell(target, a);
  m_record.RecordMove(m_selected.x, m_selected.y, target.x, target.y, true);
  m_selected = {};
  BroadcastRecord(GM_MOVE_RESULT, 0, result);
  // Exactly one branch advances the turn: SeatOut does so itself unless the game ends, so stepping
  // here as well would skip a seat. SeatOut sends no record; the clients learn of it from
  // followUp.
  if (flagTaken) SeatOut(CellOwner(b));
  else m_running = CTurnOrder::NextSeat(m_running, m_playerCount, m_out);
  return true;
}

// ---- Time-outs, give-ups, seats out and the end ----

void Table::OnTimeout(int seat) {
  if (m_phase != Phase::Play || seat != m_running) return Ignored(seat, GM_TIMEOUT, "not its turn");
  m_selected = {};
  // A full record refuses the pass and the seat keeps its turn, as every client does; its clock
  // runs out again until it gives up.
  const bool recorded = m_record.RecordMove(-1, -1, -1, -1, false);
  // Sent even when the pass could not be recorded; only the turn depends on that.
  Broadcast(GM_TIMEOUT, 0, {});
  if (recorded) m_running = CTurnOrder::NextSeat(m_running, m_playerCount, m_out);
}

void Table::OnGiveUp(int seat, std::string_view body) {
  GiveUpRecord giveUp;
  if (m_phase != Phase::Play || seat != m_running) return Ignored(seat, GM_GIVE_UP, "not its turn");
  // The seat word is computed from the seat and the current move count, so it must match the
  // table's own count as well as the sender.
  if (!ParseBody(body, 0, &giveUp) || giveUp.seatWord != SeatWord(seat, m_record.GetMoveCount()))
    return Ignored(seat, GM_GIVE_UP, "malformed");
  Broadcast(GM_GIVE_UP, 0, body);
  m_record.RecordGiveUp();
  SeatOut(seat);
}

void Table::GiveUp(int seat) {
  GiveUpRecord giveUp;
  // Computed before RecordGiveUp, at the same moment at which OnGiveUp checks a person's word.
  giveUp.seatWord = SeatWord(seat, m_record.GetMoveCount());
  std::snprintf(giveUp.name, sizeof giveUp.name, "电脑%d", seat);
  BroadcastRecord(GM_GIVE_UP, 0, giveUp);
  m_record.RecordGiveUp();
  SeatOut(seat);
}

void Table::SeatOut(int seat) {
  // The seat's pieces leave the board as CBoard::ClearSeat takes them, one cell at a time so that
  // only the kept targets that read them go.
  PointSet points;
  // A copy, because SetCell removes each point from m_seatPoints[seat] while the loop is running.
  std::copy(std::begin(m_seatPoints[seat]), std::end(m_seatPoints[seat]), points);
  ForEachPoint(points, [&](int at) {
    const LONG v = m_cells[at];
    // Keeps to the seat's own pieces: for seat 2, the values 201 to 299.
    if (v > seat * 100 && v < seat * 100 + 100) SetCell({at % kBoardSize, at / kBoardSize}, 0);
  });
  // Set before the two calls below, since both judge by m_out.
  m_out[seat] = true;
  if (CTurnOrder::IsGameOver(seat, m_playerCount, m_out)) return EndGame(seat);
  m_running = CTurnOrder::NextSeat(m_running, m_playerCount, m_out);
}

void Table::EndGame(int seat) {
  // Whether the game ended under the minimum move count for this number of players; GameValues
  // takes this into account.
  const bool below = m_record.GetMoveCount() < CTurnOrder::MinimumMoveCount(m_playerCount);
  CTurnOrder::GameValues(seat, m_playerCount, m_out, below, m_values);
  for (int s = 0; s < kSeatCount; ++s) m_totals[s] += m_values[s];
  // The next game's first mover, out seats not skipped.
  m_running = CTurnOrder::StepSeat(m_running, m_playerCount);
  m_phase = Phase::Over;
  ++m_gamesOver;
  // The same marks now collect the settlements. A proposal still open ends with the game, so late
  // answers to it are ignored.
  for (bool& a : m_answered) a = false;
  m_proposal = Proposal::None;
  GameLog("testserver: game %d over after %d moves, seat %d out last", m_gamesOver, m_record.GetMoveCount(), seat);
}

void Table::OnSettle(int seat, std::string_view body) {
  SettlementRecord settlement;
  if (m_phase != Phase::Over || m_answered[seat]) return Ignored(seat, GM_SETTLE, "no game to settle");
  if (!ParseBody(body, 0, &settlement)) return Ignored(seat, GM_SETTLE, "malformed");
  // Each person may settle once and gets the start board at once. The last one to settle sets off
  // the rest: the start board to the watchers, the values to all, then the next game's layout
  // phase.
  m_answered[seat] = true;
  StartBoardRecord start;
  std::copy(std::begin(m_startCells), std::end(m_startCells), start.cells);
  const std::string startBody = RecordBody(start);
  Send(seat, GM_START_BOARD, 0, startBody);
  if (!EveryPersonAnswered(m_answered)) return;
  // The server's own values stand, whatever the clients computed.
  CurrencyValuesRecord values;
  std::copy(std::begin(m_totals), std::end(m_totals), values.totals);
  std::copy(std::begin(m_values), std::end(m_values), values.values);
  Send(kWatchers, GM_START_BOARD, 0, startBody);
  BroadcastRecord(GM_SETTLE, 0, values);
  NextGame();
}

// ---- Proposals: the agreement and the rule change ----

void Table::OnAgree(int seat, std::string_view body) {
  AgreeRecord agree;
  // Only the running seat may propose, and only one proposal of either kind can be open.
  if (m_phase != Phase::Play || seat != m_running || m_proposal != Proposal::None)
    return Ignored(seat, GM_AGREE, "not its turn");
  if (!ParseBody(body, 0, &agree) || agree.seatWord != SeatWord(seat, m_record.GetMoveCount()))
    return Ignored(seat, GM_AGREE, "malformed");
  m_proposal = Proposal::Agreement;
  m_proposalRefused = false;
  for (int s = 0; s < kSeatCount; ++s) m_answered[s] = s == seat;  // computer seats agree
  Broadcast(GM_AGREE, 0, body, seat);
  // With no other person at the table no answer will come, so the proposal is accepted here.
  if (EveryPersonAnswered(m_answered)) EndByAgreement(true);
}

void Table::OnAgreeAnswer(int seat, uint32_t answer) {
  if (m_proposal != Proposal::Agreement || m_answered[seat]) return Ignored(seat, GM_AGREE_ANSWER, "no proposal");
  m_answered[seat] = true;
  // A single answer other than 1 refuses the proposal, but the result waits until every person has
  // answered.
  m_proposalRefused |= answer != 1;
  if (EveryPersonAnswered(m_answered)) EndByAgreement(!m_proposalRefused);
}

void Table::EndByAgreement(bool agreed) {
  m_proposal = Proposal::None;
  Broadcast(GM_AGREE_ANSWER, agreed ? 1 : 0, {});
  if (!agreed) return;
  // Nobody wins; the first mover stays.
  for (LONG& v : m_values) v = 0;
  m_phase = Phase::Over;
  ++m_gamesOver;
  for (bool& a : m_answered) a = false;
}

void Table::OnRuleChange(int seat, std::string_view body) {
  if (m_proposal != Proposal::None) return Ignored(seat, GM_RULE_CHANGE, "a proposal is open");
  // Parsed straight into m_ruleProposal. The test above keeps this from overwriting a proposal
  // that others are still answering.
  if (!ParseBody(body, 0, &m_ruleProposal)) return Ignored(seat, GM_RULE_CHANGE, "malformed");
  m_proposal = Proposal::RuleChange;
  m_proposalRefused = false;
  for (int s = 0; s < kSeatCount; ++s) m_answered[s] = s == seat;  // computer seats accept
  Broadcast(GM_RULE_CHANGE, 0, body, seat);
  if (EveryPersonAnswered(m_answered)) FinishRuleChange(true);
}

void Table::OnRuleAnswer(int seat, uint32_t answer) {
  if (m_proposal != Proposal::RuleChange || m_answered[seat]) return Ignored(seat, GM_RULE_ANSWER, "no proposal");
  m_answered[seat] = true;
  m_proposalRefused |= answer != 1;
  if (EveryPersonAnswered(m_answered)) FinishRuleChange(!m_proposalRefused);
}

void Table::FinishRuleChange(bool accepted) {
  m_proposal = Proposal::None;
  for (bool& a : m_answered) a = false;
  if (accepted) {
    m_ruleA = m_ruleProposal.ruleA;
    m_ruleB = m_ruleProposal.ruleB;
    m_secondsPerMove = m_ruleProposal.secondsPerMove;
    // The move rules keep their own copy of this flag, so it is passed on whenever m_ruleA
    // changes.
    m_rules.SetRuleFlagA(m_ruleA != 0);
    std::fill(std::begin(m_keptValid), std::end(m_keptValid), 0);  // the bomb may move otherwise
  }
  // Carries the rules in force after the decision: the new ones if accepted, the unchanged ones if
  // refused. The answer word tells which.
  RuleChangeResultRecord result;
  result.ruleA = m_ruleA;
  result.ruleB = m_ruleB;
  result.secondsPerMove = m_secondsPerMove;
  BroadcastRecord(GM_RULE_ANSWER, accepted ? 1 : 0, result);
}

// ---- What watchers may see, and the board state of a client entering ----

// The look permission: own seat, bit 31 watchers may look. Watchers of a game in play get the
// board anew as the seat now lets them see it.
void Table::OnLookPermission(int seat, uint32_t answer) {
  // With the look bit removed the word must be the sender's own seat: seat 2 sends 0x80000002 to
  // allow and 2 to forbid.
  if ((answer & ~kLookAllowedBit) != static_cast<DWORD>(seat)) return Ignored(seat, GM_FULL_BOARD, "seat");
  const bool allowed = (answer & kLookAllowedBit) != 0;
  if (allowed == m_agreeLook[seat]) return;
  m_agreeLook[seat] = allowed;
  // Outside play the permission is only stored; SeenBy applies it to whatever is sent to watchers
  // later.
  if (m_phase != Phase::Play) return;
  FullBoardRecord full;
  full.answer = allowed ? kLookAllowedBit : 0;
  // Built after m_agreeLook has changed, so withdrawing the permission sends the seat's pieces
  // covered again.
  BoardSeenBy(kWatchers, full.cells);
  Send(kWatchers, GM_FULL_BOARD, full.answer, RecordBody(full));
}

std::string Table::BoardStateBody(int seat, DWORD receiverRunningSeat) const {
  BoardStateRecord state;
  state.runningSeat = m_running;
  const bool inPlay = m_phase == Phase::Play;
  // 1 in play, 0 for a seat that has laid out and waits for the others, else 2. IsSeat comes
  // before m_laidOut because a watcher's seat is -1.
  state.playState = inPlay ? 1 : (IsSeat(seat) && m_laidOut[seat] && m_phase == Phase::Layout) ? 0 : 2;
  if (IsOnBoard(m_selected.x, m_selected.y)) {
    state.selectedX = m_selected.x;
    state.selectedY = m_selected.y;
  }
  state.ruleA = m_ruleA;
  state.ruleB = m_ruleB;
  state.secondsPerMove = m_secondsPerMove;
  for (int s = 0; s < kSeatCount; ++s) {
    state.totals[s] = m_totals[s];
    state.agreeLook[s] = m_agreeLook[s];
    state.flagShown[s] = m_flagShown[s];
    state.out[s] = m_out[s];
  }
  // The board as it stands: the client sets these cells and only records the moves (their
  // fights' outcomes are not in them).
  LONG cells[kBoardCells];
  // Anyone not at a seat gets the watchers' view, so the look permissions and the computer seats'
  // open pieces apply.
  BoardSeenBy(IsSeat(seat) ? seat : kWatchers, cells);
  // Encoded against the running seat the receiver holds, which may differ from the m_running sent
  // in the record.
  state.EncodeCells(cells, receiverRunningSeat);
  if (inPlay)
    for (int i = 0; i < m_record.GetMoveCount(); ++i) state.moves.push_back(m_record.GetMove(i));
  // Counted from the moves actually added, so it is 0 outside play even though the record may
  // still hold the finished game.
  state.moveCount = static_cast<DWORD>(state.moves.size());
  return RecordBody(state);
}

}  // namespace tarvo::testserver
