// The game window's pictures: the back image (border, title, grids), the composed frame, partial
// redraws for grids and caption buttons, and text pictures.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "ini_file.h"
#include "tw_button_item.h"
#include "tw_game_wnd.h"
#include "tw_game_grid.h"
#include "tw_grid_host.h"
#include "tw_layout_file.h"

namespace {

// Inverted rectangles count as empty too: {9,0,5,9} is as empty as {5,0,5,9}.
bool EmptyRect(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Tiles a piece along a row (vertical = false) or down a column from `from` to `to`.
void Tile(CTWPicture& canvas, CTWPicture* piece, bool vertical, int fixed, int to) {
  // A width or height of 0 would make the step 0 and the loop below endless, so such a piece is
  // skipped like a missing one.
  if (!piece || piece->GetWidth() < 1 || piece->GetHeight() < 1) return;
  const int step = vertical ? piece->GetHeight() : piece->GetWidth();
  // Tiles start at 0 and the last one may overhang: with a step of 30 and `to` at 100 they land at
  // 0, 30, 60 and 90, the last reaching 20 pixels past the end.
  for (int at = 0; at < to; at += step)
    canvas.BlitKeyed(piece, nullptr, vertical ? fixed : at, vertical ? at : fixed);
}

// Places a piece flush with the chosen corner: on an 800 wide canvas a 30 wide right-hand piece
// starts at x 770.
void Corner(CTWPicture& canvas, CTWPicture* piece, bool right, bool bottom) {
  if (!piece) return;
  const int x = right ? canvas.GetWidth() - piece->GetWidth() : 0;
  const int y = bottom ? canvas.GetHeight() - piece->GetHeight() : 0;
  canvas.BlitKeyed(piece, nullptr, x, y);
}

}  // namespace

// Paints the edges first and the corners last, so the corners cover the ends of the tiled edges.
// Missing pieces are skipped; the only failure (0) is a back picture without a size, so OnSize
// must have allocated it before.
int CTWGameWnd::LoadBorderImage(CIniFile& ini, CTWPicturePack& pack) {
  using namespace tw_layout;
  // The choice of pieces follows the window's activity, which is why SetActive has to rebuild the
  // frame.
  const BorderInfo border = ReadBorderInfo(ini, !m_bActive);
  CTWPicture* p[kBorderPieces];
  for (int i = 0; i < kBorderPieces; ++i)
    p[i] = border.pieces[i].empty() ? nullptr : pack.GetPicture(border.pieces[i].c_str());
  const int w = m_picBack.GetWidth(), h = m_picBack.GetHeight();
  if (w < 1 || h < 1) return 0;
  Tile(m_picBack, p[kTop], false, 0, w);
  // Bottom and right need the piece's own size to find their offset, so null is tested here before
  // Tile can do it.
  if (p[kBottom]) Tile(m_picBack, p[kBottom], false, h - p[kBottom]->GetHeight(), w);
  Tile(m_picBack, p[kLeft], true, 0, h);
  if (p[kRight]) Tile(m_picBack, p[kRight], true, w - p[kRight]->GetWidth(), h);
  Corner(m_picBack, p[kLeftTop], false, false);
  Corner(m_picBack, p[kRightTop], true, false);
  Corner(m_picBack, p[kLeftBottom], false, true);
  Corner(m_picBack, p[kRightBottom], true, true);
  // OnSize reads this after the rebuild to shape the window region.
  m_nRound = border.round;
  return 1;
}

// Works out the title rectangle first, because the About area, the pictures and the text are all
// placed from it. A picture that is missing or can't be placed is left out, and the result is
// still 1.
int CTWGameWnd::LoadTitleImage(CIniFile& ini, CTWPicturePack& pack) {
  using namespace tw_layout;
  const TitleInfo title = ReadTitleInfo(ini);
  // The flag is fixed here, unlike in LoadBorderImage, so the top piece's height, and with it the
  // title rectangle, doesn't depend on whether the window is active.
  const std::string topName = ReadBorderInfo(ini, false).pieces[kTop];
  CTWPicture* top = topName.empty() ? nullptr : pack.GetPicture(topName.c_str());
  m_rcTitle = TitleRect(title, m_picBack.GetWidth(), m_picBack.GetHeight(), top ? top->GetHeight() : 0);
  // Only the title's width and height go in: the rectangle is relative to the title's corner, and
  // InAbout subtracts that corner before testing.
  m_rcAbout = FitAboutRect(title.about, m_rcTitle.right - m_rcTitle.left, m_rcTitle.bottom - m_rcTitle.top);
  m_nGrip = title.grip;
  m_crTitle = title.textColor;
  // A layout without a font keeps the one already in m_lfTitle.
  if (title.hasFont) m_lfTitle = title.font;
  // Borrowed from the pack, not owned; MakeBackImage clears it before it opens another pack.
  m_pInactivePic = title.inactive.empty() ? nullptr : pack.GetPicture(title.inactive.c_str());
  for (const Anchor& anchor : title.pictures) {
    CTWPicture* pic = pack.GetPicture(anchor.text.c_str());
    POINT at;
    if (pic && PlaceAnchored(anchor, m_rcTitle, pic->GetWidth(), pic->GetHeight(), &at))
      m_picBack.BlitKeyed(pic, nullptr, at.x, at.y);
  }
  // The caption is read at each rebuild and drawn after the pictures, so it lies on top of them.
  GetWindowText(m_strTitle);
  if (title.hasTextRect && !m_strTitle.IsEmpty()) {
    const bool vertical = title.textRect.text == "V" || title.textRect.text == "v";
    std::unique_ptr<CTWPicture> text(CreateTextPicture(m_strTitle, &m_lfTitle, m_crTitle, !vertical));
    POINT at;
    if (text && PlaceAnchored(title.textRect, m_rcTitle, text->GetWidth(), text->GetHeight(), &at))
      m_picBack.BlitKeyed(text.get(), nullptr, at.x, at.y);
  }
  return 1;
}

// Draws into m_picBack at its present size, the border first and the title over it. Returns 0
// after logging the reason, and RebuildFrame then closes the window.
int CTWGameWnd::MakeBackImage() {
  const CString file = GetGameInfoFile();
  CIniFile ini;
  char line[400];
  if (!ini.LoadFile(file)) {
    std::snprintf(line, sizeof line, "[MakeBackImage] load inifile %s failed!", static_cast<LPCSTR>(file));
    return WriteLog(line), 0;
  }
  // For "a\b.ini" the slash is at 1 and Left(2) gives "a\". Without a backslash the result is -1,
  // Left(0) is empty and the pack name stands alone.
  const int slash = file.ReverseFind('\\');
  const CString bk = file.Left(slash + 1) + tw_layout::ReadText(ini, "pack", "bk", "picture").c_str();
  // The title's pack stays open between rebuilds of the same layout (a resize reloads nothing).
  if (bk != m_strTitlePack) {
    // The pointer refers to a picture of the pack about to be replaced, so it goes before Open.
    m_pInactivePic = nullptr;
    if (m_packTitle.Open(bk) != CTWPicturePack::kOpened) {
      // With the name forgotten, a later rebuild tries to open the pack again instead of taking it
      // for open.
      m_strTitlePack.Empty();
      std::snprintf(line, sizeof line, "[MakeBackImage] load packfile %s failed!", static_cast<LPCSTR>(bk));
      return WriteLog(line), 0;
    }
    m_strTitlePack = bk;
  }
  if (!LoadBorderImage(ini, m_packTitle)) return WriteLog("[MakeBackImage] LoadBorderImage failed!"), 0;
  if (!LoadTitleImage(ini, m_packTitle)) return WriteLog("[MakeBackImage] LoadTitleImage failed!"), 0;
  return 1;
}

// m_rcBorder holds four margins, not a rectangle: with {4,30,4,4} a client area of 800 by 600
// leaves the root {4,30,796,596}.
void CTWGameWnd::LayoutRoot() {
  if (!m_pRoot) return;
  CRect client;
  GetClientRect(&client);
  const RECT& m = m_pRoot->m_rcBorder;
  m_pRoot->SetRect(RECT{client.left + m.left, client.top + m.top, client.right - m.right, client.bottom - m.bottom});
}

void CTWGameWnd::LayoutTitleButtons() {
  const RECT all{0, 0, m_picBack.GetWidth(), m_picBack.GetHeight()};
  for (int i = 0; i < m_arrTitleBtns.GetCount(); ++i) m_arrTitleBtns.GetAt(i)->Layout(all);
}

// The order matters: layout comes before drawing, and the back image must be complete before
// ComposeFrame copies it. On failure WM_CLOSE is posted, not sent, so the running handler can
// finish first.
void CTWGameWnd::RebuildFrame() {
  if (!MakeBackImage()) {
    WriteLog("[OnSize] MakeBackImage failed!");
    PostMessage(WM_CLOSE);
    return;
  }
  // Both hooks get the image with border and title already on it and before the grids, so the root
  // draws over whatever they add.
  OnBackImage1(&m_picBack);
  OnBackImage2(&m_picBack);
  LayoutRoot();
  LayoutTitleButtons();
  if (m_pRoot) m_pRoot->Draw(&m_picBack, 1);
  ComposeFrame();
  BlitToWindow(nullptr);
}

// Copying the whole back image wipes the earlier frame. Caption buttons are drawn only into the
// frame, never into the back image, so RedrawItem can restore what lies under them. The grids' top
// layer comes last and covers the buttons.
void CTWGameWnd::ComposeFrame() {
  m_picFrame.Blit(&m_picBack, nullptr, 0, 0);
  for (int i = 0; i < m_arrTitleBtns.GetCount(); ++i) m_arrTitleBtns.GetAt(i)->Draw(&m_picFrame, 0, 0);
  if (!m_pRoot) return;
  if (m_pGameGrid) m_pGameGrid->PrepareLayers();
  m_pRoot->DrawTopLayer(&m_picFrame);
}

// Copies the frame to the screen at once, without waiting for WM_PAINT. A null rectangle means the
// whole frame; otherwise source and target position are the same.
void CTWGameWnd::BlitToWindow(const RECT* rc) {
  if (!m_hWnd || m_picFrame.GetWidth() < 1) return;
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return;
  m_picFrame.DrawToDC(dc, rc, rc ? rc->left : 0, rc ? rc->top : 0);
  ::ReleaseDC(m_hWnd, dc);
}

void CTWGameWnd::OnPaint() {
  CPaintDC dc(this);
  RECT clip{};
  dc.GetClipBox(&clip);
  // Painting only copies the composed frame; an empty clip box falls back to the whole of it.
  if (EmptyRect(clip)) m_picFrame.DrawToDC(dc.m_hDC, nullptr, 0, 0);
  else m_picFrame.DrawToDC(dc.m_hDC, &clip, clip.left, clip.top);
}

void CTWGameWnd::OnSize(UINT type, int cx, int cy) {
  CFrameWnd::OnSize(type, cx, cy);
  // Minimising reports 0 by 0; returning here keeps the pictures at their last useful size, so
  // coming back at that size needs no rebuild.
  if (cx < 41 || cy < 41) return;
  if (m_picFrame.GetWidth() == cx && m_picFrame.GetHeight() == cy) return;
  ClearToolTip();
  // Both pictures need their new size before the rebuild, since MakeBackImage and the button
  // layout measure m_picBack.
  m_picBack.Allocate(cx, cy, 24);
  m_picFrame.Allocate(cx, cy, 24);
  RebuildFrame();
  // The region leaves out its right and bottom edge, hence the + 1. The system owns it once it is
  // set, so it isn't deleted here.
  if (m_nRound) SetWindowRgn(::CreateRoundRectRgn(0, 0, cx + 1, cy + 1, m_nRound, m_nRound), TRUE);
}

void CTWGameWnd::SetActive(int active) {
  if (active == m_bActive) return;
  m_bActive = active;
  if (m_pInactivePic) {
    const POINT at{m_rcTitle.left, m_rcTitle.top};
    if (!active) {
      m_picFrame.BlitKeyed(m_pInactivePic, nullptr, at.x, at.y);
    } else {
      // The inactive picture is drawn only into the frame, so the same area of the back image
      // removes it.
      const RECT under{at.x, at.y, at.x + m_pInactivePic->GetWidth(), at.y + m_pInactivePic->GetHeight()};
      m_picFrame.Blit(&m_picBack, &under, at.x, at.y);
    }
    BlitToWindow(nullptr);
  }
  // Before the first accepted OnSize there is no back image, and nothing to rebuild.
  if (m_picBack.GetWidth() > 0) RebuildFrame();
}

void CTWGameWnd::RedrawItem(CTWButtonItem* item, const RECT* rc) {
  if (!item || !rc || EmptyRect(*rc)) return;
  m_picFrame.Blit(&m_picBack, rc, rc->left, rc->top);
  // The clip keeps the item inside the area just restored. It must be lifted afterwards, because
  // later drawing shares this frame.
  m_picFrame.SetClipRect(rc);
  item->Draw(&m_picFrame, 0, 0);
  m_picFrame.SetClipRect(nullptr);
  BlitToWindow(rc);
}

// Grids are part of the back image, so the area is redrawn there under a clip and then copied to
// the frame. The top layer must follow that copy, which would otherwise erase it.
void CTWGameWnd::InvalidateGridRect(RECT rc, CTWGrid* grid) {
  ClearToolTip();
  ::LockWindowUpdate(m_hWnd);
  m_picBack.SetClipRect(&rc);
  if (m_pRoot) m_pRoot->Draw(&m_picBack, 1);
  m_picBack.SetClipRect(nullptr);
  m_picFrame.Blit(&m_picBack, &rc, rc.left, rc.top);
  RECT overlap;
  if (m_pGameGrid && ::IntersectRect(&overlap, &rc, &m_pGameGrid->m_rect)) m_pGameGrid->RefreshLayers();
  if (grid) grid->DrawTopLayer(&m_picFrame);
  BlitToWindow(&rc);
  ::LockWindowUpdate(nullptr);
}

// Restores all areas, then draws the overlays once, then shows the result. Restoring and drawing
// area by area could erase an overlay that reaches into the next one.
void CTWGameWnd::RedrawRectList(RectList* list) {
  if (!list) return;
  std::vector<RECT> rects;
  for (const RectBand* band : list->bands) {
    if (!band) continue;
    for (RECT rc : band->rects) {
      // rc is a copy, so the caller's list stays as it was. A band from 100 to 140 in an 800 wide
      // frame gives {0,100,800,140}.
      if (EmptyRect(rc)) rc = {0, band->top, m_picFrame.GetWidth(), band->bottom};  // the whole band
      rects.push_back(rc);
    }
  }
  for (const RECT& rc : rects) m_picFrame.Blit(&m_picBack, &rc, rc.left, rc.top);
  if (m_pGameGrid) m_pGameGrid->DrawOverlayList(&m_picFrame, list);
  for (const RECT& rc : rects) BlitToWindow(&rc);
}

void CTWGameWnd::RedrawRect(RECT* rc) {
  if (!rc || !m_pGameGrid) return;
  // Narrows the caller's rectangle in place to its part within the game grid; without an overlap
  // it comes back empty.
  if (!::IntersectRect(rc, rc, &m_pGameGrid->m_rect)) return;
  m_picFrame.Blit(&m_picBack, rc, rc->left, rc->top);
  m_pGameGrid->DrawOverlay(&m_picFrame, *rc);
  BlitToWindow(rc);
}

// The caller owns the returned picture and must check it for null; LoadTitleImage holds it in a
// unique_ptr.
CTWPicture* CTWGameWnd::CreateTextPicture(LPCSTR text, LOGFONT* font, COLORREF colour, int horizontal) {
  HDC windowDC = ::GetDC(m_hWnd);
  CTWPicture* picture = CreateGridTextPicture(windowDC, text, font, colour, horizontal, m_crTrans);
  ::ReleaseDC(m_hWnd, windowDC);
  if (picture) picture->SetBackgroundColor(m_crTrans);
  return picture;
}
