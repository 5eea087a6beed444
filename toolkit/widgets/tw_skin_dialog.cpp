// CTWSkinDialog: reading the skin when the window is made, painting the frame, the window region,
// the hit testing of borders, caption and caption buttons, and the hide and show requests.
#include "resource_ids.h"
#include "widgets/tw_skin_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "afx_res.h"
#include "helpers_text.h"
#include "region_helpers.h"
#include "text_font.h"
#include "widgets/tw_skin_env.h"

namespace {


// Regions of frame pictures, made once per picture and kept for the life of the process.
struct RegionCache {
  // Kept in a vector that is searched from the front, so the picture added last is found first.
  // The first half of an entry is the key ReadSkin builds, the second the region in picture
  // coordinates.
  std::vector<std::pair<std::string, HRGN>> entries;  // newest first

  // Ignores case, because Windows paths that differ only in case name the same file. Returns null
  // for a key not yet added. The region stays the cache's: a caller must not delete or change it,
  // since other dialogs may hold the same handle.
  HRGN Find(const std::string& key) const {
    for (const auto& [name, region] : entries)
      if (lstrcmpiA(name.c_str(), key.c_str()) == 0) return region;
    return nullptr;
  }
  void Add(const std::string& key, HRGN region) {
    // The cache takes over the handle and does not look for an equal key, so ReadSkin calls Find
    // first.
    entries.insert(entries.begin(), {key, region});
  }
};

RegionCache& Regions() {
  static RegionCache cache;
  return cache;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The part of `source` inside the cell at (cellX, cellY), moved to (toX, toY), added to `into`.
void AddCorner(HRGN into, HRGN source, int cellX, int cellY, int w, int h, int toX, int toY) {
  // `part` starts as the cell's rectangle and is cut down to the picture's shape, so the shared
  // `source` is only read. For a 90 x 60 picture in a 300 x 200 window the bottom right cell is at
  // (60, 40) and goes to (270, 180), an offset of (210, 140).
  HRGN part = CreateRectRgn(cellX, cellY, cellX + w, cellY + h);
  CombineRgn(part, part, source, RGN_AND);
  OffsetRgn(part, toX - cellX, toY - cellY);
  CombineRgn(into, into, part, RGN_OR);
  DeleteObject(part);
}

void AddBand(HRGN into, int left, int top, int right, int bottom) {
  HRGN band = CreateRectRgn(left, top, right, bottom);
  CombineRgn(into, into, band, RGN_OR);
  DeleteObject(band);
}

}  // namespace

IMPLEMENT_DYNAMIC(CTWSkinDialog, CDialog)

BEGIN_MESSAGE_MAP(CTWSkinDialog, CDialog)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
  ON_WM_NCCALCSIZE()
  ON_WM_NCPAINT()
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
  ON_WM_SIZE()
  ON_WM_WINDOWPOSCHANGED()
  ON_WM_NCHITTEST()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_NCMOUSEMOVE()
  ON_WM_NCLBUTTONUP()
  ON_WM_NCLBUTTONDBLCLK()
  ON_WM_GETMINMAXINFO()
  ON_WM_ACTIVATE()
  ON_WM_COPYDATA()
  ON_COMMAND(IDC_TW_SKIN_CLOSE, OnSkinClose)
  ON_COMMAND(IDC_TW_SKIN_MAXIMIZE, OnSkinMaximize)
END_MESSAGE_MAP()

CTWSkinDialog::CTWSkinDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CTWSkinDialog::~CTWSkinDialog() { ReleaseLook(); }

// Even a null or empty name gives the section "TWDLG_", which makes the dialog skinned; only a
// dialog on which this was never called stays plain. Call it before the window is made, because
// OnCreate reads the skin once from this section.
void CTWSkinDialog::SetSkinSection(LPCSTR name) {
  std::snprintf(m_szSection, sizeof m_szSection, "TWDLG_%s", name ? name : "");
}

void CTWSkinDialog::GetInnerRect(RECT* rect) const {
  ::GetClientRect(m_hWnd, rect);
  if (!IsSkinned()) return;
  // With a border of 4 and a caption height of 20, a 300 x 200 client area gives left 4, top 20,
  // right 296, bottom 196; with the title hidden the top is 4.
  rect->left += m_nBorderWidth;
  rect->right -= m_nBorderWidth;
  rect->bottom -= m_nBorderWidth;
  rect->top += m_bShowTitle ? m_nCaptionHeight : m_nBorderWidth;
}

INT_PTR CTWSkinDialog::DoModal() {
  // Set for the whole modal run, so that OnCopyData shows the dialog again on request even when it
  // was not visible at the hide request.
  m_bInModal = TRUE;
  INT_PTR result = CDialog::DoModal();
  m_bInModal = FALSE;
  return result;
}

void CTWSkinDialog::DrawIconAt(CDC* dc, HICON icon, CWnd& control) {
  if (!icon || !control.GetSafeHwnd()) return;
  CRect r;
  control.GetWindowRect(&r);
  // The control serves only as a place marker: its screen position is turned into this dialog's
  // client coordinates, and its size is not used.
  ScreenToClient(&r);
  DrawIconEx(dc->GetSafeHdc(), r.left, r.top, icon, 32, 32, 0, nullptr, DI_NORMAL);
}

// ---- Reading the skin ----

int CTWSkinDialog::OnCreate(LPCREATESTRUCT cs) {
  if (CDialog::OnCreate(cs) == -1) return -1;
  if (!IsSkinned()) return 0;
  // A result of -1 makes the creation of the window fail, so a skin whose frame picture or close
  // button cannot be loaded leaves no dialog.
  return ReadSkin();
}

int CTWSkinDialog::ReadSkin() {
  ReleaseLook();  // a dialog object run again reads its skin afresh
  const bool themeModule = TWIsThemeModuleMode();
  TWSkinPictureRef frame = TWSkinPictureOf(m_szSection, "backgrdbmp", "dialogBK.jpg");
  // In theme module mode a frame that is not named is no error: the window is still created, but
  // without frame picture, caption buttons or the user data mark.
  if (themeModule && !frame.found) return 0;
  if (!TWSkinLoadPicture(frame, m_bmpFrame)) return -1;
  // The result is ignored because this picture is optional; DrawFrame uses the active one when it
  // is absent.
  TWSkinLoadPicture(m_szSection, "backgrdbmpNA", "dialogBKNA.jpg", m_bmpFrameInactive);
  SIZE size{};
  m_bmpFrame.GetSize(&size);
  // The picture is a grid of three by three equal cells, so 90 x 60 pixels give cells of 30 x 20.
  // BuildWindowRegion relies on these sizes to find the corners.
  m_nCellWidth = size.cx / 3;
  m_nCellHeight = size.cy / 3;

  m_bShapedFrame = TWSkinReadInt(m_szSection, "AnomalyFrame", 1);
  m_bResizable = static_cast<BOOL>(GetPrivateProfileIntA(m_szSection, "Resize", 0, g_szSkinIniPath));
  m_bMaxButton = TWSkinReadInt(m_szSection, "usetitlemax", 0);
  if (m_bShapedFrame) {
    char key[MAX_PATH + 16];
    // The two forms keep module pictures and files apart in one cache: number 120 of kind 2
    // becomes "#120,2", while a file is known by its path.
    if (frame.fromModule) std::snprintf(key, sizeof key, "#%d,%d", frame.nNumber, frame.nKind);
    else std::snprintf(key, sizeof key, "%s", frame.szPath);
    m_hRegionSource = Regions().Find(key);
    if (!m_hRegionSource) {
      // Built from the bitmap only on the first use of a picture; later dialogs borrow the cached
      // region. If this fails, m_hRegionSource stays null and BuildWindowRegion returns no region.
      m_hRegionSource = CreateRegionFromBitmap16(static_cast<HBITMAP>(m_bmpFrame.GetSafeHandle()), 0, 0);
      if (m_hRegionSource) Regions().Add(key, m_hRegionSource);
    }
  }

  m_hCtrlBrush = CreateSolidBrush(TWSkinReadColor(m_szSection, "ctrlcolor", 0x808080));
  m_crCtrlText = TWSkinReadColor(m_szSection, "ctrltextcolor", 0xFFFFFF);
  m_nBorderWidth = TWSkinReadInt(m_szSection, "BorderWidth", 4);
  m_nCaptionHeight = TWSkinReadInt(m_szSection, "CaptionHeight", 20);

  char text[256];
  // Without a title in the skin, the window keeps the text it already has.
  if (TWSkinReadString(m_szSection, "title", "", text, sizeof text)) SetWindowText(text);
  char face[LF_FACESIZE] = "";
  LoadStringA(AfxGetResourceHandle(), IDS_TW_FONT_FACE, face, sizeof face);
  TWSkinReadString(m_szSection, "titlefont", face, face, sizeof face);
  m_fontTitle.CreateFont(12, 6, 0, 0, 500, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
  m_crTitle = TWSkinReadColor(m_szSection, "titlecolor", 0xFFFFFF);

  if (!AddCaptionButtons()) return -1;
  LayoutCaptionButtons();
  // Set last, so the mark is found only on a dialog whose skin was read completely.
  SetWindowLongA(m_hWnd, GWL_USERDATA, kTWSkinDialogMark);
  return 0;
}

// Adds the maximise button before the close button, which is why its index is 0. A maximise button
// that cannot be added is dropped and m_bMaxButton cleared, so later code does not touch its
// index; a close button that cannot be added fails the whole reading.
bool CTWSkinDialog::AddCaptionButtons() {
  m_captionButtons.SetOwner(this);
  if (m_bMaxButton &&
      m_captionButtons.AddButton(IDC_TW_SKIN_MAXIMIZE, m_szSection, "titlemax", this, HTMAXBUTTON)) {
    m_nMaxButtonIndex = 0;
    // The restore picture comes from the common section only; a missing one leaves the button
    // with its maximise picture, and the reading goes on.
    char value[MAX_PATH];
    TWSkinReadOwnString(kTWSkinCommonSection, "titlerestore", "", value, sizeof value);
    if (TWIsThemeModuleMode()) {
      TWSkinPictureRef restore = TWSkinPictureOf(kTWSkinCommonSection, "titlerestore", nullptr);
      if (restore.found)
        m_captionButtons.SetAlternateBitmap(
            LoadSkinPictureResource(g_hThemeModule, restore.nNumber, restore.nKind),
            m_nMaxButtonIndex);
    } else if (value[0]) {
      const char* name = value;
      // The file name may follow a first field and a comma: "5, restore.bmp" gives "restore.bmp".
      // A value without a comma is the name itself.
      if (const char* comma = std::strchr(value, ',')) {
        name = comma + 1;
        while (*name == ' ') ++name;
      }
      std::string path = std::string(g_szSkinFolder) + name;
      m_captionButtons.LoadAlternateBitmap(path.c_str(), m_nMaxButtonIndex);
    }
  } else {
    m_bMaxButton = FALSE;
  }
  return m_captionButtons.AddButton(IDC_TW_SKIN_CLOSE, m_szSection, "titleclose", this, HTCLOSE);
}

void CTWSkinDialog::LayoutCaptionButtons() {
  int right = TWSkinReadInt(m_szSection, "SysBtnRight", 6);
  int top = TWSkinReadInt(m_szSection, "SysBtnTop", 3);
  RECT window, bounds;
  GetWindowRect(&window);
  m_captionButtons.GetBounds(&bounds);
  // Places the set by its right edge: a window 300 wide, buttons 40 wide and a margin of 6 put the
  // left edge at 254. It depends on the window width, so OnSize calls this again.
  m_captionButtons.Layout(Width(window) - Width(bounds) - right, top);
}

// Runs before each reading of the skin, when a skinned window is destroyed and in the destructor,
// so handles must be cleared as they are released. The source region is only forgotten, since it
// belongs to the cache.
void CTWSkinDialog::ReleaseLook() {
  if (m_hCtrlBrush) ::DeleteObject(m_hCtrlBrush);
  m_hCtrlBrush = nullptr;
  m_fontTitle.DeleteObject();
  m_bmpFrame.DeleteObject();
  m_bmpFrameInactive.DeleteObject();
  m_captionButtons.RemoveAll();
  m_hRegionSource = nullptr;
  m_nCellWidth = m_nCellHeight = 0;
}

void CTWSkinDialog::OnDestroy() {
  if (IsSkinned()) ReleaseLook();
  Default();
}

// ---- Painting ----

BOOL CTWSkinDialog::OnEraseBkgnd(CDC* dc) {
  if (!IsSkinned()) return CWnd::OnEraseBkgnd(dc);
  // Reports the background as erased without drawing; OnPaint covers it, which avoids a flash of
  // the default colour.
  return TRUE;
}

void CTWSkinDialog::OnNcCalcSize(BOOL calcValid, NCCALCSIZE_PARAMS* params) {
  // Doing nothing when skinned leaves the client area as large as the whole window. The rest of
  // the class depends on this: the frame is painted in client coordinates, and window widths are
  // used to place the title and the buttons.
  if (!IsSkinned()) CWnd::OnNcCalcSize(calcValid, params);
}

void CTWSkinDialog::OnNcPaint() {
  // Skinned, the system must not draw its own frame or caption over the one OnPaint draws.
  if (!IsSkinned()) Default();
}

void CTWSkinDialog::OnPaint() {
  if (!IsSkinned()) {
    Default();
    return;
  }
  CPaintDC dc(this);
  // The order sets the layers: a derived dialog's background lies under the frame, and its
  // foreground, such as icons, on top.
  OnDrawBackground(&dc);
  DrawFrame(&dc);
  OnDrawForeground(&dc);
}

void CTWSkinDialog::DrawFrame(CDC* dc) {
  m_captionButtons.ExcludeFromClip(dc);
  // GetActiveWindow knows only this thread's windows, so the dialog also counts as inactive while
  // another program is in front.
  bool inactive = m_bmpFrameInactive.GetSafeHandle() && ::GetActiveWindow() != m_hWnd;
  CTWBitmap& picture = inactive ? m_bmpFrameInactive : m_bmpFrame;
  if (picture.GetSafeHandle() && m_nCellWidth > 0 && m_nCellHeight > 0) {
    RECT client;
    GetClientRect(&client);
    picture.DrawNineGrid(dc, client, 0, TRUE);
  }
  m_captionButtons.Draw(dc);
  if (m_bShowTitle) DrawTitle(dc);
}

void CTWSkinDialog::DrawTitle(CDC* dc) {
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) return;
  CFont* old = m_fontTitle.GetSafeHandle() ? dc->SelectObject(&m_fontTitle) : nullptr;
  dc->SetTextColor(m_crTitle);
  dc->SetBkMode(TRANSPARENT);
  CSize size = dc->GetTextExtent(text, text.GetLength());
  RECT window;
  GetWindowRect(&window);
  // Centred over the full window width and within the caption height, then raised by one pixel. A
  // text of 100 x 12 in a window 300 wide with a caption of 20 starts at (100, 3).
  dc->TextOut((Width(window) - size.cx) / 2, (m_nCaptionHeight - size.cy) / 2 - 1, text);
  if (old) dc->SelectObject(old);
}

HBRUSH CTWSkinDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  HBRUSH brush = CDialog::OnCtlColor(dc, wnd, ctlColor);
  if (!IsSkinned()) return brush;
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(m_crCtrlText);
  // The dialog itself gets a hollow brush so that its painted picture is not covered; the controls
  // get the skin's brush, which the dialog keeps and deletes in ReleaseLook.
  if (ctlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
  return m_hCtrlBrush ? m_hCtrlBrush : brush;
}

void CTWSkinDialog::DrawGroupBox(CDC* dc, int itemId, COLORREF text, COLORREF light, COLORREF dark) {
  HWND item = ::GetDlgItem(m_hWnd, itemId);
  if (!item || !dc) return;
  RECT r;
  ::GetWindowRect(item, &r);
  ScreenToClient(&r);
  char caption[256] = "";
  ::GetWindowTextA(item, caption, sizeof caption);
  RECT textBox{r.left + 10, r.top - 10, r.left + 40, r.top + 10};
  SIZE extent{};
  ::GetTextExtentPoint32A(dc->GetSafeHdc(), caption, lstrlenA(caption), &extent);
  // The gap runs from 8 pixels right of the left edge to 2 pixels past the text. With the left
  // edge at 20 and a text 50 wide, the top line is broken from 28 to 82.
  int gapRight = caption[0] ? r.left + 10 + extent.cx + 2 : r.left + 10;
  // Two frames one pixel apart, dark then light, the top edges broken where the text stands.
  for (int pass = 0; pass < 2; ++pass) {
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, pass == 0 ? dark : light);
    CPen* old = dc->SelectObject(&pen);
    int o = pass;
    // Drawn in one stroke from the left end of the gap round the left, bottom and right sides,
    // back to the right end of the gap.
    dc->MoveTo(r.left + 8 + o, r.top + o);
    dc->LineTo(r.left + o, r.top + o);
    dc->LineTo(r.left + o, r.bottom - 2 + o);
    dc->LineTo(r.right - 2 + o, r.bottom - 2 + o);
    dc->LineTo(r.right - 2 + o, r.top + o);
    dc->LineTo(gapRight, r.top + o);
    // The pen must leave the device context before it is destroyed at the end of the pass.
    dc->SelectObject(old);
  }
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(text);
  // The text is centred on the top edge. The box is only 30 pixels wide, so DT_NOCLIP is needed
  // for longer captions.
  dc->DrawText(caption, -1, &textBox, DT_SINGLELINE | DT_NOCLIP | DT_VCENTER | DT_LEFT);
}

// ---- Size, region and hit testing ----

HRGN CTWSkinDialog::BuildWindowRegion() {
  RECT window;
  GetWindowRect(&window);
  const int W = Width(window), H = Height(window);
  // An unshaped frame gets the full rectangle; a shaped one without a source region gets null,
  // which in OnSize removes any window region.
  if (!m_bShapedFrame) return CreateRectRgn(0, 0, W, H);
  if (!m_hRegionSource) return nullptr;
  const int w = m_nCellWidth, h = m_nCellHeight;
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // The corners keep the picture's shape where the nine-grid draws them; the bands fill the rest.
  AddCorner(region, m_hRegionSource, 0, 0, w, h, 0, 0);
  AddCorner(region, m_hRegionSource, 2 * w, 0, w, h, W - w, 0);
  AddCorner(region, m_hRegionSource, 0, 2 * h, w, h, 0, H - h);
  AddCorner(region, m_hRegionSource, 2 * w, 2 * h, w, h, W - w, H - h);
  // In a 300 x 200 window the bands cover x 8 to 292 at full height and y 8 to 192 at full width.
  // Only the outer 8 x 8 pixels of each corner are thus left to the picture's shape.
  AddBand(region, 8, 0, W - 8, H);
  AddBand(region, 0, 8, W, H - 8);
  return region;
}

void CTWSkinDialog::OnSize(UINT type, int cx, int cy) {
  Default();
  // Until a frame picture is loaded there are no cell sizes or buttons to lay out.
  if (!IsSkinned() || !m_bmpFrame.GetSafeHandle()) return;
  LayoutCaptionButtons();
  // The system owns the region after this call, so BuildWindowRegion must return a new one each
  // time, never the cached source.
  SetWindowRgn(BuildWindowRegion(), TRUE);
  if (m_bMaxButton) m_captionButtons.UseAlternate(IsZoomed(), m_nMaxButtonIndex);
  Invalidate();
}

void CTWSkinDialog::OnWindowPosChanged(WINDOWPOS* pos) {
  Default();
  if (!IsSkinned()) return;
  RECT window;
  GetWindowRect(&window);
  const int B = m_nBorderWidth, C = m_nCaptionHeight, W = Width(window), H = Height(window);
  // The rows must follow the order of the HitRect enum, which serves as the index. Each corner has
  // two strips, one along each edge, 20 pixels long.
  const RECT rects[kHitRectCount] = {
      {0, 0, B, 20},         {0, 0, 20, B},          {0, H - 20, B, H},     {0, H - B, 20, H},
      {W - B, 0, W, 20},     {W - 20, 0, W, B},      {W - B, H - 20, W, H}, {W - 20, H - B, W, H},
      {0, 0, B, H},          {W - B, 0, W, H},       {0, 0, W, 4},          {0, H - B, W, H},
      {0, 0, W, C},          {B, B, B + 16, B + 16},
  };
  for (int i = 0; i < kHitRectCount; ++i) {
    m_rcHit[i] = rects[i];
    // Stored in screen coordinates, as WM_NCHITTEST delivers its point: with the window at (100,
    // 50) and a border of 4, the left strip spans x 100 to 104. They have to be moved whenever the
    // window moves, hence this handler.
    OffsetRect(&m_rcHit[i], window.left, window.top);
  }
}

LRESULT CTWSkinDialog::OnNcHitTest(CPoint point) {
  if (!IsSkinned()) return Default();
  if (m_bResizable && !IsZoomed()) {
    // The first match wins. Corners come before edges because they overlap, and the whole table
    // comes before the caption, so the top 4 pixels of a resizable dialog size it instead of
    // dragging it.
    static constexpr std::pair<HitRect, LRESULT> kSizing[] = {
        {kTopLeftA, HTTOPLEFT},       {kTopLeftB, HTTOPLEFT},       {kBottomLeftA, HTBOTTOMLEFT},
        {kBottomLeftB, HTBOTTOMLEFT}, {kTopRightA, HTTOPRIGHT},     {kTopRightB, HTTOPRIGHT},
        {kBottomRightA, HTBOTTOMRIGHT}, {kBottomRightB, HTBOTTOMRIGHT}, {kLeft, HTLEFT},
        {kRight, HTRIGHT},            {kTop, HTTOP},                {kBottom, HTBOTTOM},
        {kIcon, HTSYSMENU},
    };
    for (const auto& [rect, code] : kSizing)
      if (PtInRect(&m_rcHit[rect], point)) return code;
  }
  CPoint client = point;
  ScreenToClient(&client);
  int button = m_captionButtons.HitTest(client);
  // A result of -2 means that no caption button is at the point; other values go back as the hit
  // code.
  if (button != -2) return button;
  if (PtInRect(&m_rcHit[kCaption], point)) return HTCAPTION;
  return Default();
}

void CTWSkinDialog::OnNcLButtonDown(UINT hit, CPoint point) {
  if (IsSkinned()) {
    CPoint client = point;
    ScreenToClient(&client);
    // The buttons see the click first; one they take must not reach the default handling, which
    // would start its own tracking.
    if (m_captionButtons.OnLButtonDown(client)) return;
    if (hit == HTCAPTION && IsZoomed()) {
      SetActiveWindow();  // a maximised dialog stays where it is
      return;
    }
  }
  Default();
}

void CTWSkinDialog::OnNcMouseMove(UINT hit, CPoint point) {
  if (IsSkinned()) {
    CPoint client = point;
    ScreenToClient(&client);
    m_captionButtons.OnMouseMove(client);
  }
  Default();
}

void CTWSkinDialog::OnNcLButtonUp(UINT hit, CPoint point) {
  if (IsSkinned()) {
    CPoint client = point;
    ScreenToClient(&client);
    if (m_captionButtons.OnLButtonUp(client)) return;
  }
  Default();
}

void CTWSkinDialog::OnNcLButtonDblClk(UINT hit, CPoint point) {
  if (IsSkinned() && hit == HTCAPTION) {
    ToggleMaximized();
    return;
  }
  Default();
}

void CTWSkinDialog::ToggleMaximized() { ShowWindow(IsZoomed() ? SW_RESTORE : SW_MAXIMIZE); }

// Posted rather than sent, so that this command handler returns before the dialog begins to close.
void CTWSkinDialog::OnSkinClose() { PostMessage(WM_CLOSE); }

void CTWSkinDialog::OnSkinMaximize() {
  if (!m_bMaxButton) return;
  ToggleMaximized();
  m_captionButtons.UseAlternate(IsZoomed(), m_nMaxButtonIndex);
}

void CTWSkinDialog::OnGetMinMaxInfo(MINMAXINFO* info) {
  Default();
  if (!IsSkinned()) return;
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  // A window without a system frame would otherwise maximise over the taskbar. The height also
  // stays one pixel below the screen's: a work area of 1080 on a screen of 1080 gives 1079.
  info->ptMaxSize.x = Width(area);
  info->ptMaxSize.y = std::min<LONG>(Height(area), GetSystemMetrics(SM_CYSCREEN) - 1);
  info->ptMaxPosition.x = area.left;
  info->ptMaxPosition.y = area.top;
  // Lifts the system's minimum size, so that a skinned dialog may be smaller than a framed window.
  info->ptMinTrackSize.x = 0;
  info->ptMinTrackSize.y = 0;
}

void CTWSkinDialog::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  Default();
  if (!IsSkinned()) return;
  RECT window;
  GetWindowRect(&window);
  const int B = m_nBorderWidth, W = Width(window), H = Height(window);
  // DrawFrame picks its picture by activation, so the side borders and the caption are repainted
  // on each change.
  const RECT strips[] = {{0, 0, B, H}, {W - B, 0, W, H}, {0, 0, W, m_nCaptionHeight}};
  for (const RECT& strip : strips) InvalidateRect(&strip, FALSE);
}

BOOL CTWSkinDialog::OnCopyData(CWnd* from, COPYDATASTRUCT* data) {
  // Accepts the 256 values from 0xEBEBEB00 on: 0xEBEBEB07 returns TRUE with nothing done, and
  // other messages return FALSE.
  if (!data || (data->dwData & ~static_cast<ULONG_PTR>(0xFF)) != 0xEBEBEB00) return FALSE;
  if (data->dwData == kTWSkinHideRequest) {
    // Must be read before the window is hidden, as the show request restores this state.
    m_bVisibleBeforeHide = IsWindowVisible();
    ShowWindow(SW_HIDE);
  } else if (data->dwData == kTWSkinShowRequest) {
    if (m_bVisibleBeforeHide || m_bInModal) ShowWindow(SW_SHOW);
  }
  return TRUE;
}
