// RUZUDODE.dll: the platform's GIF and TGA library. Here the GIF part, over giflib: a session per
// picture, its frames as bitmaps with masks, the composed screen, the colour tables and the raw
// indices (the TGA part is in tga.cpp).
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "image_libs.h"
#include "module_imaging.h"

namespace im = tarvo::imaging;

// Reads a whole GIF into a Session on the heap and serves it through an opaque handle.
// LoadGifFromMem runs giflib over the caller's bytes while ReadRecords stores each image as a
// Frame of palette indices, so the source is not needed afterwards. GetNextImage then steps
// through the frames, and CreateCurrentBmp and GetNextRawFrameData work on the frame it delivered
// latest, giving null before the first one. Reset rewinds to the start, and CloseGifHandle frees
// the session with everything lent from it.
#define TW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Frame {
  int left = 0, top = 0, width = 0, height = 0;
  // A transparent value of -1 means none: indices are bytes from 0 to 255, so comparing with it
  // never matches.
  int delay = 0, disposal = 0, transparent = -1;
  std::vector<RGBQUAD> palette;
  std::vector<BYTE> indices;  // rows top-down, in display order
};

struct Session {
  int width = 0, height = 0;
  std::vector<RGBQUAD> global;
  std::vector<Frame> frames;
  size_t next = 0;
  // Frame delivered latest, -1 when there is none; otherwise one less than `next`.
  int last = -1;
};

// Borrows the caller's bytes during loading; pos never passes size, so size - pos in ReadBytes
// cannot wrap.
struct Reader {
  const BYTE* data;
  size_t size;
  size_t pos;
};

// Gives what is left when too little remains: with 100 bytes, pos 96 and 10 wanted, it returns 4,
// and giflib treats the short count as a read error. A negative request counts as 0.
int ReadBytes(GifFileType* gif, GifByteType* out, int wanted) {
  Reader* r = static_cast<Reader*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(wanted < 0 ? 0 : wanted), r->size - r->pos);
  std::memcpy(out, r->data + r->pos, n);
  r->pos += n;
  return static_cast<int>(n);
}

// Gives an empty vector when there is no map, which ReadRecords takes as the sign to use the
// global colours.
std::vector<RGBQUAD> Palette(const ColorMapObject* map) {
  std::vector<RGBQUAD> out;
  if (!map || !map->Colors) return out;
  for (int i = 0; i < map->ColorCount; ++i)
    out.push_back(RGBQUAD{map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 0});
  return out;
}

// Reads the rows of the image just described, in display order whatever the interlacing.
bool ReadRows(GifFileType* gif, Frame* f) {
  const GifImageDesc& d = gif->Image;
  // Checked before the index buffer is sized from these numbers, in 64 bits so the product cannot
  // overflow.
  if (d.Width <= 0 || d.Height <= 0 || uint64_t(d.Width) * uint64_t(d.Height) > im::kMaxPixels) return false;
  f->left = d.Left;
  f->top = d.Top;
  f->width = d.Width;
  f->height = d.Height;
  f->palette = Palette(d.ColorMap);
  f->indices.assign(size_t(d.Width) * d.Height, 0);
  std::vector<int> rows;
  // Interlaced rows arrive in four passes. For a height of 10 the order is 0, 8, then 4, then 2,
  // 6, then 1, 3, 5, 7, 9; a plain image uses a single pass from 0 in steps of 1.
  const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < (d.Interlace ? 4 : 1); ++pass)
    for (int y = d.Interlace ? start[pass] : 0; y < d.Height; y += d.Interlace ? step[pass] : 1) rows.push_back(y);
  // Rows are read in file order but stored at their display position, so later code can ignore
  // interlacing.
  for (int y : rows)
    if (DGifGetLine(gif, &f->indices[size_t(y) * d.Width], d.Width) == GIF_ERROR) return false;
  return true;
}

// Reads the records of the picture; false at the first error.
bool ReadRecords(GifFileType* gif, Session* s) {
  // Holds the latest graphics control block until the image it belongs to arrives.
  GraphicsControlBlock control{0, false, 0, NO_TRANSPARENT_COLOR};
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == TERMINATE_RECORD_TYPE) return true;
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
      Frame f;
      // A frame damaged part way is dropped whole; the ones already pushed stay in the session.
      if (!ReadRows(gif, &f)) return false;
      if (f.palette.empty()) f.palette = s->global;
      // Passed on in the file's unit, hundredths of a second.
      f.delay = control.DelayTime;
      f.disposal = control.DisposalMode;
      f.transparent = control.TransparentColor;
      // A control block covers one image only; without this reset the next image would inherit its
      // delay and transparency.
      control = GraphicsControlBlock{0, false, 0, NO_TRANSPARENT_COLOR};
      s->frames.push_back(std::move(f));
    } else if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
      // block[0] is the length of the data after it, and a graphics control block needs four
      // bytes, so shorter ones are not parsed.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) DGifExtensionToGCB(block[0], block + 1, &control);
      // The remaining sub-blocks must be read to the end, or the next record type would be taken
      // from the middle of this extension.
      while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    } else {
      return false;
    }
  }
}

// An index past the palette, such as 200 with 16 colours, gives black instead of reading outside
// the vector.
RGBQUAD ColourOf(const Frame& f, BYTE index) {
  return index < f.palette.size() ? f.palette[index] : RGBQUAD{0, 0, 0, 0};
}

}  // namespace

TW_EXPORT TWGIFHANDLE LoadGifFromMem(const void* data, int size, int keepDamaged) {
  if (!data || size <= 0) return nullptr;
  // giflib keeps the address of this local, so it has to outlive DGifCloseFile below.
  Reader reader{static_cast<const BYTE*>(data), static_cast<size_t>(size), 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadBytes, &error);
  if (!gif) return nullptr;
  auto* s = new Session;
  s->width = gif->SWidth;
  s->height = gif->SHeight;
  s->global = Palette(gif->SColorMap);
  const bool complete = ReadRecords(gif, s);
  DGifCloseFile(gif, &error);
  // A picture cut short keeps the frames read before the damage when asked to.
  if (s->frames.empty() || (!complete && !keepDamaged)) {
    delete s;
    return nullptr;
  }
  return s;
}

TW_EXPORT TWGIFHANDLE LoadGifFile(LPCSTR path) {
  std::vector<BYTE> bytes;
  if (!im::ReadWholeFile(path, &bytes) || bytes.size() > 0x7FFFFFFF) return nullptr;
  // The 1 is keepDamaged: a file cut short still opens if at least one frame was read whole.
  return LoadGifFromMem(bytes.data(), static_cast<int>(bytes.size()), 1);
}

TW_EXPORT void CloseGifHandle(TWGIFHANDLE handle) { delete static_cast<Session*>(handle); }

// Width and height are those of the GIF's screen; single frames may be smaller and offset, as
// GetNextImage reports.
TW_EXPORT BOOL GetImageSize(TWGIFHANDLE handle, int* width, int* height, int* frames) {
  const Session* s = static_cast<const Session*>(handle);
  if (!s) return FALSE;
  if (width) *width = s->width;
  if (height) *height = s->height;
  if (frames) *frames = static_cast<int>(s->frames.size());
  return TRUE;
}

TW_EXPORT BOOL GetNextImage(TWGIFHANDLE handle, HBITMAP* bitmap, HBITMAP* mask, int* width, int* height,
                            int* left, int* top, int* delay, int* disposal, int* transparentIndex,
                            int* frameIndex) {
  Session* s = static_cast<Session*>(handle);
  // Past the last frame the call fails and does not wrap round; Reset starts over.
  if (!s || s->next >= s->frames.size()) return FALSE;
  const Frame& f = s->frames[s->next];
  std::vector<BYTE> bgra(f.indices.size() * 4);
  std::vector<bool> clear(f.indices.size());
  for (size_t i = 0; i < f.indices.size(); ++i) {
    const RGBQUAD c = ColourOf(f, f.indices[i]);
    clear[i] = f.indices[i] == f.transparent;
    bgra[i * 4] = c.rgbBlue;
    bgra[i * 4 + 1] = c.rgbGreen;
    bgra[i * 4 + 2] = c.rgbRed;
    bgra[i * 4 + 3] = clear[i] ? 0 : 255;
  }
  HBITMAP made = im::MakeBitmap32(f.width, f.height, bgra.data());
  // Returns before the position moves, so the next call tries the same frame again.
  if (!made) return FALSE;
  if (bitmap) *bitmap = made;
  // A null mask tells the caller that the frame has no transparent colour.
  if (mask) *mask = f.transparent >= 0 ? im::MakeMask(f.width, f.height, clear) : nullptr;
  if (width) *width = f.width;
  if (height) *height = f.height;
  if (left) *left = f.left;
  if (top) *top = f.top;
  if (delay) *delay = f.delay;
  if (disposal) *disposal = f.disposal;
  if (transparentIndex) *transparentIndex = f.transparent;
  if (frameIndex) *frameIndex = static_cast<int>(s->next);
  s->last = static_cast<int>(s->next++);
  return TRUE;
}

TW_EXPORT HBITMAP CreateCurrentBmp(TWGIFHANDLE handle) {
  const Session* s = static_cast<const Session*>(handle);
  if (!s || s->last < 0 || s->width <= 0 || s->height <= 0) return nullptr;
  if (uint64_t(s->width) * s->height > im::kMaxPixels) return nullptr;
  // The screen as shown after the current frame: earlier frames drawn and disposed in order.
  std::vector<BYTE> screen(size_t(s->width) * s->height * 4, 0), saved;
  // Replays from the first frame on each call, since a frame may cover just part of the screen and
  // relies on what the earlier ones left.
  for (int i = 0; i <= s->last; ++i) {
    const Frame& f = s->frames[i];
    // The copy has to be taken before this frame is drawn, as it is what the screen returns to.
    if (f.disposal == DISPOSE_PREVIOUS) saved = screen;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        const int sx = f.left + x, sy = f.top + y;
        const BYTE index = f.indices[size_t(y) * f.width + x];
        // GIF offsets are unsigned, so only the right and bottom edges need clipping. Transparent
        // pixels keep what lies beneath.
        if (sx >= s->width || sy >= s->height || index == f.transparent) continue;
        const RGBQUAD c = ColourOf(f, index);
        BYTE* p = &screen[(size_t(sy) * s->width + sx) * 4];
        p[0] = c.rgbBlue, p[1] = c.rgbGreen, p[2] = c.rgbRed, p[3] = 255;
      }
    // The current frame's own disposal is due only when the next one is shown, so it is left out
    // here.
    if (i == s->last) break;
    if (f.disposal == DISPOSE_PREVIOUS) screen.swap(saved);
    if (f.disposal == DISPOSE_BACKGROUND && f.left < s->width) {
      // On a screen 100 wide, a frame at 90 with width 20 clears 10 pixels per row. The test on
      // f.left above keeps this width positive.
      const int w = std::min(f.width, s->width - f.left);
      for (int y = f.top; y < std::min(f.top + f.height, s->height); ++y)
        std::fill_n(screen.begin() + (size_t(y) * s->width + f.left) * 4, size_t(w) * 4, BYTE{0});
    }
  }
  return im::MakeBitmap32(s->width, s->height, screen.data());
}

// Lends one byte per pixel, rows top-down without padding, from the session's own memory: valid
// until CloseGifHandle.
TW_EXPORT const BYTE* GetNextRawFrameData(TWGIFHANDLE handle) {
  const Session* s = static_cast<const Session*>(handle);
  return s && s->last >= 0 ? s->frames[s->last].indices.data() : nullptr;
}

TW_EXPORT BOOL GetGlobalColorIndexTotal(TWGIFHANDLE handle, int* total) {
  const Session* s = static_cast<const Session*>(handle);
  if (!s || !total) return FALSE;
  *total = static_cast<int>(s->global.size());
  return TRUE;
}

TW_EXPORT int GetGlobalColorIndexData(TWGIFHANDLE handle, RGBQUAD* colours, int count) {
  const Session* s = static_cast<const Session*>(handle);
  if (!s || !colours || count <= 0) return 0;
  // Asking for 256 colours from a table of 16 copies and returns 16.
  const int n = std::min(count, static_cast<int>(s->global.size()));
  std::copy_n(s->global.begin(), n, colours);
  return n;
}

TW_EXPORT BOOL Reset(TWGIFHANDLE handle) {
  Session* s = static_cast<Session*>(handle);
  if (!s) return FALSE;
  s->next = 0;
  // Also forgets the current frame, so CreateCurrentBmp gives null until GetNextImage runs again.
  s->last = -1;
  return TRUE;
}

// The forms above are the ones the toolkit binds.
static_assert(std::is_same_v<decltype(&LoadGifFromMem), LoadGifFromMemFn>);
// Changing an entry's parameters without its declared type fails the build here.
static_assert(std::is_same_v<decltype(&LoadGifFile), LoadGifFileFn>);
static_assert(std::is_same_v<decltype(&CloseGifHandle), CloseGifHandleFn>);
static_assert(std::is_same_v<decltype(&GetImageSize), GetImageSizeFn>);
static_assert(std::is_same_v<decltype(&GetNextImage), GetNextImageFn>);
static_assert(std::is_same_v<decltype(&CreateCurrentBmp), CreateCurrentBmpFn>);
static_assert(std::is_same_v<decltype(&GetNextRawFrameData), GetNextRawFrameDataFn>);
static_assert(std::is_same_v<decltype(&GetGlobalColorIndexTotal), GetGlobalColorIndexTotalFn>);
static_assert(std::is_same_v<decltype(&GetGlobalColorIndexData), GetGlobalColorIndexDataFn>);
static_assert(std::is_same_v<decltype(&Reset), ResetFn>);
