// The board view's start at a table: seats, values, watchers, then the game's callbacks.
#include "table_session.h"

// Brings a table up in dependency order. The enter data comes first because its match mode decides
// the names AssignSeats gives; the watcher keeper follows the seating it is built from. Callbacks
// and notifications come last, when everything they reach exists.
bool CTableSession::Start(const std::vector<SeatPlayer>& players, const std::string& ownName,
                          int ownLobbySeat, const BYTE* enterData, size_t enterSize, bool front) {
  const EnterData enter = ReadEnterData(enterData, enterSize);
  const SeatAssignment seats = AssignSeats(players, ownLobbySeat, enter.matchMode);
  m_table.Doc().ownName = ownName;
  if (!m_table.AssignPlayers(seats, enter, front)) return false;
  m_panes.SetTableValues(enter.tableValue, enter.tableFlag, enter.seatBase);
  m_watchers = std::make_unique<CWatcherKeeper>(m_link, seats.ownSeat, seats.tableState, [this](bool flag) {
    m_table.Doc().agreeLook = flag ? 1 : 0;
    m_view.AgreeLookSent(flag);
  });
  m_watchers->SetMode(CWatcherKeeper::ReadMode());
  m_watchers->SendLookPermission(m_table.Doc().agreeLook != 0);
  m_routing.RegisterGameCallbacks(m_socket);
  m_link.ResumeNotify();
  return true;
}

CTableSession::~CTableSession() {
  // m_watchers is set only once the players were assigned, so a failed Start leaves the socket's
  // callbacks alone.
  if (m_watchers) m_socket.SetCallback(nullptr, nullptr);
}
