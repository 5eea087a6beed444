// The grid base: registration with the host, background keys and drawing, rectangle and visibility.
#include "tw_grid.h"

#include <cctype>
#include <cstdio>

#include "ini_file.h"
#include "tw_picture_pack.h"

// Gives a windowless grid its common behaviour: it enters itself in the host's list, takes its
// background from an INI section and paints into a canvas picture. Create has to come before
// LoadBackground, because it stores the section name that is read there. Draw narrows the canvas
// clip to the grid, runs DrawBackground and then the derived class's DrawContent. SetRect and
// SetVisible call their hook only on a change. g_pGridHost may be null, and then registration and
// invalidation are skipped.
CTWGridHost* g_pGridHost = nullptr;

namespace {

// The background mode named by the first letter of "bkp_draw"; `rest` gets what follows a comma.
int ParseDrawMode(const char* text, const char** rest) {
  while (*text && !std::isalpha(static_cast<unsigned char>(*text))) ++text;
  *rest = std::strchr(text, ',');
  // For "S,(10,20,30)" this sees 'S' and `rest` points at the first comma; without a comma `rest`
  // is null. An empty value falls to kDrawNone.
  switch (std::toupper(static_cast<unsigned char>(*text))) {
    case 'C': return CTWGrid::kDrawCentred;
    case 'L': return CTWGrid::kDrawStretched;
    case 'P': return CTWGrid::kDrawTiled;
    case 'S': return CTWGrid::kDrawSolid;
    default: return CTWGrid::kDrawNone;
  }
}

}  // namespace

CString CTWGrid::ReadKey(CIniFile& ini, LPCSTR section, LPCSTR key) {
  char buffer[260] = {};
  ini.GetString(section, key, "", buffer, sizeof buffer);
  return buffer;
}

CTWGridHost::CTWGridHost() = default;
CTWGridHost::~CTWGridHost() = default;

// Live means listed in m_arrGrids: Create enters a grid and the destructor takes it out, so a grid
// that was constructed but not yet created does not count.
int CTWGridHost::IsLiveGrid(const CTWGrid* grid) const {
  return grid && m_arrGrids.Find(grid) >= 0;
}

CTWGrid::CTWGrid() = default;

CTWGrid::~CTWGrid() {
  if (g_pGridHost) {
    const int index = g_pGridHost->m_arrGrids.Find(this);
    // The index is negative for a grid that was never created, or was created while there was no
    // host.
    if (index >= 0) g_pGridHost->m_arrGrids.RemoveAt(index);
  }
}

int CTWGrid::Create(LPCSTR section, LPCSTR name, CTWGrid* parent) {
  m_pParent = parent;
  m_strSection = section ? section : "";
  m_strName = name ? name : "";
  // Registered before OnCreate, so the derived class's code already runs as a live grid.
  if (g_pGridHost) g_pGridHost->m_arrGrids.Add(this);
  return OnCreate();
}

void CTWGrid::LoadBackground(CIniFile& ini, CTWPicturePack& pack) {
  static const char* const kPieceKeys[kPieces] = {"bkp_lt",  "bkp_top",    "bkp_rt", "bkp_right",
                                                  "bkp_rb",  "bkp_bottom", "bkp_lb", "bkp_left"};
  LPCSTR section = m_strSection;
  const CString draw = ReadKey(ini, section, "bkp_draw");
  const char* rest = nullptr;
  // `rest` points into the buffer of `draw`, so `draw` has to stay alive and unchanged until the
  // colour is read.
  m_nDrawMode = ParseDrawMode(draw, &rest);
  if (m_nDrawMode == kDrawSolid) {
    int red = 0, green = 0, blue = 0;
    // Numbers that cannot be read stay 0, so a solid mode without a colour is black.
    if (rest) std::sscanf(rest + 1, "(%d,%d,%d)", &red, &green, &blue);
    m_crBack = RGB(red, green, blue);
  }
  // Relies on the order of DrawMode: the modes above kDrawSolid are the ones that need a picture.
  if (m_nDrawMode > kDrawSolid) {
    m_pBackPic = pack.GetPicture(ReadKey(ini, section, "bkp_pic"));
    m_pBackChn = pack.GetPicture(ReadKey(ini, section, "bkp_chn"));
  }
  // kPieceKeys must keep the order of the Piece enum, as the index serves both.
  for (int i = 0; i < kPieces; ++i) m_pPiece[i] = pack.GetPicture(ReadKey(ini, section, kPieceKeys[i]));
}

int CTWGrid::Draw(CTWPicture* canvas, int /*flag*/) {
  if (!m_bVisible || m_strSection.IsEmpty() || Width() < 1 || Height() < 1) return 0;
  const RECT saved = canvas->GetClipRect();
  RECT clip = m_rect;
  // An empty canvas clip counts as no clip, so the whole grid is used. Otherwise a grid at
  // (100,0,300,200) under a clip of (0,0,150,50) draws in (100,0,150,50). Without an overlap it
  // leaves before the clip is changed, so nothing needs restoring.
  if (!IsRectEmpty(&saved) && !IntersectRect(&clip, &saved, &m_rect)) return 0;
  canvas->SetClipRect(&clip);
  // Border pieces are painted by DrawBackground too, so kDrawNone leaves them out as well.
  if (m_nDrawMode != kDrawNone) DrawBackground(canvas);
  const int drew = DrawContent(canvas);
  canvas->SetClipRect(&saved);
  return drew;
}

void CTWGrid::DrawBackground(CTWPicture* canvas) {
  if (m_nDrawMode == kDrawSolid) {
    // The fill does not honour the clip, so only the clipped part of the grid is filled.
    RECT area = m_rect;
    const RECT& clip = canvas->GetClipRect();
    if (!IsRectEmpty(&clip) && !IntersectRect(&area, &clip, &m_rect)) return;
    canvas->FillRect(area.left, area.top, area.right - area.left, area.bottom - area.top, m_crBack);
  } else if (m_pBackPic) {
    DrawPicture(canvas);
  }
  DrawPieces(canvas);
}

namespace {

// Tiles a picture over the rectangle from its top-left corner; the canvas clip cuts the edges.
void Tile(CTWPicture* canvas, const CTWPicture* picture, const RECT& area) {
  const int pw = picture->GetWidth(), ph = picture->GetHeight();
  // A zero step would keep the loops below from ending.
  if (pw < 1 || ph < 1) return;
  for (int y = area.top; y < area.bottom; y += ph)
    for (int x = area.left; x < area.right; x += pw) canvas->Blit(picture, nullptr, x, y);
}

// The picture stretched to w x h through a 24-bit picture of that size, put at (x, y).
void Stretch(CTWPicture* canvas, const CTWPicture* picture, int x, int y, int w, int h) {
  CTWPicture scaled;
  const RECT to{0, 0, w, h};
  if (!scaled.Allocate(w, h, 24) || !scaled.StretchBlit(picture, nullptr, &to)) return;
  canvas->Blit(&scaled, nullptr, x, y);
}

}  // namespace

void CTWGrid::DrawPicture(CTWPicture* canvas) {
  const int x = m_rect.left, y = m_rect.top, w = Width(), h = Height();
  // With a channel picture the mode no longer matters: the background is tiled and the stretched
  // channel is applied to it. The channel is prepared first, so a failure leaves the canvas
  // untouched.
  if (m_pBackChn) {
    CTWPicture channel;
    const RECT to{0, 0, w, h};
    if (!channel.Allocate(w, h, 24) || !channel.StretchBlit(m_pBackChn, nullptr, &to)) return;
    Tile(canvas, m_pBackPic, m_rect);
    canvas->BlitMask(&channel, nullptr, x, y);
    return;
  }
  const int pw = m_pBackPic->GetWidth(), ph = m_pBackPic->GetHeight();
  if (m_nDrawMode == kDrawStretched || (m_nDrawMode == kDrawCentred && (pw < w || ph < h))) {
    Stretch(canvas, m_pBackPic, x, y, w, h);
  } else if (m_nDrawMode == kDrawCentred) {
    // Both offsets are at least 0 here, since a picture smaller than the grid in either direction
    // was stretched above. A 300 x 200 picture in a 200 x 100 grid shows its part (50,50,250,150).
    const RECT part{(pw - w) / 2, (ph - h) / 2, (pw - w) / 2 + w, (ph - h) / 2 + h};
    canvas->Blit(m_pBackPic, &part, x, y);
  } else if (m_nDrawMode == kDrawTiled) {
    Tile(canvas, m_pBackPic, m_rect);
  }
}

void CTWGrid::DrawPieces(CTWPicture* canvas) {
  const RECT& r = m_rect;
  auto edge = [&](Piece piece, bool across, int at) {
    const CTWPicture* p = m_pPiece[piece];
    if (!p) return;
    const int step = across ? p->GetWidth() : p->GetHeight();
    if (step < 1) return;
    if (across) {
      for (int x = r.left; x < r.right; x += step) canvas->Blit(p, nullptr, x, at);
    } else {
      for (int y = r.top; y < r.bottom; y += step) canvas->Blit(p, nullptr, at, y);
    }
  };
  auto width = [&](Piece piece) { return m_pPiece[piece] ? m_pPiece[piece]->GetWidth() : 0; };
  auto height = [&](Piece piece) { return m_pPiece[piece] ? m_pPiece[piece]->GetHeight() : 0; };
  edge(kTop, true, r.top);
  // An 8 pixel high piece in a grid ending at 200 starts at 192; a missing piece counts as 0.
  edge(kBottom, true, r.bottom - height(kBottom));
  edge(kLeft, false, r.left);
  edge(kRight, false, r.right - width(kRight));
  auto corner = [&](Piece piece, int x, int y) {
    if (m_pPiece[piece]) canvas->Blit(m_pPiece[piece], nullptr, x, y);
  };
  // Corners come after the edges, because the edge strips run the full length of each side and the
  // corners cover their ends.
  corner(kLeftTop, r.left, r.top);
  corner(kRightTop, r.right - width(kRightTop), r.top);
  corner(kRightBottom, r.right - width(kRightBottom), r.bottom - height(kRightBottom));
  corner(kLeftBottom, r.left, r.bottom - height(kLeftBottom));
}

void CTWGrid::SetRect(const RECT& rect) {
  if (EqualRect(&rect, &m_rect)) return;
  // Stored before the hook, since a layout such as CTWNameGrid::Layout starts from m_rect.
  m_rect = rect;
  OnLayout();
}

void CTWGrid::SetVisible(int visible) {
  if (visible == m_bVisible) return;
  m_bVisible = visible;
  OnShowChanged();
}

void CTWGrid::Invalidate(const RECT* part) {
  OnBeforeInvalidate();
  if (!g_pGridHost) return;
  RECT rc = m_rect;
  if (part) {
    rc = *part;
    // A part of (5,5,25,15) in a grid at (100,40) becomes (105,45,125,55).
    OffsetRect(&rc, m_rect.left, m_rect.top);
  }
  g_pGridHost->InvalidateGridRect(rc, this);
}

void CTWGrid::DeleteChildren() { m_arrChildren.DeleteAll(); }
