// Image lists: equally sized images kept as 32-bit DIB sections, each with a mask (white where
// transparent), drawn masked with the classic AND-then-OR blits.
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "control_base.h"
#include "win_commctrl.h"

// An image list owns a pair of bitmaps for each image, and its handle is the pointer to this
// struct, checked against the set of live lists before it is followed. Images come in through
// Append, from bitmap strips, or through ImageList_ReplaceIcon; both finish by blackening the
// colour pixels under the transparent part of the mask. ImageList_Draw depends on that, because it
// ANDs the mask onto the target and then ORs the colours in. The bitmaps are freed when an image
// is replaced or removed, or the list is destroyed.
struct IMAGELIST {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  COLORREF background = CLR_NONE;
  // One image. Copies share the same bitmaps, so FreeImage must run once for an image, not once
  // per copy.
  struct Image {
    HBITMAP colour = nullptr;
    HBITMAP mask = nullptr;
    // These point into the memory of the two bitmaps and are valid until the bitmaps are deleted.
    uint32_t* pixels = nullptr;
    uint32_t* maskPixels = nullptr;
  };
  std::vector<Image> images;
};

namespace tarvo::user {
namespace {

// The 24 colour bits of a pixel. Masking with it leaves the top byte out of comparisons.
constexpr uint32_t kWhite = 0x00FFFFFFu;

// Lists alive, so a handle used after ImageList_Destroy is refused instead of followed.
std::set<HIMAGELIST>& LiveLists() {
  // Allocated once and never deleted, so it can still be used while other static objects are being
  // destroyed.
  static auto* lists = new std::set<HIMAGELIST>;
  return *lists;
}
// Guards the set of lists, not what is inside a list.
std::mutex g_listsLock;

bool Live(HIMAGELIST list) {
  std::lock_guard<std::mutex> g(g_listsLock);
  return list && LiveLists().count(list);
}

bool Valid(HIMAGELIST list, int index) {
  // Live comes first, since list may only be followed once it is known to exist.
  return Live(list) && index >= 0 && static_cast<size_t>(index) < list->images.size();
}

HBITMAP Section(int cx, int cy, uint32_t** bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = cx;
  // A negative height makes the rows run from the top down, so pixel (x, y) is at y * cx + x.
  bi.bmiHeader.biHeight = -cy;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* p = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
  *bits = static_cast<uint32_t*>(p);
  return bitmap;
}

IMAGELIST::Image NewImage(const IMAGELIST& list) {
  IMAGELIST::Image image;
  image.colour = Section(list.cx, list.cy, &image.pixels);
  image.mask = Section(list.cx, list.cy, &image.maskPixels);
  // A zero mask is opaque, so an image added without mask or key shows in full.
  if (image.maskPixels) std::fill(image.maskPixels, image.maskPixels + list.cx * list.cy, 0u);
  return image;
}

void FreeImage(IMAGELIST::Image& image) {
  DeleteObject(image.colour);
  DeleteObject(image.mask);
}

// Copies part of a bitmap (at its x offset) into an image's pixels.
void CopyFrom(HBITMAP source, int x, HBITMAP target, int cx, int cy, bool monoAsMask) {
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, target);
  // A monochrome source lands as its colours: 1 white (transparent in a mask), 0 black.
  if (monoAsMask) {
    SetTextColor(to, RGB(0, 0, 0));
    SetBkColor(to, RGB(255, 255, 255));
  }
  BitBlt(to, 0, 0, cx, cy, from, x, 0, SRCCOPY);
  // The bitmaps are taken out of the DCs before those are deleted; a bitmap can be selected into
  // only one DC at a time.
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
}

// Where the mask is transparent the colour image must be black, for the OR blit.
void BlackenTransparent(const IMAGELIST& list, IMAGELIST::Image& image) {
  for (int i = 0; i < list.cx * list.cy; ++i)
    if ((image.maskPixels[i] & kWhite) == kWhite) image.pixels[i] = 0;
}

int Append(HIMAGELIST list, HBITMAP bitmap, HBITMAP mask, const COLORREF* key) {
  BITMAP bm{};
  if (!Live(list) || !bitmap || !GetObjectA(bitmap, sizeof bm, &bm) || list->cx <= 0) return -1;
  int first = static_cast<int>(list->images.size());
  // A wide bitmap is a strip of images: 50 pixels at cx 16 give 3, and the last 2 pixels are left
  // over. A bitmap narrower than cx still gives one.
  int count = std::max(1, static_cast<int>(bm.bmWidth) / list->cx);
  for (int n = 0; n < count; ++n) {
    IMAGELIST::Image image = NewImage(*list);
    if (!image.pixels || !image.maskPixels) {
      FreeImage(image);
      return -1;
    }
    CopyFrom(bitmap, n * list->cx, image.colour, list->cx, list->cy, false);
    if (mask) CopyFrom(mask, n * list->cx, image.mask, list->cx, list->cy, true);
    // The key must be turned into the pixel layout before comparing: RGB(255, 0, 128) is
    // 0x008000FF as a COLORREF and 0x00FF0080 as a pixel.
    if (key) {
      // COLORREF is 0x00BBGGRR, a pixel 0x00RRGGBB.
      uint32_t want = ((*key & 0xFF) << 16) | (*key & 0xFF00) | ((*key >> 16) & 0xFF);
      for (int i = 0; i < list->cx * list->cy; ++i)
        if ((image.pixels[i] & kWhite) == want) image.maskPixels[i] = kWhite;
    }
    // Must come after the mask is final, whether it came from the mask bitmap or from the key.
    BlackenTransparent(*list, image);
    list->images.push_back(image);
  }
  return first;
}


}  // namespace
}  // namespace tarvo::user

using namespace tarvo::user;

void WINAPI InitCommonControls() {}
BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX*) { return TRUE; }

HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int initial, int) {
  // The upper limit also keeps cx * cy, used as an int in the pixel loops, at 16,777,216 or less.
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return nullptr;
  auto* list = new IMAGELIST;
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  // Only a reservation; the list starts empty and can grow past it.
  list->images.reserve(static_cast<size_t>(std::clamp(initial, 0, 1024)));
  std::lock_guard<std::mutex> g(g_listsLock);
  LiveLists().insert(list);
  return list;
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST list) {
  {
    std::lock_guard<std::mutex> g(g_listsLock);
    // Taking the handle out of the set decides who destroys the list: a second call finds nothing
    // to erase and returns FALSE.
    if (!list || !LiveLists().erase(list)) return FALSE;
  }
  for (auto& image : list->images) FreeImage(image);
  delete list;
  return TRUE;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST list) { return Live(list) ? static_cast<int>(list->images.size()) : 0; }

int WINAPI ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  // A mask given to a list made without ILC_MASK is ignored.
  return Append(list, image, (Live(list) && (list->flags & ILC_MASK)) ? mask : nullptr, nullptr);
}

int WINAPI ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
  return Append(list, image, nullptr, &mask);
}

int WINAPI ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  ICONINFO info{};
  if (!Live(list) || !icon || !GetIconInfo(icon, &info)) return -1;
  if (index != -1 && !Valid(list, index)) return -1;
  IMAGELIST::Image image = NewImage(*list);
  HDC dc = CreateCompatibleDC(nullptr);
  // The new section's pixels are zero, so this first drawing of the icon is over black.
  HGDIOBJ old = SelectObject(dc, image.colour);
  DrawIconEx(dc, 0, 0, icon, list->cx, list->cy, 0, nullptr, DI_NORMAL);
  SelectObject(dc, image.mask);
  RECT all{0, 0, list->cx, list->cy};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(dc, old);
  DeleteDC(dc);
  // Drawn over black, the icon's own pixels show where it is opaque: compare with a second
  // drawing over white to find them.
  uint32_t* over = nullptr;
  HBITMAP white = Section(list->cx, list->cy, &over);
  HDC wdc = CreateCompatibleDC(nullptr);
  HGDIOBJ wold = SelectObject(wdc, white);
  FillRect(wdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIconEx(wdc, 0, 0, icon, list->cx, list->cy, 0, nullptr, DI_NORMAL);
  SelectObject(wdc, wold);
  DeleteDC(wdc);
  // An opaque red pixel is FF0000 in both drawings and gets mask 0. A transparent one is 000000 in
  // one and FFFFFF in the other, so it becomes white in the mask.
  for (int i = 0; over && i < list->cx * list->cy; ++i)
    if ((image.pixels[i] & kWhite) != (over[i] & kWhite)) image.maskPixels[i] = kWhite;
    else image.maskPixels[i] = 0;
  DeleteObject(white);
  // GetIconInfo made these two bitmaps for the caller, who has to delete them.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  BlackenTransparent(*list, image);
  if (index == -1) {
    list->images.push_back(image);
    return static_cast<int>(list->images.size()) - 1;
  }
  // The old bitmaps are freed before the entry is overwritten, while their handles are still
  // known.
  FreeImage(list->images[static_cast<size_t>(index)]);
  list->images[static_cast<size_t>(index)] = image;
  return index;
}

BOOL WINAPI ImageList_Remove(HIMAGELIST list, int index) {
  if (!Live(list)) return FALSE;
  // Index -1 empties the list but keeps it alive for new images.
  if (index == -1) {
    for (auto& image : list->images) FreeImage(image);
    list->images.clear();
    return TRUE;
  }
  if (!Valid(list, index)) return FALSE;
  FreeImage(list->images[static_cast<size_t>(index)]);
  // Later images move down by one index.
  list->images.erase(list->images.begin() + index);
  return TRUE;
}

BOOL WINAPI ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  if (!Valid(list, index) || !dc) return FALSE;
  const auto& image = list->images[static_cast<size_t>(index)];
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, image.mask);
  bool masked = (list->flags & ILC_MASK) && ((style & ILD_TRANSPARENT) || list->background == CLR_NONE);
  // An opaque draw with a background colour first fills the rectangle, then draws masked on top,
  // so the colour shows through the transparent parts.
  if (!masked && (list->flags & ILC_MASK) && list->background != CLR_NONE) {
    HBRUSH brush = CreateSolidBrush(list->background);
    RECT r{x, y, x + list->cx, y + list->cy};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    masked = true;
  }
  if (style & ILD_MASK) {
    BitBlt(dc, x, y, list->cx, list->cy, mem, 0, 0, SRCCOPY);
  } else if (masked) {
    // Where the mask is white the AND keeps the target, and the OR adds black, so 336699 stays
    // 336699. Where it is black the AND clears the target and the OR puts in the image's colour.
    BitBlt(dc, x, y, list->cx, list->cy, mem, 0, 0, SRCAND);
    SelectObject(mem, image.colour);
    BitBlt(dc, x, y, list->cx, list->cy, mem, 0, 0, SRCPAINT);
  } else {
    SelectObject(mem, image.colour);
    BitBlt(dc, x, y, list->cx, list->cy, mem, 0, 0, SRCCOPY);
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  return TRUE;
}

BOOL WINAPI ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info) {
  if (!Valid(list, index) || !info) return FALSE;
  // The caller gets the list's own bitmaps, which the list goes on owning. The rectangle is the
  // whole bitmap, since each image has its own.
  const auto& image = list->images[static_cast<size_t>(index)];
  *info = IMAGEINFO{image.colour, image.mask, 0, 0, RECT{0, 0, list->cx, list->cy}};
  return TRUE;
}

BOOL WINAPI ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  if (!Live(list) || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

HICON WINAPI ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
  if (!Valid(list, index)) return nullptr;
  const auto& image = list->images[static_cast<size_t>(index)];
  HBITMAP mono = CreateBitmap(list->cx, list->cy, 1, 1, nullptr);
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFrom = SelectObject(from, image.mask), oldTo = SelectObject(to, mono);
  SetBkColor(from, RGB(255, 255, 255));  // white (transparent) becomes 1
  BitBlt(to, 0, 0, list->cx, list->cy, from, 0, 0, SRCCOPY);
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  ICONINFO info{TRUE, 0, 0, mono, image.colour};
  // CreateIconIndirect copies both bitmaps, so the mono mask can be deleted and the list keeps its
  // colour bitmap. The caller owns the icon.
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mono);
  return icon;
}

COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST list, COLORREF colour) {
  // CLR_NONE is the answer both for an unknown list and for one without a background colour.
  if (!Live(list)) return CLR_NONE;
  COLORREF old = list->background;
  list->background = colour;
  return old;
}

COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST list) { return Live(list) ? list->background : CLR_NONE; }
