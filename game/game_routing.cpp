// The game's callbacks on the callback socket and the dispatch of each game message id.
#include "game_routing.h"

#include <algorithm>
#include <iterator>

#include "platform_records.h"

namespace {

constexpr int kTableMessageSeconds = 10;

// The ids the game takes, in the order they are looked up.
constexpr DWORD kGameMessageIds[] = {
    MSG_SKIN_DATA,    MSG_SERVER_ERROR,   MSG_SESSION_END,  GM_LAYOUT,        GM_START,
    GM_SELECT,        GM_AGREE,           GM_BOARD_STATE,   GM_RULE_CHANGE,   GM_TIMEOUT,
    GM_GIVE_UP,       MSG_ADVERT,         MSG_OVERLAY,      GM_CAN_MOVE,      GM_START_BOARD,
    GM_MOVE_RESULT,   GM_AGREE_ANSWER,    GM_RULE_ANSWER,   GM_FULL_BOARD,    MSG_SEAT_VALUES,
    MSG_SESSION_CLOSED, GM_SETTLE,        MSG_PROMPT,       GM_DRAW_STEPS,    GM_STEP_NUMBER,
    GM_TABLE_INFO,    GM_TABLE_VALUES,    GM_TABLE_MESSAGE, GM_PANE_DATA,     GM_PANE_NOTICE,
    GM_TASK_LIST,     GM_TASK_PROGRESS,   GM_TASK_TEXTS,    GM_TABLE_NOTICE,
};
static_assert(std::size(kGameMessageIds) == 34);

CGameRouting* Routing(void* context) { return static_cast<CGameRouting*>(context); }

}  // namespace

void CGameRouting::RegisterGameCallbacks(CTWCallbackSocket& socket) {
  socket.SetCallback(DispatchGameMessage, this);
  socket.SetForceDisconnectFilter(OnForceDisconnectFilter);
  socket.SetPlayerDroppedFilter(OnPlayerDroppedFilter);
  socket.SetPlayerReturnedFilter(OnPlayerReturnedFilter);
}

std::span<const DWORD> CGameRouting::GameMessageIds() { return kGameMessageIds; }

bool CGameRouting::IsGameMessage(DWORD id) {
  return std::find(std::begin(kGameMessageIds), std::end(kGameMessageIds), id) !=
         std::end(kGameMessageIds);
}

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
  Notify notify = Notify::kAsIs;
  switch (header.id) {
    case GM_LAYOUT: case GM_SELECT: case GM_START: case GM_SETTLE: case GM_BOARD_STATE:
    case GM_GIVE_UP: case GM_TABLE_VALUES: case GM_TABLE_MESSAGE: case GM_MOVE_RESULT:
    case GM_AGREE_ANSWER: case GM_START_BOARD:
      notify = Notify::kSuspended;
      break;
    case MSG_SESSION_END: case MSG_SERVER_ERROR:
      notify = Notify::kOffOnly;
      break;
    default:
      break;
  }
  if (notify != Notify::kAsIs) m_link.SuspendNotify();
  Handle(header.id, data, size);
  if (notify == Notify::kSuspended) m_link.ResumeNotify();
  return 0;
}

void CGameRouting::Handle(DWORD id, const BYTE* d, size_t n) {
  TableDocument& doc = m_table.Doc();
  switch (id) {
    case GM_LAYOUT: return m_table.OnSeatPieces(d, n);
    case GM_SELECT: return m_table.OnPeerSelect(d, n);
    case GM_START: return m_table.OnGameStart(d, n);
    case GM_AGREE: return m_table.OnAgreeRequest(d, n);
    case GM_SETTLE: return OnCurrencyValues(d, n);
    case GM_BOARD_STATE: return m_table.OnBoardState(d, n);
    case GM_RULE_CHANGE: return m_table.OnRuleChangeRequest(d, n);
    case GM_TIMEOUT: return m_table.OnPeerTimeout(d, n);
    case GM_GIVE_UP: return m_table.OnGiveUpNotice(d, n);
    case GM_CAN_MOVE: return m_table.OnCanMoveQuery(d, n);
    case GM_DRAW_STEPS: return m_table.OnDrawStepsLeft(d, n);
    case GM_STEP_NUMBER: return m_table.OnStepNumber(d, n);
    case GM_TABLE_INFO: return m_panes.OnTableInfo(d, n);
    case GM_TABLE_VALUES: return OnTableValues(d, n);
    case GM_TABLE_MESSAGE: return OnTableMessage(d, n);
    case GM_MOVE_RESULT: return m_table.OnMoveResult(d, n);
    case GM_AGREE_ANSWER: return m_table.OnAgreeAnswer(d, n);
    case GM_START_BOARD: return m_table.OnStartBoard(d, n);
    case GM_RULE_ANSWER: return m_table.OnRuleChangeAnswer(d, n);
    case GM_FULL_BOARD: return m_table.OnFullBoard(d, n);
    case MSG_SEAT_VALUES: return m_panes.OnSeatValues(d, n, doc.names, doc.statusWords);
    case MSG_SESSION_CLOSED: case MSG_SESSION_END: return m_table.OnSessionEnd();
    case MSG_SERVER_ERROR: return m_table.OnServerClose(d, n);
    // The prompt alone: its kind word is no count of steps.
    case MSG_PROMPT: return m_table.OnPromptMsg(d, n);
    case MSG_ADVERT: return m_host.OnAdvert(d, n);
    case MSG_OVERLAY: m_overlay = true; return;
    case MSG_SKIN_DATA: return OnSkinData(d, n);
    case GM_PANE_DATA: return m_panes.OnPaneData(d, n);
    case GM_PANE_NOTICE: return m_panes.OnPaneNotice(d, n);
    case GM_TASK_LIST: return m_panes.OnTaskList(d, n);
    case GM_TASK_PROGRESS: return m_panes.OnTaskProgress(d, n);
    case GM_TASK_TEXTS: return m_panes.OnTaskTexts(d, n);
    case GM_TABLE_NOTICE:
      return m_panes.OnTableNotice(d, n, m_table.Board().TableState() == kTableWatching);
    default: return;
  }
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
}

void CGameRouting::OnTableMessage(const BYTE* data, size_t size) {
  TableMessageRecord message;
  if (ParseRecord(data, size, &message)) m_view.ShowText(message.text, MB_OK, kTableMessageSeconds);
}

void CGameRouting::OnSkinData(const BYTE* data, size_t size) {
  SkinDataRecord skin;
  if (ParseRecord(data, size, &skin)) m_host.OnSkinData(skin.text);
}
