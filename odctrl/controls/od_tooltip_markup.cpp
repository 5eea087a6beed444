// The tooltip's mark-up engine: one pass over the text that measures it (line widths and heights)
// or draws it in the measured layout. Tags switch fonts and colours, break lines, set tab stops,
// alignment and rules, and insert pictures.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "afx_imagelist.h"
#include "od_resource.h"
#include "od_tooltip.h"

// An alignment tag just stores its value; MarkupItemStart applies it when the next line's first
// item is placed, or this line's if it is still empty.
enum class Align { kLeft, kCentre, kRight };

// The state of one pass. Both passes run the same code over it, so `line` counts alike in each and
// finds, while drawing, the width and height recorded for that line while measuring. `x` and `y`
// are the pen position; `relatives` keeps one sum of percentages per line until the widest line is
// known.
struct CODTooltip::Layout {
  CDC* dc;
  RECT rect;
  bool measuring;
  int x, y;
  size_t line = 0;
  Align align = Align::kLeft;
  bool lineStart = true;
  int lineHeight;
  int relative = 0;  // this line's sum of relative rule percentages
  int widest = 0;
  int baseHeight, tabWidth;
  LOGFONTA font;
  CFont current;
  HGDIOBJ oldFont = nullptr;
  std::vector<int> relatives;
};

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// The terminating zero is among the stops, so the scanning loops end at the end of the text even
// inside an unfinished tag.
bool StopsName(char c) { return c == ' ' || c == '=' || c == '>' || c == '\t' || c == '\n' || c == '\0'; }

UINT Number(const std::string& text, UINT def) {
  // Base 0 accepts decimal, 0x for hexadecimal and a leading 0 for octal: "16", "0x10" and "020"
  // all give 16. Text that is no number gives 0, not the default, which is for an empty value.
  return text.empty() ? def : static_cast<UINT>(std::strtoul(text.c_str(), nullptr, 0));
}

// How many line breaks or tab stops a tag asks for: 1 to 100, so that a hostile count cannot
// carry the layout past what an int holds.
int Repeat(bool closing, const std::string& value) {
  constexpr UINT kMostRepeats = 100;
  // An empty value gives 1, "0" is raised to 1 and "250" is cut to 100. A minus sign wraps to a
  // huge unsigned number and so also ends at 100.
  return static_cast<int>(closing ? 1u : std::clamp(Number(value, 1), 1u, kMostRepeats));
}

// A rule's width: at most 4096 pixels, or 100 percent of the line, for the same reason.
int RuleWidth(const std::string& value, bool percent) {
  // `percent` may be true only for a value ending in '%', as the last character is cut off: "50%"
  // gives 50, a lone "%" gives 100. Without a value the rule is 100 pixels wide.
  const UINT most = percent ? 100u : 4096u;
  return static_cast<int>(std::min(Number(percent ? value.substr(0, value.size() - 1) : value, 100), most));
}

int Attribute(const Attributes& attributes, const char* name, int def) {
  // Names are compared without regard to case and the first match wins. An attribute given without
  // a value yields the default too.
  for (const auto& [key, value] : attributes)
    if (lstrcmpiA(key.c_str(), name) == 0) return static_cast<int>(Number(value, static_cast<UINT>(def)));
  return def;
}

// The run of plain text from `pos`: up to a tag, tab or line feed; carriage returns dropped, "<<"
// one bracket, a double-byte character kept whole.
std::string ReadRun(const char* text, size_t length, size_t* pos) {
  std::string run;
  size_t p = *pos;
  while (p < length) {
    const char c = text[p];
    // The doubled bracket is tested first, otherwise its first half would end the run as a tag.
    if (c == '<' && p + 1 < length && text[p + 1] == '<') {
      run += '<';
      p += 2;
    } else if (c == '<' || c == '\t' || c == '\n') {
      break;
    } else if (c == '\r') {
      ++p;
    } else if (static_cast<unsigned char>(c) >= 0x80 && p + 1 < length) {
      run.append(text + p, 2);
      p += 2;
    } else {
      run += c;
      ++p;
    }
  }
  *pos = p;
  // The run may be empty although the position moved, as when carriage returns alone were passed
  // over; the caller then looks at the character it stopped on.
  return run;
}

}  // namespace

void CODTooltip::SelectMarkupFont(Layout& l) {
  CFont next;
  next.CreateFontIndirect(&l.font);
  // The new font is selected before the old one is deleted, because GDI does not delete a font in
  // use.
  HGDIOBJ previous = ::SelectObject(*l.dc, next);
  // Just the first call stores what it replaced: that is the caller's font, which ParseMarkup puts
  // back at the end.
  if (!l.oldFont) l.oldFont = previous;
  l.current.DeleteObject();
  // Ownership moves to the layout; without Detach the local object would delete the font while it
  // is selected.
  l.current.Attach(next.Detach());
}

void CODTooltip::MarkupItemStart(Layout& l) {
  // Does its work for a line's first item only, because alignment needs the starting point once
  // and later items follow on from `x`.
  if (!l.lineStart) return;
  l.lineStart = false;
  if (l.measuring || l.line >= m_lineWidths.size()) return;
  const int width = static_cast<int>(m_lineWidths[l.line]);
  // In a rectangle from 0 to 200, a line measured at 80 starts at 60 when centred and at 120 when
  // set right.
  if (l.align == Align::kCentre) l.x = l.rect.left + (l.rect.right - l.rect.left - width) / 2;
  else if (l.align == Align::kRight) l.x = l.rect.right - width;
}

void CODTooltip::MarkupBreak(Layout& l, int count) {
  if (l.measuring) {
    // One record is stored per call, whatever the count. A break of 3 at a line height of 16 moves
    // down 48 pixels but adds one line, and the drawing pass counts the same way.
    const int width = l.x - l.rect.left;
    m_lineWidths.push_back(static_cast<UINT>(width));
    m_lineHeights.push_back(static_cast<UINT>(l.lineHeight));
    l.relatives.push_back(l.relative);
    l.widest = std::max(l.widest, width);
  }
  l.y += count * l.lineHeight;
  ++l.line;
  l.x = l.rect.left;
  l.lineStart = true;
  l.relative = 0;
  // While drawing, the next line's full height is known from the measuring pass, so its items can
  // be set on the bottom edge at once; while measuring, it starts at the base font's height and
  // grows.
  l.lineHeight = !l.measuring && l.line < m_lineHeights.size() ? static_cast<int>(m_lineHeights[l.line]) : l.baseHeight;
}

void CODTooltip::MarkupPicture(Layout& l, SIZE size, const std::function<void(int x, int y)>& draw) {
  if (size.cx <= 0 || size.cy <= 0) return;
  MarkupItemStart(l);
  // Measuring just makes room. While drawing, the picture stands on the line's bottom edge: 16
  // pixels high in a line of 20, it starts 4 below the top. The callback runs before this returns,
  // so it may refer to the caller's locals.
  if (l.measuring)
    l.lineHeight = std::max(l.lineHeight, static_cast<int>(size.cy));
  else
    draw(l.x, l.y + l.lineHeight - size.cy);
  l.x += size.cx;
}

void CODTooltip::MarkupTag(Layout& l, const std::string& name, bool closing, const std::string& value,
                           const Attributes& attributes) {
  auto is = [&](const char* tag) { return lstrcmpiA(name.c_str(), tag) == 0; };
  CDC& dc = *l.dc;
  if (is("b")) {
    // Doubles the base weight up to 900: 400 becomes 800, 700 becomes 900. The base is m_font, not
    // the current weight, so nested tags do not add up and one closing tag ends them all.
    l.font.lfWeight = closing ? m_font.lfWeight : std::min<LONG>(2 * m_font.lfWeight, 900);
    SelectMarkupFont(l);
  } else if (is("i") || is("u") || is("s")) {
    BYTE& flag = is("i") ? l.font.lfItalic : is("u") ? l.font.lfUnderline : l.font.lfStrikeOut;
    flag = static_cast<BYTE>(!closing);
    SelectMarkupFont(l);
  } else if (is("br")) {
    MarkupBreak(l, Repeat(closing, value));
  } else if (is("t")) {
    int count = Repeat(closing, value);
    // At least 1, as the tab width is divided by below.
    const int w = std::max(1, l.tabWidth), offset = l.x - l.rect.left;
    // With stops every 32 pixels and the pen at 50, the first stop is 64 and uses up one count;
    // two tabs reach 96. Exactly on a stop, each tab moves a full 32.
    if (offset % w) {
      l.x = l.rect.left + (offset / w + 1) * w;
      --count;
    }
    l.x += count * w;
  } else if (is("ct") || is("cb")) {
    const bool back = is("cb");
    const COLORREF colour = closing ? m_colours[back ? kColourBegin : kColourText]
                                    : static_cast<COLORREF>(Number(value, m_colours[back ? kColourBegin : kColourText]));
    if (back) {
      dc.SetBkColor(colour);
      // The text background is painted just between the opening and closing tags; afterwards the
      // tip's own background shows through again.
      dc.SetBkMode(closing ? TRANSPARENT : OPAQUE);
    } else {
      dc.SetTextColor(colour);
    }
  } else if (is("cti") || is("cbi")) {
    const bool back = is("cbi");
    const UINT fallback = static_cast<UINT>(back ? kColourBegin : kColourText);
    const UINT index = closing ? fallback : Number(value, fallback);
    // The index is unsigned, so a negative number in the text becomes a large one and is refused
    // here as well.
    if (index >= kColours) return;
    if (back) {
      dc.SetBkColor(m_colours[index]);
      dc.SetBkMode(closing ? TRANSPARENT : OPAQUE);
    } else {
      dc.SetTextColor(m_colours[index]);
    }
  } else if (is("al") || is("al_l")) {
    l.align = Align::kLeft;
  } else if (is("al_c")) {
    l.align = Align::kCentre;
  } else if (is("al_r")) {
    l.align = Align::kRight;
  } else if (is("hr")) {
    const bool percent = !value.empty() && value.back() == '%';
    int width = RuleWidth(value, percent);
    if (percent) {
      if (l.measuring) {
        // A percentage cannot be turned into pixels before all lines are measured, so it is summed
        // for the line and ParseMarkup adds it at the end; `x` stays where it is.
        l.relative += width;
        return;
      }
      // While drawing, the percentage is of the rectangle's width: 50 percent of 200 is 100
      // pixels.
      width = MulDiv(l.rect.right - l.rect.left, width, 100);
    }
    if (!l.measuring) {
      CPen pen(PS_SOLID, 1, dc.GetTextColor());
      CPen* old = dc.SelectObject(&pen);
      // The rule runs through the middle of the line's height in the current text colour, so a
      // colour tag before it colours it too.
      dc.MoveTo(l.x, l.y + l.lineHeight / 2);
      dc.LineTo(l.x + width, l.y + l.lineHeight / 2);
      dc.SelectObject(old);
    }
    l.x += width;
  } else if (is("img")) {
    const int found = FindImage(value.c_str());
    if (found < 0) return;
    const NamedImage& image = m_images[static_cast<size_t>(found)];
    const int cx = Attribute(attributes, "cx", 0), cy = Attribute(attributes, "cy", 0);
    if (image.kind == 0) {
      // The icon is loaded in both passes, as measuring needs its size, and destroyed at the end
      // of each. With cx and cy left at 0 the resource's own size is used.
      HICON icon = static_cast<HICON>(LoadImageA(GetODResourceModule(), MAKEINTRESOURCEA(image.id), IMAGE_ICON, cx, cy, 0));
      MarkupPicture(l, IconSize(icon), [&](int x, int y) {
        DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, x, y, 0, 0, DST_ICON);
      });
      if (icon) DestroyIcon(icon);
    } else {
      HBITMAP bitmap = LoadBitmapA(GetODResourceModule(), MAKEINTRESOURCEA(image.id));
      BITMAP info{};
      if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return;
      // A side that is not given, or given as 0, takes the bitmap's own size, each independently
      // of the other.
      const SIZE size{cx ? cx : info.bmWidth, cy ? cy : info.bmHeight};
      MarkupPicture(l, size, [&](int x, int y) {
        CDC source;
        source.CreateCompatibleDC(&dc);
        HGDIOBJ old = ::SelectObject(source, bitmap);
        // Kind 2 leaves out pixels of the image's mask colour; kind 1 copies the whole rectangle.
        if (image.kind == 2)
          dc.TransparentBlt(x, y, size.cx, size.cy, &source, 0, 0, info.bmWidth, info.bmHeight, image.mask);
        else
          dc.StretchBlt(x, y, size.cx, size.cy, &source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        ::SelectObject(source, old);
      });
      DeleteObject(bitmap);
    }
  } else if (is("ilst")) {
    const int index = static_cast<int>(Number(value, 0));
    // Without an image list, or with an index outside it, the tag takes no space and draws
    // nothing.
    if (!m_imageList.GetSafeHandle() || index < 0 || index >= m_imageList.GetImageCount()) return;
    MarkupPicture(l, m_imageSize, [&](int x, int) {
      HICON icon = ImageList_GetIcon(m_imageList.GetSafeHandle(), index, ILD_TRANSPARENT);
      // Drawn from the top of the line, not from its bottom edge as the other pictures are, so the
      // callback ignores the y it is given.
      DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, x, l.y, m_imageSize.cx, m_imageSize.cy,
                 DST_ICON);
      if (icon) DestroyIcon(icon);
    });
  } else if (is("icon")) {
    const int cx = Attribute(attributes, "cx", 0), cy = Attribute(attributes, "cy", 0);
    HICON icon = static_cast<HICON>(
        LoadImageA(GetODResourceModule(), MAKEINTRESOURCEA(Number(value, 0)), IMAGE_ICON, cx, cy, 0));
    MarkupPicture(l, IconSize(icon), [&](int x, int y) {
      DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, x, y, 0, 0, DST_ICON);
    });
    if (icon) DestroyIcon(icon);
  } else if (is("bmp")) {
    HBITMAP bitmap = LoadBitmapA(GetODResourceModule(), MAKEINTRESOURCEA(Number(value, 0)));
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return;
    const int cx = Attribute(attributes, "cx", 0), cy = Attribute(attributes, "cy", 0);
    const bool masked = std::any_of(attributes.begin(), attributes.end(),
                                    [](const auto& a) { return lstrcmpiA(a.first.c_str(), "mask") == 0; });
    // The attribute's presence switches masking on, and its value gives the colour; written
    // without a value it means 0xFF00FF.
    const COLORREF mask = static_cast<COLORREF>(Attribute(attributes, "mask", 0xFF00FF));
    const SIZE size{cx ? cx : info.bmWidth, cy ? cy : info.bmHeight};
    MarkupPicture(l, size, [&](int x, int y) {
      CDC source;
      source.CreateCompatibleDC(&dc);
      HGDIOBJ old = ::SelectObject(source, bitmap);
      if (masked)
        dc.TransparentBlt(x, y, size.cx, size.cy, &source, 0, 0, info.bmWidth, info.bmHeight, mask);
      else
        dc.StretchBlt(x, y, size.cx, size.cy, &source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
      ::SelectObject(source, old);
    });
    DeleteObject(bitmap);
  }
}

SIZE CODTooltip::ParseMarkup(CDC* dc, const RECT& rect, LPCSTR text, BOOL measuring) {
  if (measuring) {
    // A measuring pass starts the line tables afresh; a drawing pass reads them. So measure first,
    // then draw the same text with the same font, or the lines get another text's widths and
    // heights.
    m_lineWidths.clear();
    m_lineHeights.clear();
  }
  if (!dc || !text || !*text) return SIZE{0, 0};
  // The members not listed keep their initialisers; the font and the measurements are filled in
  // below, before the first item.
  Layout l{dc, rect, measuring != FALSE, rect.left, rect.top};
  l.font = m_font;
  SelectMarkupFont(l);
  TEXTMETRICA metrics{};
  dc->GetTextMetrics(&metrics);
  l.baseHeight = metrics.tmHeight;
  l.tabWidth = 4 * metrics.tmAveCharWidth;
  // The first line gets its measured height here, as MarkupBreak supplies heights just from the
  // second line on.
  l.lineHeight = !l.measuring && !m_lineHeights.empty() ? static_cast<int>(m_lineHeights[0]) : l.baseHeight;
  const size_t length = std::strlen(text);
  for (size_t pos = 0; pos <= length;) {
    const std::string run = ReadRun(text, length, &pos);
    if (!run.empty()) {
      SIZE size{};
      ::GetTextExtentPoint32A(*dc, run.data(), static_cast<int>(run.size()), &size);
      // Must come before the drawing, as it moves the pen to the aligned start of the line.
      MarkupItemStart(l);
      if (l.measuring)
        l.lineHeight = std::max(l.lineHeight, static_cast<int>(size.cy));
      else
        dc->TextOut(l.x, l.y + l.lineHeight - size.cy, run.data(), static_cast<int>(run.size()));
      l.x += size.cx;
      continue;
    }
    // The loop runs with `pos` equal to the length once more for this. A text ending in a line
    // feed thus has a last, empty line: "a" and a line feed measure as two lines.
    if (pos >= length) {  // the end closes the last line
      MarkupBreak(l, 1);
      break;
    }
    if (text[pos] == '\t' || text[pos] == '\n') {
      // A tab or line feed in the text acts as the matching tag with no value, a count of 1.
      MarkupTag(l, text[pos] == '\t' ? "t" : "br", false, "", {});
      ++pos;
      continue;
    }
    ++pos;  // the tag's bracket
    const bool closing = text[pos] == '/';
    if (closing) ++pos;
    std::string name, value;
    while (!StopsName(text[pos])) name += text[pos++];
    // Allows one space between the name and the equals sign.
    if (text[pos] == ' ' && !name.empty()) ++pos;
    if (text[pos] == '=') {
      ++pos;
      while (text[pos] && text[pos] != ' ' && text[pos] != '>') value += text[pos++];
    }
    Attributes attributes;
    // Three attributes for cx, cy and mask, two for cx and cy; they are matched by name later, so
    // their order is free. Other tags take none, and what remains up to the bracket is skipped.
    const int wanted = lstrcmpiA(name.c_str(), "bmp") == 0 ? 3
                       : (lstrcmpiA(name.c_str(), "img") == 0 || lstrcmpiA(name.c_str(), "icon") == 0) ? 2 : 0;
    for (int i = 0; i < wanted; ++i) {
      while (text[pos] == ' ') ++pos;
      std::string key, attribute;
      while (!StopsName(text[pos])) key += text[pos++];
      if (text[pos] == '=') {
        ++pos;
        while (text[pos] && text[pos] != ' ' && text[pos] != '>') attribute += text[pos++];
      }
      if (!key.empty()) attributes.emplace_back(key, attribute);
    }
    while (text[pos] && text[pos] != '>' && text[pos] != '\t' && text[pos] != '\n') ++pos;
    // A tab or line feed also ends the skipping and is left for the next round, so a tag without
    // its bracket does not swallow the following line.
    if (text[pos] == '>') ++pos;
    MarkupTag(l, name, closing, closing ? std::string() : value, attributes);
  }
  if (l.measuring) {
    for (size_t i = 0; i < m_lineWidths.size() && i < l.relatives.size(); ++i)
      if (l.relatives[i]) m_lineWidths[i] += static_cast<UINT>(MulDiv(l.relatives[i], l.widest, 100));
  }
  ::SelectObject(*dc, l.oldFont);
  // The width is that of the widest line without its percentage rules, and the height covers the
  // closing break. Restoring the caller's font first lets the layout's destructor delete its own.
  return SIZE{l.widest, l.y - rect.top};
}
