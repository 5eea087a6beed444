/*
 * Keeps header, palette and pixel rows in one block laid out as a .bmp file has them after its
 * file header, so saving writes the block as it is. Create sets the block up and the palette and
 * pixel methods change it in place. Draw copies it into a DIB section that is made on first use
 * and kept until Free.
 */
#include "od_dib.h"

#include <algorithm>
#include <cstring>

namespace {

// A larger block is refused before anything is allocated.
constexpr size_t kMaxBlock = 256u << 20;

}  // namespace

CODDib::~CODDib() { Free(); }

void CODDib::Free() {
  if (m_hDC) {
    // GDI does not delete a bitmap that is still selected, so the old one goes back first.
    SelectObject(m_hDC, m_hOldBitmap);
    DeleteDC(m_hDC);
  }
  if (m_hSection) DeleteObject(m_hSection);
  m_hDC = nullptr;
  m_hSection = nullptr;
  m_pSectionBits = nullptr;
  m_block.clear();
  m_header = BITMAPINFOHEADER{};
  m_nStride = m_nPaletteEntries = 0;
}

// The pointer returned is to the header at the block's start, not to the pixels. The previous
// picture is freed first, so a failed call leaves the object empty.
BYTE* CODDib::Create(int width, int height, int bitCount) {
  Free();
  if (width <= 0 || height <= 0) return nullptr;
  switch (bitCount) {
    case 1: m_nPaletteEntries = 2; break;
    case 4: m_nPaletteEntries = 16; break;
    case 8: m_nPaletteEntries = 256; break;
    case 16: case 24: case 32: m_nPaletteEntries = 0; break;
    default: return nullptr;
  }
  // Rows are padded to whole 32-bit words: 10 pixels at 24 bits are 240 bits, which round up to 8
  // words or 32 bytes.
  const size_t stride = ((static_cast<size_t>(bitCount) * static_cast<size_t>(width) + 31) >> 5) * 4;
  const size_t image = stride * static_cast<size_t>(height);
  const size_t block = sizeof(BITMAPINFOHEADER) + static_cast<size_t>(m_nPaletteEntries) * 4 + image;
  // Dividing back shows whether the product of stride and height overflowed size_t.
  if (image / static_cast<size_t>(height) != stride || block > kMaxBlock) {
    m_nPaletteEntries = 0;
    return nullptr;
  }
  m_nStride = static_cast<int>(stride);
  m_header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, static_cast<WORD>(bitCount), BI_RGB,
                              static_cast<DWORD>(image), 0, 0, 0, 0};
  m_block.assign(block, 0);
  std::memcpy(m_block.data(), &m_header, sizeof m_header);
  return m_block.data();
}

// Copying an empty bitmap empties this one and succeeds; copying from itself is refused.
BOOL CODDib::CopyFrom(const CODDib* other) {
  if (!other || other == this) return FALSE;
  if (other->m_block.empty()) {
    Free();
    return TRUE;
  }
  if (!Create(other->GetWidth(), other->GetHeight(), other->GetBitCount())) return FALSE;
  // Create has set header fields and stride for the same format, so the two blocks have equal
  // size.
  m_block = other->m_block;
  return TRUE;
}

// Works on the palette as it stands, so repeated calls add up. A component of 200 tinted 25
// percent toward 100 becomes (200 * 75 + 100 * 25) / 100 = 175.
void CODDib::TintPalette(COLORREF colour, int percent) {
  RGBQUAD* palette = GetPalette();
  if (!palette || m_nPaletteEntries == 0) return;
  const int p = std::clamp(percent, 0, 100);
  for (int i = 0; i < m_nPaletteEntries; ++i) {
    RGBQUAD& e = palette[i];
    e.rgbBlue = static_cast<BYTE>((e.rgbBlue * (100 - p) + GetBValue(colour) * p) / 100);
    e.rgbGreen = static_cast<BYTE>((e.rgbGreen * (100 - p) + GetGValue(colour) * p) / 100);
    e.rgbRed = static_cast<BYTE>((e.rgbRed * (100 - p) + GetRValue(colour) * p) / 100);
  }
}

// Sets whole bytes, not pixels: at 4 bits a byte holds two pixels, so index 3 everywhere needs
// 0x33.
void CODDib::FillBits(BYTE index) {
  if (BYTE* bits = GetBits()) std::memset(bits, index, m_header.biSizeImage);
}

void CODDib::SetPixelIndex(int x, int y, BYTE index) {
  BYTE* bits = GetBits();
  if (!bits || m_nPaletteEntries == 0 || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return;
  // Rows are stored bottom-up, so y = 0 is the last row in memory.
  BYTE* row = bits + static_cast<size_t>(GetHeight() - 1 - y) * static_cast<size_t>(m_nStride);
  const int bpp = GetBitCount();
  const int bit = x * bpp;
  // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 gives bit 12: byte 1, shift 0,
  // the low half.
  const int shift = 8 - bpp - bit % 8;
  const BYTE mask = static_cast<BYTE>(((1 << bpp) - 1) << shift);
  row[bit / 8] = static_cast<BYTE>((row[bit / 8] & ~mask) | ((index << shift) & mask));
}

void CODDib::SetPaletteEntry(int index, BYTE r, BYTE g, BYTE b) {
  RGBQUAD* palette = GetPalette();
  if (!palette || index < 0 || index >= m_nPaletteEntries) return;
  palette[index] = RGBQUAD{b, g, r, 0};
}

void CODDib::SetGreyPalette() {
  const int last = m_nPaletteEntries - 1;
  for (int i = 0; i <= last; ++i) {
    // Sixteen entries step by 17 from 0 to 255; without a palette `last` is -1 and the loop does
    // not run.
    const BYTE grey = static_cast<BYTE>(last > 0 ? i * 255 / last : 0);
    SetPaletteEntry(i, grey, grey, grey);
  }
}

void CODDib::Draw(HDC dc, int x, int y) {
  if (!dc || m_block.empty()) return;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(m_block.data());
  if (!m_hSection) {
    m_hSection = CreateDIBSection(dc, info, DIB_RGB_COLORS, &m_pSectionBits, nullptr, 0);
    if (!m_hSection) return;
    m_hDC = CreateCompatibleDC(dc);
    m_hOldBitmap = SelectObject(m_hDC, m_hSection);
  }
  // The palette may have changed since the section was made.
  if (m_nPaletteEntries) SetDIBColorTable(m_hDC, 0, static_cast<UINT>(m_nPaletteEntries), GetPalette());
  // The pixels are copied on each draw, so changes made to the block since the last one show.
  std::memcpy(m_pSectionBits, GetBits(), m_header.biSizeImage);
  BitBlt(dc, x, y, GetWidth(), GetHeight(), m_hDC, 0, 0, SRCCOPY);
}

BOOL CODDib::SaveToFile(LPCSTR path) {
  if (!path || !*path || m_block.empty()) return FALSE;
  // The pixel offset counts the 14-byte file header, the info header and the palette: 14 + 40 +
  // 1024 = 1078 at 8 bits.
  BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(m_block.size() + 14), 0, 0,
                        static_cast<DWORD>(14 + sizeof(BITMAPINFOHEADER) + GetPaletteSize())};
  HANDLE out = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return FALSE;
  DWORD written = 0, more = 0;
  const BOOL ok = WriteFile(out, &file, 14, &written, nullptr) && written == 14 &&
                  WriteFile(out, m_block.data(), static_cast<DWORD>(m_block.size()), &more, nullptr) &&
                  more == m_block.size();
  CloseHandle(out);
  return ok;
}
