// The Static control: text, icons and bitmaps (from the template's resource ordinal or set by
// message), rectangles, frames and etched lines, owner drawing, and SS_NOTIFY's clicks.
#include "control_base.h"

namespace tarvo::user {
namespace {

// Draws one of several kinds of static content, chosen by the type bits of the window style, from
// a StaticState that lives from WM_NCCREATE to WM_NCDESTROY. For image kinds, Created takes the
// window title as a resource name and loads it, and WM_CREATE then fits the window to the image;
// later images arrive through SetImage. Paint branches on the kind to the parent, DrawShape,
// DrawImage or DrawLabel. The ownership flag in the state decides whether a handle is deleted here
// or given back to the sender.
struct StaticState {
  HFONT font = nullptr;
  HANDLE image = nullptr;
  // Says how `image` is to be measured, drawn and freed, so the two are always set together.
  UINT imageType = IMAGE_BITMAP;
  bool ownsImage = false;  // loaded from the module's resources at creation
};

// The type bits hold one number, not separate flags, so callers compare the whole value.
UINT Kind(HWND s) { return ControlStyle(s) & SS_TYPEMASK; }

bool ShowsImage(UINT kind) { return kind == SS_ICON || kind == SS_BITMAP; }

// Icons loaded from resources are shared; a bitmap loaded for the control is its own.
void FreeImage(StaticState& s) {
  if (s.ownsImage && s.image && s.imageType == IMAGE_BITMAP) DeleteObject(s.image);
  s.image = nullptr;
  s.ownsImage = false;
}

// Icons count as the system icon size, bitmaps as their real one; without an image the size is 0
// by 0.
SIZE ImageSize(const StaticState& s) {
  if (!s.image) return SIZE{0, 0};
  if (s.imageType == IMAGE_ICON) return SIZE{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
  BITMAP bm{};
  GetObjectA(s.image, sizeof bm, &bm);
  return SIZE{bm.bmWidth, bm.bmHeight};
}

// An image control takes the image's size unless it centres the image in a fixed box.
void FitImage(HWND st, const StaticState& s) {
  if (!s.image || (ControlStyle(st) & SS_CENTERIMAGE)) return;
  SIZE size = ImageSize(s);
  SetWindowPos(st, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HANDLE SetImage(HWND st, StaticState& s, HANDLE image, UINT type) {
  // Only a handle the sender supplied goes back to it. One loaded here is answered as null,
  // because FreeImage may delete it; this has to be read before FreeImage clears both fields.
  HANDLE old = s.ownsImage ? nullptr : s.image;
  FreeImage(s);
  s.image = image;
  s.imageType = type;
  // Needs the new image and type in place, as ImageSize reads them. A null image leaves the
  // window's size alone.
  FitImage(st, s);
  InvalidateRect(st, nullptr, TRUE);
  return old;
}

// A template's ordinal title (0xFF, then the id) names an icon or bitmap of the module.
void LoadTemplateImage(HWND st, StaticState& s, const CREATESTRUCTA& cs) {
  const char* name = cs.lpszName;
  if (!name || IS_INTRESOURCE(name)) return;
  UINT kind = static_cast<UINT>(cs.style) & SS_TYPEMASK;
  LPCSTR resource = name;
  // The cast matters where char is signed, since 0xFF would read as -1. The id follows low byte
  // first: bytes FF 2C 01 name resource 300.
  if (static_cast<unsigned char>(name[0]) == 0xFF)
    resource = MAKEINTRESOURCEA(static_cast<unsigned char>(name[1]) | (static_cast<unsigned char>(name[2]) << 8));
  else if (!*name)
    return;
  if (kind == SS_ICON) {
    s.image = LoadIconA(cs.hInstance, resource);
    s.imageType = IMAGE_ICON;
  } else {
    s.image = LoadBitmapA(cs.hInstance, resource);
    s.imageType = IMAGE_BITMAP;
  }
  // Set for icons too: FreeImage does not delete them, but the flag keeps SetImage from handing
  // them out.
  s.ownsImage = s.image != nullptr;
  (void)st;
}

void DrawImage(HDC dc, const StaticState& s, const RECT& r, bool center) {
  SIZE size = ImageSize(s);
  // A 32-pixel image in a box from 0 to 100 starts at 34. One larger than the box starts before
  // its edge and loses as much on both sides.
  int x = center ? (r.left + r.right - size.cx) / 2 : r.left;
  int y = center ? (r.top + r.bottom - size.cy) / 2 : r.top;
  if (s.imageType == IMAGE_ICON) {
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size.
    DrawIconEx(dc, x, y, static_cast<HICON>(s.image), 0, 0, 0, nullptr, DI_NORMAL);
    return;
  }
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, s.image);
  BitBlt(dc, x, y, size.cx, size.cy, mem, 0, 0, SRCCOPY);
  // The bitmap must leave the memory DC before that goes: it can be selected into only one DC at a
  // time, and cannot be deleted while selected.
  SelectObject(mem, old);
  DeleteDC(mem);
}

void DrawLabel(HWND st, HDC dc, RECT r, UINT kind) {
  DWORD style = ControlStyle(st);
  UINT format = kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT;
  if (kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP) format |= DT_SINGLELINE;
  else format |= DT_WORDBREAK;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // DT_VCENTER works only together with DT_SINGLELINE, so centred text does not wrap.
  if (style & SS_CENTERIMAGE) format |= DT_SINGLELINE | DT_VCENTER;
  if (style & SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(st)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  std::string text = ControlText(st);
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_EXPANDTABS);
}

void DrawShape(HDC dc, RECT r, UINT kind) {
  // In the order of the style values, black, gray, white, for both rectangles and frames, so the
  // kind's distance from the first of its group is the index.
  static const int kColours[] = {COLOR_WINDOWFRAME, COLOR_BTNSHADOW, COLOR_WINDOW};
  if (kind >= SS_BLACKRECT && kind <= SS_WHITERECT) {
    FillRect(dc, &r, GetSysColorBrush(kColours[kind - SS_BLACKRECT]));
  } else if (kind >= SS_BLACKFRAME && kind <= SS_WHITEFRAME) {
    FrameRect(dc, &r, GetSysColorBrush(kColours[kind - SS_BLACKFRAME]));
  } else if (kind == SS_ETCHEDHORZ) {
    r.bottom = r.top + 2;
    DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP | BF_BOTTOM);
  } else if (kind == SS_ETCHEDVERT) {
    r.right = r.left + 2;
    DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT | BF_RIGHT);
  } else if (kind == SS_ETCHEDFRAME) {
    DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
  }
}

void Paint(HWND st, const StaticState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(st, &ps);
  RECT r;
  GetClientRect(st, &r);
  UINT kind = Kind(st);
  HGDIOBJ oldFont = UseFont(dc, s.font);
  if (kind == SS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{ODT_STATIC, static_cast<UINT>(GetDlgCtrlID(st)), 0, ODA_DRAWENTIRE,
                       IsWindowEnabled(st) ? 0u : ODS_DISABLED, st, dc, r, 0};
    // The parent draws the whole item during this call, while the DC is still valid; no background
    // is filled for it.
    Send(GetParent(st), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  } else {
    HBRUSH brush = ControlBrush(st, dc, WM_CTLCOLORSTATIC);
    bool shape = (kind >= SS_BLACKRECT && kind <= SS_WHITEFRAME) || (kind >= SS_ETCHEDHORZ && kind <= SS_ETCHEDFRAME);
    // WM_ERASEBKGND draws nothing, so the background is laid here. Solid rectangles cover it all
    // and skip this; frames and etched lines leave part of it showing.
    if (!shape || kind >= SS_BLACKFRAME) FillRect(dc, &r, brush);
    if (shape) DrawShape(dc, r, kind);
    else if (ShowsImage(kind)) {
      if (s.image) DrawImage(dc, s, r, ControlStyle(st) & SS_CENTERIMAGE);
    } else {
      DrawLabel(st, dc, r, kind);
    }
  }
  // The font belongs to whoever sent WM_SETFONT, so it is taken out of the DC before the DC is
  // released.
  SelectObject(dc, oldFont);
  EndPaint(st, &ps);
}

LRESULT Created(HWND st, StaticState& s, WPARAM wParam, LPARAM lParam) {
  auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
  if (cs && ShowsImage(static_cast<UINT>(cs->style) & SS_TYPEMASK)) {
    LoadTemplateImage(st, s, *cs);
    // The default handling takes the window text from this structure, so the name is blanked in a
    // copy and the creator's own structure stays as it was.
    CREATESTRUCTA copy = *cs;
    copy.lpszName = "";  // the resource name is not the control's text
    return DefWindowProcA(st, WM_NCCREATE, wParam, reinterpret_cast<LPARAM>(&copy));
  }
  return DefWindowProcA(st, WM_NCCREATE, wParam, lParam);
}

LRESULT StaticMessage(HWND st, StaticState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: return Created(st, s, wParam, lParam);
    case WM_CREATE: FitImage(st, s); return 0;
    case WM_NCHITTEST:
      // Without SS_NOTIFY the mouse passes to the window beneath, so the click cases below
      // normally run only for notifying controls.
      if (!(ControlStyle(st) & SS_NOTIFY)) return HTTRANSPARENT;
      break;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(st, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_SETTEXT: {
      // An image control has no text to show, so the new one is accepted and dropped.
      if (ShowsImage(Kind(st))) return TRUE;
      LRESULT r = DefWindowProcA(st, message, wParam, lParam);
      InvalidateRect(st, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(st, nullptr, TRUE);
      if (ControlStyle(st) & SS_NOTIFY) NotifyParent(st, wParam ? STN_ENABLE : STN_DISABLE);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(st, s); return 0;
    case WM_LBUTTONDOWN:
      if (ControlStyle(st) & SS_NOTIFY) NotifyParent(st, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (ControlStyle(st) & SS_NOTIFY) NotifyParent(st, STN_DBLCLK);
      return 0;
    case STM_SETICON: return reinterpret_cast<LRESULT>(SetImage(st, s, reinterpret_cast<HANDLE>(wParam), IMAGE_ICON));
    // A bitmap is not reported as an icon; STM_GETIMAGE likewise answers 0 when the type asked for
    // differs.
    case STM_GETICON: return s.imageType == IMAGE_ICON ? reinterpret_cast<LRESULT>(s.image) : 0;
    case STM_SETIMAGE:
      return reinterpret_cast<LRESULT>(SetImage(st, s, reinterpret_cast<HANDLE>(lParam), static_cast<UINT>(wParam)));
    case STM_GETIMAGE: return s.imageType == wParam ? reinterpret_cast<LRESULT>(s.image) : 0;
    default: break;
  }
  return DefWindowProcA(st, message, wParam, lParam);
}

LRESULT CALLBACK StaticProc(HWND st, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) MakeControlState<StaticState>(st);
  auto* s = ControlState<StaticState>(st);
  if (!s) return DefWindowProcA(st, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // Before the state goes, as it holds the only record of the owned bitmap.
    FreeImage(*s);
    DropControlState<StaticState>(st);
    return DefWindowProcA(st, message, wParam, lParam);
  }
  return StaticMessage(st, *s, message, wParam, lParam);
}

}  // namespace

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK, and so STN_DBLCLK, to arrive at all.
void RegisterStaticClass() { RegisterControlClass("Static", StaticProc, CS_DBLCLKS | CS_PARENTDC); }

}  // namespace tarvo::user
