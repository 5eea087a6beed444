// The grid host's shared services: the avatar picture cache and text pictures.
#include "tw_grid_host.h"

#include <cstring>
#include <memory>

#include "gdi_scope.h"

namespace {

// Renders text and avatars off screen and turns them into 24-bit pictures. Both go through
// DrawIntoPicture, which fills a temporary bitmap with the transparent colour, lets a callback
// draw on it and copies the result. The avatar cache keeps a heap record for each name: GetPicture
// finds or makes it, Render refreshes its picture while the control lives, and DropControl ends
// that phase. The pictures GetPicture returns belong to the records and last until RemoveAll or
// the destructor.
void Fill(HDC dc, int w, int h, COLORREF colour) {
  const RECT all{0, 0, w, h};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
}

// Draws into a w x h bitmap compatible with the window's DC, filled with `back` first, and
// copies the result into the picture at 24 bits. The bitmap is deselected before the copy, as a
// bitmap is in one DC at a time.
bool DrawIntoPicture(HDC windowDC, int w, int h, COLORREF back, CTWPicture& picture,
                     const std::function<void(HDC)>& draw) {
  HBITMAP bitmap = CreateCompatibleBitmap(windowDC, w, h);
  if (!bitmap) return false;
  bool drawn = false;
  {
    tarvo::gdi_scope::SelectedBitmap canvas(bitmap, windowDC);
    if (canvas.ok()) {
      Fill(canvas.dc(), w, h, back);
      draw(canvas.dc());
      drawn = true;
    }
  }
  // `drawn` stays false when the bitmap could not be selected, so an unfilled bitmap never becomes
  // a picture.
  const bool made = drawn && picture.CreateFromBitmap(bitmap, 24);
  DeleteObject(bitmap);
  return made;
}

}  // namespace

CTWPicture* CreateGridTextPicture(HDC windowDC, LPCSTR text, const LOGFONT* font, COLORREF colour,
                                  int horizontal, COLORREF transparent) {
  if (!text || !font) return nullptr;
  LOGFONT log = *font;
  // GDI counts these angles in tenths of a degree, so 900 is a quarter turn and the text runs
  // upwards.
  log.lfEscapement = log.lfOrientation = horizontal ? 0 : 900;
  // Smoothed edges would mix the text colour with the transparent colour and leave a fringe.
  log.lfQuality = NONANTIALIASED_QUALITY;
  HFONT hFont = CreateFontIndirect(&log);
  if (!hFont) return nullptr;
  const int length = static_cast<int>(std::strlen(text));
  SIZE extent{};
  {
    tarvo::gdi_scope::SelectedBitmap measure(nullptr, windowDC);
    HGDIOBJ old = measure.dc() ? SelectObject(measure.dc(), hFont) : nullptr;
    if (measure.dc()) GetTextExtentPoint32A(measure.dc(), text, length, &extent);
    if (old) SelectObject(measure.dc(), old);
  }
  CTWPicture* picture = nullptr;
  if (extent.cx >= 1 && extent.cy >= 1) {
    // The extent is measured along the text line whatever the angle, so it is swapped for upright
    // text: 80 x 16 makes a picture 16 wide and 80 high, and the text starts at y = 80 and climbs.
    const int w = horizontal ? extent.cx : extent.cy, h = horizontal ? extent.cy : extent.cx;
    auto made = std::make_unique<CTWPicture>();
    if (DrawIntoPicture(windowDC, w, h, transparent, *made, [&](HDC dc) {
          HGDIOBJ old = SelectObject(dc, hFont);
          SetBkMode(dc, TRANSPARENT);
          SetTextColor(dc, colour);
          TextOutA(dc, 0, horizontal ? 0 : extent.cx, text, length);
          SelectObject(dc, old);
        }))
      picture = made.release();
  }
  DeleteObject(hFont);
  return picture;
}

CTWAvatarCache::CTWAvatarCache(MakeControl make, DrawControl draw)
    : m_fnMake(std::move(make)), m_fnDraw(std::move(draw)) {}

CTWAvatarCache::~CTWAvatarCache() { RemoveAll(); }

void CTWAvatarCache::RemoveAll() {
  for (Record* record : m_records) {
    DropControl(*record);
    delete record;
  }
  m_records.clear();
}

void CTWAvatarCache::DropControl(Record& record) {
  if (!record.pControl) return;
  record.pControl->DestroyWindow();
  delete record.pControl;
  // A null control tells GetPicture to return the last image without redrawing.
  record.pControl = nullptr;
}

const CTWAvatarCache::Record* CTWAvatarCache::Find(LPCSTR name) const {
  for (Record* record : m_records)
    if (record->strName.CompareNoCase(name) == 0) return record;
  return nullptr;
}

CTWPicture* CTWAvatarCache::GetPicture(LPCSTR name, HDC windowDC, COLORREF transparent) {
  if (!name) return nullptr;
  auto* record = const_cast<Record*>(Find(name));
  if (!record) {
    CWnd* control = m_fnMake ? m_fnMake(name) : nullptr;
    // No record is kept on failure, so the next request for this name tries again.
    if (!control) return nullptr;
    auto made = std::make_unique<Record>();
    made->strName = name;
    made->pControl = control;
    Render(*made, windowDC, transparent);
    // Set only here, so the three minutes run from the first request, not the latest.
    made->dwTick = GetTickCount();
    record = made.release();
    m_records.push_back(record);
    return &record->picture;
  }
  if (record->pControl) {
    Render(*record, windowDC, transparent);
    // The unsigned difference stays right when the tick count wraps. The age is checked only on a
    // request, after the redraw, so the picture keeps the image just drawn.
    if (GetTickCount() - record->dwTick > kControlLifeMs) DropControl(*record);
  }
  return &record->picture;
}

bool CTWAvatarCache::Render(Record& record, HDC windowDC, COLORREF transparent) {
  const bool made = DrawIntoPicture(windowDC, kWidth, kHeight, transparent, record.picture, [&](HDC dc) {
    if (m_fnDraw) m_fnDraw(record.pControl, dc, RECT{0, 0, kWidth, kHeight});
  });
  if (!made) return false;
  record.picture.SetBackgroundColor(transparent);
  return true;
}
