// The tool pane: its component's creation, start and calls, its skinned background, and the
// boundary where a failing call of the component is caught and logged.
#include "tw_tool_wnd.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "comdef.h"
#include "ini_file.h"
#include "tw_game_wnd.h"
#include "tw_picture.h"
#include "tw_picture_pack.h"

namespace {

// The component's start, as the platform hands it over; their meanings are the component's.
constexpr LONG kStartKey = 17826;
constexpr char kStartWord[] = "Pwtty1";
constexpr ULONG kStartCode = 354556117;
constexpr ULONG kStartPlaceX = 4345, kStartPlaceY = 3119702261u;
constexpr LONG kStartMode = 5;
constexpr LONG kAskMainWindow = 6;
constexpr LONG kUseMainWindow = 3;
// Sizes below these are not passed on.
constexpr int kMinWidth = 81, kMinHeight = 21;

// The order counts: LoadBackground fetches pictures for every mode from kBackStretch up. That
// includes kBackWindow2, although OnPaint gives it the window's background like kBackWindow.
enum BackMode { kBackWindow = 0, kBackColour = 1, kBackStretch = 2, kBackCentre = 3, kBackFit = 4, kBackWindow2 = 5 };
// The index of the centre picture in m_pPieces; it must stay the place of "toolbkp_ct" in
// kPieceKeys.
constexpr int kCentre = 8;
constexpr const char* kPieceKeys[9] = {"toolbkp_lt", "toolbkp_top",    "toolbkp_rt",   "toolbkp_right", "toolbkp_rb",
                                       "toolbkp_bottom", "toolbkp_lb", "toolbkp_left", "toolbkp_ct"};

// The first letter decides, in either case, and whatever precedes it is skipped: "2 l" gives
// kBackStretch. A value without letters gives kBackWindow.
int ModeOf(const char* value) {
  for (const char* p = value; *p; ++p) {
    if (!std::isalpha(static_cast<unsigned char>(*p))) continue;
    switch (std::toupper(static_cast<unsigned char>(*p))) {
      case 'S': return kBackColour;
      case 'L': return kBackStretch;
      case 'P': return kBackCentre;
      case 'H': return kBackFit;
      case 'B': return kBackWindow2;
      default: return kBackWindow;
    }
  }
  return kBackWindow;
}

}  // namespace

POINT CTWToolWnd::s_ptMove = {0, 0};

BEGIN_MESSAGE_MAP(CTWToolWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CTWToolWnd::~CTWToolWnd() {
  // Done while this is still a CTWToolWnd. DestroyWindow may bring OnDestroy, which drops the
  // component again; that second call finds nothing left to do.
  DropComponent();
  DestroyWindow();
}

void CTWToolWnd::Check(HRESULT hr) {
  // Throws _com_error, with the component's own error details where it offers them, so callers
  // have to run inside Guard or under a caller that does.
  if (FAILED(hr)) _com_issue_errorex(hr, m_pComponent, IID_ITWToolComponent);
}

// A failing call of the outside component must not cross the message loop: the part stops there
// and the run log tells which.
void CTWToolWnd::Guard(LPCSTR where, const std::function<void()>& part) {
  // Only _com_error stops here; other exceptions pass on. Whatever the part did before the failing
  // call stays done.
  try {
    part();
  } catch (const _com_error& e) {
    char line[128];
    std::snprintf(line, sizeof line, "[ToolWnd] %s: component call failed (0x%08X)", where,
                  static_cast<unsigned>(e.Error()));
    m_pFrame->WriteLog(line);
  }
}

int CTWToolWnd::CreateComponent() {
  if (m_bCreated) return 1;
  // A start that failed midway leaves a component and a sink with m_bCreated at 0. They are
  // cleared here so that a new attempt begins from nothing.
  DropComponent();
  IUnknown* unknown = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_TWToolComponent, nullptr,
                                 CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                 reinterpret_cast<void**>(&unknown)))) {
    // An object served from another process may be loaded without running yet; OleRun brings it to
    // the running state before its interface is asked for.
    if (SUCCEEDED(OleRun(unknown)))
      unknown->QueryInterface(IID_ITWToolComponent, reinterpret_cast<void**>(&m_pComponent));
    // m_pComponent holds its own reference by now, or is still null if the query failed.
    unknown->Release();
  }
  if (!m_pComponent) return 0;
  m_pSink = new CTWToolEventSink(this);
  // Connected before the start, so events raised while the component starts already reach the
  // pane.
  m_pSink->Connect(m_pComponent);
  int made = 0;
  Guard("CreateComponent", [&] {
    LONG wanted = 0;
    Check(m_pComponent->Method20(kAskMainWindow, 0, &wanted, sizeof wanted));
    if (wanted && AfxGetMainWnd()) Check(m_pComponent->Method22(kUseMainWindow));
    StartComponent();
    Check(m_pComponent->Method11());
    // Set after the last call that can throw, so a failure anywhere above leaves the pane marked
    // as not created.
    m_bCreated = 1;
    made = 1;
  });
  return made;
}

// The calls go out in a fixed order, and the first failure throws past the remaining ones to the
// Guard in CreateComponent.
void CTWToolWnd::StartComponent() {
  // The count includes the terminator: six characters give 7 units. The BSTR is asked for 6 and
  // adds room for a terminator itself, so the conversion below may write all 7.
  const int units = MultiByteToWideChar(CP_ACP, 0, kStartWord, -1, nullptr, 0);
  BSTR word = SysAllocStringLen(nullptr, static_cast<UINT>(units > 1 ? units - 1 : 0));
  MultiByteToWideChar(CP_ACP, 0, kStartWord, -1, word, units);
  // The word is freed also when a call fails on the way.
  struct Free {
    BSTR text;
    ~Free() { SysFreeString(text); }
  } free{word};
  Check(m_pComponent->Method10(kStartKey, word, kStartCode));
  Check(m_pComponent->Method7(m_hWnd, 0, 0, 0, 0, 0));
  Check(m_pComponent->Method19(kStartMode));
  Check(m_pComponent->Method16(0, kStartPlaceX, kStartPlaceY, 0));
  Check(m_pComponent->Method13());
}

void CTWToolWnd::DropComponent() {
  // The sink goes before the component. Detach matters when the connection point refuses to let
  // go: it may still hold the sink, which must then not call into this pane. Each pointer is
  // cleared, so a repeated call is harmless.
  if (m_pSink) {
    m_pSink->Disconnect();
    m_pSink->Detach();
    m_pSink->Release();
    m_pSink = nullptr;
  }
  if (m_pComponent) m_pComponent->Release();
  m_pComponent = nullptr;
  m_bCreated = 0;
}

void CTWToolWnd::CallComponent(int value) {
  if (m_pComponent) Guard("CallComponent", [&] { Check(m_pComponent->Method9(value)); });
}

void CTWToolWnd::NotifyComponent(int value) {
  // Has its own Guard, so a failure here does not cut short the event handler that called it.
  if (m_pComponent) Guard("NotifyComponent", [&] { Check(m_pComponent->Method18(value, 0)); });
}

void CTWToolWnd::ShowPopup(int popupId, const RECT& screen) {
  if (m_pComponent) Guard("ShowPopup", [&] { ShowAt(popupId, screen); });
}

// Unlike ShowPopup this lets a failure out, so an event handler stops before it posts a chat line.
// Method 15 takes a width and a height, not the far corner, and method 18 follows only if it
// succeeded.
void CTWToolWnd::ShowAt(int popupId, const RECT& screen) {
  LONG shown = 0;
  Check(m_pComponent->Method15(popupId, AfxSafeHwnd(m_pFrame), screen.left, screen.top, screen.right - screen.left,
                               screen.bottom - screen.top, &shown));
  Check(m_pComponent->Method18(popupId, 1));
}

void CTWToolWnd::OnDestroy() {
  // The component was given this window's handle at its start, so it is let go while the window
  // still exists.
  DropComponent();
  CWnd::OnDestroy();
}

void CTWToolWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // Both limits must be met: 200 x 20 is not passed on, and the component keeps the size it last
  // got.
  if (cx >= kMinWidth && cy >= kMinHeight && m_pComponent)
    Guard("OnSize", [&] { Check(m_pComponent->Method8(0, 0, cx, cy)); });
}

BOOL CTWToolWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The pane owns the system menu it shows for the window; its choices are the window's.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_SYSCOMMAND, wParam, lParam);
  return 0;
}

void CTWToolWnd::LoadBackground(CIniFile& ini, LPCSTR section, CTWPicturePack& pack) {
  char value[256] = "";
  ini.GetString(section, "tool_bk", "", value, sizeof value);
  m_nBackMode = ModeOf(value);
  if (m_nBackMode == kBackColour) {
    // The colour follows the first comma, as in "S,(10,20,30)". Numbers that cannot be read stay
    // 0, so "S,(10,20" gives (10, 20, 0). Without a comma the earlier colour remains.
    if (const char* comma = std::strchr(value, ',')) {
      int r = 0, g = 0, b = 0;
      std::sscanf(comma + 1, "(%d,%d,%d)", &r, &g, &b);
      m_crBack = RGB(r, g, b);
    }
    return;
  }
  if (m_nBackMode < kBackStretch) return;
  for (int i = 0; i < 9; ++i) {
    char name[256] = "";
    ini.GetString(section, kPieceKeys[i], "", name, sizeof name);
    // A missing key clears its piece, so no picture of an earlier section lingers. The pictures
    // stay the pack's and are never deleted here.
    m_pPieces[i] = name[0] ? pack.GetPicture(name) : nullptr;
  }
}

void CTWToolWnd::ForgetBackground() {
  // The mode is reset together with the pointers, so the next paint takes the window's background.
  for (CTWPicture*& piece : m_pPieces) piece = nullptr;
  m_nBackMode = kBackWindow;
}

void CTWToolWnd::OnPaint() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  switch (m_nBackMode) {
    case kBackColour: {
      CBrush brush(m_crBack);
      dc.FillRect(&client, &brush);
      break;
    }
    case kBackStretch:
    case kBackCentre:
    case kBackFit: PaintPicture(dc, client); break;
    default: {
      // The window's own background under the pane.
      if (!m_pFrame || !m_pFrame->m_hWnd) break;
      CRect under;
      GetWindowRect(&under);
      // In the frame's client coordinates the pane's rectangle names the part of the background
      // picture lying beneath it, so the picture seems to run on through the pane.
      m_pFrame->ScreenToClient(&under);
      m_pFrame->m_picBack.DrawToDC(dc.m_hDC, &under, 0, 0);
      break;
    }
  }
}

// Only the centre picture is drawn; the border pieces are kept for a look that never uses them.
void CTWToolWnd::PaintPicture(CDC& dc, const RECT& client) {
  CTWPicture* centre = m_pPieces[kCentre];
  if (!centre) return;
  const int cw = client.right - client.left, ch = client.bottom - client.top;
  const int pw = centre->GetWidth(), ph = centre->GetHeight();
  // True only when the picture is at least as large as the pane in both directions.
  const bool covers = pw >= cw && ph >= ch;
  // kBackFit stretches a picture that is too small in either direction, and otherwise shows its
  // middle at full size, as kBackCentre does.
  if (m_nBackMode == kBackStretch || (m_nBackMode == kBackFit && !covers)) {
    centre->StretchToDC(dc.m_hDC, nullptr, &client);
    return;
  }
  if (!covers) return;
  // Cuts the middle out of the picture: 300 x 100 in a pane of 200 x 60 gives the part from (50,
  // 20) to (250, 80).
  const RECT part{(pw - cw) / 2, (ph - ch) / 2, (pw - cw) / 2 + cw, (ph - ch) / 2 + ch};
  centre->DrawToDC(dc.m_hDC, &part, 0, 0);
}
