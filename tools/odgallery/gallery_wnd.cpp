/*
 * Runs the gallery's main window. It paints the first page itself and lays every further page over
 * it as a child window. OnCreate ties the animated members to their timers and then calls
 * LoadLook, which fills the pictures and gradients that the Draw methods use. OnTimer moves the
 * animations on, and a theme change runs LoadLook again and repaints. OnDestroy takes the page and
 * the timers down while the window handle is still valid.
 */
#include "gallery_wnd.h"

#include <cstring>

#include "gallery_theme.h"
#include "od_mem_dc.h"
#include "od_theme_ids.h"
#include "od_theme.h"

namespace tarvo::odgallery {

namespace {

constexpr char kSection[] = "ODGallery";

COLORREF Colour(LPCSTR key, COLORREF def) {
  return static_cast<COLORREF>(ODGetColor(kSection, key, static_cast<int>(def)));
}

}  // namespace

BEGIN_MESSAGE_MAP(CPictureNcWnd, CODNcMgrWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CPictureNcWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  DrawBorderBitmap(&dc, &client);
}

BEGIN_MESSAGE_MAP(CGalleryWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
  ON_WM_KEYDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CGalleryWnd::Make() {
  // The wanted client size goes in and the outer window size comes out. The panels have fixed
  // coordinates within 640 by 480, so creating the window with those numbers directly would cut
  // off the right and bottom edges.
  CRect frame(0, 0, kWidth, kHeight);
  ::AdjustWindowRectEx(&frame, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, FALSE, 0);
  return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW)), "Owner-drawn gallery",
                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, frame.Width(), frame.Height(),
                  nullptr, nullptr);
}

// Each rectangle includes its title line, and the content starts 24 below the top: the images
// panel begins at 10, its pictures at 34. Ten pixels separate the rows.
RECT CGalleryWnd::PanelRect(int panel) {
  switch (panel) {
    case kImages: return RECT{10, 10, 630, 100};
    case kBorder: return RECT{10, 110, 310, 240};
    case kNcWindow: return RECT{330, 110, 630, 240};
    case kGradients: return RECT{10, 250, 630, 330};
    default: return RECT{10, 340, 630, 470};
  }
}

BOOL CGalleryWnd::ShowPage(const std::string& name) {
  const auto pages = GalleryPages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (name == pages[i].name) return ShowPage(i);
  return FALSE;
}

BOOL CGalleryWnd::ShowPage(size_t index) {
  const auto pages = GalleryPages();
  if (index >= pages.size()) return FALSE;
  // The window goes while its object is still whole, so the page's own WindowProc receives
  // WM_DESTROY and removes the theme property. From the base class destructor that override would
  // no longer be reached.
  if (m_page) m_page->DestroyWindow();
  m_page.reset();
  // Recorded before the page is made, so after a page that fails the next Ctrl+PageDown moves past
  // it instead of trying it again.
  m_nPage = index;
  if (pages[index].make) {
    m_tip.Hide();
    m_page = pages[index].make();
    if (!m_page || !m_page->Make(this, kPageId)) {
      m_page.reset();
      return FALSE;
    }
    m_page->ShowWindow(SW_SHOW);
  }
  // The first page's own child would show through the page above it.
  m_ncWnd.ShowWindow(m_page ? SW_HIDE : SW_SHOW);
  const std::string title = std::string("Owner-drawn gallery - ") + pages[index].title;
  SetWindowText(title.c_str());
  Invalidate(FALSE);
  return TRUE;
}

BOOL CGalleryWnd::TurnsPage(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || (msg.wParam != VK_NEXT && msg.wParam != VK_PRIOR) ||
      !(::GetKeyState(VK_CONTROL) & 0x8000))
    return FALSE;
  const size_t count = GalleryPages().size();
  // Going back adds count - 1, since an unsigned index cannot drop below zero. With 11 pages,
  // going back from page 0 gives (0 + 10) % 11 = 10, the last one, and going forward from page 10
  // gives 11 % 11 = 0.
  ShowPage((m_nPage + (msg.wParam == VK_NEXT ? 1 : count - 1)) % count);
  return TRUE;
}

// These three areas lie inside the texts panel: its top of 340 plus 24 for the title gives 364.
RECT CGalleryWnd::MenuRect() { return RECT{430, 364, 630, 470}; }
RECT CGalleryWnd::MarqueeRect() { return RECT{10, 364, 410, 404}; }
RECT CGalleryWnd::TipToolRect() { return RECT{10, 410, 200, 430}; }

int CGalleryWnd::OnCreate(LPCREATESTRUCT create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  // The gallery follows the theme-change broadcast as the library's own windows do.
  SetPropA(m_hWnd, kODCtrlProp, kODCtrlMark);
  // The spinner and the GIF get their owner and timer id before LoadLook starts them; OnTimer
  // tells them apart by that id.
  m_spinner.SetOwner(this, kSpinnerTimer, TRUE);
  m_gif.SetOwner(this, kGifTimer, TRUE);
  // The draw modes are set only here, so reloading the pictures in LoadLook has to leave them as
  // they are.
  m_stretched.SetDrawMode(CODImage::kStretched);
  m_tile.SetDrawMode(CODImage::kTiled);
  const RECT nc = PanelRect(kNcWindow);
  m_ncWnd.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER,
                 CRect(nc.left + 20, nc.top + 24, nc.right - 20, nc.bottom - 10), this, 100);
  m_tip.Create(this, TRUE);
  const RECT tool = TipToolRect();
  m_tip.AddTool(m_hWnd, "<b>A tool of the gallery</b><br>its tip in <cti=20>mark-up</cti>", &tool, 1);
  m_tip.SetEffect(2);
  m_marquee.Attach(this, kMarqueeTimer, TRUE);
  m_marquee.SetMarkup("<TR MovingPos=1 MaxOffset=60><TD>Moving text with a link: </TD>"
                      "<TD href=www.tarvo.example ToolTip=a-link>www.tarvo.example</TD></TR>"
                      "<TR Align=CENTER><TD TextColor=160,40,40>a centred row that stays</TD></TR>");
  // Without the menu the window still comes up, as each user of its first popup tests for null.
  if (m_menu.LoadMenu(IDR_OD_GALLERY_MENU)) m_menu.LoadToolbar(IDR_OD_MENU_TOOLBAR);
  // Runs once the tip exists, because LoadLook colours the tip only when it has a window. The
  // sample tip follows at the end so that it appears in those colours.
  LoadLook();
  SetTimer(kPhaseTimer, 60, nullptr);
  m_marquee.SetMoving(TRUE);
  ShowSampleTip();
  return 0;
}

void CGalleryWnd::LoadImage(LPCSTR key, CODImage* image) {
  char value[260] = {};
  ODGetString(kSection, key, "", value, sizeof value);
  // Cleared first, so that no picture of the former theme remains when the new one yields none.
  image->Clear();
  ODLoadImageFromSpec(value, image);
}

void CGalleryWnd::LoadLook() {
  m_crBackground = Colour("Background", RGB(240, 240, 240));
  LoadImage("Button", &m_button);
  // The same picture is loaded twice because the draw mode belongs to the image object: this one
  // is stretched, while m_button keeps the default mode.
  LoadImage("Button", &m_stretched);
  LoadImage("Spinner", &m_spinner);
  LoadImage("Tile", &m_tile);
  // Six keys serve eight parts: each corner has its own picture, while left and right share one
  // edge and top and bottom the other.
  static const struct {
    int part;
    LPCSTR key;
  } kParts[] = {{CODBorder::kTopLeft, "CornerTopLeft"},       {CODBorder::kTopRight, "CornerTopRight"},
                {CODBorder::kBottomLeft, "CornerBottomLeft"}, {CODBorder::kBottomRight, "CornerBottomRight"},
                {CODBorder::kLeft, "EdgeVertical"},           {CODBorder::kRight, "EdgeVertical"},
                {CODBorder::kTop, "EdgeHorizontal"},          {CODBorder::kBottom, "EdgeHorizontal"}};
  for (const auto& part : kParts) LoadImage(part.key, &m_border.m_images[part.part]);
  const int widths[4] = {10, 10, 10, 10};
  m_border.SetBorderWidths(widths, nullptr);
  const COLORREF begin = Colour("GradientBegin", RGB(0, 0, 128)), middle = Colour("GradientMiddle", RGB(0, 128, 255)),
                 end = Colour("GradientEnd", RGB(255, 255, 255));
  // The strips under the pictures take the background, so that keyed corners show it.
  m_border.SetBorderColor(m_crBackground, 0);
  m_twoStops.SetColors(begin, end);
  m_threeStops.SetStops({begin, middle, end});
  m_threeStops.SetShares({1, 3});
  m_threeStops.SetDirection(CODGradientFill::kTopToBottom);
  // The run ends on the colour it began with, so that the moving phase shows no hard edge where it
  // repeats.
  m_moving.SetStops({begin, end, begin});
  m_scaled.SetColors(end, begin);
  m_scaled.SetDirection(CODGradientFill::kRightToLeft);
  m_scaled.SetScale(2.0f);
  m_ncWnd.SetBkBitmap(TRUE, ODLoadImage(ODGetInt(kSection, "NcBackground", -1), "TWImage"), 3, TRUE);
  m_spinner.StartAnimation();
  // The GIF is a file of the themes' folder and not a theme entry, so once loaded it keeps running
  // through theme changes. If loading fails, the next theme change tries again.
  if (m_gif.IsEmpty() && m_gif.LoadGif(m_pTheme->File("pulse.gif").c_str())) m_gif.StartAnimation();
  CODTxtMov::LoadDefaults();
  m_marquee.ApplyDefaults();
  if (m_tip.GetSafeHwnd()) m_tip.SetBkColors(end, middle, middle);
}

void CGalleryWnd::ShowSampleTip() {
  const RECT tool = TipToolRect();
  m_tip.ShowTipAt(POINT{tool.left + 60, tool.bottom},
                  "<b>Tooltip</b> with <i>mark-up</i><br><cti=20>a link colour</cti>, <u>underlined</u><br>"
                  "<hr=100%><br><al_c>a centred line");
}

LRESULT CGalleryWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The tip gets a copy of each mouse and key-down message, and the message itself then goes on
  // its usual way.
  if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_KEYDOWN) {
    MSG relayed{m_hWnd, message, wParam, lParam, 0, {}};
    m_tip.RelayEvent(&relayed);
  }
  // Controls send the same measure and draw messages as menus do, so CtlType picks out the menu's
  // and the rest reach the base class.
  if (message == WM_MEASUREITEM && reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->CtlType == ODT_MENU) {
    if (CODDrawnMenu* popup = m_menu.GetODSubMenu(0)) popup->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    return TRUE;
  }
  if (message == WM_DRAWITEM && reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->CtlType == ODT_MENU) {
    if (CODDrawnMenu* popup = m_menu.GetODSubMenu(0)) popup->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return TRUE;
  }
  // Windows cannot match a typed letter against owner-drawn items, so the lookup is done here. The
  // low word holds the character, the high word the menu's kind and lParam the menu handle.
  if (message == WM_MENUCHAR)
    return CODDrawnMenu::FindKeyboardShortcut(LOWORD(wParam), HIWORD(wParam),
                                              CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));
  if (message == ODThemeChangeMessage()) {
    // The spinner stops before LoadLook replaces its picture, and LoadLook starts it again.
    m_spinner.StopAnimation(FALSE);
    LoadLook();
    Invalidate(TRUE);
    ShowSampleTip();  // a tip on screen keeps the colours it was shown with
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CGalleryWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CGalleryWnd::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CODMemDC dc(&paint, &client);
  dc.FillSolidRect(&client, m_crBackground);
  dc.SetBkMode(TRANSPARENT);
  DrawImages(&dc);
  DrawBorder(&dc);
  DrawTitle(&dc, kNcWindow, "Non-client manager window");
  DrawGradients(&dc);
  DrawTexts(&dc);
}

void CGalleryWnd::DrawTexts(CDC* dc) {
  DrawTitle(dc, kTexts, "Moving text, a tooltip's tool, the owner-drawn menu (right click)");
  RECT marquee = MarqueeRect();
  dc->FillSolidRect(&marquee, Colour("GradientEnd", RGB(255, 255, 255)));
  m_marquee.Draw(dc, &marquee);
  const RECT tool = TipToolRect();
  dc->SetTextColor(Colour("GradientBegin", RGB(0, 0, 0)));
  // 29 is the length of this text; change both together.
  dc->TextOut(tool.left, tool.top, "Rest the mouse here for a tip", 29);
  DrawMenu(dc);
}

void CGalleryWnd::DrawMenu(CDC* dc) {
  // The theme popup's items as the menu paints them, the second one selected.
  CODDrawnMenu* popup = m_menu.GetODSubMenu(0);
  if (!popup) return;
  const RECT area = MenuRect();
  int top = area.top;
  // The popup paints with the menu font selected.
  NONCLIENTMETRICSA metrics{};
  // Windows checks this size and refuses the call without it, which would leave the font
  // description all zeros.
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  CFont font;
  font.CreateFontIndirect(&metrics.lfMenuFont);
  CFont* oldFont = dc->SelectObject(&font);
  // An item is drawn as long as its top lies above the area's bottom. With items 20 high the tops
  // run 364, 384 and so on to 464, so six are drawn and the last reaches 484.
  for (int i = 0; i < popup->GetItemCount() && top < area.bottom; ++i) {
    // Both structures are filled the way Windows fills them for a real popup, with itemData
    // carrying the item, so the popup's own code does the painting.
    MEASUREITEMSTRUCT measure{ODT_MENU, 0, 0, 0, 0, reinterpret_cast<ULONG_PTR>(popup->GetItem(i))};
    popup->MeasureItem(&measure);
    DRAWITEMSTRUCT draw{ODT_MENU, 0, static_cast<UINT>(popup->GetItem(i)->nId), ODA_DRAWENTIRE,
                        static_cast<UINT>((i == 1 ? ODS_SELECTED : 0) |
                                          (popup->GetItem(i)->nFlags & MF_GRAYED ? ODS_GRAYED : 0)),
                        nullptr, dc->GetSafeHdc(), RECT{area.left, top, area.right, top + static_cast<int>(measure.itemHeight)},
                        measure.itemData};
    popup->DrawItem(&draw);
    top += static_cast<int>(measure.itemHeight);
  }
  // The old font goes back before the local one is destroyed, since a GDI object must not be
  // deleted while selected.
  dc->SelectObject(oldFont);
}

void CGalleryWnd::DrawTitle(CDC* dc, int panel, LPCSTR title) {
  const RECT r = PanelRect(panel);
  dc->SetTextColor(Colour("GradientBegin", RGB(0, 0, 0)));
  dc->TextOut(r.left, r.top, title, static_cast<int>(std::strlen(title)));
}

void CGalleryWnd::DrawImages(CDC* dc) {
  DrawTitle(dc, kImages, "Images: states, animation, a GIF, stretched, tiled");
  const RECT r = PanelRect(kImages);
  for (int state = 0; state < 4; ++state) {
    // Each state is 64 wide with a gap of 8, so the lefts are 10, 82, 154 and 226, and the last
    // ends at 290, short of the spinner at 310.
    RECT at{r.left + state * 72, r.top + 24, r.left + state * 72 + 64, r.top + 48};
    m_button.Draw(dc, &at, state);
  }
  RECT spinner{r.left + 300, r.top + 24, r.left + 324, r.top + 48};
  m_spinner.Draw(dc, &spinner, 0);
  RECT gif{r.left + 300, r.top + 54, r.left + 324, r.top + 78};
  m_gif.Draw(dc, &gif, 0);
  RECT stretched{r.left + 340, r.top + 24, r.left + 460, r.top + 80};
  m_stretched.Draw(dc, &stretched, 1);
  RECT tiled{r.left + 480, r.top + 24, r.right, r.bottom};
  m_tile.Draw(dc, &tiled, 0);
}

void CGalleryWnd::DrawBorder(CDC* dc) {
  DrawTitle(dc, kBorder, "Border with pictured corners");
  const RECT r = PanelRect(kBorder);
  RECT frame{r.left + 10, r.top + 24, r.right - 10, r.bottom - 6};
  m_border.DrawBorder(dc, &frame, 0);
}

void CGalleryWnd::DrawGradients(CDC* dc) {
  DrawTitle(dc, kGradients, "Gradients: two stops, three stops down, moving, scaled");
  const RECT r = PanelRect(kGradients);
  RECT two{r.left, r.top + 24, r.left + 140, r.bottom};
  m_twoStops.Fill(dc, &two, 0, -1, 0);
  RECT three{r.left + 160, r.top + 24, r.left + 300, r.bottom};
  m_threeStops.Fill(dc, &three, 0, -1, 0);
  RECT moving{r.left + 320, r.top + 24, r.left + 460, r.bottom};
  m_moving.Fill(dc, &moving, 0, -1, m_nPhase);
  RECT scaled{r.left + 480, r.top + 24, r.right, r.bottom};
  m_scaled.Fill(dc, &scaled, 0, -1, 0);
}

void CGalleryWnd::OnTimer(UINT_PTR id) {
  if (id == kSpinnerTimer) {
    m_spinner.Run();
  } else if (id == kGifTimer) {
    m_gif.Run();
  } else if (id == kMarqueeTimer) {
    m_marquee.Advance();
  } else if (id == kPhaseTimer) {
    m_nPhase += 4;
    const RECT r = PanelRect(kGradients);
    // This must stay the same rectangle as the moving gradient's in DrawGradients. Only this strip
    // is invalidated, which keeps the 60 ms tick from repainting the whole window.
    RECT moving{r.left + 320, r.top + 24, r.left + 460, r.bottom};
    InvalidateRect(&moving, FALSE);
  }
}

void CGalleryWnd::OnKeyDown(UINT key, UINT, UINT) {
  // T puts the other theme in place.
  if (key == 'T' && m_pTheme) m_pTheme->Switch(m_pTheme->Next());
}

void CGalleryWnd::OnMouseMove(UINT, CPoint point) {
  m_marquee.HitTest(TRUE, point);
}

void CGalleryWnd::OnLButtonDown(UINT, CPoint) {
  std::string link;
  // The click's own position is not used: the link is the one the last OnMouseMove hit test found.
  if (m_marquee.GetHoverString(&link, 1) && !link.empty()) m_marquee.MarkVisited();
}

void CGalleryWnd::OnRButtonUp(UINT, CPoint point) {
  CODDrawnMenu* popup = m_menu.GetODSubMenu(0);
  if (!popup) return;
  // TrackPopupMenu takes screen coordinates. The chosen item comes back to this window through
  // OnCommand.
  ClientToScreen(&point);
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

BOOL CGalleryWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    // Switch sends its broadcast, so LoadLook has already run again when it returns. Under the
    // package it changes nothing.
    case ID_OD_THEME_BLUE: if (m_pTheme) m_pTheme->Switch("blue"); return TRUE;
    case ID_OD_THEME_GREEN: if (m_pTheme) m_pTheme->Switch("green"); return TRUE;
    case ID_OD_ABOUT: ShowSampleTip(); return TRUE;
    case ID_OD_CLOSE: DestroyWindow(); return TRUE;
    default: return CWnd::OnCommand(wParam, lParam);
  }
}

void CGalleryWnd::OnDestroy() {
  // A parent receives WM_DESTROY before its children are destroyed, so the page is still a live
  // window here and goes before its object does.
  if (m_page) m_page->DestroyWindow();
  m_page.reset();
  m_marquee.SetMoving(FALSE);
  m_spinner.StopAnimation(FALSE);
  m_gif.StopAnimation(FALSE);
  KillTimer(kPhaseTimer);
  RemovePropA(m_hWnd, kODCtrlProp);
  CWnd::OnDestroy();
  ::PostQuitMessage(0);
}

}  // namespace tarvo::odgallery
