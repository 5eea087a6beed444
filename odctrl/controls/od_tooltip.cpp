/*
 * Keeps the tooltip's registry of tools, its settings and named pictures, and creates and themes
 * its window. Settings have two levels: a class value, and a per-tool value that counts once its
 * bit is set in the tool's nMask. The getters resolve the two, so other code should ask them
 * rather than read a record directly. The registry owns the icons and bitmaps handed to it, and
 * m_nShown and m_nPending are positions in it, so removing or replacing a tool must hide an
 * affected tip first and keep those positions right. Theme colours pass from the static s_colours
 * into each instance's table, except for entries the caller has set.
 */
#include "od_tooltip.h"

#include <algorithm>
#include <cstring>

#include "afx_res.h"
#include "od_resource.h"
#include "od_theme.h"

namespace {

constexpr COLORREF kFixedColours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF,
                                        0xFF00FF, 0x00FFFF, 0xC0C0C0, 0xFFFFFF};
// Both tables follow the header's metric enum from kCornerWidth to kFrameHeight, so a new metric
// needs a value in each at the same position.
constexpr int kBalloonMetrics[CODTooltip::kMetrics] = {16, 16, 12, 12, 4, 4, 12, 16, 16, 1, 1};
constexpr int kPlainMetrics[CODTooltip::kMetrics] = {0, 0, 3, 1, 0, 0, 0, 0, 0, 1, 1};
// In the order of the colour enum from kColourText on: key i belongs to table entry 16 + i, for
// example "ColorLink", key 4, to kColourLink, 20.
constexpr const char* kThemeKeys[9] = {"ColorFg",      "ColorBkBegin", "ColorBkMid",  "ColorBkEnd", "ColorLink",
                                       "ColorVisited", "ColorHover",   "ColorShadow", "ColorBorder"};

// The buffer holds 1023 characters and the terminator, so longer strings are cut. An id without a
// string leaves the zeroed buffer untouched and gives an empty text.
std::string StringResource(UINT id) {
  char text[1024] = {};
  LoadStringA(GetODResourceModule(), id, text, sizeof text);
  return text;
}

}  // namespace

// These start from the system's tooltip colours and are read once at program start;
// LoadThemeSettings then writes over them.
COLORREF CODTooltip::s_colours[9] = {GetSysColor(COLOR_INFOTEXT), GetSysColor(COLOR_INFOBK),
                                     GetSysColor(COLOR_INFOBK),   GetSysColor(COLOR_INFOBK),
                                     0xEE0000, 0x8B1A55, 0x0000FF, GetSysColor(COLOR_BTNSHADOW),
                                     GetSysColor(COLOR_INFOTEXT)};

BEGIN_MESSAGE_MAP(CODTooltip, CWnd)
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_WM_KILLFOCUS()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CODTooltip::CODTooltip() {
  std::copy(std::begin(kFixedColours), std::end(kFixedColours), m_colours);
  // The table is the 16 fixed colours followed by the 9 theme entries, 25 in all, which is
  // kColours. The copy fills it directly, not through SetColor, so no entry counts as set by the
  // caller.
  std::copy(std::begin(s_colours), std::end(s_colours), m_colours + kColourText);
  std::copy(std::begin(kBalloonMetrics), std::end(kBalloonMetrics), m_metrics);
  ODRegisterControlClass("CODTooltip", CS_SAVEBITS, nullptr);
}

CODTooltip::~CODTooltip() {
  // The tools go while the window still exists, because DelTool may have to hide a tip.
  RemoveAllTools();
  RemoveAllImages();
  m_lineWidths.clear();
  m_lineHeights.clear();
  // Destroying the window here, not in the base destructor, lets WM_NCDESTROY still reach this
  // class's DefWindowProc, which removes the mark.
  if (GetSafeHwnd()) DestroyWindow();
  ReleaseDirectTip();
}

void CODTooltip::LoadThemeSettings() {
  // The value held now is the fallback. Open tooltips keep their own tables until the theme
  // message makes them copy these entries.
  for (int i = 0; i < 9; ++i)
    s_colours[i] = static_cast<COLORREF>(ODGetColor("ODToolTip", kThemeKeys[i], static_cast<int>(s_colours[i])));
}

BOOL CODTooltip::Create(CWnd* owner, BOOL balloon) {
  // The owner needs a live window: it becomes the popup's owner window, and SetNotify later takes
  // its handle.
  if (!owner || !owner->GetSafeHwnd()) return FALSE;
  if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "CODTooltip", nullptr, WS_POPUP, 0, 0, 0, 0,
                owner->GetSafeHwnd(), nullptr))
    return FALSE;
  m_pOwner = owner;
  // From here on Create overwrites the class behaviour (1 is kFollow), the font and the metrics,
  // so SetBehaviour, SetFont and SetMetric have to be called after it to last.
  m_nBehaviour = 1;
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) m_font = metrics.lfStatusFont;
  SetBalloonMetrics(balloon);
  ODMarkWindow(m_hWnd, kODToolTipMark);
  return TRUE;
}

// ---- tools ----

OD_TOOLINFO* CODTooltip::Tool(int index) {
  // Null for an index outside the registry, which the setters take as "use the class value". The
  // pointer is good only until the registry next grows or shrinks.
  return index >= 0 && index < GetToolCount() ? &m_tools[static_cast<size_t>(index)] : nullptr;
}
const OD_TOOLINFO* CODTooltip::Tool(int index) const {
  return index >= 0 && index < GetToolCount() ? &m_tools[static_cast<size_t>(index)] : nullptr;
}
const OD_TOOLINFO* CODTooltip::GetTool(int index) const { return Tool(index); }

namespace {

void FreeHandles(OD_TOOLINFO& tool) {
  if (tool.hIcon) DestroyIcon(tool.hIcon);
  if (tool.hBitmap) DeleteObject(tool.hBitmap);
  // Clearing the handles makes a second call on the same record harmless.
  tool.hIcon = nullptr;
  tool.hBitmap = nullptr;
}

}  // namespace

BOOL CODTooltip::AddTool(HWND window, LPCSTR text, const RECT* rect, UINT id, HICON icon, HBITMAP bitmap) {
  if (!window) return FALSE;
  OD_TOOLINFO record;
  record.hWnd = window;
  record.nId = id;
  if (rect) record.rect = *rect;
  record.hIcon = icon;
  record.hBitmap = bitmap;
  record.text = text ? text : "";
  // The window alone identifies a tool, not its id or rectangle: adding the same window again
  // replaces its record.
  auto same = std::find_if(m_tools.begin(), m_tools.end(), [window](const OD_TOOLINFO& t) { return t.hWnd == window; });
  if (same == m_tools.end()) {
    m_tools.push_back(std::move(record));
    return TRUE;
  }
  // The registry owns the handles of the record it replaces.
  if (m_nShown == same - m_tools.begin()) Hide();
  // A handle passed in again is kept, as the new record goes on using it. The new record starts
  // with an empty nMask, so per-tool settings made earlier are dropped and the class values apply
  // again.
  if (same->hIcon != icon && same->hIcon) DestroyIcon(same->hIcon);
  if (same->hBitmap != bitmap && same->hBitmap) DeleteObject(same->hBitmap);
  *same = std::move(record);
  return TRUE;
}

BOOL CODTooltip::AddTool(HWND window, UINT textId, const RECT* rect, UINT id, UINT iconId, int cx, int cy,
                         UINT bitmapId) {
  HMODULE module = GetODResourceModule();
  // With cx and cy both 0 the icon is loaded at its resource's own size.
  HICON icon = iconId ? static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(iconId), IMAGE_ICON, cx, cy, 0)) : nullptr;
  HBITMAP bitmap = bitmapId ? LoadBitmapA(module, MAKEINTRESOURCEA(bitmapId)) : nullptr;
  return AddTool(window, StringResource(textId).c_str(), rect, id, icon, bitmap);
}

void CODTooltip::UpdateTipText(LPCSTR text, HWND window, UINT id) {
  // The first tool with this id is changed and the search stops; a null window matches tools of
  // any window. Just the registry's text changes here, not the copy held in the tip on show.
  for (OD_TOOLINFO& tool : m_tools)
    if (tool.nId == id && (!window || tool.hWnd == window)) {
      tool.text = text ? text : "";
      return;
    }
}

void CODTooltip::UpdateTipText(UINT textId, HWND window, UINT id) {
  UpdateTipText(StringResource(textId).c_str(), window, id);
}

void CODTooltip::DelTool(int index) {
  OD_TOOLINFO* tool = Tool(index);
  if (!tool) return;
  // A pending tool is cancelled the same way as a shown one, before its handles are freed and its
  // position is taken by another tool.
  if (m_nShown == index || m_nPending == index) {
    Hide();
    m_nShown = m_nPending = -1;
  }
  FreeHandles(*tool);
  m_tools.erase(m_tools.begin() + index);
  // Tools behind the removed one move up by one: with tool 3 shown, deleting tool 1 makes it tool
  // 2.
  if (m_nShown > index) --m_nShown;
  if (m_nPending > index) --m_nPending;
}

// Working from the end means no remaining tool changes its index on the way.
void CODTooltip::RemoveAllTools() {
  while (!m_tools.empty()) DelTool(GetToolCount() - 1);
}

// ---- settings ----

void CODTooltip::SetToolStyle(UINT bits, UINT mask, int tool) {
  if (OD_TOOLINFO* t = Tool(tool)) {
    // GetToolStyle supplies the starting value, so a tool without its own style begins with the
    // class style. With class style 0x27, bits 0 and mask 0x2, the tool gets 0x25, and later
    // changes to the class style no longer reach it.
    t->nStyle = (GetToolStyle(tool) & ~mask) | bits;
    t->nMask |= kMaskStyle;
  } else {
    m_nStyle = (m_nStyle & ~mask) | bits;
  }
}
UINT CODTooltip::GetToolStyle(int tool) const {
  const OD_TOOLINFO* t = Tool(tool);
  return t && (t->nMask & kMaskStyle) ? t->nStyle : m_nStyle;
}

void CODTooltip::SetDirection(UINT direction, int tool) {
  if (direction >= 4) return;
  if (OD_TOOLINFO* t = Tool(tool)) {
    t->nDirection = direction;
    t->nMask |= kMaskDirection;
  } else {
    m_nDirection = direction;
  }
}
UINT CODTooltip::GetDirection(int tool) const {
  const OD_TOOLINFO* t = Tool(tool);
  return t && (t->nMask & kMaskDirection) ? t->nDirection : m_nDirection;
}

void CODTooltip::SetEffect(UINT effect, UINT param, int tool) {
  if (OD_TOOLINFO* t = Tool(tool)) {
    t->nEffect = effect;
    t->nEffectParam = param;
    // One mask bit covers the effect and its parameter, so a tool overrides both or neither.
    t->nMask |= kMaskEffect;
  } else {
    m_nEffect = effect;
    m_nEffectParam = param;
  }
}
UINT CODTooltip::GetEffect(int tool) const {
  const OD_TOOLINFO* t = Tool(tool);
  return t && (t->nMask & kMaskEffect) ? t->nEffect : m_nEffect;
}
UINT CODTooltip::GetEffectParam(int tool) const {
  const OD_TOOLINFO* t = Tool(tool);
  return t && (t->nMask & kMaskEffect) ? t->nEffectParam : m_nEffectParam;
}

void CODTooltip::SetBehaviour(UINT bits, int tool) {
  if (OD_TOOLINFO* t = Tool(tool)) {
    t->nBehaviour = bits;
    t->nMask |= kMaskBehaviour;
  } else {
    m_nBehaviour = bits;
  }
}
UINT CODTooltip::GetBehaviour(int tool) const {
  const OD_TOOLINFO* t = Tool(tool);
  return t && (t->nMask & kMaskBehaviour) ? t->nBehaviour : m_nBehaviour;
}

void CODTooltip::SetBkColors(COLORREF begin, COLORREF middle, COLORREF end, int tool) {
  if (OD_TOOLINFO* t = Tool(tool)) {
    t->crBegin = begin;
    t->crMid = middle;
    t->crEnd = end;
    t->nMask |= kMaskColours;
    return;
  }
  // The class colours go through SetColor so that they are flagged as set and survive a theme
  // change.
  SetColor(kColourBegin, begin);
  SetColor(kColourMid, middle);
  SetColor(kColourEnd, end);
}

void CODTooltip::SetOverrideMask(UINT bits, UINT mask, int tool) {
  // Clearing a bit here returns the tool to the class value while its own value stays stored;
  // setting the bit brings it back. Unlike the setters above, this does nothing when the index
  // names no tool.
  if (OD_TOOLINFO* t = Tool(tool)) t->nMask = (t->nMask & ~mask) | bits;
}
UINT CODTooltip::GetOverrideMask(int tool) const {
  const OD_TOOLINFO* t = Tool(tool);
  return t ? t->nMask : 0;
}

void CODTooltip::SetColor(int index, COLORREF colour) {
  if (index < 0 || index >= kColours) return;
  m_colours[index] = colour;
  m_colourSet[index] = TRUE;
}
COLORREF CODTooltip::GetColor(int index) const {
  // An index outside the table gives the text colour, not an error.
  return index >= 0 && index < kColours ? m_colours[index] : m_colours[kColourText];
}

void CODTooltip::SetMetric(int index, int value) {
  if (index >= 0 && index < kMetrics) m_metrics[index] = value;
}
int CODTooltip::GetMetric(int index) const { return index >= 0 && index < kMetrics ? m_metrics[index] : 0; }

void CODTooltip::SetBalloonMetrics(BOOL balloon) {
  const int* values = balloon ? kBalloonMetrics : kPlainMetrics;
  std::copy(values, values + kMetrics, m_metrics);
}

void CODTooltip::SetDelayTime(UINT kind, UINT ms) {
  if (kind == 3) m_nInitial = ms;
  else if (kind == 2) m_nAutoPop = ms;
}
UINT CODTooltip::GetDelayTime(UINT kind) const { return kind == 3 ? m_nInitial : kind == 2 ? m_nAutoPop : 0; }

void CODTooltip::SetFont(CFont* font) {
  if (font) font->GetLogFont(&m_font);
}

void CODTooltip::SetFont(LPCSTR face, int points, BOOL underline, BOOL bold, BOOL strikeOut, BOOL italic) {
  HDC screen = ::GetDC(nullptr);
  m_font = LOGFONTA{};
  // A negative height asks for the character height without internal leading. At 96 dots per inch,
  // 9 points give -12.
  m_font.lfHeight = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ::ReleaseDC(nullptr, screen);
  m_font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  m_font.lfUnderline = static_cast<BYTE>(underline != FALSE);
  m_font.lfStrikeOut = static_cast<BYTE>(strikeOut != FALSE);
  m_font.lfItalic = static_cast<BYTE>(italic != FALSE);
  m_font.lfCharSet = DEFAULT_CHARSET;
  // Copies at most 31 characters and the terminator, as the face name field holds LF_FACESIZE
  // characters.
  if (face) lstrcpynA(m_font.lfFaceName, face, LF_FACESIZE);
}

BOOL CODTooltip::SetImageList(HBITMAP bitmap, int width, int height, int count, COLORREF mask) {
  // The old list goes first, so a null bitmap or a failed creation leaves no list and a size of 0
  // by 0.
  m_imageList.DeleteImageList();
  m_imageSize = SIZE{0, 0};
  if (!bitmap || !m_imageList.Create(width, height, ILC_COLOR32 | ILC_MASK, count, 1)) return FALSE;
  m_imageList.Add(CBitmap::FromHandle(bitmap), mask);
  m_imageSize = SIZE{width, height};
  return TRUE;
}

BOOL CODTooltip::SetImageList(UINT bitmapId, int width, int height, int count, COLORREF mask) {
  HBITMAP bitmap = LoadBitmapA(GetODResourceModule(), MAKEINTRESOURCEA(bitmapId));
  const BOOL made = SetImageList(bitmap, width, height, count, mask);
  // The image list keeps its own copy of the pixels, so the loaded bitmap can be released whether
  // or not the list was made.
  if (bitmap) DeleteObject(bitmap);
  return made;
}

CImageList* CODTooltip::GetImageList(SIZE* imageSize) {
  if (imageSize) *imageSize = m_imageSize;
  return m_imageList.GetSafeHandle() ? &m_imageList : nullptr;
}

void CODTooltip::AddImage(LPCSTR name, UINT resourceId, BYTE kind, COLORREF mask) {
  if (!name || !*name || resourceId == 0 || kind > 2) return;
  // Names are not checked for duplicates; FindImage ignores case and returns the earliest entry,
  // so the first one added wins.
  m_images.push_back(NamedImage{name, kind, resourceId, mask});
}

int CODTooltip::FindImage(LPCSTR name) const {
  for (size_t i = 0; name && i < m_images.size(); ++i)
    if (lstrcmpiA(m_images[i].name.c_str(), name) == 0) return static_cast<int>(i);
  return -1;
}

int CODTooltip::FindImageById(UINT resourceId) const {
  for (size_t i = 0; i < m_images.size(); ++i)
    if (m_images[i].id == resourceId) return static_cast<int>(i);
  return -1;
}

void CODTooltip::RemoveImage(int index) {
  // Entries after this one move down by one, so indexes from FindImage are out of date afterwards.
  if (index >= 0 && index < static_cast<int>(m_images.size())) m_images.erase(m_images.begin() + index);
}

void CODTooltip::RemoveAllImages() { m_images.clear(); }

// Takes the owner's handle at the time of the call: before Create there is no owner, and the
// result is no notification.
void CODTooltip::SetNotify(BOOL on) { m_hNotify = on && m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr; }

LRESULT CODTooltip::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ODThemeChangeMessage()) {
    // Entries the caller set stay; the others follow the theme.
    for (int i = 0; i < 9; ++i)
      if (!m_colourSet[kColourText + i]) m_colours[kColourText + i] = s_colours[i];
    // This handler copies s_colours without reading the theme, so LoadThemeSettings must have run
    // before the message arrives.
    Invalidate(TRUE);
  } else if (message == WM_NCDESTROY) {
    // Unmarked before the base call, while m_hWnd still names the window.
    ODUnmarkWindow(m_hWnd, kODToolTipMark);
  }
  return CWnd::DefWindowProc(message, wParam, lParam);
}
