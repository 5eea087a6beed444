// Avatar.ocx: the platform's avatar control. It draws a dressed figure of 150 x 190 whose colours
// follow the avatar description it was handed, with the status picture of the player's state in
// its corner, in its own window and into any device context it is asked to render into.
#include <cstring>
#include <string>

#include "control_object.h"

namespace {

using tarvo::controls::Arguments;
using tarvo::controls::Need;

const CLSID kAvatarClass = {0x26174E2F, 0x0B86, 0x4D78, {0x81, 0x2B, 0xA8, 0x06, 0x3C, 0xBF, 0x43, 0x33}};

constexpr int kWidth = 150;
constexpr int kHeight = 190;
constexpr int kDescription = 116;

// The figure's colours, taken from the description so that each player looks their own.
struct Look {
  COLORREF backdrop, coat, trousers, hair, skin;
};

Look LookOf(const std::string& description) {
  DWORD hash = 2166136261u;
  for (unsigned char c : description) hash = (hash ^ c) * 16777619u;
  auto tone = [&](int shift, int base) {
    const int v = static_cast<int>((hash >> shift) & 0x7F);
    return RGB(base + v / 2, base / 2 + v, 0xFF - v);
  };
  return Look{RGB(0xE4, 0xEE, 0xF6), tone(0, 0x40), tone(7, 0x20), RGB(0x40 + (hash >> 24) % 0x40, 0x30, 0x20),
              RGB(0xF2, 0xCF, 0xB0)};
}

void Ellipse(HDC dc, COLORREF colour, int l, int t, int r, int b) {
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  ::Ellipse(dc, l, t, r, b);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}

void Box(HDC dc, COLORREF colour, int l, int t, int r, int b) {
  RECT rect{l, t, r, b};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// The whole figure with its top-left corner at (x, y).
void DrawFigure(HDC dc, int x, int y, const Look& look) {
  Box(dc, look.backdrop, x, y, x + kWidth, y + kHeight);
  Box(dc, look.trousers, x + 52, y + 120, x + 72, y + 182);   // legs
  Box(dc, look.trousers, x + 78, y + 120, x + 98, y + 182);
  Box(dc, look.coat, x + 44, y + 62, x + 106, y + 128);       // coat
  Box(dc, look.coat, x + 30, y + 66, x + 44, y + 118);        // arms
  Box(dc, look.coat, x + 106, y + 66, x + 120, y + 118);
  Ellipse(dc, look.skin, x + 29, y + 114, x + 45, y + 128);   // hands
  Ellipse(dc, look.skin, x + 105, y + 114, x + 121, y + 128);
  Ellipse(dc, look.skin, x + 51, y + 12, x + 99, y + 64);     // head
  Ellipse(dc, look.hair, x + 49, y + 8, x + 101, y + 34);     // hair
  Ellipse(dc, RGB(0x20, 0x20, 0x20), x + 63, y + 36, x + 69, y + 42);  // eyes
  Ellipse(dc, RGB(0x20, 0x20, 0x20), x + 81, y + 36, x + 87, y + 42);
}

HBITMAP CopyPicture(HBITMAP source, int width, int height) {
  HDC screen = GetDC(nullptr);
  HBITMAP copy = CreateCompatibleBitmap(screen, width, height);
  HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
  HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, copy);
  BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  ReleaseDC(nullptr, screen);
  return copy;
}

class AvatarControl : public tarvo::controls::ControlObject {
 public:
  ~AvatarControl() override {
    if (m_status) DeleteObject(m_status);
  }

 protected:
  LPCSTR ClassName() const override { return "TarvoAvatarControl"; }
  HRESULT Call(DISPID id, WORD flags, const Arguments& args, VARIANT* result, std::string* note) override;
  void Paint(HDC dc, const RECT& client) override { Draw(dc, 0, 0, 0, 0, kWidth, kHeight); }

 private:
  HRESULT TakeDescription(const Arguments& args, std::string* note);
  HRESULT TakeStatus(const Arguments& args);
  // Draws the part of the figure from (sx, sy) of size w x h at (x, y) of the DC.
  void Draw(HDC dc, int x, int y, int sx, int sy, int w, int h) const;

  std::string m_description;
  LONG m_state = 0;
  HBITMAP m_status = nullptr;
  RECT m_statusRect{};
};

// The block is the description as the platform keeps it: the control reads its text only.
HRESULT AvatarControl::TakeDescription(const Arguments& args, std::string* note) {
  const LONG* block = args.LongRef(0);
  const LONG size = args.Long(1);
  if (!block || size != kDescription) return DISP_E_TYPEMISMATCH;
  const char* text = reinterpret_cast<const char*>(block);
  m_description.assign(text, strnlen(text, kDescription));
  *note = "\"" + m_description + "\"," + std::to_string(size);
  Redraw();
  return S_OK;
}

// A copy of the status picture is kept: its owner deletes the bitmap after the call.
HRESULT AvatarControl::TakeStatus(const Arguments& args) {
  const LONG* handle = args.LongRef(4);
  if (m_status) DeleteObject(m_status);
  m_status = nullptr;
  m_statusRect = RECT{args.Long(0), args.Long(1), args.Long(0) + args.Long(2), args.Long(1) + args.Long(3)};
  HBITMAP source = handle ? reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(static_cast<ULONG>(*handle))) : nullptr;
  BITMAP info{};
  if (source && GetObjectA(source, sizeof info, &info)) m_status = CopyPicture(source, info.bmWidth, info.bmHeight);
  Redraw();
  return S_OK;
}

void AvatarControl::Draw(HDC dc, int x, int y, int sx, int sy, int w, int h) const {
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP picture = CreateCompatibleBitmap(dc, kWidth, kHeight);
  HGDIOBJ old = SelectObject(memory, picture);
  DrawFigure(memory, 0, 0, LookOf(m_description));
  if (m_status) {
    HDC status = CreateCompatibleDC(dc);
    HGDIOBJ oldStatus = SelectObject(status, m_status);
    BitBlt(memory, m_statusRect.left, m_statusRect.top, m_statusRect.right - m_statusRect.left,
           m_statusRect.bottom - m_statusRect.top, status, 0, 0, SRCCOPY);
    SelectObject(status, oldStatus);
    DeleteDC(status);
  }
  BitBlt(dc, x, y, w, h, memory, sx, sy, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(picture);
  DeleteDC(memory);
}

HRESULT AvatarControl::Call(DISPID id, WORD flags, const Arguments& args, VARIANT* result, std::string* note) {
  tarvo::controls::SetLong(result, 1);
  switch (id) {
    case 1: return Need(args, 1);
    case 8: return Need(args, 2) != S_OK ? DISP_E_BADPARAMCOUNT : TakeDescription(args, note);
    case 10: return Need(args, 5) != S_OK ? DISP_E_BADPARAMCOUNT : TakeStatus(args);
    case 12: case 20: return Need(args, 1);
    case 14:
      m_state = args.Long(0);
      return Need(args, 1);
    case 18: return Need(args, 4);
    case 19: case 38: return Need(args, 0);
    case 23:
    case 24: {
      if (Need(args, 9) != S_OK) return DISP_E_BADPARAMCOUNT;
      HDC dc = reinterpret_cast<HDC>(static_cast<UINT_PTR>(static_cast<ULONG>(args.Long(0))));
      Draw(dc, args.Long(1), args.Long(2), args.Long(3), args.Long(4), args.Long(5), args.Long(6));
      return S_OK;
    }
    case 39: case 40: return Need(args, 3);
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

}  // namespace

TARVO_CONTROL_MODULE(AvatarControl, kAvatarClass)
