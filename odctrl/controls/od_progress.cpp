// CODProgressCtrl: its theme values, attaching to a window, its range, position and snake, its
// setters, the caption and tooltip texts, the mouse and the theme change.
#include "od_progress.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "od_theme.h"

// Keeps a progress bar's range, position and look, and turns each change into a repaint. SetPos
// and OffsetPos clamp the value or hand it to SnakeTo, and both ways end in ChangePos, which asks
// OnPosChanging, stores the position and tells OnPosChanged. Theme values sit in statics shared by
// the controls; ApplyTheme copies them into one control but leaves alone the colours and modes its
// own setters have fixed. Attach has to run before painting, because it sets up the image timers
// and loads the pictures.
IMPLEMENT_DYNAMIC(CODProgressCtrl, CProgressCtrl)

BEGIN_MESSAGE_MAP(CODProgressCtrl, CProgressCtrl)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

COLORREF CODProgressCtrl::s_colours[kColours] = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT),
                                                 GetSysColor(COLOR_CAPTIONTEXT), 0xFF0000, 0xFF0000};
int CODProgressCtrl::s_nBkMode = kBkColour;
int CODProgressCtrl::s_nPrgMode = kGradient;
int CODProgressCtrl::s_nBorderWidth = 1;
COLORREF CODProgressCtrl::s_crBorder = 0xFFFFFF;
std::string CODProgressCtrl::s_pictures[kPictures];

namespace {

constexpr char kProgressSection[] = "ODProgress";
constexpr const char* kColourKeys[CODProgressCtrl::kColours] = {"BkgndColor", "TextColor", "TextOnBarColor",
                                                                "BarStartColor", "BarEndColor"};
// In the order of the Picture enum, each horizontal key directly followed by its vertical one,
// because LoadPicture adds 1 to get from the first to the second.
constexpr const char* kPictureKeys[CODProgressCtrl::kPictures] = {"BkImg",  "VertBkImg",   "BarImg",
                                                                  "VertBarImg", "GrowImg", "VertGrowImg"};

}  // namespace

CODProgressCtrl::CODProgressCtrl()
    : m_nBkMode(s_nBkMode), m_nPrgMode(s_nPrgMode), m_crBorder(s_crBorder), m_nBorderWidth(s_nBorderWidth),
      m_font(ODDefaultFont(-12)) {
  std::copy(s_colours, s_colours + kColours, m_colours);
  std::copy(s_pictures, s_pictures + kPictures, m_pictures);
}

CODProgressCtrl::~CODProgressCtrl() {
  if (m_hClipRegion) DeleteObject(m_hClipRegion);
}

// Changes the statics alone; a control that already exists takes them over when its ApplyTheme
// runs.
void CODProgressCtrl::LoadThemeSettings() {
  for (int i = 0; i < kColours; ++i)
    s_colours[i] = static_cast<COLORREF>(ODGetColor(kProgressSection, kColourKeys[i], static_cast<int>(s_colours[i])));
  s_nBkMode = ODGetInt(kProgressSection, "BkMode", s_nBkMode);
  s_nPrgMode = ODGetInt(kProgressSection, "PrgMode", s_nPrgMode);
  s_crBorder = static_cast<COLORREF>(ODGetColor(kProgressSection, "BorderColor", static_cast<int>(s_crBorder)));
  s_nBorderWidth = ODGetInt(kProgressSection, "BorderWidth", s_nBorderWidth);
  for (int i = 0; i < kPictures; ++i) {
    char value[129] = {};
    ODGetString(kProgressSection, kPictureKeys[i], s_pictures[i].c_str(), value, sizeof value);
    s_pictures[i] = value;
  }
  CODBlockSkin::LoadThemeSettings(kProgressSection);
}

BOOL CODProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CProgressCtrl::Create(style, rect, parent, id)) return FALSE;
  Attach();
  return TRUE;
}

void CODProgressCtrl::PreSubclassWindow() {
  CProgressCtrl::PreSubclassWindow();
  Attach();
}

// Reached from both Create and PreSubclassWindow, so the flag lets the setup run once, whichever
// comes first.
void CODProgressCtrl::Attach() {
  if (m_bAttached) return;
  m_bAttached = TRUE;
  ODMarkWindow(m_hWnd, kODProgressCtrlMark);
  // The vertical bit and the image owners must be in place before ApplyTheme, which picks pictures
  // by that bit and starts the animations.
  if (GetStyle() & PBS_VERTICAL) m_dwOwnStyle |= kVertical;
  ChooseFont();
  m_blocks.GetImage().SetOwner(this, kBlockTimer, TRUE);
  m_bkImage.SetOwner(this, kBkTimer, TRUE);
  m_barImage.SetOwner(this, kBarTimer, TRUE);
  m_growImage.SetOwner(this, kGrowTimer, TRUE);
  m_bkImage.SetDrawMode(CODImage::kTiled);
  ApplyTheme();
}

// Walks up the parents to the nearest dialog and takes over its font. If that dialog reports no
// font, or there is no dialog, the font already in m_font stays.
void CODProgressCtrl::ChooseFont() {
  for (HWND up = ::GetParent(m_hWnd); up; up = ::GetParent(up)) {
    char name[16] = {};
    ::GetClassNameA(up, name, sizeof name);
    if (std::strcmp(name, WC_DIALOG_NAME) != 0) continue;
    LOGFONTA font{};
    auto handle = reinterpret_cast<HFONT>(::SendMessageA(up, WM_GETFONT, 0, 0));
    if (handle && ::GetObjectA(handle, sizeof font, &font)) m_font = font;
    return;
  }
}

// Clearing first drops the old picture when the mode no longer wants one; the painting then finds
// it empty and falls back to the plain colour or the gradient.
void CODProgressCtrl::LoadPicture(CODImage& image, BOOL wanted, Picture horizontal) {
  image.Clear();
  if (!wanted) return;
  const int which = horizontal + ((m_dwOwnStyle & kVertical) ? 1 : 0);
  ODLoadImageFromSpec(m_pictures[which].c_str(), &image);
  image.StartAnimation();
}

// Values fixed through SetColor, SetBkMode or SetPrgMode survive a theme change, while the border
// and the picture descriptions follow the theme.
void CODProgressCtrl::ApplyTheme() {
  for (int i = 0; i < kColours; ++i)
    if (!m_colourSet[i]) m_colours[i] = s_colours[i];
  if (!m_bBkModeSet) m_nBkMode = s_nBkMode;
  if (!m_bPrgModeSet) m_nPrgMode = s_nPrgMode;
  m_crBorder = s_crBorder;
  m_nBorderWidth = s_nBorderWidth;
  std::copy(s_pictures, s_pictures + kPictures, m_pictures);
  m_border.SetBorderColor(m_crBorder, 0);
  const int widths[4] = {m_nBorderWidth, m_nBorderWidth, m_nBorderWidth, m_nBorderWidth};
  m_border.SetBorderWidths(widths, nullptr);
  m_blocks.ApplyTheme((m_dwOwnStyle & kVertical) != 0, (m_dwOwnStyle & kReversed) != 0);
  m_blocks.GetImage().StartAnimation();
  LoadPicture(m_bkImage, m_nBkMode == kBkImage, kBkImg);
  LoadPicture(m_barImage, m_nPrgMode == kBarImage, kBarImg);
  LoadPicture(m_growImage, m_nPrgMode == kGrowImage, kGrowImg);
  if (m_nBkMode == kBkParent) InvalidateParentArea();
}

void CODProgressCtrl::InvalidateParentArea() {
  m_snapshot.Reset();
  HWND parent = ::GetParent(m_hWnd);
  if (!m_hWnd || !parent) return;
  CRect rect;
  GetWindowRect(&rect);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  ::InvalidateRect(parent, &rect, TRUE);
}

// The check lets setters be called before the window exists.
void CODProgressCtrl::Repaint() {
  if (m_hWnd) Invalidate(FALSE);
}

// The inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
int CODProgressCtrl::Clamp(int value) const { return std::clamp(value, m_nLower, std::max(m_nLower, m_nUpper)); }

// An empty range (upper equal to lower) stands at its start rather than dividing by zero.
double CODProgressCtrl::Fraction(int pos) const {
  if (m_nUpper <= m_nLower) return 0.0;
  return static_cast<double>(pos - m_nLower) / (m_nUpper - m_nLower);
}

// Whole percent, rounded towards zero: position 2 in a range of 0 to 3 gives 200 / 3 = 66. The
// ends come from shorts, so the product fits an int.
int CODProgressCtrl::Percent() const {
  if (m_nUpper <= m_nLower) return 0;
  return (m_nPos - m_nLower) * 100 / (m_nUpper - m_nLower);
}

// A number appears if exactly one of the two bits is set: "Copy" at 45 of 100 gives "Copy : 45%"
// with kPercent and "Copy : 45" with kValue. Both bits together, or neither, leave the base alone.
std::string CODProgressCtrl::Format(const std::string& base, DWORD bits) const {
  char number[16] = {};
  bits &= kNumberBits;
  if (bits == kPercent)
    std::snprintf(number, sizeof number, "%d%%", Percent());
  else if (bits == kValue)
    std::snprintf(number, sizeof number, "%d", m_nPos);
  if (!base.empty() && number[0]) return base + " : " + number;
  return base + number;
}

// OnPosChanging is asked even when forced, but its refusal is then ignored; SetRange relies on
// this so that the position can't stay outside a new range.
void CODProgressCtrl::ChangePos(int pos, BOOL forced) {
  if (!OnPosChanging(m_nPos, pos) && !forced) return;
  m_nPos = pos;
  OnPosChanged(pos);
  Repaint();
}

BOOL CODProgressCtrl::OnPosChanging(int, int) { return TRUE; }

void CODProgressCtrl::OnPosChanged(int) {
  if (m_tooltip.GetSafeHwnd()) m_tooltip.UpdateTipText(GetTipCaption().c_str(), m_hWnd, 0);
}

void CODProgressCtrl::SetRange(short a, short b) {
  m_nLower = std::min(a, b);
  m_nUpper = std::max(a, b);
  m_nSnakeTail = std::max(m_nSnakeTail, static_cast<int>(m_nLower));
  ChangePos(Clamp(m_nPos), TRUE);
}

void CODProgressCtrl::GetRange(int& lower, int& upper) const {
  lower = m_nLower;
  upper = m_nUpper;
}

// The snake runs on past the upper end by its own length, then wraps to the start and turns
// round; the bar shows from its tail to its head.
void CODProgressCtrl::SnakeTo(int value) {
  // With a range of 0 to 100 and a length of 40 the head runs to 140, where the tail has reached
  // 100 and the bar is empty.
  const int end = m_nUpper + m_nSnakeLength;
  if (value > end) {
    // In that range 145 wraps to 145 - 140 = 5; the min keeps a very large step from passing the
    // end again.
    value = std::min(value - (end - m_nLower), end);
    // The next run starts from the side the last one reached, and the block skin must be told of
    // the new direction as well.
    m_dwOwnStyle ^= kReversed;
    m_blocks.ApplyTheme((m_dwOwnStyle & kVertical) != 0, (m_dwOwnStyle & kReversed) != 0);
  }
  // Set before ChangePos, so that an OnPosChanged override already sees the new tail.
  m_nSnakeTail = std::max(value - m_nSnakeLength, m_nLower);
  ChangePos(Clamp(value), FALSE);
}

int CODProgressCtrl::SetPos(int pos) {
  const int old = m_nPos;
  if (m_dwOwnStyle & kSnake)
    SnakeTo(pos);
  else
    ChangePos(Clamp(pos), FALSE);
  return old;
}

int CODProgressCtrl::OffsetPos(int delta) {
  const int old = m_nPos;
  if (!(m_dwOwnStyle & kSnake)) {
    ChangePos(Clamp(m_nPos + delta), FALSE);
    return old;
  }
  // Held at the upper end while the tail catches up: the head's true place is tail + length.
  int head = m_nPos;
  // For example, a position of 100 with the tail at 70 and a length of 40 means the head is really
  // at 110; a step of 10 then gives 120 and moves the tail to 80.
  if (head == m_nUpper && head - m_nSnakeTail < m_nSnakeLength) head = m_nSnakeTail + m_nSnakeLength;
  // A snake turns round by wrapping, not by a negative step, so the sign of the delta is dropped.
  SnakeTo(head + std::abs(delta));
  return old;
}

int CODProgressCtrl::SetStep(int step) { return std::exchange(m_nStep, step); }

int CODProgressCtrl::StepIt() { return OffsetPos(m_nStep); }

void CODProgressCtrl::SetOwnStyle(DWORD remove, DWORD add) {
  m_dwOwnStyle = (m_dwOwnStyle & ~remove) | add;
  if (m_hWnd) ModifyStyle(remove, add);
  m_blocks.ApplyTheme((m_dwOwnStyle & kVertical) != 0, (m_dwOwnStyle & kReversed) != 0);
  Repaint();
}

void CODProgressCtrl::SetTipFormat(DWORD format) {
  m_dwTipFormat = format;
  Repaint();
}

void CODProgressCtrl::SetTextAngle(int degrees) {
  m_nTextAngle = degrees;
  Repaint();
}

std::string CODProgressCtrl::SetBarText(LPCSTR text) {
  std::string old = std::exchange(m_strBar, text ? text : "");
  Repaint();
  return old;
}

// Null counts as empty text. The tooltip window gets the new text at the next position change or
// in PreTranslateMessage.
std::string CODProgressCtrl::SetTipText(LPCSTR text) {
  std::string old = std::exchange(m_strTip, text ? text : "");
  Repaint();
  return old;
}

std::string CODProgressCtrl::SetTipText(LPCSTR text, DWORD format) {
  m_dwTipFormat = format & kNumberBits;
  return SetTipText(text);
}

COLORREF CODProgressCtrl::SetColor(COLORREF colour, int index) {
  if (index < 0 || index >= kColours) return static_cast<COLORREF>(-1);
  // This mark keeps ApplyTheme from putting the theme's colour back.
  m_colourSet[index] = TRUE;
  const COLORREF old = std::exchange(m_colours[index], colour);
  Repaint();
  return old;
}

COLORREF CODProgressCtrl::GetColor(int index) const {
  return index < 0 || index >= kColours ? static_cast<COLORREF>(-1) : m_colours[index];
}

int CODProgressCtrl::SetBkMode(int mode) {
  const int old = std::exchange(m_nBkMode, mode);
  m_bBkModeSet = TRUE;
  LoadPicture(m_bkImage, mode == kBkImage, kBkImg);
  if (mode == kBkParent) InvalidateParentArea();
  Repaint();
  return old;
}

int CODProgressCtrl::SetPrgMode(int mode) {
  const int old = std::exchange(m_nPrgMode, mode);
  m_bPrgModeSet = TRUE;
  LoadPicture(m_barImage, mode == kBarImage, kBarImg);
  LoadPicture(m_growImage, mode == kGrowImage, kGrowImg);
  Repaint();
  return old;
}

void CODProgressCtrl::SetFont(const LOGFONTA& font) {
  m_font = font;
  Repaint();
}

void CODProgressCtrl::GetFont(LOGFONTA* font) const {
  if (font) *font = m_font;
}

// Takes ownership: the region is deleted when it is replaced or the control is destroyed, so the
// caller must not delete it.
void CODProgressCtrl::SetWindowRegion(HRGN region) {
  if (m_hClipRegion) DeleteObject(m_hClipRegion);
  m_hClipRegion = region;
  Repaint();
}

void CODProgressCtrl::OnTimer(UINT_PTR id) {
  switch (id) {
    case kBlockTimer: m_blocks.GetImage().Run(); break;
    case kBkTimer: m_bkImage.Run(); break;
    case kBarTimer: m_barImage.Run(); break;
    case kGrowTimer: m_growImage.Run(); break;
    default: CProgressCtrl::OnTimer(id); break;
  }
}

void CODProgressCtrl::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bHover) {
    m_bHover = TRUE;
    // TME_LEAVE gives one notice per request, so it is asked for again at each entry; OnMouseLeave
    // clears the flag that allows this.
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    Repaint();
  }
  CProgressCtrl::OnMouseMove(flags, point);
}

void CODProgressCtrl::OnMouseLeave() {
  m_bHover = FALSE;
  Repaint();
}

BOOL CODProgressCtrl::PreTranslateMessage(MSG* msg) {
  if (m_tooltip.GetSafeHwnd()) {
    // Refreshed before the relay, so that a tip about to appear shows the present position.
    m_tooltip.UpdateTipText(GetTipCaption().c_str(), m_hWnd, 0);
    m_tooltip.RelayEvent(msg);
  }
  return CProgressCtrl::PreTranslateMessage(msg);
}

LRESULT CODProgressCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The statics are taken as they stand, so LoadThemeSettings has to run before this message
  // arrives for new values to show.
  if (message == ODThemeChangeMessage()) {
    ApplyTheme();
    Repaint();
  } else if (message == WM_NCDESTROY) {
    ODUnmarkWindow(m_hWnd, kODProgressCtrlMark);
  }
  return CProgressCtrl::DefWindowProc(message, wParam, lParam);
}
