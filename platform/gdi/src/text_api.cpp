// The text calls: font creation, TextOut and ExtTextOut, extents, metrics, widths, face names and
// text alignment.
#include <algorithm>
#include <cstring>

#include "text_render.h"
#include "win_text.h"

using namespace tarvo::gdi;

namespace {

// Offsets of the reference point from the cell's top-left corner, in the text's own frame.
int AlignU(UINT align, int width) {
  // TA_CENTER contains the TA_RIGHT bit, so the masked value is compared whole; testing single
  // bits would take centred text for right-aligned.
  if ((align & TA_CENTER) == TA_CENTER) return width / 2;
  if ((align & TA_CENTER) == TA_RIGHT) return width;
  return 0;
}

int AlignV(UINT align, const FontMetrics& m) {
  // TA_BASELINE contains the TA_BOTTOM bit in the same way.
  if ((align & TA_BASELINE) == TA_BASELINE) return m.ascent;
  if ((align & TA_BASELINE) == TA_BOTTOM) return m.height;
  return 0;
}

}  // namespace

HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCSTR face) {
  // Starts zeroed, so a null `face` leaves an empty name. A long name is cut to LF_FACESIZE - 1
  // characters plus the terminator.
  LOGFONTA log{};
  log.lfHeight = height;
  log.lfWidth = width;
  log.lfEscapement = escapement;
  log.lfOrientation = orientation;
  log.lfWeight = weight;
  log.lfItalic = static_cast<BYTE>(italic);
  log.lfUnderline = static_cast<BYTE>(underline);
  log.lfStrikeOut = static_cast<BYTE>(strikeOut);
  log.lfCharSet = static_cast<BYTE>(charSet);
  log.lfOutPrecision = static_cast<BYTE>(outPrecision);
  log.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  log.lfQuality = static_cast<BYTE>(quality);
  log.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) lstrcpynA(log.lfFaceName, face, LF_FACESIZE);
  return CreateFontIndirectA(&log);
}

BOOL WINAPI ExtTextOutA(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text,
                        UINT count, const INT* dx) {
  DcObject* dc = FindDc(handle);
  if (!dc || (count > 0 && !text)) return FALSE;
  // Comes before the empty-text return, so a call with no characters can still fill the rectangle.
  if (rect && (options & ETO_OPAQUE)) FillSolid(*dc, *rect, dc->state.background);
  if (count == 0) return TRUE;
  FontUse use = UseDcFont(*dc);
  if (!use.font->Ok()) return FALSE;
  // Each thread has its own run, which outlives the call, so threads drawing text at once don't
  // share layout data.
  thread_local TextRun run;
  LayoutRun(*use.font, text, count, dx, 0, &run);
  const UINT align = dc->state.textAlign;
  const LONG escapement = use.font->Log().lfEscapement;
  // With TA_UPDATECP the x and y arguments are ignored and the text starts from the current
  // position.
  POINT ref = align & TA_UPDATECP ? dc->state.position : POINT{x, y};
  // The alignment offset is measured along the text, so it is turned with the escapement before
  // being subtracted. Unrotated right-aligned text 100 wide starts 100 to the left of the
  // reference point.
  POINT offset = RotateByEscapement(AlignU(align, run.width), AlignV(align, use.font->Metrics()), escapement);
  PaintRun(*dc, *use.font, run, POINT{ref.x - offset.x, ref.y - offset.y},
           dc->state.bkMode == OPAQUE, rect && (options & ETO_CLIPPED) ? rect : nullptr);
  if (align & TA_UPDATECP) {
    // The current position moves to the far end in the direction the text was written.
    int along = (align & TA_CENTER) == TA_CENTER ? 0 : (align & TA_CENTER) == TA_RIGHT ? -run.width : run.width;
    // Starting at x = 100 with a width of 40 and no rotation, left-aligned text moves the position
    // to 140, right-aligned text to 60, and centred text leaves it at 100.
    POINT step = RotateByEscapement(along, 0, escapement);
    dc->state.position = POINT{ref.x + step.x, ref.y + step.y};
  }
  return TRUE;
}

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  // Must come before the cast, which would turn -1 into a huge unsigned count.
  if (count < 0) return FALSE;
  return ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

// Adds up the advances character by character, stepping by the byte count CharCode reports. `size`
// covers the whole string, whatever maxExtent is; `fit`, `dx` and `size` may each be null.
BOOL WINAPI GetTextExtentExPointA(HDC handle, LPCSTR text, int count, int maxExtent, LPINT fit,
                                  LPINT dx, LPSIZE size) {
  DcObject* dc = FindDc(handle);
  if (!dc || count < 0 || (count > 0 && !text)) return FALSE;
  FontUse use = UseDcFont(*dc);
  if (!use.font->Ok()) return FALSE;
  int pen = 0, fitting = 0;
  const auto length = static_cast<size_t>(count);
  for (size_t i = 0, bytes = 1; i < length; i += bytes) {
    pen += use.font->Get(CharCode(text, i, length, &bytes)).advance;
    // Moves on only while everything before this character has fitted too. With three advances of
    // 10 and a limit of 25 it stops at 2. The count is in bytes, so a double-byte character is
    // never split.
    if (pen <= maxExtent && fitting == static_cast<int>(i)) fitting = static_cast<int>(i + bytes);
    // Both bytes of a double-byte character get the same running width, keeping `dx` indexed by
    // byte.
    if (dx) std::fill_n(dx + i, bytes, pen);
  }
  if (fit) *fit = fitting;
  if (size) *size = SIZE{pen, use.font->Metrics().height};
  return TRUE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
  if (!size) return FALSE;
  // The limit of 0 has no effect because no fit count is requested.
  return GetTextExtentExPointA(dc, text, count, 0, nullptr, nullptr, size);
}

BOOL WINAPI GetTextExtentPointA(HDC dc, LPCSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32A(dc, text, count, size);
}

BOOL WINAPI GetTextMetricsA(HDC handle, LPTEXTMETRICA tm) {
  DcObject* dc = FindDc(handle);
  if (!dc || !tm) return FALSE;
  FontUse use = UseDcFont(*dc);
  if (!use.font->Ok()) return FALSE;
  const FontMetrics& m = use.font->Metrics();
  const LOGFONTA& log = use.font->Log();
  // Fields not assigned below are reported as 0.
  std::memset(tm, 0, sizeof *tm);
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internalLeading;
  tm->tmExternalLeading = m.externalLeading;
  tm->tmAveCharWidth = m.aveWidth;
  tm->tmMaxCharWidth = m.maxWidth;
  tm->tmWeight = log.lfWeight == FW_DONTCARE ? FW_NORMAL : log.lfWeight;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = log.lfItalic ? 255 : 0;
  tm->tmUnderlined = log.lfUnderline ? 255 : 0;
  tm->tmStruckOut = log.lfStrikeOut ? 255 : 0;
  // The pitch bit is set for a variable-pitch font; outlines and TrueType always.
  bool fixed = (log.lfPitchAndFamily & 3) == FIXED_PITCH;
  // Keeps the family bits of the request and replaces the low ones: a fixed-pitch 0x31 becomes
  // 0x36, a variable-pitch 0x22 becomes 0x27.
  tm->tmPitchAndFamily = static_cast<BYTE>((log.lfPitchAndFamily & 0xF0) | (fixed ? 0 : 1) | 2 | 4);
  // A font created with DEFAULT_CHARSET is reported as GB2312, so callers see a concrete character
  // set.
  tm->tmCharSet = log.lfCharSet == DEFAULT_CHARSET ? GB2312_CHARSET : log.lfCharSet;
  return TRUE;
}

BOOL WINAPI GetCharWidthA(HDC handle, UINT first, UINT last, LPINT widths) {
  DcObject* dc = FindDc(handle);
  // `widths` must have room for last - first + 1 entries. The upper bound also keeps the cast to
  // 16 bits below from losing anything.
  if (!dc || !widths || first > last || last > 0xFFFF) return FALSE;
  FontUse use = UseDcFont(*dc);
  if (!use.font->Ok()) return FALSE;
  for (UINT c = first; c <= last; ++c) widths[c - first] = use.font->Get(static_cast<uint16_t>(c)).advance;
  return TRUE;
}

BOOL WINAPI GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths) {
  return GetCharWidthA(dc, first, last, widths);
}

// The face asked for is the face the DC reports: the installed font stands in under that name.
int WINAPI GetTextFaceA(HDC handle, int count, LPSTR name) {
  DcObject* dc = FindDc(handle);
  if (!dc) return 0;
  FontUse use = UseDcFont(*dc);
  const char* face = use.font->Log().lfFaceName;
  std::string family = face[0] ? face : use.font->Family();
  int length = static_cast<int>(family.size());
  // With no buffer, the result is the size needed, including the terminator.
  if (!name) return length + 1;
  if (count <= 0) return 0;
  // Leaves room for the terminator: "Arial" with a count of 5 gives "Aria" and returns 5.
  int copied = std::min(length, count - 1);
  std::memcpy(name, family.data(), static_cast<size_t>(copied));
  name[copied] = '\0';
  return copied + 1;
}

UINT WINAPI SetTextAlign(HDC handle, UINT align) {
  DcObject* dc = FindDc(handle);
  if (!dc) return GDI_ERROR;
  UINT previous = dc->state.textAlign;
  // Other bits are dropped. The right and bottom settings survive because their bits lie within
  // TA_CENTER and TA_BASELINE.
  dc->state.textAlign = align & (TA_UPDATECP | TA_CENTER | TA_BASELINE);
  return previous;
}

UINT WINAPI GetTextAlign(HDC handle) {
  DcObject* dc = FindDc(handle);
  return dc ? dc->state.textAlign : GDI_ERROR;
}
