// The game window's frame: sizes and placement, the maximise/restore cycle, closing, the timers
// with the keep-alive, the lobby's message, chat lines and the tool pointer.
#include <algorithm>
#include <cstring>

#include "callback_socket.h"
#include "msg_wire.h"
#include "platform_env.h"
#include "tw_game_app.h"
#include "tw_game_wnd.h"
#include "tw_game_grid.h"
#include "tw_chat_line.h"
#include "tw_game_wnd_panes.h"

namespace {

// OnClose writes and OpeningPlace reads under this section, so the entry names in the two must
// match.
constexpr char kPlacement[] = "MainFrame";
// The use of an item on a player, sent without waiting.
constexpr DWORD kMsgItemUse = 0x2110;
// 16 bytes of numbers, 2 single bytes, two names of 20 and 6 spare bytes: 16 + 2 + 40 + 6 = 64.
constexpr DWORD kItemUseBodySize = 64;

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Symbol fonts draw pictures, not words: such a line is never a balloon.
bool IsSymbolText(const char* text) {
  return StartsWith(text, "<f=Webdings") || StartsWith(text, "<f=Wingdings");
}

}  // namespace

// Fills m_sizes from the work area, the screen without the taskbar. OpeningPlace and OnMaxRestore
// both read m_sizes, so this has to run first.
void CTWGameWnd::CalcFrameSizes() {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The leading :: picks the free function; without it the name would mean this method.
  m_sizes = ::CalcFrameSizes(work.right - work.left, work.bottom - work.top);
}

FramePlace CTWGameWnd::OpeningPlace() const {
  CWinApp* app = AfxGetApp();
  const auto stored = [app](const char* name) {
    // An entry not stored yet reads as 0, so without a saved place PlaceFrameOnScreen is handed
    // all zeros.
    return static_cast<LONG>(app->GetProfileInt(kPlacement, name, 0));
  };
  const FramePlace remembered{{stored("left"), stored("top")}, {stored("width"), stored("height")}};
  return PlaceFrameOnScreen(m_sizes, remembered, TWGetApp()->m_nScreenWidth, TWGetApp()->m_nScreenHeight);
}

void CTWGameWnd::PlaceFrame() {
  const FramePlace p = OpeningPlace();
  // Moving before showing lets the window appear at its final place.
  MoveWindow(p.at.x, p.at.y, p.size.cx, p.size.cy);
  ShowWindow(SW_SHOW);
  UpdateWindow();
}

void CTWGameWnd::OnMaxRestore() {
  CRect window;
  GetWindowRect(&window);
  // The size is the back image's: the window's own size as last drawn.
  const FramePlace now{{window.left, window.top}, {m_picBack.GetWidth(), m_picBack.GetHeight()}};
  // m_memory goes in by address and carries the state of the cycle from one call to the next.
  const FramePlace next = NextFramePlace(m_sizes, now, &m_memory);
  MoveWindow(next.at.x, next.at.y, next.size.cx, next.size.cy);
}

// The place is saved before the base class runs, because that destroys the window.
void CTWGameWnd::OnClose() {
  RECT r{};
  GetWindowRect(&r);
  CWinApp* app = AfxGetApp();
  app->WriteProfileInt(kPlacement, "left", r.left);
  app->WriteProfileInt(kPlacement, "top", r.top);
  app->WriteProfileInt(kPlacement, "width", r.right - r.left);
  app->WriteProfileInt(kPlacement, "height", r.bottom - r.top);
  CFrameWnd::OnClose();
}

// Off the platform each second calls OnSecondTick and the counter runs from 0 to 59. On the
// platform it counts up to GetIdleSecond instead: with 30, every 30th tick sends the keep-alive.
void CTWGameWnd::OnTimer(UINT_PTR id) {
  Default();
  if (id == kTickTimer) {
    if (m_pGameGrid) m_pGameGrid->Tick();
    return;
  }
  if (id != kSecondTimer) return;
  ++g_nSecondCount;
  if (!TWGetApp()->m_bPlatform) {
    if (g_nSecondCount >= 60) g_nSecondCount = 0;
    OnSecondTick();
  } else if (g_nSecondCount >= static_cast<int>(GetIdleSecond())) {
    // Reset even when the socket is closed, so the next try comes a full interval later.
    g_nSecondCount = 0;
    if (GetGameSocket().m_hSocket != INVALID_SOCKET) GetGameSocket().SendMessage513();
  }
}

// 0 hides the window and 1 shows it; other values do nothing.
LRESULT CTWGameWnd::OnLobbyFindGame(WPARAM, LPARAM lParam) {
  if (lParam == 0) ShowWindow(SW_HIDE);
  else if (lParam == 1) ShowWindow(SW_SHOW);
  return 0;
}

// The text travels as a bare pointer, so it must stay valid until the handler returns. Here it is
// in wParam, in OnRichTextMsg in lParam.
LRESULT CTWGameWnd::OnChatTextMsg(WPARAM wParam, LPARAM lParam) {
  OnChatText(reinterpret_cast<const char*>(wParam), static_cast<int>(lParam));
  return 0;
}

LRESULT CTWGameWnd::OnRichTextMsg(WPARAM wParam, LPARAM lParam) {
  FormatRichText(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam));
  return 0;
}

void CTWGameWnd::OnChatText(const char* text, int) {
  if (!text || !*text) return;
  m_pPanes->ChatAddText(4, text);
  // Symbol text has reached ChatAddText by now but gets neither a chat line nor a balloon.
  if (IsSymbolText(text)) return;
  m_pPanes->ChatAddLine(text);
  // The own seat's balloon comes with the game grid.
  if (!StartsWith(text, "``") && !TWGetApp()->m_bWatcher && m_pGameGrid) m_pPanes->ShowBalloon(0, text);
}

void CTWGameWnd::FormatRichText(int, const char* text) {
  // The chat control learns whether its text was taken (1) or left (0).
  LONG result = text && *text && !IsSymbolText(text) ? 1 : 0;
  // The control has to hear of a refusal too, so this comes before the early return.
  m_pPanes->ChatFormatResult(&result);
  if (!result) return;
  m_pPanes->ChatAddLine(text);
  TWChatLine line;
  // A line that doesn't parse is already in the chat; it only gets no balloon.
  if (!ParseChatLine(text, &line)) return;
  const int index = TWGetApp()->FindPlayerIndex(line.speaker.c_str());
  if (index >= 0 && m_pGameGrid) m_pPanes->ShowBalloon(index, line.message.c_str());
}

// The tool counts as armed while item, cursor and tick are all non-zero, the test the mouse
// handlers make. An item of 0 sets the tick to 0 and so disarms it.
void CTWGameWnd::SetToolPointer(int value, int itemId, HCURSOR cursor, int a, int b) {
  m_nToolValue = value;
  m_nToolItem = itemId;
  m_hToolCursor = cursor;
  m_nToolA = a;
  m_nToolB = b;
  m_dwToolTick = itemId ? GetTickCount() : 0;
}

void CTWGameWnd::UseToolAt(CPoint point) {
  // The avatar rectangles are in screen coordinates.
  ClientToScreen(&point);
  for (int i = 0; CTWPlayer* player = TWGetApp()->GetPlayer(i); ++i) {
    const int index = TWGetApp()->FindPlayerIndex(player->m_pszName);
    RECT avatar;
    if (!m_wndTool.AvatarScreenRect(index, &avatar) || !::PtInRect(&avatar, point) || !MayAct(player, index))
      continue;
    const int item = m_nToolItem;
    // A null cursor marks the hit: after the loop, a cursor still set means that no avatar took
    // the click.
    m_hToolCursor = nullptr;
    m_wndTool.ShowPopup(item, avatar);
    // 0x1000 says that a seat is given: seat 3 becomes 0x1003. The call also resets the tool
    // fields, whose values have been passed by then.
    PostChatLine(m_nToolValue, static_cast<DWORD>(player->m_nSeat) | 0x1000, item, m_nToolA, m_nToolB);
    break;
  }
  if (m_hToolCursor) m_wndTool.NotifyComponent(m_nToolItem);
  ::SetCursor(m_hArrow);
  SetToolPointer(0, 0, nullptr, 0, 0);
}

void CTWGameWnd::PlacePopup(int seat, int itemId) {
  if (!m_hWnd || !m_wndTool.HasComponent()) return;
  for (int i = 0; CTWPlayer* player = TWGetApp()->GetPlayer(i); ++i) {
    RECT avatar;
    if (player->m_nSeat == seat && m_wndTool.AvatarScreenRect(TWGetApp()->FindPlayerIndex(player->m_pszName), &avatar)) {
      m_wndTool.ShowPopup(itemId, avatar);
      return;
    }
  }
}

// Refuses just one case: index 0 on the platform when the user isn't a watcher.
int CTWGameWnd::MayAct(CTWPlayer*, int index) {
  if (!TWGetApp()->m_bPlatform || index != 0) return 1;
  return TWGetApp()->m_bWatcher;
}

void CTWGameWnd::PostChatLine(int, DWORD flags, int itemId, int a, int b) {
  // The tool is dropped first, so it is gone even if no message can be allocated.
  SetToolPointer(0, 0, nullptr, 0, 0);
  TW_MSG* msg = TWAllocMsg(kMsgItemUse, kItemUseBodySize);
  if (!msg) return;
  // u32 item, u32 0, u32 a, u32 b, u8 seat, u8 flags, char[20] account, char[20] nickname, 6 zero bytes
  BYTE* body = MsgBody(msg);
  const DWORD words[4] = {static_cast<DWORD>(itemId), 0, static_cast<DWORD>(a), static_cast<DWORD>(b)};
  std::memcpy(body, words, sizeof words);
  const CTWPlayer* own = TWGetApp()->GetPlayer(0);
  // A watcher sends 15 in place of a seat; a missing own player gives 0.
  body[16] = TWGetApp()->m_bWatcher ? 15 : static_cast<BYTE>(own ? own->m_nSeat : 0);
  // With 0x1003 this byte is 3; without the 0x1000 bit it is 0, whatever the low bits hold.
  body[17] = (flags & 0x1000) ? static_cast<BYTE>(flags & 0xFF) : 0;
  // At most 19 of the field's 20 bytes are written, and shorter names are padded with zeros. The
  // second name starts at 18 + 20 = 38.
  std::strncpy(reinterpret_cast<char*>(body + 18), TWGetApp()->m_pszUserName, 19);
  std::strncpy(reinterpret_cast<char*>(body + 38), TWGetApp()->m_pszNickName, 19);
  GetGameSocket().SendMsg(msg, kTWSendOnly, 0);
  // The message stays ours after SendMsg and is freed here whatever the send returned.
  TWFreeMsg(msg);
}
