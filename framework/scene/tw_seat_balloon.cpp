// CTWSeatBalloonWnd: measuring and wrapping the text, the body and its stem, regions, showing and hiding.
#include "tw_seat_balloon.h"

#include <algorithm>
#include <cstring>

#include "tw_balloon_text.h"

namespace {

using SetLayeredFn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);

// Positions of the stem: three on each edge, clockwise from the top edge's left end.
enum : int {
  // The order is used in arithmetic by MakeRegions: position / 3 is the edge (0 top, 1 left, 2
  // bottom, 3 right) and position % 3 the place along it. Keep the groups of three if this list
  // changes.
  kStemTopLeft = 0, kStemTopMiddle, kStemTopRight, kStemLeftTop, kStemLeftMiddle, kStemLeftBottom,
  kStemBottomLeft, kStemBottomMiddle, kStemBottomRight, kStemRightTop, kStemRightMiddle, kStemRightBottom
};

// The width of "a" in the DC's font; never below 1, so that wrapping always moves on.
int WidthOfA(CDC& dc) {
  int width = 0;
  if (!::GetCharWidthA(dc.m_hDC, 'a', 'a', &width)) width = 0;
  return std::max(width, 1);
}

// The text is measured as one line even if it holds line breaks, so cy is the height of a single
// line, and Measure uses it as such.
SIZE Extent(CDC& dc, const std::string& text) {
  SIZE size{0, 0};
  ::GetTextExtentPoint32A(dc.m_hDC, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTWSeatBalloonWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

CTWSeatBalloonWnd::~CTWSeatBalloonWnd() {
  // The window must go while this class's part of the object still exists, as destroying it sends
  // messages to the handlers.
  if (m_hWnd) DestroyWindow();
  if (m_hBody) ::DeleteObject(m_hBody);
  if (m_hShadow) ::DeleteObject(m_hShadow);
}

// The window starts hidden and without size; Show gives it a size, a region and a place.
BOOL CTWSeatBalloonWnd::Create(CWnd* owner) {
  m_pOwner = owner;
  LPCSTR cls = AfxRegisterWndClass(0);
  if (!CreateEx(0, cls, "", WS_POPUP | WS_SYSMENU, 0, 0, 0, 0, owner ? owner->GetSafeHwnd() : nullptr, nullptr))
    return FALSE;
  const auto make = [](CFont& font, int height, int weight) {
    // Fonts made by an earlier Create are kept.
    if (font.GetSafeHandle()) return;
    LOGFONT lf{};
    lf.lfHeight = height, lf.lfWeight = weight, lf.lfCharSet = 134;
    lf.lfOutPrecision = 3, lf.lfClipPrecision = 2, lf.lfQuality = 1, lf.lfPitchAndFamily = 2;
    std::strcpy(lf.lfFaceName, "宋体");
    font.CreateFontIndirect(&lf);
  };
  make(m_fontSmall, 12, 400);
  make(m_fontLarge, 14, 450);
  SelectFont(1);
  return TRUE;
}

void CTWSeatBalloonWnd::SetStem(int width, int inset) {
  if (width != 0) m_set.stemWidth = width;
  // The inset is always taken because 0 is a usable value, whereas a width of 0 means keep the
  // current one.
  m_set.stemInset = inset;
}

void CTWSeatBalloonWnd::SetMinSize(int w, int h) {
  if (w > 0) m_set.minWidth = w;
  if (h > 0) m_set.minHeight = h;
}

// A height of -1 means no limit. A maximum below the minimum is raised to it: width 80 with a
// minimum of 100 becomes 100. Set the minimum first, since SetMinSize does not adjust the maximum.
int CTWSeatBalloonWnd::SetMaxSize(int w, int h) {
  if (w < 1 || h < -1) return 0;
  m_set.maxWidth = std::max(w, m_set.minWidth);
  m_set.maxHeight = h == -1 ? -1 : std::max(h, m_set.minHeight);
  return 1;
}

// Zero keeps the current margin.
void CTWSeatBalloonWnd::SetMargins(int x, int y) {
  if (x != 0) m_set.marginX = x;
  if (y != 0) m_set.marginY = y;
}

void CTWSeatBalloonWnd::SetCorner(int w, int h) {
  if (w != 0) m_set.cornerWidth = w;
  if (h != 0) m_set.cornerHeight = h;
}

void CTWSeatBalloonWnd::SetShadow(int dx, int dy, int darkness) {
  m_set.shadowDx = dx, m_set.shadowDy = dy, m_set.shadowDarkness = darkness;
}

void CTWSeatBalloonWnd::SetAlpha(UINT percent) {
  // The value takes effect at the next Show. A negative argument arrives as a huge unsigned number
  // and is ignored.
  if (percent <= 100) m_nAlpha = static_cast<int>(percent);
}

void CTWSeatBalloonWnd::MakeWorkingFont(const LOGFONT& lf) {
  // The old font must be released before the CFont can take a new one. The working font is a copy,
  // so a font passed to SetFont may be destroyed afterwards.
  m_fontWork.DeleteObject();
  m_fontWork.CreateFontIndirect(&lf);
}

void CTWSeatBalloonWnd::SelectFont(int which) {
  CFont& font = which ? m_fontLarge : m_fontSmall;
  LOGFONT lf{};
  // Before Create has made the fonts there is no handle, and the working font stays as it is.
  if (font.GetSafeHandle() && font.GetLogFont(&lf)) MakeWorkingFont(lf);
}

void CTWSeatBalloonWnd::SetFont(CFont* font) {
  LOGFONT lf{};
  if (font && font->GetSafeHandle() && font->GetLogFont(&lf)) MakeWorkingFont(lf);
}

int CTWSeatBalloonWnd::SetLayeredAlpha(int percent) {
  // Taking the style off and putting it on again drops the earlier layered attributes, so the new
  // alpha starts from a fresh state.
  ModifyStyleEx(WS_EX_LAYERED, 0);
  ModifyStyleEx(0, WS_EX_LAYERED);
  HMODULE user = ::LoadLibraryA("User32.DLL");
  // The entry is looked up at run time, so the program still loads where User32 lacks it; the
  // result is then 0 and the balloon stays opaque.
  FARPROC proc = user ? ::GetProcAddress(user, "SetLayeredWindowAttributes") : nullptr;
  auto set = tarvo::modules::EntryAs<SetLayeredFn>(proc);
  // Multiplying first keeps the precision: 80 percent gives 204. The library may be freed only
  // after this call.
  if (set) set(m_hWnd, 0, static_cast<BYTE>(percent * 255 / 100), LWA_ALPHA);
  if (user) ::FreeLibrary(user);
  return set ? 1 : 0;
}

// Works out the body size, the text rectangle and whether the text is one line, using the working
// font. The text must already be stored. Returns false if a single line does not fit the allowed
// width.
bool CTWSeatBalloonWnd::Measure(CDC& dc) {
  CFont* old = dc.SelectObject(&m_fontWork);
  const int aw = WidthOfA(dc);
  const SIZE extent = Extent(dc, m_strText);
  // With a maximum width of 200 and margins of 10, 180 pixels remain for text.
  const int room = m_set.maxWidth - 2 * m_set.marginX;
  int lines = 0;
  size_t longest = 0;
  size_t start = 0;
  while (true) {
    // Without a further line break find returns npos, which min turns into the text's end. An
    // empty text therefore counts as one line.
    const size_t end = std::min(m_strText.find('\n', start), m_strText.size());
    const std::string part = m_strText.substr(start, end - start);
    if (Extent(dc, part).cx <= room) {
      ++lines;
      longest = std::max(longest, part.size());
    } else {
      // Wrapping works in characters of the width of "a": 180 pixels at 6 each allow 30. At least
      // 1 is passed even when the margins use up the room.
      for (const std::string& line : WrapBalloonLine(part, std::max(room / aw, 1))) {
        ++lines;
        longest = std::max(longest, line.size());
      }
    }
    if (end >= m_strText.size()) break;
    start = end + 1;
  }
  dc.SelectObject(old);
  const int mx = m_set.marginX, my = m_set.marginY;
  if (lines <= 1) {
    if (extent.cx > room) return false;
    // With margins of 10 and a minimum of 80, a text of 100 gives 120, and one of 50 gives 80.
    m_nBodyWidth = extent.cx > m_set.minWidth - 2 * mx ? extent.cx + 2 * mx : m_set.minWidth;
    m_nBodyHeight = std::max<int>(extent.cy + 2 * my, m_set.minHeight);
    m_bSingleLine = 1;
    // A single line gets the whole body as its rectangle because OnPaint centres it there.
    m_rcText = RECT{0, 0, m_nBodyWidth, m_nBodyHeight};
    return true;
  }
  const int lineHeight = extent.cy + m_set.lineGap;
  // Three lines of 14 with a gap of 2 and margins of 5 need 58. The maximum is applied after the
  // minimum, so it has the last word.
  m_nBodyHeight = std::max(lineHeight * lines + 2 * my, m_set.minHeight);
  if (m_set.maxHeight != -1) m_nBodyHeight = std::min(m_nBodyHeight, m_set.maxHeight);
  // The width is an estimate from the longest line's byte count: 20 bytes at 6 pixels with margins
  // of 10 give 140.
  m_nBodyWidth = static_cast<int>(longest) * aw + 2 * mx;
  m_bSingleLine = 0;
  // This is relative to the body; MakeRegions later shifts it into window coordinates.
  m_rcText = RECT{mx, my, m_nBodyWidth - mx, m_nBodyHeight - my};
  return true;
}

void CTWSeatBalloonWnd::PlaceBody() {
  const int w = m_nBodyWidth, h = m_nBodyHeight;
  switch (m_nTail) {
    // The tail value names the body corner that lies on the first point: 0 top left, 1 top right,
    // 2 bottom left, 3 bottom right. The point belongs to the body, hence the + 1: x 300 with
    // width 100 covers 201 to 300.
    case 0: m_ptBody = m_ptFirst; break;
    case 1: m_ptBody = POINT{m_ptFirst.x - w + 1, m_ptFirst.y}; break;
    case 2: m_ptBody = POINT{m_ptFirst.x, m_ptFirst.y - h + 1}; break;
    case 3: m_ptBody = POINT{m_ptFirst.x - w + 1, m_ptFirst.y - h + 1}; break;
    default: m_ptBody = POINT{0, 0}; break;
  }
  const RECT body{m_ptBody.x, m_ptBody.y, m_ptBody.x + w, m_ptBody.y + h};
  m_nStemPos = StemPosition(m_ptTarget, body);
  // The window's corner takes in both body and target, so the offsets in MakeRegions are never
  // negative.
  m_ptWindow = POINT{std::min(m_ptBody.x, m_ptTarget.x), std::min(m_ptBody.y, m_ptTarget.y)};
}

int CTWSeatBalloonWnd::StemPosition(POINT t, const RECT& b) {
  const bool above = t.y < b.top, below = t.y >= b.bottom;
  if (t.x < b.left) {
    const int dx = b.left - t.x;
    // Off a corner, the smaller distance decides. For a body starting at (100,100) and a target at
    // (90,60), 10 across against 40 up puts the stem on the top edge. Right and bottom are
    // exclusive, hence the - 1 in the other cases.
    if (above) return dx <= b.top - t.y ? kStemTopLeft : kStemLeftTop;
    if (below) return dx <= t.y - (b.bottom - 1) ? kStemBottomLeft : kStemLeftBottom;
    return kStemLeftMiddle;
  }
  if (t.x >= b.right) {
    const int dx = t.x - (b.right - 1);
    if (above) return dx <= b.top - t.y ? kStemTopRight : kStemRightTop;
    if (below) return dx <= t.y - (b.bottom - 1) ? kStemBottomRight : kStemRightBottom;
    return kStemRightMiddle;
  }
  // A target inside the body also lands here and gets the bottom middle.
  return t.y >= b.top ? kStemBottomMiddle : kStemTopMiddle;
}

// Builds the body with its stem, the shadow and the window's region in window coordinates. It
// needs the results of Measure and PlaceBody, with the window corner still in the same coordinates
// as the two points.
void CTWSeatBalloonWnd::MakeRegions() {
  const int w = m_nBodyWidth, h = m_nBodyHeight, sw = m_set.stemWidth, inset = m_set.stemInset;
  const int bx = m_ptBody.x - m_ptWindow.x, by = m_ptBody.y - m_ptWindow.y;
  // Where the base runs along an edge of the given length, by the end the position names.
  const auto run = [sw, inset](int length, int end) -> std::pair<int, int> {
    // For length 100, stem width 10 and inset 5 the base runs 5 to 15 at the near end, 85 to 95 at
    // the far end and 50 to 60 in the middle, where the inset shifts it.
    if (end == 0) return {inset, inset + sw};
    if (end == 2) return {length - inset - sw, length - inset};
    return {length / 2 - sw / 2 + inset, length / 2 + sw / 2 + inset};
  };
  const int edge = m_nStemPos / 3, end = m_nStemPos % 3;
  POINT pts[3];
  if (edge == 0 || edge == 2) {  // top, bottom: along x
    const auto [a, b] = run(w, end);
    // The base lies on the body's own outermost row, so stem and body join without a gap.
    const int y = edge == 0 ? by : by + h - 1;
    pts[0] = POINT{bx + a, y}, pts[1] = POINT{bx + b, y};
  } else {  // left, right: along y
    const auto [a, b] = run(h, end);
    const int x = edge == 1 ? bx : bx + w - 1;
    pts[0] = POINT{x, by + a}, pts[1] = POINT{x, by + b};
  }
  pts[2] = POINT{m_ptTarget.x - m_ptWindow.x, m_ptTarget.y - m_ptWindow.y};
  if (m_hBody) ::DeleteObject(m_hBody);
  if (m_hShadow) ::DeleteObject(m_hShadow);
  m_hBody = ::CreateRoundRectRgn(bx, by, bx + w, by + h, m_set.cornerWidth, m_set.cornerHeight);
  HRGN stem = ::CreatePolygonRgn(pts, 3, WINDING);
  ::CombineRgn(m_hBody, m_hBody, stem, RGN_OR);
  ::DeleteObject(stem);
  // CombineRgn needs an existing region as its destination, so an empty one is made first. The
  // shadow is the shifted shape minus the body, so painting it cannot cover the balloon.
  m_hShadow = ::CreateRectRgn(0, 0, 0, 0);
  ::CombineRgn(m_hShadow, m_hBody, nullptr, RGN_COPY);
  ::OffsetRgn(m_hShadow, m_set.shadowDx, m_set.shadowDy);
  ::CombineRgn(m_hShadow, m_hShadow, m_hBody, RGN_DIFF);
  HRGN window = ::CreateRectRgn(0, 0, 0, 0);
  ::CombineRgn(window, m_hShadow, m_hBody, RGN_OR);
  // The system owns this region after the call, so it must not be deleted here. The body and
  // shadow regions stay with this object for OnPaint.
  SetWindowRgn(window, TRUE);
  ::OffsetRect(&m_rcText, bx, by);
}

void CTWSeatBalloonWnd::Show(LPCSTR text, int x1, int y1, int x2, int y2, int tail) {
  m_ptFirst = POINT{x1, y1}, m_ptTarget = POINT{x2, y2}, m_nTail = tail;
  // The copy is needed because the caller's text may point into m_strText, which Hide clears.
  const std::string shown = text ? text : "";
  CDC* dc = m_hWnd ? GetDC() : nullptr;
  if (!dc) {
    m_strText = shown;
    if (m_hWnd) {
      // Without a device context nothing can be measured, so text and points are kept and OnTimer
      // calls Show again after 50 ms.
      SetTimer(kRetryTimer, 50, nullptr);
      if (m_set.showTime > 0) SetTimer(kHideTimer, static_cast<UINT>(m_set.showTime), nullptr);
    }
    return;
  }
  Hide();
  SetLayeredAlpha(m_nAlpha);
  // The text is stored after Hide, which would have cleared it.
  m_strText = shown;
  const bool laid = Measure(*dc);
  ReleaseDC(dc);
  // Text that cannot be laid out leaves the balloon hidden.
  if (!laid) return;
  PlaceBody();
  MakeRegions();
  // The conversion from owner to screen coordinates must follow MakeRegions, which subtracts the
  // window corner from points still in owner coordinates.
  POINT at = m_ptWindow;
  ::MapWindowPoints(m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr, nullptr, &at, 1);
  m_ptWindow = at;
  RECT box{};
  ::GetRgnBox(m_hBody, &box);
  // The region's box is in window coordinates, so its right and bottom edges plus the shadow
  // offset give the window's size.
  MoveWindow(at.x, at.y, box.right + m_set.shadowDx, box.bottom + m_set.shadowDy, FALSE);
  // The balloon comes to the top without activation, so the keyboard focus stays where it was.
  SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(SW_SHOWNOACTIVATE);
  m_bShown = 1;
  if (m_set.showTime > 0) SetTimer(kHideTimer, static_cast<UINT>(m_set.showTime), nullptr);
}

void CTWSeatBalloonWnd::Follow(int x1, int y1, int x2, int y2, int tail) {
  if (!m_hWnd || !IsWindowVisible()) return;
  const int dx = x1 - m_ptFirst.x, dy = y1 - m_ptFirst.y;
  // When both points move by the same amount and the tail stays, the shape is unchanged and the
  // window only has to move. First (10,10) to (15,12) with target (50,80) to (55,82) is such a
  // case, 5 and 2 for both.
  if (tail == m_nTail && x2 - m_ptTarget.x == dx && y2 - m_ptTarget.y == dy) {
    m_ptFirst = POINT{x1, y1}, m_ptTarget = POINT{x2, y2};
    // The body is in owner coordinates and the window corner in screen coordinates; a shift by the
    // same difference suits both.
    m_ptBody.x += dx, m_ptBody.y += dy, m_ptWindow.x += dx, m_ptWindow.y += dy;
    SetWindowPos(nullptr, m_ptWindow.x, m_ptWindow.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  const std::string text = m_strText;
  // Any other change alters the stem or the body's place, so everything is laid out anew, which
  // also restarts the hide timer.
  Show(text.c_str(), x1, y1, x2, y2, tail);
}

void CTWSeatBalloonWnd::Hide() {
  m_bShown = 0;
  m_strText.clear();
  m_rcText = RECT{};
  // The stored state is cleared even without a window; only the timer and the hiding need a
  // handle.
  if (!m_hWnd) return;
  KillTimer(kHideTimer);
  ShowWindow(SW_HIDE);
}

void CTWSeatBalloonWnd::OnTimer(UINT_PTR id) {
  if (id == kHideTimer) return Hide();
  if (id != kRetryTimer) return;
  // Windows timers repeat, so this one is stopped first; Show sets it again if there is still no
  // device context.
  KillTimer(kRetryTimer);
  const std::string text = m_strText;
  Show(text.c_str(), m_ptFirst.x, m_ptFirst.y, m_ptTarget.x, m_ptTarget.y, m_nTail);
}

void CTWSeatBalloonWnd::PassClick(UINT message, UINT flags, CPoint point) {
  if (m_bClickHides) return Hide();
  // The coordinates are packed as in a mouse message, x in the low word and y in the high. The
  // mask keeps a negative x from spilling into y.
  if (m_pOwner && m_pOwner->GetSafeHwnd())
    m_pOwner->SendMessage(message, flags, static_cast<LPARAM>((point.x & 0xFFFF) | (point.y << 16)));
}

void CTWSeatBalloonWnd::OnLButtonUp(UINT flags, CPoint point) { PassClick(WM_LBUTTONUP, flags, point); }

void CTWSeatBalloonWnd::OnRButtonUp(UINT flags, CPoint point) { PassClick(WM_RBUTTONUP, flags, point); }

void CTWSeatBalloonWnd::OnPaint() {
  // This must come before the early return: it validates the window, and without it WM_PAINT would
  // keep arriving.
  CPaintDC dc(this);
  if (!m_bShown || !m_hBody) return (void)ShowWindow(SW_HIDE);
  HBRUSH fill = ::CreateSolidBrush(m_set.fillColour), frame = ::CreateSolidBrush(m_set.frameColour);
  // Darkness is a percentage: 0 gives white, 40 gives grey 153 and 100 gives black.
  const int grey = ::MulDiv(255, 100 - m_set.shadowDarkness, 100);
  HBRUSH shadow = ::CreateSolidBrush(RGB(grey, grey, grey));
  ::FillRgn(dc.m_hDC, m_hBody, fill);
  ::FrameRgn(dc.m_hDC, m_hBody, frame, m_set.frameWidth, m_set.frameWidth);
  ::FillRgn(dc.m_hDC, m_hShadow, shadow);
  ::DeleteObject(fill), ::DeleteObject(frame), ::DeleteObject(shadow);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_set.textColour);
  CFont* old = dc.SelectObject(&m_fontWork);
  // DrawText gets a copy, so the stored rectangle stays intact for later paints.
  RECT rc = m_rcText;
  // DT_VCENTER works only together with DT_SINGLELINE, which is why wrapped text is drawn line by
  // line instead.
  if (m_bSingleLine) dc.DrawText(m_strText.c_str(), -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  else DrawWrappedText(&dc, m_strText.c_str(), rc.left, rc.top, rc.right, rc.bottom, m_set.lineGap);
  // The old font goes back before the device context ends, so the working font is not left
  // selected and can be deleted later.
  dc.SelectObject(old);
}

// The caller must have selected the font in the device context already, as both the character
// width and the line height are measured from it.
void CTWSeatBalloonWnd::DrawWrappedText(CDC* dc, LPCSTR text, int left, int top, int right, int bottom, int gap) {
  if (!dc || !text) return;
  int aw = 0;
  // A width of 0 would be a division by zero below, so nothing is drawn then.
  if (!::GetCharWidthA(dc->m_hDC, 'a', 'a', &aw) || aw <= 0) return;
  const SIZE extent = Extent(*dc, text);
  if (extent.cx <= 0) return;
  const std::vector<std::string> lines =
      WrapBalloonText(text, std::max((right - left) / aw, 1), extent.cy, gap, bottom - top);
  int y = top;
  for (const std::string& line : lines) {
    RECT rc{left, y, right, bottom};
    dc->DrawText(line.c_str(), static_cast<int>(line.size()), &rc, DT_EDITCONTROL);
    // The step is the same line height plus gap that Measure used for the body's height.
    y += extent.cy + gap;
  }
}
