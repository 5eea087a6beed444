// CODStatic: its theme values, attaching to a window, its setters, the mouse over links, the
// click that opens a link, and the theme change.
#include "od_static.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "afx_app.h"

// Runs a label whose text engine and background picture are bound to the window and to one timer
// each. Theme values are read into class-wide statics, and ApplyTheme copies them into each
// control's fields, except those a setter has marked as the caller's own. Attach must bind the
// parts before the first ApplyTheme. Mouse moves pass their point to the text engine, whose hover
// strings then decide the cursor, the tip and the link a click opens.
IMPLEMENT_DYNAMIC(CODStatic, CStatic)

BEGIN_MESSAGE_MAP(CODStatic, CStatic)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_SETCURSOR()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

COLORREF CODStatic::s_crBorder = 0xFFFFFF;
int CODStatic::s_nBorderWidth = 1;
// Read once during static initialization, so a later change of the system colours does not reach
// it.
COLORREF CODStatic::s_crBkStart = GetSysColor(COLOR_BTNFACE);
COLORREF CODStatic::s_crBkEnd = GetSysColor(COLOR_BTNFACE);
int CODStatic::s_nStopOnFocus = 1;
int CODStatic::s_nBkMode = CODStatic::kGradient;
int CODStatic::s_nNormalCursor = 0;
int CODStatic::s_nFocusCursor = 0;
std::string CODStatic::s_strBkImg;

namespace {

constexpr char kStaticSection[] = "ODStatic";

// Null counts as empty. A 130-character value loses its last two characters.
std::string CutSpec(LPCSTR spec) {
  std::string value = spec ? spec : "";
  if (value.size() > CODStatic::kImageSpecSize) value.resize(CODStatic::kImageSpecSize);
  return value;
}

// A cursor is let go only once it is no longer the one shown: destroying the current cursor
// would leave the screen with none.
void DestroyCursorSafely(HCURSOR cursor) {
  if (!cursor) return;
  if (::GetCursor() == cursor) ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
  ::DestroyCursor(cursor);
}

}  // namespace

// The fields start from the class-wide values, but the "set" flags stay FALSE, so ApplyTheme may
// still replace them.
CODStatic::CODStatic()
    : m_crBorder(s_crBorder),
      m_nBorderWidth(s_nBorderWidth),
      m_crBkStart(s_crBkStart),
      m_crBkEnd(s_crBkEnd),
      m_nBkMode(s_nBkMode),
      m_nStopOnFocus(s_nStopOnFocus),
      m_strBkImg(s_strBkImg),
      m_nNormalCursor(s_nNormalCursor),
      m_nFocusCursor(s_nFocusCursor) {
  SetColors(m_crBkStart, m_crBkEnd);
}

CODStatic::~CODStatic() { DestroyCursors(); }

// Each field is nulled as its handle is taken out, so the destructor's call after OnDestroy does
// not destroy a handle twice.
void CODStatic::DestroyCursors() {
  DestroyCursorSafely(std::exchange(m_hFocusCursor, nullptr));
  DestroyCursorSafely(std::exchange(m_hNormalCursor, nullptr));
  DestroyCursorSafely(std::exchange(m_hThemeFocusCursor, nullptr));
}

// Each read is handed the value held now, and its result replaces that value. Only statics change
// here; existing controls take them over when the theme change message runs ApplyTheme.
void CODStatic::LoadThemeSettings() {
  CODTxtMov::LoadDefaults();
  s_crBorder = static_cast<COLORREF>(ODGetColor(kStaticSection, "BorderColor", static_cast<int>(s_crBorder)));
  s_nBorderWidth = ODGetInt(kStaticSection, "BorderWidth", s_nBorderWidth);
  s_crBkStart = static_cast<COLORREF>(ODGetColor(kStaticSection, "BkStartColor", static_cast<int>(s_crBkStart)));
  s_crBkEnd = static_cast<COLORREF>(ODGetColor(kStaticSection, "BkEndColor", static_cast<int>(s_crBkEnd)));
  s_nStopOnFocus = ODGetInt(kStaticSection, "TxtMovStopOnFocus", s_nStopOnFocus);
  s_nBkMode = ODGetInt(kStaticSection, "BkMode", s_nBkMode);
  // Room for 128 characters and the terminating null.
  char image[kImageSpecSize + 1] = {};
  ODGetString(kStaticSection, "BkImg", s_strBkImg.c_str(), image, sizeof image);
  s_strBkImg = image;
  s_nNormalCursor = ODGetInt(kStaticSection, "NormalCursor", s_nNormalCursor);
  s_nFocusCursor = ODGetInt(kStaticSection, "FocusCursor", s_nFocusCursor);
}

BOOL CODStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // Without SS_NOTIFY a static control sends no STN_CLICKED, and OnClicked would never run.
  if (!CStatic::Create(text, style | SS_NOTIFY, rect, parent, id)) return FALSE;
  Attach();
  return TRUE;
}

void CODStatic::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  Attach();
}

void CODStatic::Attach() {
  // Create and PreSubclassWindow can both arrive here for one window; the second call must do
  // nothing.
  if (m_bAttached) return;
  m_bAttached = TRUE;
  // The parts learn their window first: the theme may start the background picture playing.
  m_txtMov.Attach(this, kTextTimer, TRUE);
  m_txtMov.SetHostTimer(TRUE);
  m_bkImage.SetOwner(this, kImageTimer, TRUE);
  ApplyTheme();
  // A subclassed control may have been made without this style.
  ModifyStyle(0, SS_NOTIFY);
  // DeliverToStatic recognises the library's statics by this mark, and DefWindowProc takes it off
  // at WM_NCDESTROY.
  ODMarkWindow(m_hWnd, kODStaticMark);
  ChooseFont();
  CString text;
  // Text the window got before attaching bypassed the WM_SETTEXT branch of WindowProc, so it is
  // fetched here.
  GetWindowText(text);
  m_txtMov.SetText(text);
}

// The font comes from the nearest dialog ancestor that has one, then from the direct parent, and
// last from the system's icon title font.
void CODStatic::ChooseFont() {
  HFONT font = nullptr;
  for (HWND up = ::GetParent(m_hWnd); up && !font; up = ::GetParent(up)) {
    char name[16] = {};
    ::GetClassNameA(up, name, sizeof name);
    if (std::strcmp(name, WC_DIALOG_NAME) == 0) font = reinterpret_cast<HFONT>(::SendMessageA(up, WM_GETFONT, 0, 0));
  }
  HWND parent = ::GetParent(m_hWnd);
  if (!font && parent) font = reinterpret_cast<HFONT>(::SendMessageA(parent, WM_GETFONT, 0, 0));
  LOGFONTA logFont{};
  if (!font || !::GetObjectA(font, sizeof logFont, &logFont))
    ::SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof logFont, &logFont, 0);
  m_txtMov.SetFont(logFont);
}

// A field follows the theme only while its flag is FALSE: after SetBorderWidth(3), a theme width
// of 1 leaves this control at 3.
void CODStatic::ApplyTheme() {
  if (!m_bBorderColorSet) m_crBorder = s_crBorder;
  if (!m_bBorderWidthSet) m_nBorderWidth = s_nBorderWidth;
  if (!m_bBkStartSet) m_crBkStart = s_crBkStart;
  if (!m_bBkEndSet) m_crBkEnd = s_crBkEnd;
  if (!m_bBkModeSet) m_nBkMode = s_nBkMode;
  if (!m_bStopOnFocusSet) m_nStopOnFocus = s_nStopOnFocus;
  if (!m_bBkImgSet) m_strBkImg = s_strBkImg;
  if (!m_bNormalCursorSet) m_nNormalCursor = s_nNormalCursor;
  if (!m_bFocusCursorSet && m_nFocusCursor != s_nFocusCursor) {
    m_nFocusCursor = s_nFocusCursor;
    // The loaded handle belongs to the old number; once it is dropped, ThemeFocusCursor loads the
    // new one when next asked.
    DestroyCursorSafely(std::exchange(m_hThemeFocusCursor, nullptr));
  }
  m_txtMov.ApplyDefaults();
  CODBorder::SetBorderColor(m_crBorder, 0);
  const int widths[4] = {m_nBorderWidth, m_nBorderWidth, m_nBorderWidth, m_nBorderWidth};
  SetBorderWidths(widths, nullptr);
  SetColors(m_crBkStart, m_crBkEnd);
  // Comes after the mode and picture value have settled, since it loads by both.
  ApplyBkMode();
}

void CODStatic::ApplyBkMode() {
  if (m_nBkMode == kImage) {
    // The old picture goes first. If the load leaves nothing, DrawBackground falls back to the
    // gradient.
    m_bkImage.Clear();
    ODLoadImageFromSpec(m_strBkImg.c_str(), &m_bkImage);
    if (m_nImageDelay >= 0) m_bkImage.SetFrameDelay(m_nImageDelay);
    m_bkImage.StartAnimation();  // a still picture has nothing to play
  } else {
    m_bkImage.StopAnimation(FALSE);
  }
  if (m_nBkMode == kTransparent) InvalidateParentArea();
}

RECT CODStatic::ParentRect() const {
  CRect rect;
  GetWindowRect(&rect);
  // The two corners are mapped as two points. Without a parent the rectangle stays in screen
  // coordinates.
  if (HWND parent = ::GetParent(m_hWnd)) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The parent repaints what lies under the control, and the copy of it is taken afresh.
void CODStatic::InvalidateParentArea() {
  m_snapshot.Reset();
  HWND parent = ::GetParent(m_hWnd);
  if (!m_hWnd || !parent) return;
  const RECT rect = ParentRect();
  ::InvalidateRect(parent, &rect, TRUE);
}

COLORREF CODStatic::SetBorderColor(COLORREF colour) {
  const COLORREF old = std::exchange(m_crBorder, colour);
  // From here on ApplyTheme leaves the colour alone. The other setters use their flags the same
  // way.
  m_bBorderColorSet = TRUE;
  CODBorder::SetBorderColor(colour, 0);
  if (m_hWnd) Invalidate(FALSE);
  return old;
}

int CODStatic::SetBorderWidth(int width) {
  const int old = std::exchange(m_nBorderWidth, width);
  m_bBorderWidthSet = TRUE;
  const int widths[4] = {width, width, width, width};
  SetBorderWidths(widths, nullptr);
  if (m_hWnd) Invalidate(FALSE);
  return old;
}

COLORREF CODStatic::SetBkStartColor(COLORREF colour) {
  const COLORREF old = std::exchange(m_crBkStart, colour);
  m_bBkStartSet = TRUE;
  SetColors(m_crBkStart, m_crBkEnd);
  if (m_hWnd) Invalidate(FALSE);
  return old;
}

COLORREF CODStatic::SetBkEndColor(COLORREF colour) {
  // The -1 is resolved now, not at painting: with a red start it stores red, and a later blue
  // start leaves the end red.
  const COLORREF old = std::exchange(m_crBkEnd, colour == static_cast<COLORREF>(-1) ? m_crBkStart : colour);
  m_bBkEndSet = TRUE;
  SetColors(m_crBkStart, m_crBkEnd);
  if (m_hWnd) Invalidate(FALSE);
  return old;
}

void CODStatic::SetBkColors(COLORREF start, COLORREF end) {
  // The start goes first, so that an end of -1 takes the new start colour.
  SetBkStartColor(start);
  SetBkEndColor(end);
}

int CODStatic::SetBkMode(int mode) {
  const int old = std::exchange(m_nBkMode, mode);
  m_bBkModeSet = TRUE;
  ApplyBkMode();
  if (m_hWnd) Invalidate(FALSE);
  return old;
}

int CODStatic::SetStopOnFocus(int stop) {
  m_bStopOnFocusSet = TRUE;
  return std::exchange(m_nStopOnFocus, stop);
}

std::string CODStatic::SetBkImage(LPCSTR spec) {
  std::string old = std::exchange(m_strBkImg, CutSpec(spec));
  m_bBkImgSet = TRUE;
  // In the other modes the value just waits until the mode becomes kImage.
  if (m_nBkMode == kImage) ApplyBkMode();
  if (m_hWnd) Invalidate(FALSE);
  return old;
}

int CODStatic::SetImageDelay(int delay) {
  const int old = std::exchange(m_nImageDelay, delay);
  // A negative delay leaves the loaded picture at its present speed; the picture's own timing
  // returns with the next load.
  if (delay < 0 || m_bkImage.IsEmpty()) return old;
  // Remembered so that a picture standing still is not set going by a new delay.
  const BOOL playing = m_bkImage.IsPlaying();
  m_bkImage.StopAnimation(TRUE);
  m_bkImage.SetFrameDelay(delay);
  if (playing) m_bkImage.StartAnimation();
  return old;
}

void CODStatic::SetNormalCursor(HCURSOR cursor) {
  // Handing in the handle already held must not destroy it.
  if (cursor != m_hNormalCursor) DestroyCursorSafely(std::exchange(m_hNormalCursor, cursor));
  m_bNormalCursorSet = TRUE;
}

// With null, links fall back to the theme's cursor, but its number no longer follows theme
// changes.
void CODStatic::SetFocusCursor(HCURSOR cursor) {
  if (cursor != m_hFocusCursor) DestroyCursorSafely(std::exchange(m_hFocusCursor, cursor));
  m_bFocusCursorSet = TRUE;
}

std::string CODStatic::SetTipText(LPCSTR text) {
  std::string old = std::exchange(m_strTip, text ? text : "");
  if (m_hWnd) Invalidate(FALSE);
  return old;
}

void CODStatic::SetMargins(const RECT& margins) {
  m_rcMargins = margins;
  if (m_hWnd) Invalidate(FALSE);
}

void CODStatic::SetTextFont(const LOGFONTA& font) {
  m_txtMov.SetFont(font);
  if (m_hWnd) Invalidate(FALSE);
}

SIZE CODStatic::SizeToContent(int kind) {
  SIZE content{0, 0};
  if (kind == 1) {
    CClientDC dc(this);
    content = m_txtMov.Measure(&dc);
  } else if (kind == 0 && m_nBkMode == kImage) {
    content = m_bkImage.GetSize();
  }
  // Text of 100 by 20 with margins of 4 and a border of 1 gives 100+4+4+2 = 110 by 20+4+4+2 = 30.
  // Kind 0 outside image mode counts the content as zero.
  const SIZE size{content.cx + m_rcMargins.left + m_rcMargins.right + 2 * m_nBorderWidth,
                  content.cy + m_rcMargins.top + m_rcMargins.bottom + 2 * m_nBorderWidth};
  SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return size;
}

namespace {

// TRUE keeps the enumeration going, for unmarked windows too.
BOOL CALLBACK DeliverToStatic(HWND window, LPARAM record) {
  if (::GetPropA(window, kODStaticMark.property) !=
      reinterpret_cast<HANDLE>(static_cast<uintptr_t>(kODStaticMark.value)))
    return TRUE;
  const auto& r = *reinterpret_cast<const OD_BROADCAST*>(record);
  // A posted message is handled later, so anything its parameters point to must outlive the
  // broadcast.
  if (r.send)
    ::SendMessageA(window, r.message, r.wParam, r.lParam);
  else
    ::PostMessageA(window, r.message, r.wParam, r.lParam);
  return TRUE;
}

}  // namespace

void CODStatic::Broadcast(HWND root, const OD_BROADCAST& record) {
  ::EnumChildWindows(root, DeliverToStatic, reinterpret_cast<LPARAM>(&record));
}

void CODStatic::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bHover) {
    // Noted before stopping, so that leaving restarts only a marquee that was moving.
    m_bMovingBeforeHover = m_txtMov.IsMoving();
    if (m_nStopOnFocus && m_bMovingBeforeHover) m_txtMov.SetMoving(FALSE);
    // Windows reports a leave once per request, so each new hover has to ask again.
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    m_bHover = TRUE;
  } else {
    TrackLinkUnderCursor(point);
  }
  CStatic::OnMouseMove(flags, point);
}

// Leaving ends the hover and lets a marquee that hovering stopped run again.
void CODStatic::OnMouseLeave() {
  m_bHover = FALSE;
  if (m_nStopOnFocus && m_bMovingBeforeHover) m_txtMov.SetMoving(TRUE);
  m_bMovingBeforeHover = FALSE;
  m_txtMov.HitTest(TRUE, CPoint(-1, -1));  // no cell is under the mouse now
  Invalidate(FALSE);
}

void CODStatic::TrackLinkUnderCursor(CPoint point) {
  m_txtMov.HitTest(TRUE, point);  // the repaint it asks for finds the cell
  std::string link, tip;
  if (m_txtMov.GetHoverString(&link, 1) && !link.empty()) {
    ShowCursor(m_hFocusCursor ? m_hFocusCursor : ThemeFocusCursor());
  } else {
    ShowCursor(m_hNormalCursor);
  }
  m_txtMov.GetHoverString(&tip, 2);
  // A cell's own tip goes before the control's.
  m_strCurTip = tip.empty() ? m_strTip : tip;
}

// Null leaves the present cursor in place.
void CODStatic::ShowCursor(HCURSOR cursor) {
  if (cursor && ::GetCursor() != cursor) ::SetCursor(cursor);
}

// Kept for the control's life rather than destroyed at once: it is the cursor being shown.
HCURSOR CODStatic::ThemeFocusCursor() {
  // Number 0 means no theme cursor. While the handle is null, each call tries the load again.
  if (!m_hThemeFocusCursor && m_nFocusCursor) m_hThemeFocusCursor = ODLoadCursor(m_nFocusCursor);
  return m_hThemeFocusCursor;
}

// TRUE ends the handling; the default would put the class cursor back and undo ShowCursor.
BOOL CODStatic::OnSetCursor(CWnd*, UINT, UINT) { return TRUE; }

void CODStatic::OnClicked() {
  std::string link;
  if (!m_txtMov.GetHoverString(&link, 1) || link.empty()) return;
  const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteA(m_hWnd, "open", link.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecute reports success with a value above 32; 2, for instance, means file not found. The
  // link then stays unvisited.
  if (result <= 32) {
    ::MessageBeep(0);
    CString text;
    text.Format("Unable to execute file %s\n", link.c_str());
    AfxMessageBox(text, MB_OK);
    return;
  }
  m_txtMov.MarkVisited();
  Invalidate(FALSE);
  UpdateWindow();
}

void CODStatic::OnTimer(UINT_PTR id) {
  if (id == kTextTimer) m_txtMov.Advance();
  if (id == kImageTimer) m_bkImage.Run();
  CStatic::OnTimer(id);
}

void CODStatic::OnDestroy() {
  CStatic::OnDestroy();
  m_txtMov.SetMoving(FALSE);
  m_bkImage.StopAnimation(FALSE);
  DestroyCursors();
}

BOOL CODStatic::PreTranslateMessage(MSG* msg) {
  if (m_tooltip.GetSafeHwnd()) {
    // Refreshed before the relay, because the relayed message may be the one that brings up the
    // tip.
    m_tooltip.UpdateTipText(m_strCurTip.c_str(), m_hWnd, 0);
    m_tooltip.RelayEvent(msg);
  }
  return CStatic::PreTranslateMessage(msg);
}

LRESULT CODStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Before attaching, only the window keeps the text; Attach reads it later.
  if (message == WM_SETTEXT && m_bAttached) {
    // The text engine's own failures must not stop the window text from changing.
    try {
      m_txtMov.SetText(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
    } catch (CException* e) {
      e->Delete();
    }
    CStatic::WindowProc(message, wParam, lParam);
    Invalidate(FALSE);
    // The answer WM_SETTEXT gives for success.
    return 1;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}

LRESULT CODStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The message number is only known at run time, so it cannot be a message map constant or a case
  // label.
  if (message == ODThemeChangeMessage()) {
    ApplyTheme();
    Invalidate(FALSE);
  } else if (message == WM_NCDESTROY) {
    // The last message a window gets, hence the last chance to remove the mark.
    ODUnmarkWindow(m_hWnd, kODStaticMark);
  }
  return CStatic::DefWindowProc(message, wParam, lParam);
}
