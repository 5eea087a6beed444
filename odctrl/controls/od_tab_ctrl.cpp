// CODTabCtrl: the theme section "ODTabCtrl", the painting that hands the pane and the tabs to
// the derived class, and the take-over of the system's scroll arrows by the library's spin.
#include "od_tab_ctrl.h"

#include <cstring>

#include "od_theme.h"

// The class has no message-map entry for the theme change: WindowProc catches that message itself,
// before the map is consulted.
IMPLEMENT_DYNAMIC(CODTabCtrl, CTabCtrl)

BEGIN_MESSAGE_MAP(CODTabCtrl, CTabCtrl)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_MESSAGE(TCM_INSERTITEMA, OnInsertItem)
END_MESSAGE_MAP()

namespace {

constexpr char kTabCtrlSection[] = "ODTabCtrl";
// Both tables are indexed by the header's Colour enum, so a new colour needs its key and its
// default at the same position as its enumerator.
constexpr const char* kColourKeys[CODTabCtrl::kColours] = {"ColorBorder", "ColorSelTab", "ColorBackTab",
                                                            "ColorTabText", "ColorBackTabText"};
constexpr COLORREF kColourDefaults[CODTabCtrl::kColours] = {0x143057, 0xDCF3FF, 0xB5D1E2, 0, 0};

// The spin buttons' pictures, normal and pressed, for each direction.
enum Flip { kLeftOut, kLeftIn, kRightOut, kRightIn, kTopOut, kTopIn, kBottomOut, kBottomIn, kFlips };
// Indexed by Flip. Its entries come in pairs, normal then pressed, and ApplySpinLook adds 1 to a
// normal picture's index to reach the pressed one, so the pairs must stay adjacent.
constexpr const char* kFlipKeys[kFlips] = {"FlipLeftOutImage",  "FlipLeftInImage",   "FlipRightOutImage",
                                           "FlipRightInImage",  "FlipTopOutImage",   "FlipTopInImage",
                                           "FlipBottomOutImage", "FlipBottomInImage"};

// The class-wide look: the built-in defaults until a theme is loaded.
struct TabLook {
  COLORREF colours[CODTabCtrl::kColours];
  int bkImage = 0;
  int flips[kFlips] = {};
};

// One record shared by the tab controls. The function-local static is filled on the first call, so
// a control constructed during static initialisation still finds the default colours.
TabLook& Look() {
  static TabLook look = [] {
    TabLook l;
    std::memcpy(l.colours, kColourDefaults, sizeof l.colours);
    return l;
  }();
  return look;
}

}  // namespace

CODTabCtrl::CODTabCtrl(int mode) {
  // There is no window yet, so this just stores the mode; a value outside 0 to 2 is refused and
  // leaves m_mode at 0.
  SetMode(mode);
  std::memcpy(m_colours, Look().colours, sizeof m_colours);
  m_bkImageId = Look().bkImage;
  if (m_bkImageId) LoadBkImage(m_bkImageId);
  ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof m_font, &m_font);
}

CODTabCtrl::~CODTabCtrl() = default;

BOOL CODTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CTabCtrl::Create(style, rect, parent, id)) return FALSE;
  PreSubclassWindow();
  return TRUE;
}

// Refreshes the shared record alone; a control changes when its ApplyTheme copies from it. The
// built-in colours are passed as the fallback, not the values loaded last.
void CODTabCtrl::LoadThemeSettings() {
  TabLook& look = Look();
  for (int i = 0; i < kColours; ++i)
    look.colours[i] = static_cast<COLORREF>(ODGetColor(kTabCtrlSection, kColourKeys[i], static_cast<int>(kColourDefaults[i])));
  look.bkImage = ODGetInt(kTabCtrlSection, "DefBkImage", 0);
  for (int i = 0; i < kFlips; ++i) look.flips[i] = ODGetInt(kTabCtrlSection, kFlipKeys[i], 0);
}

void CODTabCtrl::ApplyTheme() {
  for (int i = 0; i < kColours; ++i)
    if (!m_colourSet[i]) m_colours[i] = Look().colours[i];
  m_bkImageId = Look().bkImage;
  if (m_bkImageId) LoadBkImage(m_bkImageId);
  ApplySpinLook();
}

// The arrows point along the row: up and down for a column of tabs, else left and right.
void CODTabCtrl::ApplySpinLook() {
  // Does nothing until the arrows have been taken over. A theme change before that is not lost,
  // since TakeOverSpin calls this again when it finds them.
  if (!m_spinFound || !m_spin.GetSafeHwnd()) return;
  bool vertical = m_hWnd && (GetStyle() & TCS_VERTICAL);
  const int* flips = Look().flips;
  // With TCS_VERTICAL, button 0 takes entries 4 and 5 (top out, top in) and button 1 takes 6 and
  // 7; otherwise they take 0, 1 and 2, 3.
  const int first = vertical ? kTopOut : kLeftOut, second = vertical ? kBottomOut : kRightOut;
  for (int i = 0; i < 2; ++i) {
    CODButton* button = m_spin.GetButton(i);
    if (!button || !button->GetSafeHwnd()) continue;
    int out = i == 0 ? first : second;
    HBITMAP normal = ODLoadImage(flips[out], "TWIMAGE");
    HBITMAP pressed = ODLoadImage(flips[out + 1], "TWIMAGE");
    // The arrow pictures are drawn whole: no key colour.
    button->SetBitmaps(TRUE, pressed, CODButton::kNoColour, normal, CODButton::kNoColour);
    button->SetWindowText("");
  }
}

BOOL CODTabCtrl::SetMode(int mode) {
  if (mode < 0 || mode > 2) return FALSE;
  m_mode = mode;
  if (m_hWnd) {
    // On a live window the style has to follow the mode at once; a mode set earlier is applied by
    // PreSubclassWindow.
    ApplyOwnerDrawStyle();
    Invalidate();
  }
  return TRUE;
}

void CODTabCtrl::ApplyOwnerDrawStyle() {
  if (m_mode) ModifyStyle(0, TCS_OWNERDRAWFIXED);
  else ModifyStyle(TCS_OWNERDRAWFIXED, 0);
}

void CODTabCtrl::SetHotItem(int index) {
  m_hotItem = index;
  if (m_hWnd) Invalidate();
}

COLORREF CODTabCtrl::SetColour(Colour which, COLORREF colour) {
  COLORREF old = m_colours[which];
  m_colours[which] = colour;
  // The flag makes ApplyTheme pass over this entry from now on; nothing in the class clears it
  // again.
  m_colourSet[which] = TRUE;
  if (m_hWnd) Invalidate();
  return old;
}

void CODTabCtrl::SetLogFont(const LOGFONT* font, BOOL redraw) {
  if (!font) return;
  m_font = *font;
  if (redraw && m_hWnd) Invalidate();
}

void CODTabCtrl::GetLogFont(LOGFONT* font) const {
  if (font) *font = m_font;
}

void CODTabCtrl::SetBkBitmap(HBITMAP bitmap) { m_background.SetBitmapStrip(bitmap, -1, 2, 2, 1, 0, FALSE); }

void CODTabCtrl::LoadBkImage(int id) {
  HBITMAP bitmap = ODLoadImage(id, "TWImage");
  if (!bitmap) return;
  SetBkBitmap(bitmap);
  ::DeleteObject(bitmap);
}

void CODTabCtrl::PreSubclassWindow() {
  CTabCtrl::PreSubclassWindow();
  // This adds the style but does not remove it, so with mode 0 a window that already came with
  // TCS_OWNERDRAWFIXED keeps it.
  if (m_mode) ModifyStyle(0, TCS_OWNERDRAWFIXED);
  // Covers a control that already has its arrows when it is subclassed; OnSize and OnInsertItem
  // catch arrows that appear later.
  TakeOverSpin();
  ODMarkWindow(m_hWnd, kODTabCtrlMark);
}

LRESULT CODTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ODThemeChangeMessage()) {
    // The shared look must be read again before ApplyTheme copies from it, and the repaint comes
    // after both.
    LoadThemeSettings();
    ApplyTheme();
    Invalidate();
    return CWnd::DefWindowProc(message, wParam, lParam);
  }
  // The mark is removed before the base class handles the message, because m_hWnd is cleared in
  // that handling.
  if (message == WM_NCDESTROY) ODUnmarkWindow(m_hWnd, kODTabCtrlMark);
  return CTabCtrl::WindowProc(message, wParam, lParam);
}

void CODTabCtrl::TakeOverSpin() {
  if (m_spinFound || !m_hWnd) return;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char className[32] = "";
    ::GetClassNameA(child, className, sizeof className);
    // The arrows are a child window of the system's up-down class; other children are passed over.
    if (std::strcmp(className, UPDOWN_CLASSA) != 0) continue;
    // If subclassing fails, m_spinFound stays FALSE and the next size change or inserted tab tries
    // again.
    m_spinFound = m_spin.SubclassWindow(child);
    ApplySpinLook();
    return;
  }
}

void CODTabCtrl::OnSize(UINT, int, int) {
  // The system handles the new size first, since that is when it creates the arrows if the tabs no
  // longer fit.
  Default();
  TakeOverSpin();
}

LRESULT CODTabCtrl::OnInsertItem(WPARAM, LPARAM) {
  // One more tab can overflow the row and bring up the arrows, so the search runs after the
  // insertion. The system's result, the new tab's index or -1, is passed back unchanged.
  LRESULT result = Default();
  TakeOverSpin();
  return result;
}

void CODTabCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // OnEraseBkgnd reports the background as erased without drawing, so this fill is what clears the
  // old picture.
  dc.FillSolidRect(&client, m_colours[kBackTab]);
  CFont font;
  LOGFONT log = m_font;
  bool vertical = GetStyle() & TCS_VERTICAL;
  // Escapement counts tenths of a degree: 900 turns the text by 90 degrees to run upwards.
  if (vertical) log.lfEscapement = 900;
  font.CreateFontIndirect(&log);
  CFont* oldFont = dc.SelectObject(&font);
  UINT oldAlign = vertical ? dc.SetTextAlign(TA_BOTTOM) : dc.GetTextAlign();
  // A single record serves the pane and the tabs; PaintTabs rewrites its rectangle, item and state
  // before the drawing calls.
  DRAWITEMSTRUCT record{};
  record.CtlType = ODT_TAB;
  record.CtlID = static_cast<UINT>(GetDlgCtrlID());
  record.hwndItem = m_hWnd;
  record.hDC = dc.GetSafeHdc();
  PaintTabs(&dc, &record);
  dc.SetTextAlign(oldAlign);
  // The old font goes back before the local one is destroyed, as GDI does not delete a font still
  // selected in a device context.
  dc.SelectObject(oldFont);
}

// The pane first, then the tabs from the last to the first, the selected one last of all.
void CODTabCtrl::PaintTabs(CDC*, DRAWITEMSTRUCT* record) {
  CRect client, display;
  GetClientRect(&client);
  display = client;
  AdjustRect(FALSE, &display);
  record->rcItem = client;
  // The pane starts 2 pixels above the display area that AdjustRect computed and reaches the
  // client area's other three edges.
  record->rcItem.top = display.top - 2;
  DrawPane(record);
  int count = GetItemCount();
  if (count <= 0) return;
  int selected = GetCurSel();
  // With three tabs and tab 1 selected, the order is 2, 0, 1, so the selected tab overlaps its
  // neighbours.
  for (int i = count - 1; i >= 0; --i) {
    if (i == selected) continue;
    record->itemID = static_cast<UINT>(i);
    record->itemState = 0;
    GetItemRect(i, &record->rcItem);
    DrawItem(record);
    DrawItemBorder(record);
  }
  // GetCurSel gives -1 when no tab is selected; the others are painted by then and nothing is left
  // to do.
  if (selected < 0 || selected >= count) return;
  record->itemID = static_cast<UINT>(selected);
  record->itemState = 1;
  GetItemRect(selected, &record->rcItem);
  DrawItem(record);
  DrawItemBorder(record);
}
