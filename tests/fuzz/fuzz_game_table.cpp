// Fuzzes the board view's game with hostile records, routed by the game's id table, and clicks
// after a valid start: each step is an id byte, a 16-bit length and that many bytes of body (a
// click: x, y).
#include <cstdint>
#include <cstring>
#include <vector>

#include "game_routing.h"

namespace {

void Quiet(const char*) {}

// The view and the connection do nothing; the player answers No to every question.
class NullView : public CViewEffects {
 public:
  void PlaySound(UINT) override {}
  int ShowMessage(UINT, const std::vector<std::string>&, UINT, int) override { return 7; }
  int ShowText(const std::string&, UINT, int) override { return 1; }
  std::string ChooseHistoryPath(const std::string&) override { return {}; }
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
  void ClearPoint(BoardPoint) override {}
  void DrawPiece(BoardPoint, LONG) override {}
  void DrawMark(BoardPoint, Mark) override {}
  void RedrawBoard() override {}
  void RedrawCaption() override {}
  void Wait(DWORD) override {}
  void AnimateSeatOut(BoardPoint) override {}
  void StopVideo() override {}
  void CloseGame() override {}
  void AgreeLookSent(bool) override {}
  void ReportFault(const std::string&) override {}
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
  bool PumpOneMessage() override { return true; }
  void SendMessage515() override {}
};

// One object plays both roles: the routing takes it as its host and the lower panes as their sink.
class NullHost : public CRoutingHost, public CLowerPaneSink {
 public:
  bool ViewExists() override { return true; }
  void OnAdvert(const BYTE*, size_t) override {}
  void OnSkinData(const std::string&) override {}
  void RefreshCurrency() override {}
  void ShowNotice(const std::string&) override {}
  void TaskProgress(LONG, LONG, LONG) override {}
  void RedrawNotice() override {}
  void RedrawSeats() override {}
};

// Turns one step into a call. The id byte wraps over the routes plus three extra slots for the
// mouse: with 40 routes, 39 is the last record, 40 a left click, 41 a right click, 42 a move, and
// 43 is route 0 again.
void Dispatch(CGameTable& table, CGameRouting& routing, uint8_t which, const uint8_t* body,
              size_t size) {
  const std::span<const CGameRouting::Route> ids = CGameRouting::Routes();
  which %= ids.size() + 3;
  if (which >= ids.size()) {
    // A coordinate missing from the body counts as 0. The others go in as they are, 0 to 255, so
    // points far off the board reach the table too.
    const BoardPoint point{size > 0 ? body[0] : 0, size > 1 ? body[1] : 0};
    if (which == ids.size()) table.OnLButtonDown(point);
    if (which == ids.size() + 1) table.OnRButtonDown();
    if (which == ids.size() + 2) table.OnMouseMove(point);
    return;
  }
  const DWORD id = ids[which].id;
  // The vector starts zeroed, so any header bytes beyond the id and length words stay 0.
  std::vector<BYTE> record(HeaderBytes(id) + size);
  // The length word counts the body alone, without the header, and here it agrees with the bytes
  // that follow.
  const uint32_t length = static_cast<uint32_t>(size);
  std::memcpy(record.data(), &id, 4);
  std::memcpy(record.data() + 4, &length, 4);
  if (size) std::memcpy(record.data() + HeaderBytes(id), body, size);
  routing.OnGameMessage(record.data(), record.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetGameLogSink(Quiet);
  static NullView view;
  static NullLink link;
  static NullHost host;
  // Table, panes and routing are built afresh for each input, so no game carries over into the
  // next. The routing holds the others' names in its constructor call and so comes last.
  CGameTable table(view, link);
  CTablePanes panes(host);
  CGameRouting routing(table, panes, view, link, host);
  // Gives 2 to 4 players. The byte is not consumed: it is also the id byte of the first step, so a
  // 5 means 4 players and selector 5.
  table.Doc().playerCount = 2 + (size > 0 ? data[0] % 3 : 0);
  table.Doc().autoSave = false;
  table.Start(0, kTablePlaying, false);
  // A step needs its three leading bytes; one or two left over at the end are ignored.
  while (size >= 3) {
    const uint8_t which = data[0];
    // The length is little-endian, so bytes 2 and 1 ask for 258. It is cut to what remains after
    // the three bytes, which keeps the subtraction below from wrapping.
    const size_t length = std::min<size_t>(data[1] | data[2] << 8, size - 3);
    Dispatch(table, routing, which, data + 3, length);
    data += 3 + length;
    size -= 3 + length;
  }
  return 0;
}
