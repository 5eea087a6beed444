// The .ico file form: reading its images with every offset and size checked, building an image
// from a colour and a mask DIB, and adding an image to a file's bytes.
#pragma once

#include <string>
#include <vector>

#include "icon_helpers.h"

namespace tarvo::imaging {

/// One image of an .ico file, pointing into the file's bytes.
struct IcoImage {
  TWIcoEntry entry;
  const BYTE* data;    // BITMAPINFOHEADER (height doubled), colour table, XOR rows, AND rows
  DWORD size;
  DWORD colors;        // colour-table entries
  DWORD xorOffset;     // from `data`
  DWORD andOffset;     // from `data`
};

/// The images of .ico data; false for fewer than 6 bytes, a reserved word other than 0, a type
/// other than 1 (icons), or an entry or image that runs past the data.
bool ReadIco(const BYTE* data, size_t size, std::vector<IcoImage>* images);

/// An .ico image from a colour DIB and a 1-bit mask DIB (headers with their tables, and rows):
/// the colour header with doubled height, its table, the colour rows, then the mask rows.
std::string BuildIcoImage(const BITMAPINFO* color, const BYTE* colorBits, const BITMAPINFO* mask,
                          const BYTE* maskBits);

/// The directory entry describing such an image.
TWIcoEntry EntryForImage(const std::string& image);

/// `existing` (.ico bytes, or anything of 6 bytes or fewer for a new file) with one more image at
/// its end; false when the existing bytes are not an icon file or its entries run past them.
bool AddIcoImage(const std::string& existing, const std::string& image, std::string* out);

}  // namespace tarvo::imaging
