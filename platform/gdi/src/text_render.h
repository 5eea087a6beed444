// Laying text out in a realised font and painting it into a DC (colours, background, clipping,
// underline and strike-out, rotation by the font's escapement).
#pragma once

#include <vector>

#include "dc.h"
#include "font_engine.h"

namespace tarvo::gdi {

// A line of text laid out: each character's code and pen position from the line's start.
struct TextRun {
  std::vector<uint16_t> codes;
  std::vector<int> pens;
  int width = 0;                                // the sum of the advances
  std::vector<std::pair<int, int>> underlines;  // extra underlined spans [from, to)
};

// Lays out `length` bytes of code page 936 text. `dx` gives each byte's advance when not null; a
// tab advances to the next multiple of tabWidth when tabWidth > 0.
void LayoutRun(RealFont& font, const char* text, size_t length, const INT* dx, int tabWidth,
               TextRun* run);

// The advance of `length` bytes without building a run.
int MeasureText(RealFont& font, const char* text, size_t length, int tabWidth);

// Rotates a vector of the text's own frame (u along the line, v down) by the escapement.
POINT RotateByEscapement(int u, int v, LONG escapement);

// Paints a run whose cell's top-left corner is at the logical point `origin`, in the DC's text
// colour; `opaque` fills the run's cell with the background colour first. `clip` (logical, may be
// null) narrows what may be touched.
void PaintRun(DcObject& dc, RealFont& font, const TextRun& run, POINT origin, bool opaque,
              const RECT* clip);

// Fills a logical rectangle with a colour inside the DC's clip.
void FillSolid(DcObject& dc, const RECT& rect, COLORREF color);

// The DC's font, realised.
FontUse UseDcFont(DcObject& dc);

}  // namespace tarvo::gdi
