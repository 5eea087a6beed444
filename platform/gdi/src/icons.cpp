// Icons and cursors: the handle table, creation from bitmaps, copies, drawing through the mask or
// with alpha, and the current cursor.
#include "icons.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "objects.h"

namespace tarvo::gdi {
namespace {

// Keeps icons and cursors in one handle table, draws them and tracks the current cursor. The
// creating calls copy the caller's bitmaps or build new ones and end in AddIcon, which takes
// ownership and issues a handle. Later calls go through FindIcon, whose shared pointer keeps an
// icon alive even if another thread destroys it meanwhile. An icon without a colour bitmap stacks
// its AND and XOR planes in one mask of twice the height. The current cursor is a separate atomic,
// and a listener hears of its changes from SetCursor and DestroyIcon.
struct IconObject {
  bool isIcon = true;
  POINT hot{};
  int width = 0;
  // Height of the drawn image, which is half the mask's height when color is null.
  int height = 0;
  HBITMAP mask = nullptr;
  HBITMAP color = nullptr;
  HBITMAP premultiplied = nullptr;  // when the colour bitmap carries alpha
  bool shared = false;
  ~IconObject() {
    for (HBITMAP b : {mask, color, premultiplied})
      if (b) DeleteObject(b);
  }
};

struct IconTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<IconObject>> icons;
  // Starts far above the GDI object handles, which count up from 0x10000, so the two kinds of
  // handle stay apart.
  uintptr_t next = 0x40000000;
};

IconTable& Icons() {
  // Allocated once and not freed, so icons can still be looked up while other statics are being
  // destroyed.
  static IconTable* table = new IconTable;
  return *table;
}

std::shared_ptr<IconObject> FindIcon(HICON handle) {
  IconTable& t = Icons();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.icons.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.icons.end() ? nullptr : it->second;
}

BITMAPINFO Info32(int width, int height) {
  BITMAPINFO info{};
  // The negative height makes the rows top-down, so pixel (x, y) is at bits[y * width + x].
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  return info;
}

// Copies of the caller's bitmaps in the icon's own formats.
HBITMAP CopyMask(HBITMAP source, int width, int height) {
  // The height here is that of the whole bitmap, so callers pass twice the icon's height for a
  // mask without colour.
  HBITMAP copy = NewMaskBitmap(width, height);
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  HGDIOBJ a = SelectObject(from, source), b = SelectObject(to, copy);
  BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
  SelectObject(from, a);
  SelectObject(to, b);
  DeleteDC(from);
  DeleteDC(to);
  return copy;
}

HBITMAP CopyColor(HBITMAP source, int width, int height) {
  uint32_t* bits = nullptr;
  HBITMAP copy = NewColorBitmap(width, height, &bits);
  if (!copy) return nullptr;
  BITMAPINFO info = Info32(width, height);
  HDC screen = GetDC(nullptr);
  // GetDIBits converts whatever depth the source has to 32 bits and writes straight into the new
  // section's memory.
  GetDIBits(screen, source, 0, static_cast<UINT>(height), bits, &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return copy;
}

// A premultiplied copy of a colour bitmap for AlphaBlend, or null when no pixel has alpha.
HBITMAP Premultiplied(HBITMAP color, int width, int height) {
  BITMAP bm{};
  // GetObjectA reports bmBits for DIB sections and null for other bitmaps, so a device-dependent
  // bitmap ends here.
  if (!color || !GetObjectA(color, sizeof bm, &bm) || !bm.bmBits) return nullptr;
  const auto* src = static_cast<const uint32_t*>(bm.bmBits);
  const size_t n = static_cast<size_t>(width) * height;
  bool alpha = false;
  // Stops at the first pixel with a non-zero top byte. Images whose alpha bytes are all zero are
  // drawn through the mask instead; blended, they would be invisible.
  for (size_t i = 0; i < n && !alpha; ++i) alpha = (src[i] >> 24) != 0;
  if (!alpha) return nullptr;
  uint32_t* dst = nullptr;
  HBITMAP out = NewColorBitmap(width, height, &dst);
  for (size_t i = 0; out && i < n; ++i) {
    uint32_t p = src[i], a = p >> 24;
    // Scales a channel by alpha, rounding to nearest: 200 at alpha 128 gives (25600 + 127) / 255 =
    // 100.
    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
    dst[i] = a << 24 | mul((p >> 16) & 0xFF) << 16 | mul((p >> 8) & 0xFF) << 8 | mul(p & 0xFF);
  }
  return out;
}

std::atomic<HCURSOR> g_cursor{nullptr};
std::atomic<void (*)(HCURSOR)> g_cursorListener{nullptr};

}  // namespace

HBITMAP NewColorBitmap(int width, int height, uint32_t** bits) {
  BITMAPINFO info = Info32(width, height);
  void* memory = nullptr;
  HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
  if (bits) *bits = static_cast<uint32_t*>(memory);
  return b;
}

HBITMAP NewMaskBitmap(int width, int height) {
  HBITMAP b = CreateBitmap(width, height, 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  // CreateBitmap without initial bits leaves the contents undefined. Setting every bit makes the
  // mask fully transparent until something is drawn into it.
  PatBlt(dc, 0, 0, width, height, WHITENESS);
  SelectObject(dc, old);
  DeleteDC(dc);
  return b;
}

// Once the icon object exists it owns both bitmaps and deletes them when its last reference goes,
// so the caller must not delete them or hand them to a second icon.
HICON AddIcon(bool isIcon, POINT hot, HBITMAP mask, HBITMAP color, bool shared) {
  BITMAP bm{};
  if (!mask || !GetObjectA(mask, sizeof bm, &bm)) return nullptr;
  auto icon = std::make_shared<IconObject>();
  icon->isIcon = isIcon;
  icon->width = bm.bmWidth;
  // A 32 x 64 mask without colour is a 32 x 32 icon; with colour, the mask's height is the icon's
  // own.
  icon->height = color ? bm.bmHeight : bm.bmHeight / 2;
  // Icons take their centre as the hot spot, (16, 16) for 32 x 32, and the passed one is ignored;
  // cursors keep theirs.
  icon->hot = isIcon ? POINT{icon->width / 2, icon->height / 2} : hot;
  icon->mask = mask;
  icon->color = color;
  icon->premultiplied = Premultiplied(color, icon->width, icon->height);
  icon->shared = shared;
  IconTable& t = Icons();
  std::lock_guard<std::mutex> guard(t.lock);
  uintptr_t value = t.next;
  t.next += 4;
  t.icons.emplace(value, std::move(icon));
  return reinterpret_cast<HICON>(value);
}

void SetCursorListener(void (*listener)(HCURSOR cursor)) { g_cursorListener = listener; }

}  // namespace tarvo::gdi

using namespace tarvo::gdi;

HICON WINAPI CreateIconIndirect(PICONINFO info) {
  BITMAP mask{}, color{};
  if (!info || !GetObjectA(info->hbmMask, sizeof mask, &mask)) return nullptr;
  // The colour bitmap is only checked to be a real object. Its copy takes the size found from the
  // mask.
  if (info->hbmColor && !GetObjectA(info->hbmColor, sizeof color, &color)) return nullptr;
  int width = mask.bmWidth, height = info->hbmColor ? mask.bmHeight : mask.bmHeight / 2;
  if (width <= 0 || height <= 0) return nullptr;
  // The icon gets copies, so the caller still owns the bitmaps in info and may delete them
  // afterwards.
  HBITMAP maskCopy = CopyMask(info->hbmMask, width, info->hbmColor ? height : 2 * height);
  HBITMAP colorCopy = info->hbmColor ? CopyColor(info->hbmColor, width, height) : nullptr;
  POINT hot{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
  return AddIcon(info->fIcon != FALSE, hot, maskCopy, colorCopy, false);
}

BOOL WINAPI GetIconInfo(HICON handle, PICONINFO info) {
  auto icon = FindIcon(handle);
  if (!icon || !info) return FALSE;
  info->fIcon = icon->isIcon;
  info->xHotspot = static_cast<DWORD>(icon->hot.x);
  info->yHotspot = static_cast<DWORD>(icon->hot.y);
  // Both bitmaps are fresh copies that the caller must delete. Without colour the mask comes back
  // with both planes, in the layout CreateIconIndirect accepts.
  info->hbmMask = CopyMask(icon->mask, icon->width, icon->color ? icon->height : 2 * icon->height);
  info->hbmColor = icon->color ? CopyColor(icon->color, icon->width, icon->height) : nullptr;
  return TRUE;
}

HICON WINAPI CopyIcon(HICON handle) {
  ICONINFO info{};
  if (!GetIconInfo(handle, &info)) return nullptr;
  auto icon = FindIcon(handle);
  // AddIcon takes over the copies GetIconInfo made, so they are not deleted here. The copy is
  // unshared even when the source is shared, so DestroyIcon can remove it.
  HICON copy = AddIcon(info.fIcon != FALSE, icon ? icon->hot : POINT{}, info.hbmMask, info.hbmColor, false);
  return copy;
}

BOOL WINAPI DestroyIcon(HICON handle) {
  // Declared outside the locked block so that the icon's bitmaps are deleted after the table's
  // mutex is released.
  std::shared_ptr<IconObject> doomed;
  IconTable& t = Icons();
  {
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.icons.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.icons.end()) return FALSE;
    // A shared icon reports success but stays in the table, since other holders may use the same
    // handle.
    if (it->second->shared) return TRUE;
    doomed = std::move(it->second);
    t.icons.erase(it);
  }
  // compare_exchange_strong overwrites its first argument on a mismatch, hence the local copy. The
  // cursor is cleared only if it is still this handle, so one set meanwhile by another thread is
  // kept.
  HCURSOR current = handle;
  if (g_cursor.compare_exchange_strong(current, nullptr))
    if (auto listener = g_cursorListener.load()) listener(nullptr);
  return TRUE;
}

BOOL WINAPI DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

namespace {

void Blit(HDC dc, RECT to, HDC src, RECT from, DWORD rop) {
  StretchBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, src, from.left, from.top,
             from.right - from.left, from.bottom - from.top, rop);
}

}  // namespace

BOOL WINAPI DrawIconEx(HDC dc, int x, int y, HICON handle, int cx, int cy, UINT step,
                       HBRUSH flickerFreeDraw, UINT flags) {
  auto icon = FindIcon(handle);
  if (!icon || GetObjectType(dc) == 0) return FALSE;
  // With neither the mask nor the image flag given, both are drawn.
  if ((flags & DI_NORMAL) == 0) flags |= DI_NORMAL;
  if (cx == 0) cx = flags & DI_DEFAULTSIZE ? kIconSize : icon->width;
  if (cy == 0) cy = flags & DI_DEFAULTSIZE ? kIconSize : icon->height;
  RECT to{x, y, x + cx, y + cy}, whole{0, 0, icon->width, icon->height};
  if (flickerFreeDraw) FillRect(dc, &to, flickerFreeDraw);
  HDC src = CreateCompatibleDC(nullptr);
  // Selecting the mask first yields the DC's original bitmap in old, which is put back at the end
  // whichever bitmap was selected last.
  HGDIOBJ old = SelectObject(src, icon->mask);
  // Alpha blending replaces the mask and image steps together, so it is used only when both are
  // wanted.
  if (icon->premultiplied && (flags & DI_NORMAL) == DI_NORMAL) {
    SelectObject(src, icon->premultiplied);
    AlphaBlend(dc, x, y, cx, cy, src, 0, 0, icon->width, icon->height,
               BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  } else {
    // Mask bits reach the colour device through the text (0) and background (1) colours.
    COLORREF text = SetTextColor(dc, RGB(0, 0, 0)), back = SetBkColor(dc, RGB(255, 255, 255));
    // COLORONCOLOR drops surplus rows and columns instead of combining them, which would blur the
    // mask's edge into the image.
    int stretch = SetStretchBltMode(dc, COLORONCOLOR);
    bool both = (flags & DI_NORMAL) == DI_NORMAL;
    // The AND must come before the XOR below. Mask bit 1 is white and keeps the background; bit 0
    // is black and clears it, so the XOR then leaves the image's own colour there.
    if (flags & DI_MASK) Blit(dc, to, src, whole, both ? SRCAND : SRCCOPY);
    if (flags & DI_IMAGE) {
      // For a 32 x 32 icon without colour, the source moves from rows 0-31 to rows 32-63 of the
      // mask.
      RECT image = whole;
      if (icon->color)
        SelectObject(src, icon->color);
      else
        image.top += icon->height, image.bottom += icon->height;  // the XOR half under the AND
      Blit(dc, to, src, image, both ? SRCINVERT : SRCCOPY);
    }
    SetStretchBltMode(dc, stretch);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
  }
  // The icon's bitmap must leave the DC, because DeleteObject refuses a bitmap that is still
  // selected and the icon could not free it later.
  SelectObject(src, old);
  DeleteDC(src);
  return TRUE;
}

BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon) {
  // Zero sizes with DI_DEFAULTSIZE draw at 32 x 32, whatever the icon's own size.
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_COMPAT | DI_DEFAULTSIZE);
}

HCURSOR WINAPI CreateCursor(HINSTANCE, int xHotSpot, int yHotSpot, int width, int height,
                            const void* andPlane, const void* xorPlane) {
  if (width <= 0 || height <= 0 || width > 256 || height > 256 || !andPlane || !xorPlane) return nullptr;
  // Rows are padded to 16 bits: a 32 x 32 cursor has 4 bytes a row and 128 bytes a plane.
  const size_t plane = static_cast<size_t>(DdbStride(width, 1)) * height;
  std::vector<uint8_t> bits(2 * plane);
  // The AND plane goes above the XOR plane, the double-height layout AddIcon expects when there is
  // no colour bitmap.
  std::memcpy(bits.data(), andPlane, plane);
  std::memcpy(bits.data() + plane, xorPlane, plane);
  HBITMAP mask = CreateBitmap(width, 2 * height, 1, 1, bits.data());
  return AddIcon(false, POINT{xHotSpot, yHotSpot}, mask, nullptr, false);
}

HICON WINAPI CreateIconFromResource(BYTE* bits, DWORD size, BOOL icon, DWORD version) {
  // Zero for both sizes keeps the image's own size.
  return CreateIconFromResourceEx(bits, size, icon, version, 0, 0, LR_DEFAULTCOLOR);
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  // An unknown handle changes nothing and returns the cursor in force. Null is accepted and leaves
  // no current cursor.
  if (cursor && !FindIcon(cursor)) return g_cursor;
  HCURSOR previous = g_cursor.exchange(cursor);
  // The listener is called without any lock held, and not when the same cursor is set again.
  if (previous != cursor)
    if (auto listener = g_cursorListener.load()) listener(cursor);
  return previous;
}

HCURSOR WINAPI GetCursor() { return g_cursor; }

namespace {

// The disabled look of an icon: its shape embossed, light one pixel down and right, shadow over it.
BOOL DrawEmbossedIcon(HDC dc, HICON handle, int x, int y) {
  auto icon = tarvo::gdi::FindIcon(handle);
  if (!icon || !icon->mask) return FALSE;
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, icon->mask);
  // The system-colour brushes (index + 1) of the button highlight (20) and shadow (16).
  const HBRUSH light = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(20 + 1));
  const HBRUSH shadow = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(16 + 1));
  // The light pass goes first, shifted by one, so the shadow covers it where they overlap. With
  // the icon at (10, 20), mask pixel (3, 5) puts light at (14, 26) and shadow at (13, 25).
  for (int pass = 0; pass < 2; ++pass) {
    const int shift = pass == 0 ? 1 : 0;
    // Stopping at the icon's height keeps to the AND plane when the mask also holds the XOR plane
    // below it.
    for (int row = 0; row < icon->height; ++row)
      for (int column = 0; column < icon->width; ++column)
        if (GetPixel(src, column, row) == RGB(0, 0, 0)) {  // opaque in the mask
          const RECT dot{x + column + shift, y + row + shift, x + column + shift + 1, y + row + shift + 1};
          FillRect(dc, &dot, pass == 0 ? light : shadow);
        }
  }
  SelectObject(src, old);
  DeleteDC(src);
  return TRUE;
}

}  // namespace

BOOL WINAPI DrawStateA(HDC dc, HBRUSH /*brush*/, DRAWSTATEPROC /*output*/, LPARAM lData, WPARAM /*wData*/, int x,
                       int y, int cx, int cy, UINT flags) {
  if (!dc || !lData) return FALSE;
  // The low four bits select what lData is; kinds other than icon and bitmap fail. A disabled icon
  // is drawn at its own size, without cx and cy.
  switch (flags & 0x000F) {
    case DST_ICON:
      if (flags & DSS_DISABLED) return DrawEmbossedIcon(dc, reinterpret_cast<HICON>(lData), x, y);
      return DrawIconEx(dc, x, y, reinterpret_cast<HICON>(lData), cx, cy, 0, nullptr, DI_NORMAL);
    case DST_BITMAP: {
      HBITMAP bitmap = reinterpret_cast<HBITMAP>(lData);
      BITMAP info{};
      if (!GetObjectA(bitmap, sizeof info, &info)) return FALSE;
      HDC source = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(source, bitmap);
      // A zero size means the bitmap's own. BitBlt does not scale, so a smaller cx or cy cuts the
      // picture off.
      const BOOL done = BitBlt(dc, x, y, cx ? cx : info.bmWidth, cy ? cy : info.bmHeight, source, 0, 0, SRCCOPY);
      SelectObject(source, old);
      DeleteDC(source);
      return done;
    }
    default: return FALSE;
  }
}
