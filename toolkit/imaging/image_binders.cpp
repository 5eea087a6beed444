// The three picture library binders, their wrappers and the GIF session object.
#include "library_binder.h"
#include "picture_loader.h"

namespace {

using tarvo::BinderEntry;
using tarvo::LibraryBinder;

// Routes picture calls to the exports of three libraries bound at run time. Each library has an
// enum of positions, a table of export names and one shared binder; enum and table must keep the
// same order, because an export is fetched by its position. The free functions bind on demand and
// return a fail value when that does not work. CTWGifHandle binds in its two loads, while its
// other methods use what is already resolved and need the handle those loads store.
enum GifEntry {
  kGetNextRawFrameData, kGetGlobalColorIndexData, kGetGlobalColorIndexTotal, kGetNextImage,
  kGetImageSize, kCloseGifHandle, kLoadGifFromMem, kLoadGifFile, kReset, kCreateCurrentBmp,
  kLoadTGAFile, kLoadTgaFromMem, kCreateBitmapFromTGA, kCloseTGAHandle, kGetTgaWidth, kGetTgaHeight,
  kGetTgaPalNum, kGetTgaPixelDepth, kGetTgaGetImageData, kGetTgaGetImagePalData, kGetTgaGetImageAlphaData,
};
// The TGA entries may be missing: the program itself never calls them.
const BinderEntry kGifEntries[] = {
    {"GetNextRawFrameData", true}, {"GetGlobalColorIndexData", true},
    {"GetGlobalColorIndexTotal", true}, {"GetNextImage", true}, {"GetImageSize", true},
    {"CloseGifHandle", true}, {"LoadGifFromMem", true}, {"LoadGifFile", true}, {"Reset", true},
    {"CreateCurrentBmp", true}, {"LoadTGAFile", false}, {"LoadTgaFromMem", false},
    {"CreateBitmapFromTGA", false}, {"CloseTGAHandle", false}, {"GetTgaWidth", false},
    {"GetTgaHeight", false}, {"GetTgaPalNum", false}, {"GetTgaPixelDepth", false},
    {"GetTgaGetImageData", false}, {"GetTgaGetImagePalData", false}, {"GetTgaGetImageAlphaData", false},
};

enum JpgEntry {
  kLoadJpgFileImageData, kLoadJpgImageDataFromMem, kLoadJpgFile, kLoadJpgFromMem, kWriteBitmapToJpeg,
  kWriteDibToJpeg, kWriteDibToJpegMEM, kGetPointerFromHandleLock, kUnLockDataHandle, kFreeDataHandle,
};
// No entry here is optional, so the JPEG wrappers can use Call, which does not test the pointer.
// The positions follow JpgEntry: WriteDibToJpegMEM is at 6 in both.
const BinderEntry kJpgEntries[] = {
    {"LoadJpgFileImageData", true}, {"LoadJpgImageDataFromMem", true}, {"LoadJpgFile", true},
    {"LoadJpgFromMem", true}, {"WriteBitmapToJpeg", true}, {"WriteDibToJpeg", true},
    {"WriteDibToJpegMEM", true}, {"GetPointerFromHandleLock", true}, {"UnLockDataHandle", true},
    {"FreeDataHandle", true},
};

enum PngEntry { kLoadPNGFile, kLoadPNGFromMem, kWriteBmpToPNGMem, kWriteBmpToPNGFile, kWriteImageDataToPNGMem };
// All five entries are required, as for JPEG; a new export that may be absent would need false
// here and CallOptional in its wrapper.
const BinderEntry kPngEntries[] = {
    {"LoadPNGFile", true}, {"LoadPNGFromMem", true}, {"WriteBmpToPNGMem", true},
    {"WriteBmpToPNGFile", true}, {"WriteImageDataToPNGMem", true},
};

// The function-local static is constructed at the first call, so the order in which globals are
// initialised does not matter. The TGA functions and CTWGifHandle share this binder.
LibraryBinder& Gif() {
  static LibraryBinder binder("RUZUDODE.dll", kGifEntries, std::size(kGifEntries));
  return binder;
}
LibraryBinder& Jpg() {
  static LibraryBinder binder("DOREV.dll", kJpgEntries, std::size(kJpgEntries));
  return binder;
}
LibraryBinder& Png() {
  static LibraryBinder binder("ZEVOR.dll", kPngEntries, std::size(kPngEntries));
  return binder;
}

// The entry `index` of a bound library as its calling form.
template <typename Fn>
Fn As(LibraryBinder& binder, int index) {
  // The index must come from the enum of this binder's own table; one from another enum compiles
  // and fetches the wrong export. Fn must match the export's signature and calling convention,
  // since the cast checks neither.
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(binder.Entry(static_cast<size_t>(index))));
}

// Binds, then calls the entry; `fail` when the library is not usable.
template <typename Fn, typename R, typename... Args>
R Call(LibraryBinder& binder, int index, R fail, Args... args) {
  // R is deduced from fail alone, which is why callers write BOOL{0} or a cast null pointer: a
  // bare nullptr would make R std::nullptr_t, and the entry's result would not convert to it.
  if (!binder.Bind()) return fail;
  // The pointer is called untested, so this form is for entries marked true in their table and
  // relies on Bind failing when one of those is absent.
  return As<Fn>(binder, index)(args...);
}

// As Call for an entry the library may lack: `fail` without it too.
template <typename Fn, typename R, typename... Args>
R CallOptional(LibraryBinder& binder, int index, R fail, Args... args) {
  if (!binder.Bind()) return fail;
  Fn fn = As<Fn>(binder, index);
  // A library without GetTgaWidth, for example, makes that wrapper return 0 instead of calling
  // through null.
  return fn ? fn(args...) : fail;
}

}  // namespace

// Calling this first is optional, since the wrappers bind by themselves. Success does not promise
// the TGA entries, which are marked as optional.
bool BindGifTgaLibrary() { return Gif().Bind(); }
bool BindJpgLibrary() { return Jpg().Bind(); }
bool BindPngLibrary() { return Png().Bind(); }
// The folder is set on the class and not on one binder, so a single call serves all three
// libraries.
void SetImageLibraryFolder(LPCSTR folder) { LibraryBinder::SetFolder(folder); }

// When the library cannot be bound, the result is 0 and no output is written, so a caller must
// test the result before reading pixels or the sizes. The same holds for the other wrappers with
// output pointers.
BOOL LoadJpgFileImageData(LPCSTR path, HGLOBAL* pixels, int* width, int* height, int* bitCount,
                          int* stride, int maxWidth, int maxHeight) {
  return Call<LoadJpgFileImageDataFn>(Jpg(), kLoadJpgFileImageData, BOOL{0}, path, pixels, width, height,
                                      bitCount, stride, maxWidth, maxHeight);
}
BOOL LoadJpgImageDataFromMem(const void* data, int size, HGLOBAL* pixels, int* width, int* height,
                             int* bitCount, int* stride, int maxWidth, int maxHeight) {
  return Call<LoadJpgImageDataFromMemFn>(Jpg(), kLoadJpgImageDataFromMem, BOOL{0}, data, size, pixels,
                                         width, height, bitCount, stride, maxWidth, maxHeight);
}
BOOL LoadJpgFile(LPCSTR path, HBITMAP* bitmap, HBITMAP* mask, int* width, int* height) {
  return Call<LoadJpgFileFn>(Jpg(), kLoadJpgFile, BOOL{0}, path, bitmap, mask, width, height);
}
BOOL LoadJpgFromMem(const void* data, int size, HBITMAP* bitmap, HBITMAP* mask, int* width, int* height) {
  return Call<LoadJpgFromMemFn>(Jpg(), kLoadJpgFromMem, BOOL{0}, data, size, bitmap, mask, width, height);
}
BOOL WriteBitmapToJpeg(HBITMAP bitmap, LPCSTR path, int quality, int left, int top, int width,
                       int height, BOOL progressive) {
  return Call<WriteBitmapToJpegFn>(Jpg(), kWriteBitmapToJpeg, BOOL{0}, bitmap, path, quality, left, top,
                                   width, height, progressive);
}
BOOL WriteDibToJpeg(HGLOBAL dib, LPCSTR path, int quality) {
  return Call<WriteDibToJpegFn>(Jpg(), kWriteDibToJpeg, BOOL{0}, dib, path, quality);
}
// The result is a DWORD and not a BOOL, so the fail value is DWORD{0} to give R the same type;
// *jpeg is left alone in that case.
DWORD WriteDibToJpegMEM(HGLOBAL dib, int quality, HGLOBAL* jpeg) {
  return Call<WriteDibToJpegMEMFn>(Jpg(), kWriteDibToJpegMEM, DWORD{0}, dib, quality, jpeg);
}
void* GetPointerFromHandleLock(HGLOBAL handle) {
  return Call<GetPointerFromHandleLockFn>(Jpg(), kGetPointerFromHandleLock, static_cast<void*>(nullptr), handle);
}
BOOL UnLockDataHandle(HGLOBAL handle) {
  return Call<UnLockDataHandleFn>(Jpg(), kUnLockDataHandle, BOOL{0}, handle);
}
// If the library cannot be bound, this returns 0 and the handle has not been freed.
BOOL FreeDataHandle(HGLOBAL handle) { return Call<FreeDataHandleFn>(Jpg(), kFreeDataHandle, BOOL{0}, handle); }

BOOL LoadPNGFile(LPCSTR path, HBITMAP* bitmap, HBITMAP* mask, int* width, int* height) {
  return Call<LoadPNGFileFn>(Png(), kLoadPNGFile, BOOL{0}, path, bitmap, mask, width, height);
}
BOOL LoadPNGFromMem(const void* data, int size, HBITMAP* bitmap, HBITMAP* mask, int* width, int* height) {
  return Call<LoadPNGFromMemFn>(Png(), kLoadPNGFromMem, BOOL{0}, data, size, bitmap, mask, width, height);
}
DWORD WriteBmpToPNGMem(HBITMAP bitmap, HGLOBAL* png) {
  return Call<WriteBmpToPNGMemFn>(Png(), kWriteBmpToPNGMem, DWORD{0}, bitmap, png);
}
BOOL WriteBmpToPNGFile(HBITMAP bitmap, LPCSTR path) {
  return Call<WriteBmpToPNGFileFn>(Png(), kWriteBmpToPNGFile, BOOL{0}, bitmap, path);
}
// Here stride comes before bitCount, while LoadJpgFileImageData reports bitCount before stride.
// Both are int, so a swap would compile unnoticed.
DWORD WriteImageDataToPNGMem(const void* pixels, int width, int height, int stride, int bitCount,
                             BOOL topDown, HGLOBAL* png) {
  return Call<WriteImageDataToPNGMemFn>(Png(), kWriteImageDataToPNGMem, DWORD{0}, pixels, width, height,
                                        stride, bitCount, topDown, png);
}

// The TGA exports live in the GIF library. A null handle can mean that the library is unusable,
// that the export is absent or that the load itself failed.
TWTGAHANDLE LoadTGAFile(LPCSTR path) {
  return CallOptional<LoadTGAFileFn>(Gif(), kLoadTGAFile, TWTGAHANDLE{nullptr}, path);
}
TWTGAHANDLE LoadTgaFromMem(const void* data, int size) {
  return CallOptional<LoadTgaFromMemFn>(Gif(), kLoadTgaFromMem, TWTGAHANDLE{nullptr}, data, size);
}
HBITMAP CreateBitmapFromTGA(TWTGAHANDLE handle) {
  return CallOptional<CreateBitmapFromTGAFn>(Gif(), kCreateBitmapFromTGA, HBITMAP{nullptr}, handle);
}
void CloseTGAHandle(TWTGAHANDLE handle) {
  // A null handle returns before anything is bound. The call is written out because CallOptional
  // needs a fail value to return and this entry's result is void.
  if (!handle || !Gif().Bind()) return;
  if (auto close = As<CloseTGAHandleFn>(Gif(), kCloseTGAHandle)) close(handle);
}
// 0 also stands for an unusable library or an absent export, so it is not proof of an empty image;
// the other numeric TGA getters share this.
int GetTgaWidth(TWTGAHANDLE handle) { return CallOptional<GetTgaWidthFn>(Gif(), kGetTgaWidth, 0, handle); }
int GetTgaHeight(TWTGAHANDLE handle) { return CallOptional<GetTgaHeightFn>(Gif(), kGetTgaHeight, 0, handle); }
int GetTgaPalNum(TWTGAHANDLE handle) { return CallOptional<GetTgaPalNumFn>(Gif(), kGetTgaPalNum, 0, handle); }
int GetTgaPixelDepth(TWTGAHANDLE handle) {
  return CallOptional<GetTgaPixelDepthFn>(Gif(), kGetTgaPixelDepth, 0, handle);
}
const BYTE* GetTgaGetImageData(TWTGAHANDLE handle) {
  return CallOptional<GetTgaGetImageDataFn>(Gif(), kGetTgaGetImageData, static_cast<const BYTE*>(nullptr), handle);
}
const RGBQUAD* GetTgaGetImagePalData(TWTGAHANDLE handle) {
  return CallOptional<GetTgaGetImagePalDataFn>(Gif(), kGetTgaGetImagePalData, static_cast<const RGBQUAD*>(nullptr),
                                               handle);
}
const BYTE* GetTgaGetImageAlphaData(TWTGAHANDLE handle) {
  return CallOptional<GetTgaGetImageAlphaDataFn>(Gif(), kGetTgaGetImageAlphaData, static_cast<const BYTE*>(nullptr),
                                                 handle);
}

// --- CTWGifHandle ---------------------------------------------------------------------------

namespace {

// The entry when resolved (the GIF methods other than the two loads never bind).
template <typename Fn>
Fn GifEntryOf(int index) {
  return As<Fn>(Gif(), index);
}

}  // namespace

CTWGifHandle::~CTWGifHandle() { Close(); }

void CTWGifHandle::Close() {
  // Without a handle there is nothing to release, so closing twice is harmless. The library is not
  // bound here just to close.
  if (m_hGif) {
    if (auto close = GifEntryOf<CloseGifHandleFn>(kCloseGifHandle)) close(m_hGif);
  }
  // Cleared even if the close entry was not resolved, so the later methods see an empty object.
  m_hGif = nullptr;
}

int CTWGifHandle::LoadGifFromMem(const void* data, int size, int flag) {
  // The old image goes first, so a failed load leaves the object empty and not with the previous
  // picture.
  Close();
  m_hGif = Call<LoadGifFromMemFn>(Gif(), kLoadGifFromMem, TWGIFHANDLE{nullptr}, data, size, flag);
  // Success is 0 and failure 3, the reverse of the BOOL wrappers above, where 0 is failure.
  return m_hGif ? 0 : 3;
}

int CTWGifHandle::LoadGifFile(LPCSTR path) {
  Close();
  // Call binds the library if needed, so a load from a file can be the first use of the GIF
  // library just as one from memory can.
  m_hGif = Call<LoadGifFileFn>(Gif(), kLoadGifFile, TWGIFHANDLE{nullptr}, path);
  return m_hGif ? 0 : 3;
}

BOOL CTWGifHandle::GetImageSize(int* width, int* height, int* frames) {
  auto fn = GifEntryOf<GetImageSizeFn>(kGetImageSize);
  // Before a successful load the entry, the handle or both are null; the result is then 0 and the
  // outputs keep their old values. The methods below use the same guard.
  return fn && m_hGif ? fn(m_hGif, width, height, frames) : 0;
}

BOOL CTWGifHandle::GetNextImage(HBITMAP* bitmap, HBITMAP* mask, int* width, int* height, int* left,
                                int* top, int* delay, int* disposal, int* transparentIndex, int* frameIndex) {
  auto fn = GifEntryOf<GetNextImageFn>(kGetNextImage);
  return fn && m_hGif ? fn(m_hGif, bitmap, mask, width, height, left, top, delay, disposal, transparentIndex,
                           frameIndex)
                      : 0;
}

HBITMAP CTWGifHandle::CreateCurrentBmp() {
  auto fn = GifEntryOf<CreateCurrentBmpFn>(kCreateCurrentBmp);
  return fn && m_hGif ? fn(m_hGif) : nullptr;
}

BOOL CTWGifHandle::GetGlobalColorIndexTotal(int* total) {
  auto fn = GifEntryOf<GetGlobalColorIndexTotalFn>(kGetGlobalColorIndexTotal);
  return fn && m_hGif ? fn(m_hGif, total) : 0;
}

int CTWGifHandle::GetGlobalColorIndexData(RGBQUAD* colours, int count) {
  auto fn = GifEntryOf<GetGlobalColorIndexDataFn>(kGetGlobalColorIndexData);
  return fn && m_hGif ? fn(m_hGif, colours, count) : 0;
}

const BYTE* CTWGifHandle::GetNextRawFrameData() {
  auto fn = GifEntryOf<GetNextRawFrameDataFn>(kGetNextRawFrameData);
  return fn && m_hGif ? fn(m_hGif) : nullptr;
}

BOOL CTWGifHandle::Reset() {
  auto fn = GifEntryOf<ResetFn>(kReset);
  return fn && m_hGif ? fn(m_hGif) : 0;
}
