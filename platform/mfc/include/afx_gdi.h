// The framework's GDI classes: CGdiObject and its pens, brushes, bitmaps, regions, palettes and
// fonts, and CDC, each a thin owner of its handle.
#pragma once

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "afx_coll.h"
#include "afx_obj.h"
#include "afx_string.h"
#include "afx_types.h"
#include "windows.h"

// Owns a GDI object handle (deleted with the wrapper unless detached first). FromHandle gives the
// wrapper attached to a handle, or a temporary one kept per thread until DeleteTempMap.
class CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)

 public:
  CGdiObject() = default;
  // The handle classes derived below add no data members, so this one destructor releases the
  // handle for each of them. Code that wants the GDI object to outlive its wrapper must call
  // Detach before the wrapper goes out of scope.
  ~CGdiObject() override { DeleteObject(); }

  HGDIOBJ m_hObject = nullptr;

  // Answers null for an empty wrapper. It reads the member without testing the pointer it is
  // called on, so the wrapper itself must exist.
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }  // NOLINT
  // Takes ownership of a handle; FALSE when the wrapper already holds one or the handle is NULL.
  BOOL Attach(HGDIOBJ object);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  // Answers the number of bytes stored, 0 on failure. GetLogPen, GetLogBrush, GetBitmap and
  // GetLogFont pass that count on, so test them for nonzero, not for TRUE.
  int GetObject(int size, LPVOID buffer) const { return ::GetObjectA(m_hObject, size, buffer); }
  UINT GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }
  // As with the Create functions of the derived classes, the wrapper must be empty, since Attach
  // refuses a second handle; call DeleteObject first to reuse one. The stock object is shared with
  // the whole process.
  BOOL CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

  static CGdiObject* FromHandle(HGDIOBJ object) { return FromHandleAs<CGdiObject>(object); }
  // Frees this thread's temporary wrappers (their handles stay).
  static void DeleteTempMap();

 protected:
  // The wrapper of class T for a handle: the attached one, else this thread's temporary.
  template <class T>
  static T* FromHandleAs(HGDIOBJ object) {
    if (!object) return nullptr;
    // The lookup finds a wrapper of whatever class holds the handle, and the cast tests that it is
    // a T. A font handle attached to a plain CGdiObject is therefore not answered as a CFont: the
    // cast gives null, as it does for an unknown handle, and a temporary is used.
    if (T* owner = dynamic_cast<T*>(FindPermanent(object))) return owner;
    // The static_cast holds only if Temporary answers a wrapper of exactly this class, which is
    // why the type goes along with the handle. The lambda captures nothing, so it converts to the
    // plain function pointer Temporary takes; it also requires each T to have a default
    // constructor.
    return static_cast<T*>(Temporary(object, typeid(T), [] { return std::unique_ptr<CGdiObject>(new T); }));
  }

 private:
  static CGdiObject* FindPermanent(HGDIOBJ object);
  static CGdiObject* Temporary(HGDIOBJ object, const std::type_info& type,
                               std::unique_ptr<CGdiObject> (*make)());
};

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)

 public:
  CPen() = default;
  // The result of CreatePen is dropped here, so a failure shows only as a null m_hObject. The
  // brush constructors behave the same way.
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
  BOOL CreatePenIndirect(const LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
  int GetLogPen(LOGPEN* pen) const { return GetObject(sizeof(LOGPEN), pen); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }  // NOLINT
  // Hides the base's FromHandle so that callers get the typed wrapper. The result may be a
  // temporary, so don't keep it beyond the next DeleteTempMap, and don't delete it.
  static CPen* FromHandle(HPEN pen) { return FromHandleAs<CPen>(pen); }
};

class CBitmap;

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)

 public:
  CBrush() = default;
  // Explicit, because a COLORREF is a plain integer and would otherwise turn into a brush wherever
  // a CBrush is accepted.
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
  BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
  BOOL CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
  // Only declared here: the body converts a CBitmap to its handle and so needs the complete class,
  // which comes later.
  inline BOOL CreatePatternBrush(CBitmap* bitmap);
  BOOL CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
  int GetLogBrush(LOGBRUSH* brush) const { return GetObject(sizeof(LOGBRUSH), brush); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }  // NOLINT
  static CBrush* FromHandle(HBRUSH brush) { return FromHandleAs<CBrush>(brush); }
};

class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)

 public:
  // The rows in bits are padded to 16 bits: at 1 bit a pixel, a row of 20 pixels takes 4 bytes,
  // not 3. With null bits the bitmap's contents start undefined.
  BOOL CreateBitmap(int w, int h, UINT planes, UINT bpp, const void* bits) {
    return Attach(::CreateBitmap(w, h, planes, bpp, bits));
  }
  BOOL CreateBitmapIndirect(const BITMAP* bitmap) { return Attach(::CreateBitmapIndirect(bitmap)); }
  // Writing "class CDC" in the parameter declares the name on the spot, as CDC is defined further
  // down. The body has to wait until then because it reads a member of CDC.
  inline BOOL CreateCompatibleBitmap(class CDC* dc, int w, int h);
  int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
  // The size is the buffer's length in bytes, and the result is the number of bytes copied, 0 on
  // failure.
  DWORD GetBitmapBits(DWORD size, LPVOID bits) const {
    return static_cast<DWORD>(::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(size), bits));
  }
  DWORD SetBitmapBits(DWORD size, const void* bits) {
    return static_cast<DWORD>(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), size, bits));
  }
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }  // NOLINT
  static CBitmap* FromHandle(HBITMAP bitmap) { return FromHandleAs<CBitmap>(bitmap); }
};

inline BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  // A null bitmap gives FALSE before anything is created; otherwise *bitmap converts through
  // operator HBITMAP.
  return bitmap ? Attach(::CreatePatternBrush(*bitmap)) : FALSE;
}

class CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)

 public:
  // The right and bottom edges lie outside the region: (0, 0, 10, 10) covers pixels 0 to 9 each
  // way.
  BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
  BOOL CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
  BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
  BOOL CreateEllipticRgnIndirect(LPCRECT rect) { return Attach(::CreateEllipticRgnIndirect(rect)); }
  BOOL CreatePolygonRgn(const POINT* points, int count, int mode) {
    return Attach(::CreatePolygonRgn(points, count, mode));
  }
  BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
    return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
  }
  // The size counts the whole RGNDATA block, header included. A null transform means the
  // rectangles are taken as they are.
  BOOL CreateFromData(const void* transform, int size, const RGNDATA* data) {
    return Attach(::ExtCreateRegion(transform, static_cast<DWORD>(size), data));
  }
  // Reshapes the region already held and keeps its handle, so one of the Create functions must
  // have succeeded first.
  void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
  void SetRectRgn(LPCRECT r) { ::SetRectRgn(*this, r->left, r->top, r->right, r->bottom); }
  // This object is the destination, and the result is written into its existing region; create one
  // first, for instance an empty CreateRectRgn(0, 0, 0, 0). The int is the kind of region that
  // resulted (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR, not a BOOL. A null source suits
  // only a mode that ignores it, as RGN_COPY ignores b.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr, b ? static_cast<HRGN>(*b) : nullptr, mode);
  }
  // Copies the shape, not the handle: both objects go on owning their own region. The destination
  // must hold one already, as for CombineRgn.
  int CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
  BOOL EqualRgn(const CRgn* other) const { return other && ::EqualRgn(*this, *other); }
  int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
  int OffsetRgn(POINT p) { return ::OffsetRgn(*this, p.x, p.y); }
  // Answers the kind of region, like CombineRgn. An empty region gives NULLREGION, which is
  // nonzero, so a plain truth test tells failure from success but not empty from filled.
  int GetRgnBox(LPRECT box) const { return ::GetRgnBox(*this, box); }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  BOOL PtInRegion(POINT p) const { return ::PtInRegion(*this, p.x, p.y); }
  BOOL RectInRegion(LPCRECT rect) const { return ::RectInRegion(*this, rect); }
  // With null data the result is the number of bytes needed, so callers ask once for the size and
  // again with a buffer of that size.
  int GetRegionData(LPRGNDATA data, int size) const {
    return static_cast<int>(::GetRegionData(*this, static_cast<DWORD>(size), data));
  }
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }  // NOLINT
  static CRgn* FromHandle(HRGN rgn) { return FromHandleAs<CRgn>(rgn); }
};

class CPalette : public CGdiObject {
  DECLARE_DYNAMIC(CPalette)

 public:
  BOOL CreatePalette(const LOGPALETTE* palette) { return Attach(::CreatePalette(palette)); }
  int GetEntryCount() const {
    WORD count = 0;
    // For a palette, GetObject stores only a 16-bit entry count. An empty wrapper or a failed call
    // stores nothing and gives 0.
    return GetObject(sizeof(count), &count) ? count : 0;
  }
  UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
    return ::GetPaletteEntries(*this, start, count, entries);
  }
  // Changes the logical palette only; a DC that uses it shows the new colours after its next
  // RealizePalette.
  UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries) {
    return ::SetPaletteEntries(*this, start, count, entries);
  }
  UINT GetNearestPaletteIndex(COLORREF color) const { return ::GetNearestPaletteIndex(*this, color); }
  operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }  // NOLINT
  static CPalette* FromHandle(HPALETTE p) { return FromHandleAs<CPalette>(p); }
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)

 public:
  // Here lfHeight is in logical units and is passed on unchanged; the point-size functions below
  // convert it first.
  BOOL CreateFontIndirect(const LOGFONTA* font) { return Attach(::CreateFontIndirectA(font)); }
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                  BYTE quality, BYTE pitchAndFamily, LPCSTR face) {
    return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                charSet, outPrecision, clipPrecision, quality, pitchAndFamily, face));
  }
  // A font of pointSize tenths of a point on the screen (96 pixels an inch).
  BOOL CreatePointFont(int pointSize, LPCSTR face) {
    // Zeroing the structure leaves the width, weight and remaining style fields at their defaults,
    // and the face name empty when no face is given.
    LOGFONTA font{};
    // Holds tenths of a point for the moment; CreatePointFontIndirect turns it into pixels.
    font.lfHeight = pointSize;
    font.lfCharSet = DEFAULT_CHARSET;
    // Copies at most LF_FACESIZE - 1 characters and always ends the name, so a longer face name is
    // cut rather than overrunning the field.
    if (face) ::lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
    return CreatePointFontIndirect(&font);
  }
  // As CreateFontIndirect with lfHeight in tenths of a point.
  BOOL CreatePointFontIndirect(const LOGFONTA* font) {
    if (!font) return FALSE;
    // Converts a copy, so the caller's structure keeps its height in tenths of a point.
    LOGFONTA pixels = *font;
    // There are 720 tenths of a point to an inch, so 90 (9 points) gives 90 * 96 / 720 = 12,
    // stored as -12. A negative height asks for the character height rather than the cell height,
    // and the abs makes 90 and -90 come out alike. Multiplying first keeps the precision; the
    // division drops the fraction, so 100 gives 13. Sizes below 8 come to 0, which asks for the
    // default height.
    pixels.lfHeight = -std::abs(static_cast<int>(font->lfHeight) * 96 / 720);
    return CreateFontIndirect(&pixels);
  }
  int GetLogFont(LOGFONTA* font) const { return GetObject(sizeof(LOGFONTA), font); }
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }  // NOLINT
  static CFont* FromHandle(HFONT font) { return FromHandleAs<CFont>(font); }
};

// A device context. A CDC made with CreateCompatibleDC (or attached) deletes its DC when destroyed.
class CDC : public CObject {
  DECLARE_DYNAMIC(CDC)

 public:
  CDC() = default;
  ~CDC() override;

  // The inline drawing calls and the inline attribute queries below both go to this handle.
  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  // Set by the printing framework on the DC it prints through; the screen never prints.
  BOOL m_bPrinting = FALSE;
  BOOL IsPrinting() const { return m_bPrinting; }

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }  // NOLINT
  BOOL Attach(HDC dc);
  HDC Detach();
  // A new memory DC has only a one-pixel monochrome bitmap in it; select a bitmap of the wanted
  // size before drawing.
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  static CDC* FromHandle(HDC dc);
  static void DeleteTempMap();

  // Objects and saved states.
  int SaveDC() { return ::SaveDC(m_hDC); }
  // Takes a value SaveDC returned, or -1 for the latest state. States saved after the restored one
  // are dropped too: going back to 1 also discards 2.
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
  // Answers the object selected before. Keep it and select it back before the new pen is
  // destroyed, since GDI will not properly delete an object that a DC still uses. A null pen
  // changes nothing and gives null. The overloads for brushes, bitmaps, fonts and plain GDI
  // objects work alike.
  CPen* SelectObject(CPen* pen) { return CPen::FromHandle(static_cast<HPEN>(Select(pen))); }
  CBrush* SelectObject(CBrush* brush) { return CBrush::FromHandle(static_cast<HBRUSH>(Select(brush))); }
  // Works only on a memory DC, and a bitmap can be in just one DC at a time.
  CBitmap* SelectObject(CBitmap* bitmap) { return CBitmap::FromHandle(static_cast<HBITMAP>(Select(bitmap))); }
  CFont* SelectObject(CFont* font) { return CFont::FromHandle(static_cast<HFONT>(Select(font))); }
  CGdiObject* SelectObject(CGdiObject* object) { return CGdiObject::FromHandle(Select(object)); }
  // Regions take another path because selecting one yields a region kind, not the previous object.
  // The DC copies the region, so the CRgn may be deleted afterwards. Unlike the other overloads,
  // null has an effect here: it removes the clipping.
  int SelectObject(CRgn* rgn) { return SelectClipRgn(rgn); }
  // The previous object comes back as a plain CGdiObject, which the CGdiObject overload of
  // SelectObject accepts for restoring it.
  CGdiObject* SelectStockObject(int index) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
  }
  // Palettes need their own call, as SelectObject does not accept them. The selected palette takes
  // effect at RealizePalette.
  CPalette* SelectPalette(CPalette* palette, BOOL background) {
    return CPalette::FromHandle(::SelectPalette(m_hDC, palette ? static_cast<HPALETTE>(*palette) : nullptr, background));
  }
  UINT RealizePalette() { return ::RealizePalette(m_hDC); }
  CPen* GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
  CBrush* GetCurrentBrush() const {
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
  }
  CBitmap* GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
  }
  CFont* GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

  // Attributes.
  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
  int GetROP2() const { return ::GetROP2(m_hDC); }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
  int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
  int SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }
  CPoint SetBrushOrg(int x, int y) { return Prev(::SetBrushOrgEx, x, y); }
  CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
  COLORREF GetNearestColor(COLORREF c) const { return ::GetNearestColor(m_hDC, c); }

  // Mapping (one logical unit is one pixel).
  int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
  int GetMapMode() const { return ::GetMapMode(m_hDC); }
  // Device position = logical position - window origin + viewport origin. With the viewport origin
  // at (-30, 0), logical x 100 lands on device x 70; a window origin of (30, 0) gives the same
  // result, so the two move the drawing in opposite directions.
  CPoint SetViewportOrg(int x, int y) { return Prev(::SetViewportOrgEx, x, y); }
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  // Moves the origin relative to where it is, but still answers the origin from before the move,
  // which can be handed to SetViewportOrg to undo it.
  CPoint OffsetViewportOrg(int dx, int dy) { return Prev(::OffsetViewportOrgEx, dx, dy); }
  CPoint GetViewportOrg() const { return Get(::GetViewportOrgEx); }
  CPoint SetWindowOrg(int x, int y) { return Prev(::SetWindowOrgEx, x, y); }
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint OffsetWindowOrg(int dx, int dy) { return Prev(::OffsetWindowOrgEx, dx, dy); }
  CPoint GetWindowOrg() const { return Get(::GetWindowOrgEx); }
  void LPtoDP(LPPOINT points, int count = 1) const { ::LPtoDP(m_hDC, points, count); }
  // A RECT is four LONGs laid out like two POINTs (left, top, then right, bottom), so the cast
  // converts both corners in one call with a count of 2.
  void LPtoDP(LPRECT rect) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(rect), 2); }
  void DPtoLP(LPPOINT points, int count = 1) const { ::DPtoLP(m_hDC, points, count); }
  void DPtoLP(LPRECT rect) const { ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(rect), 2); }

  // Blits and pixels.
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
  }
  // The destination size and the source size are separate; where they differ the image is scaled
  // in the way set by SetStretchBltMode.
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
  }
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
  // Turns corners into a size: (10, 20, 50, 40) becomes a 40 by 20 block at (10, 20).
  BOOL PatBlt(LPCRECT r, DWORD rop) { return ::PatBlt(m_hDC, r->left, r->top, r->right - r->left, r->bottom - r->top, rop); }
  // Source pixels of the colour key are left out, so the destination shows through there.
  BOOL TransparentBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, UINT key) {
    return ::TransparentBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, key);
  }
  BOOL AlphaBlend(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, BLENDFUNCTION blend) {
    return ::AlphaBlend(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, blend);
  }
  // Gives CLR_INVALID for a point outside the clipping region, so compare with that before using
  // the result as a colour.
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF GetPixel(POINT p) const { return ::GetPixel(m_hDC, p.x, p.y); }
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  COLORREF SetPixel(POINT p, COLORREF c) { return ::SetPixel(m_hDC, p.x, p.y, c); }
  // Reports only success, where SetPixel answers the colour really set.
  BOOL SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }

  // Rectangles, shapes and lines.
  void FillRect(LPCRECT r, CBrush* brush) { ::FillRect(m_hDC, r, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
  void FrameRect(LPCRECT r, CBrush* brush) { ::FrameRect(m_hDC, r, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
  // Inverting the same rectangle a second time restores it.
  void InvertRect(LPCRECT r) { ::InvertRect(m_hDC, r); }
  // Fills with a colour; leaves that colour as the DC's background colour, as the framework does.
  void FillSolidRect(LPCRECT r, COLORREF color);
  void FillSolidRect(int x, int y, int w, int h, COLORREF color) {
    // The far edges are x + w and y + h and are not painted: (5, 5, 10, 10) becomes 5..15 and
    // fills pixels 5 to 14.
    CRect r(x, y, x + w, y + h);
    FillSolidRect(&r, color);
  }
  void Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
  }
  void Draw3dRect(int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight);
  // Outlined with the current pen and filled with the current brush, unlike FillRect and
  // FrameRect, which are handed a brush.
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
  BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
  BOOL RoundRect(LPCRECT r, POINT corner) {
    return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, corner.x, corner.y);
  }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
  // Joins the last point to the first and fills the shape; Polyline does neither.
  BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
  BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
  CPoint MoveTo(int x, int y) {
    // Zeroed, so a failed call answers (0, 0) instead of stray values.
    POINT p{};
    ::MoveToEx(m_hDC, x, y, &p);
    return p;
  }
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  // The end point is not drawn but becomes the current position: from (0, 0), LineTo(10, 0) paints
  // pixels 0 to 9. Connected lines thus don't paint their joints twice.
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return ::LineTo(m_hDC, p.x, p.y); }
  CPoint GetCurrentPosition() const { return Get(::GetCurrentPositionEx); }
  // The rectangle is not const because the BF_ADJUST flag shrinks it to the area inside the edge.
  BOOL DrawEdge(LPRECT r, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
  // Drawn by XOR, so a second call with the same rectangle erases it.
  void DrawFocusRect(LPCRECT r) { ::DrawFocusRect(m_hDC, r); }
  // Both pointers are dereferenced, so neither may be null; FrameRgn below has the same rule.
  BOOL FillRgn(CRgn* rgn, CBrush* brush) { return ::FillRgn(m_hDC, *rgn, *brush); }
  BOOL FrameRgn(CRgn* rgn, CBrush* brush, int w, int h) { return ::FrameRgn(m_hDC, *rgn, *brush, w, h); }
  BOOL PaintRgn(CRgn* rgn) { return ::PaintRgn(m_hDC, *rgn); }
  BOOL InvertRgn(CRgn* rgn) { return ::InvertRgn(m_hDC, *rgn); }

  // Text and icons.
  BOOL TextOut(int x, int y, LPCSTR text, int count) { return ::TextOutA(m_hDC, x, y, text, count); }
  BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, LPINT dx) {
    return ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, dx);
  }
  // A count of -1 means the text ends at its null. With DT_CALCRECT nothing is drawn, and the
  // rectangle is resized to fit the text instead. The result is the text's height.
  int DrawText(LPCSTR text, int count, LPRECT rect, UINT format) {
    return ::DrawTextA(m_hDC, text, count, rect, format);
  }
  int DrawText(const CString& text, LPRECT rect, UINT format) {
    return DrawText(text, text.GetLength(), rect, format);
  }
  // Measures one line in the current font; line breaks and tabs are not laid out, so use DrawText
  // with DT_CALCRECT for those. A failure gives (0, 0).
  CSize GetTextExtent(LPCSTR text, int count) const {
    SIZE size{};
    ::GetTextExtentPoint32A(m_hDC, text, count, &size);
    return size;
  }
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
  CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
  BOOL GetTextMetrics(LPTEXTMETRICA metrics) const { return ::GetTextMetricsA(m_hDC, metrics); }
  // The array needs last - first + 1 entries: 26 for 'A' to 'Z'.
  BOOL GetCharWidth(UINT first, UINT last, LPINT widths) const {
    return ::GetCharWidthA(m_hDC, first, last, widths);
  }
  int GetTextFace(int count, LPSTR face) const { return ::GetTextFaceA(m_hDC, count, face); }
  UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
  UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }
  BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
  BOOL DrawIcon(POINT p, HICON icon) { return ::DrawIcon(m_hDC, p.x, p.y, icon); }

  // Clipping.
  int SelectClipRgn(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? static_cast<HRGN>(*rgn) : nullptr); }
  // A null region is valid only with RGN_COPY, where it removes the clipping; the other modes need
  // a region to combine.
  int SelectClipRgn(CRgn* rgn, int mode) {
    return ::ExtSelectClipRgn(m_hDC, rgn ? static_cast<HRGN>(*rgn) : nullptr, mode);
  }
  // Can only shrink the clipping area. To get the wider one back, bracket the calls with SaveDC
  // and RestoreDC.
  int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
  int IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
  int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
  int ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
  int OffsetClipRgn(int dx, int dy) { return ::OffsetClipRgn(m_hDC, dx, dy); }
  // Answers a region kind, as CRgn::GetRgnBox does; NULLREGION means there is nothing to draw on.
  int GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }
  BOOL RectVisible(LPCRECT r) const { return ::RectVisible(m_hDC, r); }
  BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
  BOOL PtVisible(POINT p) const { return ::PtVisible(m_hDC, p.x, p.y); }

 private:
  // Null is stopped here, so the DC keeps its object and the typed overloads answer null through
  // FromHandleAs.
  HGDIOBJ Select(CGdiObject* object) { return object ? ::SelectObject(m_hDC, object->m_hObject) : nullptr; }
  // Shared by the brush, viewport and window origin setters, whose Win32 functions all take two
  // ints and return the old point through a pointer. The point starts zeroed, so a failure looks
  // the same as a previous origin of (0, 0).
  CPoint Prev(BOOL (*call)(HDC, int, int, LPPOINT), int x, int y) {
    POINT p{};
    call(m_hDC, x, y, &p);
    return p;
  }
  // The reading counterpart of Prev, used for the two origins and the current position; a failure
  // likewise reads as (0, 0).
  CPoint Get(BOOL (*call)(HDC, LPPOINT)) const {
    POINT p{};
    call(m_hDC, &p);
    return p;
  }
};

// Pass the window's or screen's DC, not a freshly made memory DC: the bitmap takes the format of
// the one selected there, which would make it monochrome.
inline BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int w, int h) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, w, h));
}
