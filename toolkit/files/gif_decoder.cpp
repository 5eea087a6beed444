// CTWGifDecoder: bounded reading of GIF screens, extensions and frames, and the LZW decoder.
#include "gif_decoder.h"

#include <algorithm>
#include <new>

namespace {

constexpr int kMaxCodes = 4096;
// Frames above this many pixels (4 M) are refused as out of memory rather than allocated.
constexpr int64_t kMaxPixels = int64_t{1} << 22;

int U16(const std::vector<BYTE>& d, size_t at) { return d[at] | (d[at + 1] << 8); }

// Row order of an interlaced frame: every 8th from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(height);
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
  return rows;
}

// Reads codes of a growing width, least significant bit first, from the joined sub-blocks.
class CodeReader {
 public:
  explicit CodeReader(const std::vector<BYTE>& bytes) : m_bytes(bytes) {}
  // -1 when the data ends.
  int Next(int width) {
    while (m_count < width) {
      if (m_pos >= m_bytes.size()) return -1;
      m_bits |= static_cast<uint32_t>(m_bytes[m_pos++]) << m_count;
      m_count += 8;
    }
    const int code = static_cast<int>(m_bits & ((1u << width) - 1));
    m_bits >>= width;
    m_count -= width;
    return code;
  }

 private:
  const std::vector<BYTE>& m_bytes;
  size_t m_pos = 0;
  uint32_t m_bits = 0;
  int m_count = 0;
};

// Decodes LZW codes into `out` (already sized to the frame). Codes past the table or a chain that
// runs too long end the frame with what was decoded.
void Lzw(const std::vector<BYTE>& data, int codeSize, std::vector<BYTE>* out) {
  const int clear = 1 << codeSize, end = clear + 1;
  uint16_t prefix[kMaxCodes];
  BYTE suffix[kMaxCodes];
  BYTE stack[kMaxCodes + 1];
  for (int i = 0; i < clear; ++i) suffix[i] = static_cast<BYTE>(i);
  int width = codeSize + 1, next = clear + 2, old = -1, first = 0;
  size_t at = 0;
  const size_t total = out->size();
  CodeReader reader(data);
  for (int code; at < total && (code = reader.Next(width)) >= 0;) {
    if (code == clear) {
      width = codeSize + 1, next = clear + 2, old = -1;
      continue;
    }
    if (code == end || (old < 0 && code >= clear) || (old >= 0 && code > next)) break;
    if (old < 0) {
      (*out)[at++] = static_cast<BYTE>(code);
      old = first = code;
      continue;
    }
    const int in = code;
    int depth = 0;
    if (code == next) stack[depth++] = static_cast<BYTE>(first), code = old;  // the code being defined
    while (code >= clear && depth < kMaxCodes) stack[depth++] = suffix[code], code = prefix[code];
    if (code >= clear) break;
    first = suffix[code];
    stack[depth++] = static_cast<BYTE>(first);
    while (depth > 0 && at < total) (*out)[at++] = stack[--depth];
    if (next < kMaxCodes) {
      prefix[next] = static_cast<uint16_t>(old);
      suffix[next++] = static_cast<BYTE>(first);
      if (next == (1 << width) && width < 12) ++width;
    }
    old = in;
  }
}

}  // namespace

bool CTWGifDecoder::Open(const void* data, size_t size, bool withHeader) {
  Close();
  const BYTE* p = static_cast<const BYTE*>(data);
  if (!p) return false;
  if (withHeader) {
    if (size < 13 || (std::string(reinterpret_cast<const char*>(p), 6) != "GIF87a" &&
                      std::string(reinterpret_cast<const char*>(p), 6) != "GIF89a"))
      return false;
  } else if (size < 7) {
    return false;
  }
  m_data.assign(p, p + size);
  m_open = ReadScreen(withHeader ? 6 : 0);
  if (!m_open) Close();
  return m_open;
}

bool CTWGifDecoder::OpenFile(LPCSTR path) {
  Close();
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  std::vector<BYTE> bytes;
  DWORD read = 0;
  bool ok = size != INVALID_FILE_SIZE && size > 0;
  if (ok) {
    bytes.resize(size);
    ok = ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
  }
  CloseHandle(file);
  return ok && Open(bytes.data(), bytes.size(), true);
}

void CTWGifDecoder::Close() {
  m_data.clear();
  m_global.clear();
  m_pos = m_first = 0;
  m_width = m_height = 0;
  m_background = 0;
  m_delay = 0;
  m_transparent = -1;
  m_open = false;
  m_last = TWGifFrame();
}

bool CTWGifDecoder::ReadScreen(size_t at) {
  // Logical-screen descriptor: u16 width, u16 height, packed, background index, aspect.
  if (at + 7 > m_data.size()) return false;
  m_width = U16(m_data, at);
  m_height = U16(m_data, at + 2);
  const int packed = m_data[at + 4], bgIndex = m_data[at + 5];
  m_pos = at + 7;
  if ((packed & 0x80) && !ReadTable(packed, &m_global)) return false;
  const COLORREF bg = static_cast<size_t>(bgIndex) < m_global.size() ? m_global[bgIndex] : 0;
  m_background = 0x02000000u | bg;
  m_first = m_pos;
  return true;
}

bool CTWGifDecoder::ReadTable(int packed, std::vector<COLORREF>* table) {
  // 2^(n+1) entries of red, green, blue; n the low three bits of the packed byte.
  const size_t entries = size_t{2} << (packed & 7);
  if (m_pos + 3 * entries > m_data.size()) return false;
  for (size_t i = 0; i < entries; ++i, m_pos += 3)
    table->push_back(RGB(m_data[m_pos], m_data[m_pos + 1], m_data[m_pos + 2]));
  return true;
}

bool CTWGifDecoder::GetImageSize(int* width, int* height) const {
  if (!m_open) return false;
  if (width) *width = m_width;
  if (height) *height = m_height;
  return true;
}

int CTWGifDecoder::GetGlobalColorIndexData(COLORREF* out, int count) const {
  const int n = std::min(count, GetGlobalColorIndexTotal());
  if (!out || n <= 0) return 0;
  std::copy_n(m_global.begin(), n, out);
  return n;
}

bool CTWGifDecoder::SkipSubBlocks() {
  while (m_pos < m_data.size()) {
    const size_t len = m_data[m_pos++];
    if (len == 0) return true;
    if (m_pos + len > m_data.size()) return false;
    m_pos += len;
  }
  return false;
}

int CTWGifDecoder::ReadExtension() {
  if (m_pos >= m_data.size()) return 0;
  const int label = m_data[m_pos++];
  // Graphic control: size 4, packed (bit 0: transparent index valid), u16 delay, index.
  if (label == 0xF9 && m_pos + 5 <= m_data.size() && m_data[m_pos] == 4) {
    const int packed = m_data[m_pos + 1];
    m_delay = U16(m_data, m_pos + 2);
    m_transparent = (packed & 1) ? m_data[m_pos + 4] : -1;
    m_pos += 5;
  }
  return SkipSubBlocks() ? 1 : 0;
}

int CTWGifDecoder::GetNextImage(TWGifFrame* frame) {
  if (!m_open || !frame) return 0;
  while (m_pos < m_data.size()) {
    const int tag = m_data[m_pos++];
    if (tag == 0x21) {
      if (!ReadExtension()) return 0;
    } else if (tag == 0x2C) {
      return ReadImage(frame);
    } else {
      return 2;  // the trailer, or anything that is not an image
    }
  }
  return 2;
}

int CTWGifDecoder::ReadImage(TWGifFrame* frame) {
  // Image descriptor: u16 left, top, width, height, packed (local table, interlace, size).
  if (m_pos + 9 > m_data.size()) return 0;
  TWGifFrame f;
  f.left = U16(m_data, m_pos);
  f.top = U16(m_data, m_pos + 2);
  f.width = U16(m_data, m_pos + 4);
  f.height = U16(m_data, m_pos + 6);
  const int packed = m_data[m_pos + 8];
  m_pos += 9;
  if (packed & 0x80) {
    if (!ReadTable(packed, &f.palette)) return 0;
  } else if (!m_global.empty()) {
    f.palette = m_global;
  } else {
    // No colour table at all: a black palette stands for the display's own.
    f.palette.assign(256, 0);
  }
  f.delay = m_delay ? m_delay : 50;
  f.transparentIndex = m_transparent;
  if (m_transparent >= 0 && static_cast<size_t>(m_transparent) < f.palette.size())
    f.transparentColour = f.palette[m_transparent];
  m_delay = 0;
  m_transparent = -1;
  if (m_pos >= m_data.size()) return 0;
  const int codeSize = m_data[m_pos++];
  if (codeSize < 2 || codeSize > 9) return kErrorCodeSize;
  if (int64_t{f.width} * f.height > kMaxPixels) return kErrorMemory;
  f.indices.assign(static_cast<size_t>(f.width) * f.height, 0);
  Lzw(JoinSubBlocks(), codeSize, &f.indices);
  if ((packed & 0x40) && !f.indices.empty()) {
    // Rows arrived in the four interlace passes; put them in place.
    std::vector<BYTE> ordered(f.indices.size());
    const std::vector<int> rows = RowOrder(f.height, true);
    for (int i = 0; i < f.height; ++i)
      std::copy_n(f.indices.data() + size_t(i) * f.width, f.width, ordered.data() + size_t(rows[i]) * f.width);
    f.indices.swap(ordered);
  }
  m_last = f;
  *frame = std::move(f);
  return 1;
}

std::vector<BYTE> CTWGifDecoder::JoinSubBlocks() {
  std::vector<BYTE> joined;
  while (m_pos < m_data.size()) {
    const size_t len = m_data[m_pos++];
    if (len == 0) break;
    const size_t take = std::min(len, m_data.size() - m_pos);
    joined.insert(joined.end(), m_data.begin() + m_pos, m_data.begin() + m_pos + take);
    m_pos += take;
  }
  return joined;
}

HBITMAP CTWGifDecoder::CreateCurrentBmp() const {
  const TWGifFrame& f = m_last;
  if (f.width <= 0 || f.height <= 0) return nullptr;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info{};
  info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), f.width, -f.height, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
  for (size_t i = 0; i < f.palette.size() && i < 256; ++i)
    info.colours[i] = RGBQUAD{GetBValue(f.palette[i]), GetGValue(f.palette[i]), GetRValue(f.palette[i]), 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) return section;
  const size_t row = (size_t(f.width) + 3) & ~size_t{3};
  for (int y = 0; y < f.height; ++y)
    std::copy_n(f.indices.data() + size_t(y) * f.width, f.width, static_cast<BYTE*>(bits) + y * row);
  return section;
}
