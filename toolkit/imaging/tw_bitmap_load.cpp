// CTWBitmap's picture files and the typed picture resources of skins, rendered through the
// system picture loader.
#include <cstring>

#include "afx_res.h"
#include "gdi_scope.h"
#include "tw_bitmap.h"
#include "win_ole.h"

using tarvo::gdi_scope::ScreenDC;

namespace {

// Renders the picture held by a moveable global block (the stream takes the block) into a
// bitmap compatible with the screen; NULL when it is no picture or cannot be drawn.
HBITMAP RenderPictureBlock(HGLOBAL block, LONG size) {
  IStream* stream = nullptr;
  // The block is used up on every path: the stream frees it with its last release, and when no
  // stream could be made it is freed here. Callers must not touch it after the call.
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
    GlobalFree(block);
    return nullptr;
  }
  IPicture* picture = nullptr;
  HRESULT loaded = OleLoadPicture(stream, size, FALSE, IID_IPicture, reinterpret_cast<LPVOID*>(&picture));
  stream->Release();
  if (FAILED(loaded) || !picture) return nullptr;
  OLE_XSIZE_HIMETRIC hmWidth = 0;
  OLE_YSIZE_HIMETRIC hmHeight = 0;
  picture->get_Width(&hmWidth);
  picture->get_Height(&hmHeight);
  ScreenDC screen;
  // HIMETRIC counts hundredths of a millimetre, 2540 to the inch, so a width of 5080 at 96 dots
  // per inch becomes 192 pixels.
  int width = MulDiv(hmWidth, GetDeviceCaps(screen.dc(), LOGPIXELSX), 2540);
  int height = MulDiv(hmHeight, GetDeviceCaps(screen.dc(), LOGPIXELSY), 2540);
  HBITMAP bitmap = width > 0 && height > 0 ? CreateCompatibleBitmap(screen.dc(), width, height) : nullptr;
  HDC memory = bitmap ? CreateCompatibleDC(screen.dc()) : nullptr;
  bool drawn = false;
  if (memory) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    // HIMETRIC y runs upwards while the bitmap's runs downwards, so the source starts at hmHeight
    // and has a negative height; otherwise the picture would come out upside down.
    drawn = SUCCEEDED(picture->Render(memory, 0, 0, width, height, 0, hmHeight, hmWidth, -hmHeight, nullptr));
    // The bitmap has to leave the memory DC before the DC goes and before a caller can select it
    // into another one.
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  picture->Release();
  if (!drawn && bitmap) {
    DeleteObject(bitmap);
    bitmap = nullptr;
  }
  return bitmap;
}

// Copies the bytes into a moveable global block, the kind CreateStreamOnHGlobal takes and a locked
// resource is not. Null for zero bytes or a failed allocation; otherwise the caller owns the block
// until RenderPictureBlock takes it.
HGLOBAL BlockOf(const void* bytes, DWORD size) {
  HGLOBAL block = size ? GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
  void* at = block ? GlobalLock(block) : nullptr;
  if (!at) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  std::memcpy(at, bytes, size);
  GlobalUnlock(block);
  return block;
}

}  // namespace

bool CTWBitmap::LoadPictureFile(LPCSTR path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD size = GetFileSize(file, nullptr);
  HGLOBAL block = size && size != INVALID_FILE_SIZE ? GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
  void* at = block ? GlobalLock(block) : nullptr;
  DWORD read = 0;
  // A short read counts as failure, so the picture loader gets no block with unfilled bytes at its
  // end.
  bool ok = at && ReadFile(file, at, size, &read, nullptr) && read == size;
  if (at) GlobalUnlock(block);
  CloseHandle(file);
  if (!ok) {
    if (block) GlobalFree(block);
    return false;
  }
  HBITMAP bitmap = RenderPictureBlock(block, static_cast<LONG>(size));
  if (!bitmap) return false;
  // The old bitmap and palette go only after the new picture has been rendered, so a failed load
  // leaves them in place.
  DeleteObject();
  DeletePalette();
  return Attach(bitmap);
}

HBITMAP LoadTypedImageResource(HMODULE module, LPCSTR name, LPCSTR type) {
  if (!module) module = AfxGetResourceHandle();
  HRSRC found = FindResourceA(module, name, type);
  HGLOBAL data = found ? LoadResource(module, found) : nullptr;
  const void* bytes = data ? LockResource(data) : nullptr;
  DWORD size = found ? SizeofResource(module, found) : 0;
  HGLOBAL block = bytes ? BlockOf(bytes, size) : nullptr;
  return block ? RenderPictureBlock(block, static_cast<LONG>(size)) : nullptr;
}

HBITMAP LoadTypedImageResourceId(HMODULE module, WORD id, LPCSTR type) {
  return LoadTypedImageResource(module, MAKEINTRESOURCEA(id), type);
}

HBITMAP LoadSkinPictureResource(HMODULE module, UINT id, int kind) {
  // Only the low 16 bits name the resource: 0x10005 loads number 5.
  LPCSTR name = MAKEINTRESOURCEA(static_cast<WORD>(id));
  switch (kind) {
    case 0: return LoadBitmapA(module, name);
    case 1: return LoadTypedImageResource(module, name, "JPG");
    case 2: return LoadTypedImageResource(module, name, "JPEG");
    case 3: return LoadTypedImageResource(module, name, "GIF");
    default: return nullptr;
  }
}

HBITMAP LoadSkinPicture(HMODULE module, WORD id, int kind) { return LoadSkinPictureResource(module, id, kind); }
