// Bitmaps from BMP data in memory, a file or a typed resource.
#pragma once

#include "windows.h"

/// A DIB section holding the BMP ("BM") data's picture; NULL for data shorter than 6 bytes, GIF
/// or PNG data, anything else that is not BMP, and BMP data whose header, colour table or rows
/// run past `size` or that is compressed.
HBITMAP LoadBmpFromMem(const BYTE* data, DWORD size);

/// LoadBmpFromMem of the typed resource `nameOrPath` of `module` in `language`, or, without a
/// module, of the file at that path read whole.
HBITMAP LoadBmpFileOrResource(HMODULE module, LPCSTR nameOrPath, LPCSTR type, WORD language);
