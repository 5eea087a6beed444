// CTWImageStrip: images side by side in one memory bitmap.
#include "image_strip.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gdi_scope.h"
#include "rgb565.h"

using tarvo::gdi_scope::IconBitmaps;
using tarvo::gdi_scope::ScreenDC;
using tarvo::gdi_scope::SelectedBitmap;

// Keeps equally sized images in one row of a memory bitmap and draws them singly, with optional
// keying and highlighting. Additions pass through a chain: an image list is split into icons, an
// icon is composed on a GDI bitmap, and that becomes a memory bitmap which AppendImage copies
// behind the last image. The row must stay free of gaps, because an image is found by multiplying
// its index by the width. The key setting is kept apart from the bitmap and applied again when the
// bitmap is replaced. The highlight colour is read once, at construction.
CTWImageStrip::CTWImageStrip() : m_crHighlight(GetSysColor(COLOR_HIGHLIGHT)) {}

CTWImageStrip::~CTWImageStrip() { Clear(); }

// The image size and the key setting stay, so a key chosen earlier also reaches the next bitmap.
void CTWImageStrip::Clear() {
  m_pBitmap.reset();
  m_nCapacity = m_nGrow = m_nCount = 0;
}

bool CTWImageStrip::Create(int width, int height, int capacity, int grow) {
  Clear();
  if (width < 1 || height < 1) return false;
  m_nWidth = width;
  m_nHeight = height;
  m_nCapacity = capacity < 0 ? 0 : capacity;
  m_nGrow = grow < 1 ? 10 : grow;
  // No bitmap is made yet: the first AppendImage finds 0 >= 0 and lets Grow make one with room for
  // m_nGrow images.
  if (m_nCapacity == 0) return true;
  auto bitmap = std::make_unique<CTWMemBitmap>();
  if (!bitmap->Create(width * m_nCapacity, height)) {
    // AppendImage takes a count below the capacity as proof that m_pBitmap exists, so the capacity
    // must not stay set without one.
    m_nCapacity = 0;
    return false;
  }
  m_pBitmap = std::move(bitmap);
  ApplyKey(m_pBitmap.get());
  return true;
}

bool CTWImageStrip::CreateFromMemBitmap(int imageWidth, const CTWMemBitmap* bitmap) {
  Clear();
  if (!bitmap || !bitmap->GetBits() || imageWidth < 1 || bitmap->GetWidth() / imageWidth < 1) return false;
  auto copy = std::make_unique<CTWMemBitmap>();
  if (!copy->Create(bitmap->GetWidth(), bitmap->GetHeight()) || !copy->Copy(bitmap, nullptr, 0, 0))
    return false;
  m_nWidth = imageWidth;
  m_nHeight = bitmap->GetHeight();
  // The division drops an incomplete image at the right: 100 pixels at width 32 give 3. Capacity
  // equals count, so the next append grows the strip.
  m_nCapacity = m_nCount = bitmap->GetWidth() / imageWidth;
  m_nGrow = 10;
  m_pBitmap = std::move(copy);
  ApplyKey(m_pBitmap.get());
  return true;
}

void CTWImageStrip::ApplyKey(CTWMemBitmap* bitmap) const {
  if (m_nKeyMode == 1) bitmap->SetKeyColor(m_crKey);
  if (m_nKeyMode == 2) bitmap->SetKeyFromOrigin();
}

void CTWImageStrip::SetKeyColor(COLORREF colour) {
  // The mode is recorded even without a bitmap; ApplyKey then runs when one is made.
  m_nKeyMode = 1;
  m_crKey = colour;
  if (m_pBitmap) ApplyKey(m_pBitmap.get());
}

void CTWImageStrip::SetKeyFromOrigin() {
  m_nKeyMode = 2;
  if (m_pBitmap) ApplyKey(m_pBitmap.get());
}

RECT CTWImageStrip::ImageRect(int index) const {
  return RECT{index * m_nWidth, 0, (index + 1) * m_nWidth, m_nHeight};
}

bool CTWImageStrip::Grow() {
  auto bigger = std::make_unique<CTWMemBitmap>();
  // With capacity 4, step 10 and width 16 the new bitmap is 14 * 16 = 224 pixels wide. The old one
  // is replaced only after the copy succeeds, so a failure loses no image.
  if (!bigger->Create((m_nCapacity + m_nGrow) * m_nWidth, m_nHeight)) return false;
  if (m_pBitmap && !bigger->Copy(m_pBitmap.get(), nullptr, 0, 0)) return false;
  m_pBitmap = std::move(bigger);
  ApplyKey(m_pBitmap.get());
  m_nCapacity += m_nGrow;
  return true;
}

int CTWImageStrip::AppendImage(CTWMemBitmap* source, BOOL useColour, COLORREF colour) {
  if (!source || !source->GetBits() || m_nWidth < 1) return -1;
  // Growing comes before the key is read, since m_pBitmap may be null until then.
  if (m_nCount >= m_nCapacity && !Grow()) return -1;
  const WORD transparent = useColour ? tarvo::rgb565::FromColorRef(colour) : source->GetPixel565(0, 0);
  uint16_t key;
  if (m_pBitmap->GetKey565(&key)) source->ReplaceColor(transparent, key);
  // Only the image-sized part: a larger source never spills into the next image's place.
  const RECT part{0, 0, m_nWidth, m_nHeight};
  if (!m_pBitmap->Copy(source, &part, m_nCount * m_nWidth, 0)) return -1;
  return m_nCount++;
}

bool CTWImageStrip::LoadImageList(HIMAGELIST list) {
  Clear();
  const int count = list ? ImageList_GetImageCount(list) : 0;
  if (count <= 0) return true;
  // The first image's size sets the size for the whole strip.
  IMAGEINFO info{};
  if (!ImageList_GetImageInfo(list, 0, &info) ||
      !Create(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top, count, 10))
    return false;
  for (int i = 0; i < count; ++i) {
    HICON icon = ImageList_GetIcon(list, i, 0);
    const int added = icon ? AddIcon(icon) : -1;
    // ImageList_GetIcon makes a new icon that the caller must destroy, whether or not it was
    // added.
    if (icon) DestroyIcon(icon);
    if (added < 0) {
      Clear();
      return false;
    }
  }
  // Done after the icons are in, when pixel (0, 0) belongs to the first image; it replaces a key
  // set earlier.
  SetKeyFromOrigin();
  return true;
}

namespace {

// True when no pixel of the w x h part of `mask` from row y is set: the icon covers its whole box.
bool MaskIsBlack(HBITMAP mask, int y, int w, int h) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<uint32_t> pixels(size_t(w) * h);
  BITMAP b{};
  GetObjectA(mask, sizeof b, &b);
  // GetDIBits counts scan lines from the bottom of the bitmap.
  ScreenDC screen;
  // The mask of a monochrome icon is twice the icon's height: with 64 rows, y 0 and h 32 the start
  // is 32, which is the upper half.
  const int start = b.bmHeight - y - h;
  // A failed read counts as not covering the box.
  if (GetDIBits(screen.dc(), mask, start, h, pixels.data(), &info, DIB_RGB_COLORS) != h) return false;
  for (uint32_t p : pixels)
    if (p & 0xFFFFFF) return false;
  return true;
}

}  // namespace

int CTWImageStrip::AddIcon(HICON icon) {
  IconBitmaps parts(icon);
  if (!parts.ok || m_nWidth < 1) return -1;
  const ICONINFO& ii = parts.info;
  const SIZE size = parts.Size();
  const int iconHeight = size.cy;
  // A larger icon is cut to the image size; a smaller one sits at the top left with background
  // around it.
  const int w = std::min(m_nWidth, static_cast<int>(size.cx)), h = std::min(m_nHeight, iconHeight);
  int index = -1;
  HBITMAP image = nullptr;
  {
    ScreenDC screen;
    image = CreateCompatibleBitmap(screen.dc(), m_nWidth, m_nHeight);
  }
  if (image && w > 0 && h > 0) {
    // Read before the mask is selected below, because GetDIBits needs a bitmap that is not
    // selected into a DC.
    const bool opaque = MaskIsBlack(ii.hbmMask, 0, size.cx, iconHeight);
    bool drawn;
    {
      SelectedBitmap target(image);
      SelectedBitmap mask(ii.hbmMask);
      drawn = target.ok() && mask.ok();
      if (drawn) {
        HBRUSH background = CreateSolidBrush(kStripBackground);
        const RECT all{0, 0, m_nWidth, m_nHeight};
        ::FillRect(target.dc(), &all, background);
        DeleteObject(background);
        // Black mask pixels clear the background and white ones keep it. The OR that follows puts
        // the icon's colours on the cleared pixels, and black leaves the background as it is.
        BitBlt(target.dc(), 0, 0, w, h, mask.dc(), 0, 0, SRCAND);
        if (ii.hbmColor) {
          SelectedBitmap colour(ii.hbmColor);
          drawn = colour.ok() && BitBlt(target.dc(), 0, 0, w, h, colour.dc(), 0, 0, SRCPAINT);
        } else {
          // Without a colour bitmap the image is the lower half of the mask, from row iconHeight.
          drawn = BitBlt(target.dc(), 0, 0, w, h, mask.dc(), 0, iconHeight, SRCPAINT);
        }
      }
    }
    // An icon that covers its box passes the background as its transparent colour, so its corner
    // pixel is not taken for transparent. Otherwise pixel (0, 0) decides.
    if (drawn) index = AddBitmap(image, opaque, kStripBackground);
  }
  if (image) DeleteObject(image);
  return index;
}

int CTWImageStrip::AddBitmap(HBITMAP bitmap, BOOL useColour, COLORREF colour) {
  CTWMemBitmap image;
  // AppendImage may recolour its source, so it gets this copy and the caller's bitmap stays
  // unchanged.
  if (!bitmap || !image.CreateFromBitmap(bitmap)) return -1;
  return AppendImage(&image, useColour, colour);
}

bool CTWImageStrip::RemoveImage(int index) {
  if (!m_pBitmap || index < 0 || index >= m_nCount) return false;
  if (index < m_nCount - 1) {
    // With 5 images of width 16, removing index 1 moves columns 32 to 79 to column 16. Source and
    // target overlap in one bitmap, which Copy has to handle.
    const RECT after{(index + 1) * m_nWidth, 0, m_nCount * m_nWidth, m_nHeight};
    m_pBitmap->Copy(m_pBitmap.get(), &after, index * m_nWidth, 0);
  }
  --m_nCount;
  return true;
}

HBITMAP CTWImageStrip::GetImageBitmap(int index) const {
  if (!m_pBitmap || index < 0 || index >= m_nCount) return nullptr;
  ScreenDC screen;
  HBITMAP bitmap = CreateCompatibleBitmap(screen.dc(), m_nWidth, m_nHeight);
  bool drawn;
  {
    SelectedBitmap mem(bitmap);
    const RECT r = ImageRect(index);
    drawn = mem.ok() && m_pBitmap->Draw(mem.dc(), &r, 0, 0);
  }
  // The scope above has ended, so the bitmap is no longer selected; DeleteObject fails on one that
  // is.
  if (!drawn && bitmap) DeleteObject(bitmap);
  return drawn ? bitmap : nullptr;
}

BOOL CTWImageStrip::DrawImage(CDC* dc, int index, int x, int y, UINT state) {
  if (!dc || !dc->m_hDC || !m_pBitmap || index < 0 || index >= m_nCount) return FALSE;
  const RECT r = ImageRect(index);
  const bool selected = state & TWSTRIP_SELECTED, highlighted = state & TWSTRIP_HIGHLIGHTED;
  if (!(state & TWSTRIP_KEYED) && !selected && !highlighted) return m_pBitmap->Draw(dc->m_hDC, &r, x, y);
  CTWMemBitmap image;
  if (!image.Create(m_nWidth, m_nHeight)) return FALSE;
  if (state & TWSTRIP_KEYED) {
    // The key is whichever top corner lies nearer to the strip's background, the left on a tie.
    const int background = tarvo::rgb565::FromColorRef(kStripBackground);
    const int left = m_pBitmap->GetPixel565(r.left, 0), right = m_pBitmap->GetPixel565(r.right - 1, 0);
    image.Copy(m_pBitmap.get(), &r, 0, 0);
    // The distance is between packed 16-bit values. The background is 1040, so a white left corner
    // (65535) is 64495 away and a right corner of 1040 wins.
    if (std::abs(left - background) <= std::abs(right - background)) {
      image.SetKeyFromOrigin();
    } else {
      image.SetKeyColor(m_pBitmap->GetPixel(r.right - 1, 0));
    }
    // The key is chosen before the effect runs, from the strip's own colours. Selected takes
    // precedence when both bits are set.
    if (selected || highlighted) image.ApplyEffect(m_crHighlight, nullptr, selected ? 150 : 220, TRUE);
    return image.DrawKeyed(dc->m_hDC, nullptr, x, y);
  }
  // Without keying the image is blended over a cell filled with the highlight colour, so its
  // background pixels are drawn too.
  image.FillRect(0, 0, m_nWidth, m_nHeight, tarvo::rgb565::FromColorRef(m_crHighlight));
  image.AlphaBlend(m_pBitmap.get(), &r, 0, 0, selected ? 25 : 50);
  return image.Draw(dc->m_hDC, nullptr, x, y);
}

HBITMAP ImageListImageToBitmap(HIMAGELIST list, int index) {
  IMAGEINFO info{};
  if (!list || index < 0 || !ImageList_GetImageInfo(list, index, &info)) return nullptr;
  const int w = info.rcImage.right - info.rcImage.left, h = info.rcImage.bottom - info.rcImage.top;
  HBITMAP bitmap;
  {
    ScreenDC screen;
    bitmap = CreateCompatibleBitmap(screen.dc(), w, h);
  }
  bool drawn;
  {
    SelectedBitmap mem(bitmap);
    drawn = mem.ok();
    if (drawn) {
      HBRUSH background = CreateSolidBrush(kStripBackground);
      const RECT all{0, 0, w, h};
      ::FillRect(mem.dc(), &all, background);
      DeleteObject(background);
      // ILD_TRANSPARENT draws through the mask whatever background colour the list has, so the
      // fill shows around the image.
      drawn = ImageList_Draw(list, index, mem.dc(), 0, 0, ILD_TRANSPARENT);
    }
  }
  if (!drawn && bitmap) DeleteObject(bitmap);
  return drawn ? bitmap : nullptr;
}
