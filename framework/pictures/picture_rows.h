// Row workers of the picture blits: one pixel rule each over equal, non-empty rectangles of two bitmaps.
#pragma once

#include "freeimage_api.h"

// Rectangles are top-down; each worker returns 0 when its rule cannot run on these depths.
namespace twpic {

BOOL CopyRows(FIBITMAP* dst, FIBITMAP* src, const RECT& d, const RECT& s);
BOOL CopyRowsKeyed(FIBITMAP* dst, FIBITMAP* src, const RECT& d, const RECT& s);
BOOL CopyRowsAlpha(FIBITMAP* dst, FIBITMAP* src, const RECT& d, const RECT& s);
BOOL BlendRows(FIBITMAP* dst, FIBITMAP* src, const RECT& d, const RECT& s, int level);
BOOL BlendRowsKeyed(FIBITMAP* dst, FIBITMAP* src, const RECT& d, const RECT& s, int level);
BOOL BlendRowsAlpha(FIBITMAP* dst, FIBITMAP* src, const RECT& d, const RECT& s, int level);
BOOL AddRows(FIBITMAP* dst, FIBITMAP* src, const RECT& d, const RECT& s, int level);
BOOL BlendRowsChannel(FIBITMAP* dst, FIBITMAP* src, const RECT& d, const RECT& s, FIBITMAP* channel,
                      const RECT& c);
BOOL MaskRows(FIBITMAP* dst, FIBITMAP* mask, const RECT& d, const RECT& s);

}  // namespace twpic
