// CODTooltip's painting: shadow, background effects (blends, pattern pictures, a bitmap), frame,
// icon and the mark-up text, through one memory bitmap per paint.
#include <algorithm>
#include <cstdlib>

#include "od_tooltip.h"

namespace {

// Mixes two colours channel by channel in integer arithmetic: i = 0 gives a, i = steps gives b,
// and 0 towards 255 at i = 32 of 64 gives 127. The caller must pass a nonzero steps.
COLORREF Between(COLORREF a, COLORREF b, int i, int steps) {
  auto channel = [&](int x, int y) { return (x * (steps - i) + y * i) / steps; };
  return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
             channel(GetBValue(a), GetBValue(b)));
}

// The S-shaped ramp of the pattern effects.
int Ramp(int t) { return (t - 127) * (t - 127) * (t - 127) / 16384; }

}  // namespace

// The first paint after a show moves m_nPending into m_nShown, the index OnMouseMove compares with
// the tool under the mouse. The CPaintDC is built before the early return, so the update region is
// validated even when nothing is pending.
void CODTooltip::OnPaint() {
  CPaintDC paint(this);
  if (m_nPending == -1) return;
  m_nShown = m_nPending;
  m_nPending = -1;
  CRect client;
  GetClientRect(&client);
  client.right -= 1;
  client.bottom -= 1;
  CDC memory;
  CBitmap buffer;
  if (!memory.CreateCompatibleDC(&paint) || !buffer.CreateCompatibleBitmap(&paint, client.Width(), client.Height()))
    return;
  CBitmap* old = memory.SelectObject(&buffer);
  // The buffer starts as a copy of the pixels already on the screen, because the shadow is mixed
  // with what lies beneath it. A blank buffer would give the shadow nothing to darken.
  memory.BitBlt(0, 0, client.Width(), client.Height(), &paint, 0, 0, SRCCOPY);
  PaintContent(&memory, client);
  paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  // GDI will not delete a bitmap that is still selected, and buffer is destroyed before memory, so
  // the old bitmap goes back first.
  memory.SelectObject(old);
}

// Works on its own copy of the rectangle and narrows it step by step: shadow, margins, anchor
// strip, icon. The steps must match the sums in Show and MakeShape, or the content leaves the
// body.
void CODTooltip::PaintContent(CDC* dc, RECT rect) {
  dc->SetBkMode(TRANSPARENT);
  const UINT style = m_current.nStyle;
  if (style & kShadow) {
    CBrush shadow(m_colours[kColourShadow]);
    // R2_MASKPEN ANDs the shadow colour with the pixels below: 0x808080 over white stays 0x808080,
    // over 0x404040 it becomes black.
    const int rop = dc->SetROP2(R2_MASKPEN);
    dc->FillRgn(&m_shadow, &shadow);
    dc->SetROP2(rop);
    rect.right -= m_metrics[kShadowX];
    rect.bottom -= m_metrics[kShadowY];
  }
  // The background is painted as plain rectangles, so clipping to m_body is what gives it the
  // rounded corners and the anchor triangle.
  dc->SelectClipRgn(&m_body);
  FillBackground(dc, rect);
  dc->SelectClipRgn(nullptr);
  CBrush frame(m_colours[kColourBorder]);
  dc->FrameRgn(&m_body, &frame, m_metrics[kFrameWidth], m_metrics[kFrameHeight]);

  InflateRect(&rect, -m_metrics[kMarginX], -m_metrics[kMarginY]);
  // Directions 0 and 1 put the body above the anchor, so the strip to leave free is at the bottom;
  // for 2 and 3 it is at the top. Show reserves the strip with or without kBalloon.
  if (m_nEffectiveDirection <= 1)
    rect.bottom -= m_metrics[kAnchorHeight];
  else
    rect.top += m_metrics[kAnchorHeight];
  if (m_current.hIcon) {
    int y = rect.top;
    if (style & kIconVCentre) y = (rect.top + rect.bottom - m_iconSize.cy) / 2;
    else if (style & kIconBottom) y = rect.bottom - m_iconSize.cy;
    DrawStateA(*dc, nullptr, nullptr, reinterpret_cast<LPARAM>(m_current.hIcon), 0, rect.left, y, m_iconSize.cx,
               m_iconSize.cy, DST_ICON);
    rect.left += m_iconSize.cx + m_metrics[kMarginX];
  }
  RECT text = rect;
  if (style & kTextVCentre) text.top = (rect.top + rect.bottom - m_textSize.cy) / 2;
  else if (style & kTextBottom) text.top = rect.bottom - m_textSize.cy;
  text.bottom = text.top + m_textSize.cy;
  dc->SetTextColor(m_colours[kColourText]);
  // FALSE draws; Show ran the same text with TRUE to get the m_textSize used for the placing
  // above.
  ParseMarkup(dc, text, m_current.text.c_str(), FALSE);
}

// Paints up to 64 solid bands. Each band ends where the next begins, so rounding leaves no gaps:
// an extent of 100 gives 0 to 1, then 1 to 3. Extents under 64 make some bands empty, and these
// are skipped.
void CODTooltip::Blend(CDC* dc, const RECT& rect, COLORREF first, COLORREF second, bool vertical) {
  const int extent = vertical ? rect.bottom - rect.top : rect.right - rect.left;
  for (int i = 0; i < 64; ++i) {
    const int from = (extent * i) >> 6, to = (extent * (i + 1)) >> 6;
    if (to <= from) continue;
    const COLORREF colour = Between(first, second, i, 64);
    if (vertical)
      dc->FillSolidRect(rect.left, rect.top + from, rect.right - rect.left, to - from, colour);
    else
      dc->FillSolidRect(rect.left + from, rect.top, to - from, rect.bottom - rect.top, colour);
  }
}

void CODTooltip::FillBackground(CDC* dc, const RECT& rect) {
  const COLORREF begin = m_current.crBegin, middle = m_current.crMid, end = m_current.crEnd;
  const UINT effect = m_current.nEffect;
  // A bitmap takes precedence over the colour effects: 18 tiles it, 16 draws it once at its own
  // size, and other values stretch it over the rectangle.
  if (m_current.hBitmap) {
    CBitmap* bitmap = CBitmap::FromHandle(m_current.hBitmap);
    if (effect == 18) {
      CBrush pattern;
      pattern.CreatePatternBrush(bitmap);
      dc->FillRect(&rect, &pattern);
      return;
    }
    BITMAP info{};
    bitmap->GetBitmap(&info);
    CDC source;
    source.CreateCompatibleDC(dc);
    CBitmap* old = source.SelectObject(bitmap);
    if (effect == 16)
      dc->BitBlt(rect.left, rect.top, info.bmWidth, info.bmHeight, &source, 0, 0, SRCCOPY);
    else
      dc->StretchBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, &source, 0, 0,
                     info.bmWidth, info.bmHeight, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, so it must be released here for the
    // next paint to select it again.
    source.SelectObject(old);
    return;
  }
  // The halves share the middle coordinate, so an odd size leaves no seam: 0 to 101 splits into 0
  // to 50 and 50 to 101.
  const RECT left{rect.left, rect.top, (rect.left + rect.right) / 2, rect.bottom};
  const RECT right{left.right, rect.top, rect.right, rect.bottom};
  const RECT top{rect.left, rect.top, rect.right, (rect.top + rect.bottom) / 2};
  const RECT bottom{rect.left, top.bottom, rect.right, rect.bottom};
  switch (effect) {
    case 1: Blend(dc, rect, begin, end, false); break;
    case 2: Blend(dc, rect, begin, end, true); break;
    case 3: Blend(dc, left, begin, end, false); Blend(dc, right, end, begin, false); break;
    case 4: Blend(dc, top, begin, end, true); Blend(dc, bottom, end, begin, true); break;
    case 5: Blend(dc, left, begin, middle, false); Blend(dc, right, middle, end, false); break;
    case 6: Blend(dc, top, begin, middle, true); Blend(dc, bottom, middle, end, true); break;
    default:
      if (effect >= 7 && effect <= 15 && m_patterns[0].GetBits())
        m_patterns[0].Draw(*dc, rect.left, rect.top);
      else
        dc->FillSolidRect(&rect, begin);
      break;
  }
}

// Show calls this for effects 7 to 15 once the tip's colours are final; FillBackground then only
// copies m_patterns[0]. Each pixel is a palette index, so the effects compute positions on a
// colour ramp, not colours.
void CODTooltip::PreparePattern(int w, int h) {
  if (w <= 0 || h <= 0) return;
  const COLORREF begin = m_current.crBegin, middle = m_current.crMid, end = m_current.crEnd;
  m_patterns[0].Create(w, h, 8);
  m_patterns[1].Create(w, 1, 8);
  m_patterns[2].Create(1, h, 8);
  for (int i = 0; i < 256; ++i) {
    // Index 0 is the end colour, 128 the middle one, and 255 lies one step of 128 short of the
    // begin colour.
    const COLORREF c = i <= 128 ? Between(end, middle, i, 128) : Between(middle, begin, i - 128, 128);
    for (CODDib& dib : m_patterns) dib.SetPaletteEntry(i, GetRValue(c), GetGValue(c), GetBValue(c));
  }
  for (CODDib& dib : m_patterns) dib.TintPalette(begin, 5);
  // The low byte of the parameter is the dither amplitude d, and k is the range left between the
  // margins. With d = 20, k is 215 and the ramp stays within 20 to 235, so noise of up to 20
  // either way cannot leave a byte.
  const int d = static_cast<int>(m_nEffectParam & 0xFF), k = 255 - 2 * d;
  // Scales rand(), which reaches 32767 here, to 0 to 2d: for d = 20 the divisor is 819, giving 0
  // to 40 and, less d, -20 to 20. Zero gets its own branch to avoid dividing by it.
  const int spread = d ? 32767 / (2 * d) : 32767;
  auto dither = [&] { return d ? std::rand() / std::max(spread, 1) - d : 0; };
  const UINT effect = m_current.nEffect;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Effect 7 has no case below and keeps 128, the middle colour, plus dither.
      int value = 128;
      switch (effect) {
        case 8: value = d + (k / 2) * (w - x) / w + y * (k / 2) / h; break;
        case 9: value = d + y * k / h; break;
        case 10: value = d + k * (w - x) / w; break;
        case 11: value = 128 + Ramp(y * 255 / h) * (128 - d) / 128; break;
        case 12: value = 128 + Ramp(255 * (w - x) / w) * (128 - d) / 128; break;
        case 13:
          // The two ramps add up, near one corner to about -250, so the sum is clamped to leave
          // room for the dither.
          value = std::clamp(128 + (Ramp(y * 255 / h) + Ramp(255 * (w - x) / w)) * (128 - d) / 128, d, 255 - d);
          break;
        case 14: {
          // A vertical S-ramp with a chevron cut into the middle of the width.
          const int chevron = std::min(16, w / 6), centre = w / 2;
          // With w = 120 the chevron is 16: the centre column reads the ramp 16 rows further down,
          // and the shift falls by one per column to nothing.
          const int shift = std::abs(x - centre) < chevron ? chevron - std::abs(x - centre) : 0;
          value = 128 + Ramp(std::clamp((y + shift) * 255 / h, 0, 255)) * (64 - d) * 2 / 128;
          break;
        }
        case 15: value = d + (k / 2) * (w - x) / w + y * (k / 2) / h; break;
        default: break;
      }
      m_patterns[0].SetPixelIndex(x, y, static_cast<BYTE>((value + dither()) & 0xFF));
    }
  }
  if (effect == 15) {
    // Strokes laid over the ramp: diagonal runs of one index.
    for (int stroke = 0; stroke < 200; ++stroke) {
      const int x0 = std::rand() % w, y0 = std::rand() % h, length = std::rand() % (std::max(w, h) / 4 + 1);
      const BYTE index = static_cast<BYTE>(std::rand() & 0xFF);
      for (int i = 0; i < length; ++i) m_patterns[0].SetPixelIndex(x0 + i, y0 + i, index);
    }
  }
  for (int x = 0; x < w; ++x) m_patterns[1].SetPixelIndex(x, 0, static_cast<BYTE>(x % 2 ? 255 : 0));
  for (int y = 0; y < h; ++y) m_patterns[2].SetPixelIndex(0, y, static_cast<BYTE>(y % 2 ? 255 : 0));
}
