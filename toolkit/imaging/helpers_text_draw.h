// The helper library's text drawing: text wrapped into a rectangle, embossed text, and relief text
// in a heavy font scaled to its rectangle.
#pragma once

#include "windows.h"

/// Draws `text` line by line inside `rect`, breaking where the next character would pass its
/// right edge (never inside a double-byte character) and at line feeds; lines that would pass its
/// bottom are left out. Returns the lines drawn.
int DrawTextWrapped(HDC dc, LPCSTR text, const RECT& rect);

/// Draws `text` on one line centred vertically in `rect` (`align`: DT_LEFT, DT_CENTER or DT_RIGHT),
/// first in the 3-D highlight colour moved by (1, 1), then in the button shadow colour in place.
void DrawEmbossedText(HDC dc, LPCSTR text, const RECT& rect, UINT align);

/// Draws `text` in relief, centred in `rect` in a font of weight 1000 (from `font`, else from the
/// default GUI font) scaled to the rectangle; the DC's font, text colour and background mode are
/// put back.
void DrawReliefText(HDC dc, LPCSTR text, const RECT& rect, COLORREF color, const LOGFONTA* font);
