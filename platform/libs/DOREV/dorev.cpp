// DOREV.dll: the platform's JPEG library, over libjpeg: decoding to bitmaps or pixel blocks, and
// encoding bitmaps and packed DIBs to files or memory.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#include <jpeglib.h>

#include "image_libs.h"
#include "module_imaging.h"

namespace im = tarvo::imaging;

// Decodes JPEG data to 24-bit bitmaps or global memory blocks, and encodes bitmaps and packed DIBs
// back to JPEG. The file loaders read the whole file and call their memory counterparts, where
// Decode fills a Decoded that ToBitmap or ToBlock turns into the caller's outputs. On the way out,
// pixels go as top-down BGRA through Encode, then to a file or a global block. A libjpeg error
// jumps back into DecodeRaw or EncodeRaw, which release the library's state and return false, so
// the entries report failure by return value alone.
#define TW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// libjpeg reports errors through a call that must not return: it jumps back to the entry.
struct ErrorJump {
  // Must stay the first member: OnError gets a pointer to this part and casts it to the whole
  // ErrorJump.
  jpeg_error_mgr mgr;
  jmp_buf back;
};

// The 1 makes setjmp return a second time with a true value, which takes the cleanup branch.
void OnError(j_common_ptr info) { longjmp(reinterpret_cast<ErrorJump*>(info->err)->back, 1); }
// Drops libjpeg's warnings and traces, so data it merely warns about still counts as decoded.
void Quiet(j_common_ptr, int) {}
void QuietOutput(j_common_ptr) {}

struct Decoded {
  // Rows carry no padding, so the stride is exactly width x 3.
  std::vector<BYTE> bgr;  // top-down rows of width x 3 bytes
  int width = 0;
  int height = 0;
};

// Chooses the smallest reduction (1, 2, 4, 8) that fits the bounds; 0 bounds mean no limit.
int Denominator(unsigned w, unsigned h, int maxW, int maxH) {
  // A 4000 pixel wide picture with maxW 1000 goes 4000, 2000, 1000 and stops at 4. The loop ends
  // at 8 even if the bounds are still exceeded: 10000 wide gives 1250.
  int d = 1;
  while (d < 8 && ((maxW > 0 && w / d > unsigned(maxW)) || (maxH > 0 && h / d > unsigned(maxH)))) d *= 2;
  return d;
}

// Only this function sits between setjmp and the library: nothing here needs a destructor to run
// when a jump comes back, except `out`, which the caller owns.
bool DecodeRaw(const BYTE* data, size_t size, int maxW, int maxH, Decoded* out) {
  jpeg_decompress_struct cinfo;
  ErrorJump err;
  // The error handlers are in place before the decompressor is created, since creating it can
  // already report an error.
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnError;
  err.mgr.emit_message = Quiet;
  err.mgr.output_message = QuietOutput;
  if (setjmp(err.back)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // Tested on the header's size, before memory for the pixels is reserved. This is an ordinary
  // return, not a jump, so it has to destroy the decompressor itself.
  if (uint64_t(cinfo.image_width) * cinfo.image_height > im::kMaxPixels) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Has the library write B, G, R, the byte order of Windows bitmaps, so no swapping pass is
  // needed.
  cinfo.out_color_space = JCS_EXT_BGR;
  cinfo.scale_num = 1;
  cinfo.scale_denom = Denominator(cinfo.image_width, cinfo.image_height, maxW, maxH);
  jpeg_start_decompress(&cinfo);
  // The output size is settled by jpeg_start_decompress and includes the reduction, so it can be
  // smaller than the size in the header.
  out->width = static_cast<int>(cinfo.output_width);
  out->height = static_cast<int>(cinfo.output_height);
  const size_t row = size_t(out->width) * 3;
  out->bgr.resize(row * out->height);
  while (cinfo.output_scanline < cinfo.output_height) {
    // output_scanline moves on with each row read, so it serves both as loop counter and as row
    // index.
    JSAMPROW line = out->bgr.data() + row * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &line, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

bool Decode(const void* data, int size, int maxW, int maxH, Decoded* out) {
  // Sizes of zero or less stop here, before the cast to size_t would turn a negative one into a
  // huge length.
  return data && size > 0 && DecodeRaw(static_cast<const BYTE*>(data), size_t(size), maxW, maxH, out);
}

// Encodes top-down BGRA pixels; the result is malloc'd by the library (freed by the caller).
bool EncodeRaw(const BYTE* bgra, int width, int height, int quality, bool progressive, BYTE** jpeg,
               unsigned long* size) {
  jpeg_compress_struct cinfo;
  ErrorJump err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnError;
  err.mgr.emit_message = Quiet;
  err.mgr.output_message = QuietOutput;
  if (setjmp(err.back)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  // Given a null buffer and size 0, the library allocates its own memory, grows it as needed and
  // stores the final pointer and length when compression finishes.
  jpeg_mem_dest(&cinfo, jpeg, size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 4;
  // The fourth byte is ignored as filler: alpha does not reach the JPEG.
  cinfo.in_color_space = JCS_EXT_BGRX;
  // Needs the input colour space set above, and resets the other parameters, so quality and
  // progression have to follow it.
  jpeg_set_defaults(&cinfo);
  // Out of range qualities are clamped, not refused: 0 becomes 1 and 150 becomes 100.
  jpeg_set_quality(&cinfo, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // The library's row type is not const, but compression only reads the pixels.
    JSAMPROW line = const_cast<BYTE*>(bgra) + size_t(width) * 4 * cinfo.next_scanline;
    jpeg_write_scanlines(&cinfo, &line, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

// Copies the library's malloc'd buffer into a vector and frees it on both outcomes; the pointer
// starts null, so freeing is harmless when nothing was allocated. `out` changes only on success.
bool Encode(const std::vector<BYTE>& bgra, int width, int height, int quality, bool progressive,
            std::vector<BYTE>* out) {
  BYTE* jpeg = nullptr;
  unsigned long size = 0;
  const bool ok = EncodeRaw(bgra.data(), width, height, quality, progressive, &jpeg, &size);
  if (ok) out->assign(jpeg, jpeg + size);
  free(jpeg);
  return ok;
}

// Unlocks whether or not the DIB could be read. The pixels land in the caller's vector, so they
// can be used after the unlock, and the block's size goes along as the limit for reading.
bool DibPixels(HGLOBAL dib, int* width, int* height, std::vector<BYTE>* bgra) {
  void* p = nullptr;
  if (!im::LockHandle(dib, &p)) return false;
  const bool ok = im::ReadPackedDib(static_cast<const BYTE*>(p), im::HandleSize(dib), width, height, bgra);
  im::UnlockHandle(dib);
  return ok;
}

// JPEG has no transparency, so the mask is always null, even on failure. The other outputs are
// written only once the bitmap exists.
BOOL ToBitmap(const Decoded& d, HBITMAP* bitmap, HBITMAP* mask, int* width, int* height) {
  if (mask) *mask = nullptr;
  HBITMAP made = im::MakeBitmap24(d.width, d.height, d.bgr.data(), size_t(d.width) * 3);
  if (!made) return FALSE;
  if (bitmap) *bitmap = made;
  if (width) *width = d.width;
  if (height) *height = d.height;
  return TRUE;
}

// The stride is not rounded up to four bytes as in a DIB: a width of 10 gives 30, not 32. Size and
// format are written only once the block exists.
BOOL ToBlock(const Decoded& d, HGLOBAL* pixels, int* width, int* height, int* bitCount, int* stride) {
  if (!pixels) return FALSE;
  *pixels = im::ToGlobal(d.bgr.data(), d.bgr.size());
  if (!*pixels) return FALSE;
  if (width) *width = d.width;
  if (height) *height = d.height;
  if (bitCount) *bitCount = 24;
  if (stride) *stride = d.width * 3;
  return TRUE;
}

}  // namespace

TW_EXPORT BOOL LoadJpgFromMem(const void* data, int size, HBITMAP* bitmap, HBITMAP* mask, int* width,
                              int* height) {
  Decoded d;
  // Bounds of 0 and 0 ask for the full size.
  return Decode(data, size, 0, 0, &d) ? ToBitmap(d, bitmap, mask, width, height) : FALSE;
}

TW_EXPORT BOOL LoadJpgFile(LPCSTR path, HBITMAP* bitmap, HBITMAP* mask, int* width, int* height) {
  std::vector<BYTE> bytes;
  // The memory entry takes its size as an int, so larger files are refused before the cast.
  if (!im::ReadWholeFile(path, &bytes) || bytes.size() > 0x7FFFFFFF) return FALSE;
  return LoadJpgFromMem(bytes.data(), static_cast<int>(bytes.size()), bitmap, mask, width, height);
}

// The width and height handed out are those after the reduction, matching the block and not the
// file's header.
TW_EXPORT BOOL LoadJpgImageDataFromMem(const void* data, int size, HGLOBAL* pixels, int* width,
                                       int* height, int* bitCount, int* stride, int maxWidth,
                                       int maxHeight) {
  Decoded d;
  return Decode(data, size, maxWidth, maxHeight, &d) ? ToBlock(d, pixels, width, height, bitCount, stride)
                                                     : FALSE;
}

TW_EXPORT BOOL LoadJpgFileImageData(LPCSTR path, HGLOBAL* pixels, int* width, int* height, int* bitCount,
                                    int* stride, int maxWidth, int maxHeight) {
  std::vector<BYTE> bytes;
  if (!im::ReadWholeFile(path, &bytes) || bytes.size() > 0x7FFFFFFF) return FALSE;
  return LoadJpgImageDataFromMem(bytes.data(), static_cast<int>(bytes.size()), pixels, width, height,
                                 bitCount, stride, maxWidth, maxHeight);
}

TW_EXPORT BOOL WriteBitmapToJpeg(HBITMAP bitmap, LPCSTR path, int quality, int left, int top, int width,
                                 int height, BOOL progressive) {
  int w = 0, h = 0;
  std::vector<BYTE> all, part, jpeg;
  if (!im::ReadBitmap(bitmap, &w, &h, &all)) return FALSE;
  // The part asked for, clipped to the bitmap; zero width or height means up to the edge.
  if (left < 0 || top < 0 || left >= w || top >= h) return FALSE;
  // With w 100 and left 80, a width of 50 or 0 gives 20 and a width of 10 stays 10. Comparing with
  // w - left avoids the overflow that left + width could have.
  const int pw = width > 0 && width < w - left ? width : w - left;
  const int ph = height > 0 && height < h - top ? height : h - top;
  for (int y = 0; y < ph; ++y) {
    // Widened to size_t before multiplying, so the offset does not overflow an int in large
    // bitmaps.
    const BYTE* row = all.data() + (size_t(top + y) * w + left) * 4;
    part.insert(part.end(), row, row + size_t(pw) * 4);
  }
  // The file is written only after the whole picture has been encoded, so an encoding error leaves
  // the path alone.
  return Encode(part, pw, ph, quality, progressive, &jpeg) && im::WriteWholeFile(path, jpeg.data(), jpeg.size());
}

TW_EXPORT BOOL WriteDibToJpeg(HGLOBAL dib, LPCSTR path, int quality) {
  int w = 0, h = 0;
  std::vector<BYTE> bgra, jpeg;
  return DibPixels(dib, &w, &h, &bgra) && Encode(bgra, w, h, quality, false, &jpeg) &&
         im::WriteWholeFile(path, jpeg.data(), jpeg.size());
}

// Returns the JPEG's length in bytes, which the handle alone does not tell exactly, or 0 on
// failure. `out` is not touched when reading or encoding fails.
TW_EXPORT DWORD WriteDibToJpegMEM(HGLOBAL dib, int quality, HGLOBAL* out) {
  int w = 0, h = 0;
  std::vector<BYTE> bgra, jpeg;
  if (!out || !DibPixels(dib, &w, &h, &bgra) || !Encode(bgra, w, h, quality, false, &jpeg)) return 0;
  *out = im::ToGlobal(jpeg.data(), jpeg.size());
  return *out ? static_cast<DWORD>(jpeg.size()) : 0;
}

// Gives null when the lock yields no pointer; a successful call is to be paired with
// UnLockDataHandle.
TW_EXPORT void* GetPointerFromHandleLock(HGLOBAL handle) {
  void* p = nullptr;
  im::LockHandle(handle, &p);
  return p;
}

TW_EXPORT BOOL UnLockDataHandle(HGLOBAL handle) { return im::UnlockHandle(handle); }

TW_EXPORT BOOL FreeDataHandle(HGLOBAL handle) { return im::FreeHandle(handle); }

// The forms above are the ones the toolkit binds.
static_assert(std::is_same_v<decltype(&LoadJpgFromMem), LoadJpgFromMemFn>);
// A signature that drifts from its declared type stops the build here, so change both together.
static_assert(std::is_same_v<decltype(&LoadJpgFile), LoadJpgFileFn>);
static_assert(std::is_same_v<decltype(&LoadJpgImageDataFromMem), LoadJpgImageDataFromMemFn>);
static_assert(std::is_same_v<decltype(&LoadJpgFileImageData), LoadJpgFileImageDataFn>);
static_assert(std::is_same_v<decltype(&WriteBitmapToJpeg), WriteBitmapToJpegFn>);
static_assert(std::is_same_v<decltype(&WriteDibToJpeg), WriteDibToJpegFn>);
static_assert(std::is_same_v<decltype(&WriteDibToJpegMEM), WriteDibToJpegMEMFn>);
static_assert(std::is_same_v<decltype(&GetPointerFromHandleLock), GetPointerFromHandleLockFn>);
static_assert(std::is_same_v<decltype(&UnLockDataHandle), UnLockDataHandleFn>);
static_assert(std::is_same_v<decltype(&FreeDataHandle), FreeDataHandleFn>);
