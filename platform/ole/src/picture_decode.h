// Picture data read from a stream and decoded by the image library: shared by the picture
// objects and the GDI+ bitmaps.
#pragma once

#include <vector>

#include "win_ole.h"

namespace tarvo::ole {

/// The rest of the stream (or `size` bytes of it when above 0) from its position; false when it
/// cannot be read whole or is too large for a picture.
bool ReadStream(IStream* stream, LONG size, std::vector<BYTE>* data);
/// A top-down 32-bit DIB section of the decoded picture, alpha premultiplied when it has
/// transparency; NULL when the data is no picture.
HBITMAP DecodePicture(std::vector<BYTE>& data, int* width, int* height, bool* transparent);

}  // namespace tarvo::ole
