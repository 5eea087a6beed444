// Image lists: images kept as 32-bit pixels with a transparency mask each, copied in and out of
// bitmaps and icons through the GDI calls, drawn through the mask.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "win_imagelist.h"

// Every image holds exactly cx * cy pixels and as many mask bytes. Whoever changes `images` must
// call DropStrips, or ImageList_GetImageInfo would go on handing out the old picture.
struct IMAGELIST {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  // CLR_NONE means no background: masked images are then drawn transparently.
  COLORREF background = CLR_NONE;
  // One entry per image: cx * cy pixels (0x00RRGGBB in memory order B, G, R, A) and a mask
  // byte per pixel, 1 where the image is transparent.
  struct Image {
    std::vector<DWORD> pixels;
    std::vector<BYTE> mask;
  };
  std::vector<Image> images;
  // The strips GetImageInfo hands out, rebuilt after a change.
  HBITMAP stripImage = nullptr;
  // Stays null for a list without ILC_MASK.
  HBITMAP stripMask = nullptr;

  bool masked() const { return (flags & ILC_MASK) != 0; }
  // The list owns the strips, so bitmaps a caller got from ImageList_GetImageInfo end with the
  // next change to the images.
  void DropStrips() {
    if (stripImage) DeleteObject(stripImage);
    if (stripMask) DeleteObject(stripMask);
    stripImage = stripMask = nullptr;
  }
};

namespace {

// The lists alive: a destroyed list's handle is refused, never followed.
std::mutex g_liveLock;
std::set<HIMAGELIST> g_live;

// Gives the list back, or null for a null, unknown or destroyed handle. The public functions start
// with it and then need to test only for null. The lock guards g_live, not the contents of a list.
HIMAGELIST Alive(HIMAGELIST list) {
  std::lock_guard<std::mutex> hold(g_liveLock);
  return list && g_live.count(list) ? list : nullptr;
}

BITMAPINFO TopDown32(int w, int h) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  // A negative height asks for top-down rows, so pixel (x, y) is at y * w + x. A positive one
  // would turn the images upside down.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// A bitmap's pixels as 32-bit top-down rows; empty when it cannot be read.
std::vector<DWORD> ReadPixels(HBITMAP bitmap, int* w, int* h) {
  // On this early return *w and *h are left alone, so callers set them to 0 beforehand.
  BITMAP bm{};
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return {};
  *w = bm.bmWidth, *h = bm.bmHeight;
  std::vector<DWORD> pixels(static_cast<size_t>(*w) * static_cast<size_t>(*h));
  BITMAPINFO info = TopDown32(*w, *h);
  HDC dc = CreateCompatibleDC(nullptr);
  int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(*h), pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  // A partial read counts as a failure, and AddStrip turns the empty result into -1.
  if (rows != *h) pixels.clear();
  return pixels;
}

// Swaps red and blue and drops the top byte: the pixel 0x00FF8000 becomes the COLORREF 0x000080FF.
COLORREF AsColorRef(DWORD pixel) { return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF); }

// A 32-bit DIB section of the pixels, and the DC it is selected into.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  Canvas(const DWORD* pixels, int w, int h) {
    BITMAPINFO info = TopDown32(w, h);
    void* bits = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Rows of 32-bit pixels need no padding, so one copy covers the whole image. With null
    // `pixels` nothing is copied and the caller draws into the canvas.
    if (bitmap && pixels) std::memcpy(bits, pixels, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    old = SelectObject(dc, bitmap);
  }
  ~Canvas() {
    // The bitmap must leave the DC before it can be deleted. After Release, `bitmap` is null and
    // only the DC goes.
    SelectObject(dc, old);
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Takes the bitmap out of the canvas; the caller owns it.
  HBITMAP Release() {
    SelectObject(dc, old);
    old = SelectObject(dc, GetStockObject(BLACK_BRUSH));  // any object, put back at the end
    // Nulling the member passes ownership on: the destructor no longer deletes the bitmap.
    return std::exchange(bitmap, nullptr);
  }
  // The pointer leads into the bitmap itself, so it is good only while the canvas holds it.
  DWORD* Bits() const {
    DIBSECTION ds{};
    GetObjectA(bitmap, sizeof ds, &ds);
    return static_cast<DWORD*>(ds.dsBm.bmBits);
  }
};

// A monochrome bitmap of the mask bytes (1 = set), rows word-aligned.
HBITMAP MonochromeOf(const BYTE* mask, int w, int h, int stride, int offset) {
  // CreateBitmap expects rows padded to 16 bits: a width of 17 gives (32 / 16) * 2 = 4 bytes. The
  // leftmost pixel is the highest bit, so x = 10 sets 0x20 in byte 1.
  int rowBytes = ((w + 15) / 16) * 2;
  std::vector<BYTE> bits(static_cast<size_t>(rowBytes) * static_cast<size_t>(h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (mask[y * stride + offset + x]) bits[y * rowBytes + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
  return CreateBitmap(w, h, 1, 1, bits.data());
}

// Also false for a null list, so callers can pass the result of Alive straight in.
bool Valid(HIMAGELIST list, int index) {
  return list && index >= 0 && index < static_cast<int>(list->images.size());
}

// The images of a strip: image n is columns n*cx ... of the pixels; `transparent` tells which
// pixels are see-through.
template <class Transparent>
int AddStrip(HIMAGELIST list, const std::vector<DWORD>& pixels, int w, int h, Transparent transparent) {
  // Returns the index of the first image added, or -1 when the list is dead, the bitmap could not
  // be read or it is narrower than one image.
  if (!list || pixels.empty() || w < list->cx) return -1;
  int first = static_cast<int>(list->images.size());
  // A bitmap taller than the list is cut off. A shorter one leaves the remaining rows zero with a
  // zero mask, which is opaque black.
  int rows = std::min(h, list->cy);
  // Only whole images are taken: a strip 50 wide with cx 16 gives 3 images, and the last 2 columns
  // are dropped.
  for (int n = 0; n + 1 <= w / list->cx; ++n) {
    IMAGELIST::Image image;
    image.pixels.assign(static_cast<size_t>(list->cx) * list->cy, 0);
    image.mask.assign(image.pixels.size(), 0);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < list->cx; ++x) {
        // `at` counts in the strip and `to` in the single image. With w = 48 and cx = 16, pixel
        // (3, 2) of image 1 is read from 2 * 48 + 16 + 3 = 115 and stored at 2 * 16 + 3 = 35.
        size_t at = static_cast<size_t>(y) * w + n * list->cx + x, to = static_cast<size_t>(y) * list->cx + x;
        bool clear = list->masked() && transparent(at);
        image.mask[to] = clear;
        // Transparent pixels must be zero, because DrawImage ORs the colours onto the target and
        // anything else would show through.
        image.pixels[to] = clear ? 0 : pixels[at];
      }
    list->images.push_back(std::move(image));
  }
  list->DropStrips();
  return first;
}

// Draws one image at (x, y): through its mask onto what is there, or over the background colour.
void DrawImage(HIMAGELIST list, const IMAGELIST::Image& image, HDC dc, int x, int y, int w, int h,
               COLORREF background, UINT style) {
  Canvas colour(image.pixels.data(), list->cx, list->cy);
  // Without a mask every pixel is opaque, so a plain copy does and the background colour plays no
  // part.
  if (!list->masked() && !(style & ILD_MASK)) {
    BitBlt(dc, x, y, w, h, colour.dc, 0, 0, SRCCOPY);
    return;
  }
  HBITMAP mask = MonochromeOf(image.mask.data(), list->cx, list->cy, list->cx, 0);
  HDC maskDc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  // Monochrome to colour: 0 bits take the text colour, 1 bits the background colour.
  COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0)), oldBk = SetBkColor(dc, RGB(255, 255, 255));
  // ILD_MASK draws the mask itself: black where the image is, white where it is transparent.
  if (style & ILD_MASK) {
    BitBlt(dc, x, y, w, h, maskDc, 0, 0, SRCCOPY);
  } else {
    bool transparent = (style & ILD_TRANSPARENT) || background == CLR_NONE;
    if (!transparent) {
      // Filled first, so the colour remains wherever the mask lets the target through.
      HBRUSH brush = CreateSolidBrush(background);
      RECT r{x, y, x + w, y + h};
      FillRect(dc, &r, brush);
      DeleteObject(brush);
    }
    // Over a target pixel 0x123456, an opaque spot is ANDed with black to 0 and then ORed to the
    // image's colour. A transparent spot is ANDed with white, ORed with 0 and stays 0x123456. The
    // order of the two calls matters.
    BitBlt(dc, x, y, w, h, maskDc, 0, 0, SRCAND);
    BitBlt(dc, x, y, w, h, colour.dc, 0, 0, SRCPAINT);
  }
  // The DC is the caller's, so its text and background colours are put back.
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
  SelectObject(maskDc, oldMask);
  DeleteDC(maskDc);
  DeleteObject(mask);
}

}  // namespace

HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  // The bound of 4096 on each side keeps cx * cy within an int.
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return nullptr;
  auto* list = new IMAGELIST;
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  // `initial` only reserves room. The list starts empty and grows as needed, and `grow` is not
  // used.
  list->images.reserve(static_cast<size_t>(std::clamp(initial, 0, 1024)));
  std::lock_guard<std::mutex> hold(g_liveLock);
  g_live.insert(list);
  return list;
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST list) {
  {
    std::lock_guard<std::mutex> hold(g_liveLock);
    // Taking the handle out of the set under the lock decides who deletes: a second call for the
    // same handle finds nothing and returns FALSE.
    if (!list || !g_live.erase(list)) return FALSE;
  }
  list->DropStrips();
  delete list;
  return TRUE;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST list) {
  list = Alive(list);
  return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL WINAPI ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  list = Alive(list);
  if (!list || !cx || !cy) return FALSE;
  *cx = list->cx, *cy = list->cy;
  return TRUE;
}

// Builds one strip of all images side by side on the first call and keeps it until the next
// change. The bitmaps stay the list's, so the caller must not delete them.
BOOL WINAPI ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info) {
  list = Alive(list);
  if (!Valid(list, index) || !info) return FALSE;
  if (!list->stripImage) {
    int count = static_cast<int>(list->images.size()), w = list->cx * count, h = list->cy;
    std::vector<DWORD> pixels(static_cast<size_t>(w) * h);
    std::vector<BYTE> mask(pixels.size());
    for (int n = 0; n < count; ++n)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < list->cx; ++x) {
          size_t from = static_cast<size_t>(y) * list->cx + x, to = static_cast<size_t>(y) * w + n * list->cx + x;
          pixels[to] = list->images[n].pixels[from];
          mask[to] = list->images[n].mask[from];
        }
    // Release lets the bitmap outlive the temporary canvas, which ends with this statement.
    list->stripImage = Canvas(pixels.data(), w, h).Release();
    if (list->masked()) list->stripMask = MonochromeOf(mask.data(), w, h, w, 0);
  }
  info->hbmImage = list->stripImage;
  info->hbmMask = list->stripMask;
  // The image's place within the strip: index 2 with cx 16 covers columns 32 to 48, the right edge
  // excluded.
  info->rcImage = RECT{index * list->cx, 0, (index + 1) * list->cx, list->cy};
  return TRUE;
}

int WINAPI ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  list = Alive(list);
  int w = 0, h = 0, mw = 0, mh = 0;
  std::vector<DWORD> pixels = ReadPixels(image, &w, &h);
  std::vector<DWORD> maskPixels = mask ? ReadPixels(mask, &mw, &mh) : std::vector<DWORD>();
  // A mask smaller than the image would be read past its end. It is ignored instead, and the
  // images become fully opaque.
  if (mask && (mw < w || mh < h)) maskPixels.clear();
  return AddStrip(list, pixels, w, h, [&](size_t at) {
    if (maskPixels.empty()) return false;
    // The mask may be wider than the image, so the position is split by the image's width and
    // rebuilt with the mask's: at = 115 with w = 48 is x = 19, y = 2.
    size_t x = at % static_cast<size_t>(w), y = at / static_cast<size_t>(w);
    return (maskPixels[y * static_cast<size_t>(mw) + x] & 0xFFFFFFu) != 0;
  });
}

int WINAPI ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour) {
  list = Alive(list);
  int w = 0, h = 0;
  std::vector<DWORD> pixels = ReadPixels(image, &w, &h);
  // AsColorRef leaves the top byte zero, so the key's top byte is removed to let the two compare
  // equal.
  COLORREF key = maskColour & 0xFFFFFFu;
  return AddStrip(list, pixels, w, h, [&](size_t at) { return AsColorRef(pixels[at]) == key; });
}

// An index of -1 appends the icon, a valid index replaces that image, and the result is the index
// used or -1. The icon is stretched to the list's image size.
int WINAPI ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  list = Alive(list);
  if (!list || !icon || (index != -1 && !Valid(list, index))) return -1;
  int cx = list->cx, cy = list->cy;
  Canvas colour(nullptr, cx, cy), mask(nullptr, cx, cy);
  RECT all{0, 0, cx, cy};
  // White reads as transparent below, so whatever the icon's mask does not draw over stays
  // see-through.
  FillRect(mask.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (!DrawIconEx(colour.dc, 0, 0, icon, cx, cy, 0, nullptr, DI_IMAGE) ||
      !DrawIconEx(mask.dc, 0, 0, icon, cx, cy, 0, nullptr, DI_MASK))
    return -1;
  IMAGELIST::Image image;
  image.pixels.assign(colour.Bits(), colour.Bits() + static_cast<size_t>(cx) * cy);
  image.mask.resize(image.pixels.size());
  const DWORD* m = mask.Bits();
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    image.mask[i] = list->masked() && (m[i] & 0xFFFFFFu) != 0;
    // Keeps the rule that transparent pixels are zero, which DrawImage depends on.
    if (image.mask[i]) image.pixels[i] = 0;
  }
  list->DropStrips();
  if (index == -1) {
    list->images.push_back(std::move(image));
    return static_cast<int>(list->images.size()) - 1;
  }
  list->images[static_cast<size_t>(index)] = std::move(image);
  return index;
}

BOOL WINAPI ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) {
  list = Alive(list);
  if (!Valid(list, index)) return FALSE;
  // The new image is appended at this index by ImageList_Add, then moved into place.
  size_t before = list->images.size();
  if (ImageList_Add(list, image, mask) < 0) return FALSE;
  list->images[static_cast<size_t>(index)] = std::move(list->images[before]);
  // Cuts the list back to its old length. If the bitmap was wide enough for several images, only
  // the first is used and the others go here.
  list->images.resize(before);
  return TRUE;
}

// An index of -1 empties the list. Removing a single image moves the later ones down by one, so
// indexes kept by the caller shift.
BOOL WINAPI ImageList_Remove(HIMAGELIST list, int index) {
  list = Alive(list);
  if (!list) return FALSE;
  if (index == -1) list->images.clear();
  else if (Valid(list, index)) list->images.erase(list->images.begin() + index);
  else return FALSE;
  list->DropStrips();
  return TRUE;
}

COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST list, COLORREF colour) {
  list = Alive(list);
  if (!list) return CLR_NONE;
  // Returns the colour it replaces. The strips hold no background, so they need not be rebuilt.
  return std::exchange(list->background, colour);
}

COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST list) {
  list = Alive(list);
  return list ? list->background : CLR_NONE;
}

BOOL WINAPI ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  list = Alive(list);
  // Zero for both sizes means the whole image, and CLR_DEFAULT picks the list's own background.
  return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL WINAPI ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy,
                             COLORREF background, COLORREF, UINT style) {
  list = Alive(list);
  if (!Valid(list, index) || !dc) return FALSE;
  // The size can only cut the image, not stretch it: with cx 16, dx 10 draws the left 10 columns
  // and dx 100 draws 16.
  int w = dx > 0 ? std::min(dx, list->cx) : list->cx, h = dy > 0 ? std::min(dy, list->cy) : list->cy;
  // The list's background may itself be CLR_NONE, which DrawImage takes as transparent.
  if (background == CLR_DEFAULT) background = list->background;
  DrawImage(list, list->images[static_cast<size_t>(index)], dc, x, y, w, h, background, style);
  return TRUE;
}

HICON WINAPI ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
  list = Alive(list);
  if (!Valid(list, index)) return nullptr;
  const IMAGELIST::Image& image = list->images[static_cast<size_t>(index)];
  HBITMAP colour = Canvas(image.pixels.data(), list->cx, list->cy).Release();
  HBITMAP mask = MonochromeOf(image.mask.data(), list->cx, list->cy, list->cx, 0);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect makes its own copies, so both bitmaps are deleted here whether or not it
  // succeeded. The caller owns the icon.
  DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}
