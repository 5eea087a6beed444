// The .ico file form.
#include "icon_file.h"

#include <cstring>

#include "dib_helpers.h"

namespace tarvo::imaging {
namespace {

// Rows are padded to whole 32-bit units: 17 pixels at 1 bit take 4 bytes, 33 pixels take 8.
size_t RowBytes(int64_t width, int bits) { return size_t(((width * bits + 31) / 32) * 4); }

// Colours and the XOR and AND positions of one image; false when they do not fit its bytes.
bool Describe(IcoImage* image) {
  BITMAPINFOHEADER h;
  if (image->size < sizeof(h)) return false;
  // The image may start at any byte offset, so the header is copied out rather than read through a
  // cast pointer.
  std::memcpy(&h, image->data, sizeof(h));
  if (h.biSize < sizeof(h) || h.biSize > image->size || h.biWidth <= 0 || h.biWidth > 4096 ||
      h.biHeight <= 0 || h.biHeight > 8192 || h.biBitCount == 0 || h.biBitCount > 32)
    return false;
  // A zero biClrUsed means the full table for the depth; depths other than 1, 4 and 8 then have no
  // table.
  image->colors = h.biClrUsed ? h.biClrUsed : h.biBitCount == 1 ? 2 : h.biBitCount == 4 ? 16 : h.biBitCount == 8 ? 256 : 0;
  if (image->colors > 256) return false;
  const uint64_t xorAt = uint64_t{h.biSize} + image->colors * 4;
  // biHeight covers both the XOR and AND rows, so each part has half. For 32x32 at 4 bits with a
  // 40-byte header, biHeight is 64: XOR starts at 40 + 64 = 104, AND at 104 + 512 = 616, and the
  // end is 744. The sums are 64-bit so that they cannot wrap before the size test.
  const uint64_t andAt = xorAt + RowBytes(h.biWidth, h.biBitCount) * uint64_t(h.biHeight / 2);
  const uint64_t end = andAt + RowBytes(h.biWidth, 1) * uint64_t(h.biHeight / 2);
  if (end > image->size) return false;
  image->xorOffset = static_cast<DWORD>(xorAt);
  image->andOffset = static_cast<DWORD>(andAt);
  return true;
}

}  // namespace

bool ReadIco(const BYTE* data, size_t size, std::vector<IcoImage>* images) {
  TWIcoHeader header;
  if (!data || size < sizeof(header)) return false;
  std::memcpy(&header, data, sizeof(header));
  if (header.reserved != 0 || header.type != 1) return false;
  if (size < sizeof(header) + size_t{header.count} * sizeof(TWIcoEntry)) return false;
  images->clear();
  for (WORD i = 0; i < header.count; ++i) {
    IcoImage image{};
    std::memcpy(&image.entry, data + sizeof(header) + i * sizeof(TWIcoEntry), sizeof(TWIcoEntry));
    const TWIcoEntry& e = image.entry;
    // Comparing with the bytes left after the offset avoids adding two file-supplied values, which
    // could overflow.
    if (e.imageOffset > size || e.bytesInRes > size - e.imageOffset) return false;
    // This points into the caller's buffer, which must outlive the images.
    image.data = data + e.imageOffset;
    image.size = e.bytesInRes;
    // One bad image fails the whole read, though the list may already hold the earlier ones.
    if (!Describe(&image)) return false;
    images->push_back(image);
  }
  return true;
}

std::string BuildIcoImage(const BITMAPINFO* color, const BYTE* colorBits, const BITMAPINFO* mask,
                          const BYTE* maskBits) {
  BITMAPINFOHEADER h = color->bmiHeader;
  const DWORD table = DIBPaletteSize(&h);
  const size_t xorBytes = RowBytes(h.biWidth, h.biBitCount) * size_t(std::abs(h.biHeight));
  const size_t andBytes = RowBytes(mask->bmiHeader.biWidth, 1) * size_t(std::abs(mask->bmiHeader.biHeight));
  // The stored height counts the colour rows and the mask rows together, which is why Describe and
  // EntryForImage halve it.
  h.biHeight = 2 * std::abs(h.biHeight);
  std::string out(reinterpret_cast<const char*>(&h), sizeof(h));
  out.append(reinterpret_cast<const char*>(color->bmiColors), table);
  out.append(reinterpret_cast<const char*>(colorBits), xorBytes);
  out.append(reinterpret_cast<const char*>(maskBits), andBytes);
  return out;
}

TWIcoEntry EntryForImage(const std::string& image) {
  BITMAPINFOHEADER h;
  std::memcpy(&h, image.data(), sizeof(h));
  const DWORD colors = DIBNumColors(&h);
  // Width and height are single bytes, so 256 wraps to 0, which the icon format reads as 256. The
  // offset stays 0 until AddIcoImage knows the position.
  return TWIcoEntry{static_cast<BYTE>(h.biWidth), static_cast<BYTE>(h.biHeight / 2),
                    static_cast<BYTE>(colors < 256 ? colors : 0), 0, 1, h.biBitCount,
                    static_cast<DWORD>(image.size()), 0};
}

bool AddIcoImage(const std::string& existing, const std::string& image, std::string* out) {
  TWIcoHeader header{0, 1, 0};
  std::string entries, images;
  // Anything no longer than a bare header counts as an empty file, and the fresh header above is
  // used.
  if (existing.size() > sizeof(header)) {
    std::memcpy(&header, existing.data(), sizeof(header));
    const size_t dir = sizeof(header) + size_t{header.count} * sizeof(TWIcoEntry);
    // A count of 0xFFFF is refused because one more would wrap the 16-bit field to 0.
    if (header.reserved != 0 || header.type != 1 || header.count == 0xFFFF || existing.size() < dir)
      return false;
    for (WORD i = 0; i < header.count; ++i) {
      TWIcoEntry e;
      std::memcpy(&e, existing.data() + sizeof(header) + i * sizeof(e), sizeof(e));
      e.imageOffset += sizeof(TWIcoEntry);  // room for the new entry
      entries.append(reinterpret_cast<const char*>(&e), sizeof(e));
    }
    // Everything behind the directory is kept as it is, gaps included, so one equal shift keeps
    // all old offsets right.
    images = existing.substr(dir);
  }
  TWIcoEntry added = EntryForImage(image);
  // Uses the old count, so it must come before the increment. With a 6-byte header and 16-byte
  // entries, the first image of a new file lands at 6 + 16 = 22.
  added.imageOffset = static_cast<DWORD>(sizeof(header) + (header.count + 1u) * sizeof(TWIcoEntry) + images.size());
  header.count = static_cast<WORD>(header.count + 1);
  // The existing bytes have been copied by now, so out may be the same string as existing, but not
  // the same as image, which is still read below.
  out->assign(reinterpret_cast<const char*>(&header), sizeof(header));
  *out += entries;
  out->append(reinterpret_cast<const char*>(&added), sizeof(added));
  *out += images + image;
  return true;
}

}  // namespace tarvo::imaging
