// GDI+ pictures from resources and files, the digit countdown, and the masked blend.
#include "pictures.h"

#include <cstring>
#include <string>
#include <vector>

// Loads pictures from a module's resource or a file into a GDI+ bitmap, and draws a countdown from
// two of them, a strip of ten digits and a colon. Each load frees the earlier picture first, so a
// failed one leaves the object empty and drawing does nothing. SetSeconds sets the count; each
// Tick splits it, draws it and takes one second off.
BOOL CGdipPicture::Load(UINT id, LPCSTR type, HMODULE module) {
  Free();
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  const DWORD size = found ? SizeofResource(module, found) : 0;
  HGLOBAL loaded = size ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  // A failure in any step above passes null or zero down the chain, so this one test covers them
  // all.
  if (!bytes) return FALSE;
  // GDI+ reads the picture through its stream for as long as the bitmap lives.
  m_hBuffer = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!m_hBuffer) return FALSE;
  std::memcpy(GlobalLock(m_hBuffer), bytes, size);
  GlobalUnlock(m_hBuffer);
  IStream* stream = nullptr;
  // FALSE keeps the stream from freeing the block on its last release; the block stays ours until
  // Free.
  if (CreateStreamOnHGlobal(m_hBuffer, FALSE, &stream) != S_OK) {
    Free();
    return FALSE;
  }
  m_pBitmap = Gdiplus::Bitmap::FromStream(stream);
  // Drops only this function's reference; the bitmap holds its own.
  stream->Release();
  if (m_pBitmap->GetLastStatus() != Gdiplus::Ok) {
    Free();
    return FALSE;
  }
  return TRUE;
}

BOOL CGdipPicture::Load(LPCSTR path) {
  Free();
  if (!path) return FALSE;
  // Length -1 makes the count include the terminator.
  const int n = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
  if (n <= 0) return FALSE;
  std::vector<WCHAR> wide(static_cast<size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), n);
  m_pBitmap = Gdiplus::Bitmap::FromFile(wide.data());
  if (m_pBitmap->GetLastStatus() != Gdiplus::Ok) {
    Free();
    return FALSE;
  }
  return TRUE;
}

void CGdipPicture::Free() {
  // The bitmap goes before the block, since its stream still reads from there.
  delete m_pBitmap;
  m_pBitmap = nullptr;
  if (m_hBuffer) GlobalFree(m_hBuffer);
  m_hBuffer = nullptr;
}

void CGdipPicture::Draw(HDC dc, int x, int y) {
  if (!m_pBitmap) return;
  Gdiplus::Graphics(dc).DrawImage(m_pBitmap, x, y);
}

void CGdipPicture::DrawCell(HDC dc, int index, int x, int y) {
  if (!m_pBitmap) return;
  const int cell = Width() / 10;
  Gdiplus::Graphics(dc).DrawImage(m_pBitmap, x, y, index * cell, 0, cell, Height(), Gdiplus::UnitPixel);
}

BOOL CSkinPicture::Load(UINT digitsId, UINT colonId, LPCSTR type, HMODULE module) {
  // Both loads run before either result is tested, so neither picture stays from an earlier load.
  const BOOL digits = m_digits.Load(digitsId, type, module);
  const BOOL colon = m_colon.Load(colonId, type, module);
  return digits && colon && Measure();
}

BOOL CSkinPicture::Load(LPCSTR digitsPath, LPCSTR colonPath) {
  const BOOL digits = m_digits.Load(digitsPath);
  const BOOL colon = m_colon.Load(colonPath);
  return digits && colon && Measure();
}

BOOL CSkinPicture::Measure() {
  // Six digits and two colons.
  m_nWidth = static_cast<int>(m_digits.Width() * 0.1 * 6 + m_colon.Width() * 2);
  m_nHeight = m_digits.Height();
  return TRUE;
}

void CSkinPicture::SetSeconds(int seconds) {
  m_nLeft = seconds;
  Split();
}

void CSkinPicture::Split() {
  // 3725 seconds split into 1, 2 and 5.
  m_nHours = m_nLeft / 3600;
  m_nMinutes = m_nLeft % 3600 / 60;
  m_nSeconds = m_nLeft % 60;
}

BOOL CSkinPicture::Tick(HDC dc) {
  Split();
  Draw(dc);
  --m_nLeft;
  // At 0 left, zeros are drawn, the count becomes -1 and TRUE is returned.
  return m_nLeft < 0;
}

void CSkinPicture::Draw(HDC dc) {
  const int cell = m_digits.Width() / 10;
  int x = 0;
  const int parts[3] = {m_nHours, m_nMinutes, m_nSeconds};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      m_colon.Draw(dc, x, 0);
      x += m_colon.Width();
    }
    // Past zero the display stays at zero rather than reading outside the strip.
    const int value = parts[i] < 0 ? 0 : parts[i];
    // The last % 10 keeps the tens inside the strip: 123 hours show as 23.
    m_digits.DrawCell(dc, value / 10 % 10, x, 0);
    x += cell;
    m_digits.DrawCell(dc, value % 10, x, 0);
    x += cell;
  }
}
