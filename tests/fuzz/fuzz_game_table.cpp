// Fuzzes the board view's game with hostile records and clicks after a valid start: each step is
// a handler byte, a 16-bit length and that many bytes of body (a click: x, y).
#include <cstdint>
#include <cstring>
#include <vector>

#include "game_table.h"

namespace {

void Quiet(const char*) {}

// The view and the connection do nothing; the player answers No to every question.
class NullView : public CViewEffects {
 public:
  void PlaySound(UINT) override {}
  int ShowMessage(UINT, const std::vector<std::string>&, UINT, int) override { return 7; }
  int ShowText(const std::string&, UINT, int) override { return 1; }
  void ShowWaitPopup() override {}
  void CloseWaitPopup() override {}
  void ShowButton(int, bool) override {}
  void ShowTurnIndicator(bool) override {}
  void HideMoveClock() override {}
  void ShowClock(int) override {}
  void PlaceSeatLabels() override {}
  void BringToFront() override {}
  void RefreshLowerPane() override {}
  void RefreshLowerClock() override {}
  void RedrawPoint(BoardPoint) override {}
  void DrawPiece(BoardPoint, LONG) override {}
  void DrawMark(BoardPoint, Mark) override {}
  void RedrawBoard() override {}
  void RedrawCaption() override {}
  void Wait(DWORD) override {}
  void AnimateSeatOut(BoardPoint) override {}
  void StopVideo() override {}
  void CloseGame() override {}
};

class NullLink : public CGameLink {
 public:
  bool SendAndWait(const std::vector<BYTE>&, DWORD) override { return true; }
  bool Send(const std::vector<BYTE>&) override { return true; }
  bool SendMsg(const std::vector<BYTE>&) override { return true; }
  void SuspendNotify() override {}
  void ResumeNotify() override {}
  int GetWaitDepth() override { return 0; }
  bool IsDispatching() override { return false; }
  bool IsOpen() override { return false; }
  void PumpOneMessage() override {}
  void SendMessage515() override {}
};

using Handler = void (CGameTable::*)(const BYTE*, size_t);
struct Entry {
  DWORD id;
  Handler handler;
};
constexpr Entry kHandlers[] = {
    {GM_LAYOUT, &CGameTable::OnSeatPieces},
    {GM_SELECT, &CGameTable::OnPeerSelect},
    {GM_START, &CGameTable::OnGameStart},
    {GM_AGREE, &CGameTable::OnAgreeRequest},
    {GM_BOARD_STATE, &CGameTable::OnBoardState},
    {GM_TIMEOUT, &CGameTable::OnPeerTimeout},
    {GM_GIVE_UP, &CGameTable::OnGiveUpNotice},
    {GM_MOVE_RESULT, &CGameTable::OnMoveResult},
    {GM_AGREE_ANSWER, &CGameTable::OnAgreeAnswer},
    {GM_START_BOARD, &CGameTable::OnStartBoard},
    {GM_CAN_MOVE, &CGameTable::OnCanMoveQuery},
    {GM_DRAW_STEPS, &CGameTable::OnDrawStepsLeft},
    {GM_STEP_NUMBER, &CGameTable::OnStepNumber},
    {GM_RULE_CHANGE, &CGameTable::OnRuleChangeRequest},
    {GM_RULE_ANSWER, &CGameTable::OnRuleChangeAnswer},
    {GM_FULL_BOARD, &CGameTable::OnFullBoard},
    {MSG_PROMPT, &CGameTable::OnPromptMsg},
};
constexpr size_t kHandlerCount = sizeof kHandlers / sizeof kHandlers[0];

void Dispatch(CGameTable& table, uint8_t which, const uint8_t* body, size_t size) {
  which %= kHandlerCount + 3;
  if (which >= kHandlerCount) {
    const BoardPoint point{size > 0 ? body[0] : 0, size > 1 ? body[1] : 0};
    if (which == kHandlerCount) table.OnLButtonDown(point);
    if (which == kHandlerCount + 1) table.OnRButtonDown();
    if (which == kHandlerCount + 2) table.OnMouseMove(point);
    return;
  }
  const Entry& e = kHandlers[which];
  std::vector<BYTE> record(HeaderBytes(e.id) + size);
  const uint32_t length = static_cast<uint32_t>(size);
  std::memcpy(record.data(), &e.id, 4);
  std::memcpy(record.data() + 4, &length, 4);
  if (size) std::memcpy(record.data() + HeaderBytes(e.id), body, size);
  (table.*e.handler)(record.data(), record.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetGameLogSink(Quiet);
  static NullView view;
  static NullLink link;
  CGameTable table(view, link);
  table.Doc().playerCount = 2 + (size > 0 ? data[0] % 3 : 0);
  table.Doc().autoSave = false;
  table.Start(0, kTablePlaying, false);
  while (size >= 3) {
    const uint8_t which = data[0];
    const size_t length = std::min<size_t>(data[1] | data[2] << 8, size - 3);
    Dispatch(table, which, data + 3, length);
    data += 3 + length;
    size -= 3 + length;
  }
  return 0;
}
