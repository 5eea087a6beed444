// The helper library's text drawing.
#include "helpers_text_draw.h"

#include <cstdlib>
#include <cstring>

namespace {

// The DC's font, text colour and background mode, put back when it goes.
class TextState {
 public:
  explicit TextState(HDC dc)
      : dc_(dc), font_(GetCurrentObject(dc, OBJ_FONT)), color_(GetTextColor(dc)), mode_(GetBkMode(dc)) {}
  ~TextState() {
    SelectObject(dc_, font_);
    SetTextColor(dc_, color_);
    SetBkMode(dc_, mode_);
  }
  TextState(const TextState&) = delete;
  TextState& operator=(const TextState&) = delete;

 private:
  HDC dc_;
  HGDIOBJ font_;
  COLORREF color_;
  int mode_;
};

// How many bytes of `text` (at most `length`) fit in `width`: at least one character, never half
// of a double-byte one.
int FittingBytes(HDC dc, LPCSTR text, int length, int width) {
  int fit = 0;
  SIZE size{};
  GetTextExtentExPointA(dc, text, length, width, &fit, nullptr, &size);
  int end = 0;
  while (end < length) {
    const int step = IsDBCSLeadByte(static_cast<BYTE>(text[end])) && end + 1 < length ? 2 : 1;
    if (end + step > fit && end > 0) break;
    end += step;
  }
  return end;
}

}  // namespace

int DrawTextWrapped(HDC dc, LPCSTR text, const RECT& rect) {
  if (!dc || !text) return 0;
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  const int width = rect.right - rect.left;
  int lines = 0;
  for (int y = rect.top; *text && y + tm.tmHeight <= rect.bottom; y += tm.tmHeight, ++lines) {
    const char* feed = std::strchr(text, '\n');
    const int length = feed ? static_cast<int>(feed - text) : static_cast<int>(std::strlen(text));
    const int bytes = length ? FittingBytes(dc, text, length, width) : 0;
    RECT line{rect.left, y, rect.right, y + tm.tmHeight};
    DrawTextA(dc, text, bytes, &line, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    text += bytes;
    if (bytes == length && feed) ++text;  // the line feed ends this line
  }
  return lines;
}

void DrawEmbossedText(HDC dc, LPCSTR text, const RECT& rect, UINT align) {
  if (!dc || !text) return;
  TextState keep(dc);
  SetBkMode(dc, TRANSPARENT);
  const UINT format = (align & (DT_CENTER | DT_RIGHT)) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  RECT moved{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
  SetTextColor(dc, GetSysColor(COLOR_3DHIGHLIGHT));
  DrawTextA(dc, text, -1, &moved, format);
  RECT place = rect;
  SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
  DrawTextA(dc, text, -1, &place, format);
}

namespace {

// The relief's copies: three in each shade, offset by one or two pixels, drawn in this order.
struct Copy {
  int shade;  // system colour
  int dx, dy;
};
constexpr Copy kRelief[12] = {
    {COLOR_3DDKSHADOW, 2, 2},    {COLOR_3DDKSHADOW, 2, 1},    {COLOR_3DDKSHADOW, 1, 2},
    {COLOR_BTNHIGHLIGHT, -2, -2}, {COLOR_BTNHIGHLIGHT, -2, -1}, {COLOR_BTNHIGHLIGHT, -1, -2},
    {COLOR_BTNSHADOW, 1, 1},     {COLOR_BTNSHADOW, 1, 0},     {COLOR_BTNSHADOW, 0, 1},
    {COLOR_3DLIGHT, -1, -1},     {COLOR_3DLIGHT, -1, 0},      {COLOR_3DLIGHT, 0, -1}};

// A font of the description selected into the DC (the previous one made here deleted).
SIZE UseFont(HDC dc, const LOGFONTA& description, HFONT* made, LPCSTR text, int length) {
  HFONT font = CreateFontIndirectA(&description);
  SelectObject(dc, font);
  if (*made) DeleteObject(*made);
  *made = font;
  SIZE size{};
  GetTextExtentPoint32A(dc, text, length, &size);
  return size;
}

}  // namespace

void DrawReliefText(HDC dc, LPCSTR text, const RECT& rect, COLORREF color, const LOGFONTA* font) {
  if (!dc || !text) return;
  LOGFONTA description{};
  if (font) description = *font;
  else GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
  description.lfWeight = 1000;
  if (description.lfHeight == 0) description.lfHeight = 20;
  TextState keep(dc);
  const int length = static_cast<int>(std::strlen(text));
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  HFONT made = nullptr;
  SIZE size = UseFont(dc, description, &made, text, length);
  if (size.cx > 0 && size.cy > 0) {
    // Scaled by the side that binds: the height when the rectangle is relatively wider.
    const bool wider = int64_t{width} * size.cy > int64_t{size.cx} * height;
    const int magnitude = MulDiv(std::abs(description.lfHeight), wider ? height : width, wider ? size.cy : size.cx) - 1;
    if (magnitude > 0) {
      description.lfHeight = description.lfHeight < 0 ? -magnitude : magnitude;
      size = UseFont(dc, description, &made, text, length);
    }
  }
  const int x = rect.left + (width - size.cx) / 2 + 3, y = rect.top + (height - size.cy) / 2 + 3;
  SetBkMode(dc, TRANSPARENT);
  for (const Copy& c : kRelief) {
    SetTextColor(dc, GetSysColor(c.shade));
    TextOutA(dc, x + c.dx, y + c.dy, text, length);
  }
  SetTextColor(dc, color);
  TextOutA(dc, x, y, text, length);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));  // so that the font made here can go
  DeleteObject(made);
}
