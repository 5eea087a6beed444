// The game's callbacks on the callback socket and the dispatch of each game message id.
#include "game_routing.h"

#include <algorithm>
#include <iterator>

#include "platform_records.h"

namespace {

constexpr int kTableMessageSeconds = 10;

CGameRouting* Routing(void* context) { return static_cast<CGameRouting*>(context); }

}  // namespace

void CGameRouting::RegisterGameCallbacks(CTWCallbackSocket& socket) {
  socket.SetCallback(DispatchGameMessage, this);
  socket.SetForceDisconnectFilter(OnForceDisconnectFilter);
  socket.SetPlayerDroppedFilter(OnPlayerDroppedFilter);
  socket.SetPlayerReturnedFilter(OnPlayerReturnedFilter);
}

// Every id the game takes, with the guard its handler runs under and the handler. The socket's
// dispatch switches notifications off around the whole callback, so that no record is dispatched
// inside another one's handler. The routing switches them off as well, per id, because it decides
// when they come back: after a suspended handler its resume switches them on at once and reads a
// record that arrived meanwhile, still inside this dispatch; after the session end and the
// server's error it leaves them off, since nothing more is to be read from a session that is over.
const CGameRouting::Route CGameRouting::kRoutes[] = {
    {MSG_SKIN_DATA, Notify::kAsIs, &ToSelf<&CGameRouting::OnSkinData>},
    {MSG_SERVER_ERROR, Notify::kOffOnly, &ToTable<&CGameTable::OnServerClose>},
    {MSG_SESSION_END, Notify::kOffOnly, &SessionEnd},
    {GM_LAYOUT, Notify::kSuspended, &ToTable<&CGameTable::OnSeatPieces>},
    {GM_START, Notify::kSuspended, &ToTable<&CGameTable::OnGameStart>},
    {GM_SELECT, Notify::kSuspended, &ToTable<&CGameTable::OnPeerSelect>},
    {GM_AGREE, Notify::kAsIs, &ToTable<&CGameTable::OnAgreeRequest>},
    {GM_BOARD_STATE, Notify::kSuspended, &ToTable<&CGameTable::OnBoardState>},
    {GM_RULE_CHANGE, Notify::kAsIs, &ToTable<&CGameTable::OnRuleChangeRequest>},
    {GM_TIMEOUT, Notify::kAsIs, &ToTable<&CGameTable::OnPeerTimeout>},
    {GM_GIVE_UP, Notify::kSuspended, &ToTable<&CGameTable::OnGiveUpNotice>},
    {MSG_ADVERT, Notify::kAsIs, [](CGameRouting& r, const BYTE* d, size_t n) { r.m_host.OnAdvert(d, n); }},
    {MSG_OVERLAY, Notify::kAsIs, [](CGameRouting& r, const BYTE*, size_t) { r.m_overlay = true; }},
    {GM_CAN_MOVE, Notify::kAsIs, &ToTable<&CGameTable::OnCanMoveQuery>},
    {GM_START_BOARD, Notify::kSuspended, &ToTable<&CGameTable::OnStartBoard>},
    {GM_MOVE_RESULT, Notify::kSuspended, &ToTable<&CGameTable::OnMoveResult>},
    {GM_AGREE_ANSWER, Notify::kSuspended, &ToTable<&CGameTable::OnAgreeAnswer>},
    {GM_RULE_ANSWER, Notify::kAsIs, &ToTable<&CGameTable::OnRuleChangeAnswer>},
    {GM_FULL_BOARD, Notify::kAsIs, &ToTable<&CGameTable::OnFullBoard>},
    {MSG_SEAT_VALUES, Notify::kAsIs,
     [](CGameRouting& r, const BYTE* d, size_t n) {
       r.m_panes.OnSeatValues(d, n, r.m_table.Doc().names, r.m_table.Doc().statusWords);
     }},
    {MSG_SESSION_CLOSED, Notify::kAsIs, &SessionEnd},
    {GM_SETTLE, Notify::kSuspended, &ToSelf<&CGameRouting::OnCurrencyValues>},
    // The prompt alone: its kind word is no count of steps.
    {MSG_PROMPT, Notify::kAsIs, &ToTable<&CGameTable::OnPromptMsg>},
    {GM_DRAW_STEPS, Notify::kAsIs, &ToTable<&CGameTable::OnDrawStepsLeft>},
    {GM_STEP_NUMBER, Notify::kAsIs, &ToTable<&CGameTable::OnStepNumber>},
    {GM_TABLE_INFO, Notify::kAsIs, &ToPanes<&CTablePanes::OnTableInfo>},
    {GM_TABLE_VALUES, Notify::kSuspended, &ToSelf<&CGameRouting::OnTableValues>},
    {GM_TABLE_MESSAGE, Notify::kSuspended, &ToSelf<&CGameRouting::OnTableMessage>},
    {GM_PANE_DATA, Notify::kAsIs, &ToPanes<&CTablePanes::OnPaneData>},
    {GM_PANE_NOTICE, Notify::kAsIs, &ToPanes<&CTablePanes::OnPaneNotice>},
    {GM_TASK_LIST, Notify::kAsIs, &ToPanes<&CTablePanes::OnTaskList>},
    {GM_TASK_PROGRESS, Notify::kAsIs, &ToPanes<&CTablePanes::OnTaskProgress>},
    {GM_TASK_TEXTS, Notify::kAsIs, &ToPanes<&CTablePanes::OnTaskTexts>},
    {GM_TABLE_NOTICE, Notify::kAsIs,
     [](CGameRouting& r, const BYTE* d, size_t n) {
       r.m_panes.OnTableNotice(d, n, r.m_table.Board().TableState() == kTableWatching);
     }},
};

std::span<const CGameRouting::Route> CGameRouting::Routes() {
  static_assert(std::size(kRoutes) == 34);
  return kRoutes;
}

const CGameRouting::Route* CGameRouting::FindRoute(DWORD id) {
  auto found =
      std::find_if(std::begin(kRoutes), std::end(kRoutes), [id](const Route& r) { return r.id == id; });
  return found != std::end(kRoutes) ? found : nullptr;
}

bool CGameRouting::IsGameMessage(DWORD id) { return FindRoute(id) != nullptr; }

int CGameRouting::DispatchGameMessage(void* context, LPARAM argument, DWORD kind) {
  CGameRouting* self = Routing(context);
  switch (kind) {
    case kTWEventClosed:
      // Outside the socket's dispatch: nothing more may arrive from this session.
      self->m_link.SuspendNotify();
      self->m_table.OnSessionEnd();
      return 0;
    case kTWEventTableNotice:
    case kTWEventTrusteeLeft:
      return 0;
    default:
      break;
  }
  if (!IsGameMessage(kind)) return 0;
  const auto* record = reinterpret_cast<const TW_MSG*>(argument);
  return self->OnGameMessage(reinterpret_cast<const BYTE*>(record),
                             static_cast<size_t>(MsgTotalSize(record->id, record->length)));
}

int CGameRouting::OnForceDisconnectFilter(void*, LPARAM) { return 0; }

std::string CGameRouting::NoticeName(const TW_MSG* record) {
  platform_records::PlayerDroppedRecord notice;  // the returned player's has the same fields
  platform_records::ReadPlatformRecord(record, &notice);
  return notice.name;
}

int CGameRouting::OnPlayerDroppedFilter(void* context, LPARAM record) {
  CGameRouting* self = Routing(context);
  TableDocument& doc = self->m_table.Doc();
  self->m_panes.MarkSeatDropped(NoticeName(reinterpret_cast<const TW_MSG*>(record)), doc.names,
                                doc.statusWords);
  return 1;
}

int CGameRouting::OnPlayerReturnedFilter(void* context, LPARAM record) {
  CGameRouting* self = Routing(context);
  TableDocument& doc = self->m_table.Doc();
  self->m_panes.MarkSeatReturned(NoticeName(reinterpret_cast<const TW_MSG*>(record)), doc.names,
                                 doc.statusWords);
  return 1;
}

int CGameRouting::OnGameMessage(const BYTE* data, size_t size) {
  RecordHeader header;
  if (!m_host.ViewExists() || !ReadRecordHeader(data, size, &header)) return 0;
  const Route* route = FindRoute(header.id);
  if (!route) return 0;
  if (route->notify != Notify::kAsIs) m_link.SuspendNotify();
  route->handle(*this, data, size);
  if (route->notify == Notify::kSuspended) m_link.ResumeNotify();
  return 0;
}

void CGameRouting::OnCurrencyValues(const BYTE* data, size_t size) {
  CurrencyValuesRecord values;
  if (!ParseRecord(data, size, &values)) return;
  TableDocument& doc = m_table.Doc();
  std::copy(std::begin(values.totals), std::end(values.totals), doc.totals);
  std::copy(std::begin(values.values), std::end(values.values), doc.gameValues);
  m_host.RefreshCurrency();
}

void CGameRouting::OnTableValues(const BYTE* data, size_t size) {
  TableValuesRecord values;
  if (!ParseRecord(data, size, &values)) return;
  std::copy(std::begin(values.set1), std::end(values.set1), m_table.Doc().tableValues1);
  std::copy(std::begin(values.set2), std::end(values.set2), m_table.Doc().tableValues2);
}

void CGameRouting::OnTableMessage(const BYTE* data, size_t size) {
  TableMessageRecord message;
  if (ParseRecord(data, size, &message)) m_view.ShowText(message.text, MB_OK, kTableMessageSeconds);
}

void CGameRouting::OnSkinData(const BYTE* data, size_t size) {
  SkinDataRecord skin;
  if (ParseRecord(data, size, &skin)) m_host.OnSkinData(skin.Section());
}
