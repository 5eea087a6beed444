// GDI of the platform stand-in: device contexts, bitmaps and DIBs, blits, brushes and pens, shapes,
// regions and clipping, palettes, and the object calls shared by them.
#pragma once

#include "win_types.h"

typedef void* HGDIOBJ;
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HPALETTE);
DECLARE_HANDLE(HFONT);

#define CLR_INVALID 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1)))
#define PALETTEINDEX(i) (static_cast<COLORREF>(0x01000000 | static_cast<WORD>(i)))
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))

// Object types (GetObjectType, GetCurrentObject).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// Raster operations (ternary: the index of the Boolean function in bits 16-23).
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
#define PATCOPY 0x00F00021u
#define PATPAINT 0x00FB0A09u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u
#define NOMIRRORBITMAP 0x80000000u
#define CAPTUREBLT 0x40000000u
#define MAKEROP4(fore, back) (static_cast<DWORD>((((back) << 8) & 0xFF000000u) | (fore)))

// Binary raster operations (SetROP2).
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Background modes, stretch modes, polygon fill modes, mapping mode.
#define TRANSPARENT 1
#define OPAQUE 2
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE
#define ALTERNATE 1
#define WINDING 2
#define MM_TEXT 1

// Device capabilities.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define DT_RASDISPLAY 1
#define RC_BITBLT 1
#define RC_BANDING 2
#define RC_SCALING 4
#define RC_BITMAP64 8
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000

// Pens and brushes.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_STYLE_MASK 0x0000000F
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_DIBPATTERN 5
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// Regions.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
#define RDH_RECTANGLES 1

// DIBs.
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 4

// Blending.
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

// Edges (DrawEdge).
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define BDR_OUTER (BDR_RAISEDOUTER | BDR_SUNKENOUTER)
#define BDR_INNER (BDR_RAISEDINNER | BDR_SUNKENINNER)
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_TOPLEFT (BF_TOP | BF_LEFT)
#define BF_BOTTOMRIGHT (BF_BOTTOM | BF_RIGHT)
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define BF_MONO 0x8000

// Fonts: the description of a logical font (rendering lives with the text calls).
#define LF_FACESIZE 32
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define DEFAULT_CHARSET 1
#define ANSI_CHARSET 0
#define GB2312_CHARSET 134
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FF_DONTCARE 0

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
typedef BITMAP* LPBITMAP;

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct BITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12);

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
struct RGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
typedef BITMAPINFO* LPBITMAPINFO;

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};

struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONTA LOGFONT;
typedef LOGFONTA* LPLOGFONTA;
static_assert(sizeof(LOGFONTA) == 60);

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

struct RGNDATAHEADER {
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
};
struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
};
typedef RGNDATA* LPRGNDATA;
static_assert(sizeof(RGNDATAHEADER) == 32);

struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};

// Objects. Handles of every kind share one table; an unknown handle makes a call fail.
// The stock object of an index (brushes, pens, fonts, the default palette), or NULL.
HGDIOBJ WINAPI GetStockObject(int index);
// Deletes a pen, brush, bitmap, region, palette or font. A stock object stays (TRUE); an unknown
// handle, or an object still selected into a DC, gives FALSE.
BOOL WINAPI DeleteObject(HGDIOBJ object);
// Copies the object's description (BITMAP or DIBSECTION, LOGPEN, LOGBRUSH, LOGFONTA, a palette's
// entry count as WORD) and returns its size; with a NULL buffer returns the size needed.
int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
#define GetObject GetObjectA
// OBJ_* of the handle, 0 when it names no object.
DWORD WINAPI GetObjectType(HGDIOBJ object);
// The pen, brush, font, palette or bitmap (OBJ_*) selected into the DC.
HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
// Selects a pen, brush, font or bitmap and returns the one it replaces (NULL on failure: a bitmap
// goes only into a memory DC, and into one at a time). A region becomes the clip (copied) and
// the result is its complexity.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);

// Device contexts.
// A memory DC (holding a 1 x 1 monochrome bitmap until another is selected); `dc` may be NULL.
HDC WINAPI CreateCompatibleDC(HDC dc);
BOOL WINAPI DeleteDC(HDC dc);
// Saves the DC's state (objects, colours, modes, origins, clip) and returns its level (1, 2...).
int WINAPI SaveDC(HDC dc);
// Goes back to a saved level, or to the latest with -1 (-2 the one before...); the levels above
// it are dropped.
BOOL WINAPI RestoreDC(HDC dc, int saved);
// The screen's capabilities (BITSPIXEL 32 unless tests switch it to 16, LOGPIXELSX/Y 96, ...).
int WINAPI GetDeviceCaps(HDC dc, int index);
// Attribute setters return the previous value (CLR_INVALID or 0 for a bad DC or value).
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC dc);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC dc);
int WINAPI SetBkMode(HDC dc, int mode);
int WINAPI GetBkMode(HDC dc);
// The mix of pen and brush with the destination in lines and shapes (R2_*).
int WINAPI SetROP2(HDC dc, int mode);
int WINAPI GetROP2(HDC dc);
// How shrinking stretches combine the pixels they drop: BLACKONWHITE ANDs them (the default),
// WHITEONBLACK ORs them, COLORONCOLOR drops them, HALFTONE averages them.
int WINAPI SetStretchBltMode(HDC dc, int mode);
int WINAPI GetStretchBltMode(HDC dc);
int WINAPI SetPolyFillMode(HDC dc, int mode);
int WINAPI GetPolyFillMode(HDC dc);
// Where brush patterns start, in device coordinates.
BOOL WINAPI SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL WINAPI GetBrushOrgEx(HDC dc, LPPOINT origin);
// Mapping: MM_TEXT only; device = logical - window origin + viewport origin.
int WINAPI SetMapMode(HDC dc, int mode);
int WINAPI GetMapMode(HDC dc);
BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL WINAPI GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL WINAPI OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL WINAPI GetWindowOrgEx(HDC dc, LPPOINT origin);
BOOL WINAPI OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL WINAPI LPtoDP(HDC dc, LPPOINT points, int count);
BOOL WINAPI DPtoLP(HDC dc, LPPOINT points, int count);

// Bitmaps and DIBs. Device-dependent bitmaps have the screen's format (BGRA, or RGB 565 on a
// 16-bit screen) or are monochrome; their rows are padded to 2 bytes. DIB rows are padded to 4.
// A bitmap of the DC's kind: monochrome when the DC holds a monochrome bitmap, a DIB section of
// the same layout when it holds one, else the screen's format; 0 x 0 gives a 1 x 1 monochrome one.
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
// A device-dependent bitmap of 1, 4, 8, 16 (565), 24 or 32 bits, from top-down rows when given.
HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bitmap);
// A bitmap over memory of the DIB's layout (1, 4, 8, 16 as 555 or 565 masks, 24, 32 bits; top-down
// for a negative height) that the caller reads and writes through `bits`, zeroed at first.
// `section` and `offset` are not used.
HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                HANDLE section, DWORD offset);
// A device bitmap (monochrome for a black-and-white 1-bit DIB), filled from `bits` with CBM_INIT.
HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                              const BITMAPINFO* info, UINT usage);
// Copies scans [start, start + lines) of the bitmap into DIB memory of the info's layout (scan 0
// is the bottom row of a bottom-up DIB, the top row of a top-down one) and writes the colour table
// of index depths; returns the scans copied. Without bits: fills the header (all of it when
// biBitCount is 0) and returns nonzero.
int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
                     UINT usage);
// The reverse of GetDIBits: DIB scans into the bitmap, converted to its format.
int WINAPI SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                     const BITMAPINFO* info, UINT usage);
// Draws a DIB rectangle unscaled. `srcY` counts from the DIB's bottom row (for top-down DIBs
// too); `bits` hold `lines` scans from `startScan`. Returns how many rows of the source rectangle
// the scans held.
int WINAPI SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int srcX, int srcY,
                             UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                             UINT usage);
// Draws a DIB rectangle scaled through a raster operation, as StretchBlt; `srcY` counts from the
// DIB's bottom row. Returns the source height, 0 on failure.
int WINAPI StretchDIBits(HDC dc, int x, int y, int width, int height, int srcX, int srcY,
                         int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                         UINT usage, DWORD rop);
// The colour table of the index-depth DIB section selected into the DC.
UINT WINAPI GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);
UINT WINAPI SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);
// Pixels in the device-dependent layout (top row first, rows padded to 2 bytes); NULL bits: the
// size of all of them.
LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
LONG WINAPI SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
// CLR_INVALID outside the clip. SetPixel returns the colour the pixel could take.
COLORREF WINAPI GetPixel(HDC dc, int x, int y);
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL WINAPI SetPixelV(HDC dc, int x, int y, COLORREF color);

// Blits. Raster operations work on the bits of destination pixels; a source of another format is
// converted first: a monochrome bitmap's 0 takes the destination DC's text colour and 1 its
// background colour; onto a monochrome destination, source pixels of the source DC's background
// colour become 1 and all others 0. Only what lies on the source is drawn.
BOOL WINAPI BitBlt(HDC dc, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                   DWORD rop);
// As BitBlt, scaled; extents of different signs mirror (a negative width covers x + width to x).
BOOL WINAPI StretchBlt(HDC dc, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                       int srcWidth, int srcHeight, DWORD rop);
// A raster operation of the DC's brush with the destination (no source).
BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// Copies (scaled by sample) every source pixel but those of the transparent colour.
BOOL WINAPI TransparentBlt(HDC dc, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                           int srcWidth, int srcHeight, UINT transparent);
// Blends the source over the destination: constant alpha, and with AC_SRC_ALPHA the source's
// premultiplied alpha (32-bit sources only). The source rectangle must lie on the source.
BOOL WINAPI AlphaBlend(HDC dc, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                       int srcWidth, int srcHeight, BLENDFUNCTION blend);

// Palettes, as on a true-colour screen: selecting one changes no colour; realising maps nothing.
HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette);
// The previous palette, NULL on failure.
HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL background);
// 0: no entry of a true-colour device's palette changes.
UINT WINAPI RealizePalette(HDC dc);
UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
UINT WINAPI SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
// The colour a pixel of the DC's target can take.
COLORREF WINAPI GetNearestColor(HDC dc, COLORREF color);

// Pens, brushes and fonts (descriptions; a font's rendering lives with the text calls).
HPEN WINAPI CreatePen(int style, int width, COLORREF color);
HPEN WINAPI CreatePenIndirect(const LOGPEN* pen);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
// Hatch lines in the colour; the gaps in the DC's background colour (untouched when TRANSPARENT).
HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color);
// A brush of a copy of the bitmap's pixels (a monochrome one takes the DC's colours).
HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap);
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush);
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font);

// Shapes and lines. Right and bottom edges lie outside a shape; the pen draws the band of its
// width inside the edge, the brush the rest, both through the DC's mix (SetROP2). Without a pen
// the filled area loses its right column and bottom row.
// Paints the brush (or a system colour index + 1) without mix.
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// A one-pixel frame in the brush.
int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL WINAPI InvertRect(HDC dc, const RECT* rect);
BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
// Corners rounded by the ellipse of width x height.
BOOL WINAPI RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom);
// Filled by the poly-fill mode, outlined as a closed line.
BOOL WINAPI Polygon(HDC dc, const POINT* points, int count);
// Lines leave out their last point; styled pens (PS_DASH...) of width 1 leave gaps, painted in
// the background colour in OPAQUE mode.
BOOL WINAPI Polyline(HDC dc, const POINT* points, int count);
BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL WINAPI LineTo(HDC dc, int x, int y);
BOOL WINAPI GetCurrentPositionEx(HDC dc, LPPOINT position);
// Raised, sunken, etched or bumped borders in the 3-D shades of the system colours; BF_ADJUST
// leaves the inside in `rect`.
BOOL WINAPI DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
// Inverts every other pixel of the rectangle's frame; drawing it again takes it away.
BOOL WINAPI DrawFocusRect(HDC dc, const RECT* rect);
// Calls `proc` with each point of the line from (x1, y1) to (x2, y2), its end point left out,
// as LineTo would set them.
typedef void (*LINEDDAPROC)(int x, int y, LPARAM data);
BOOL WINAPI LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPARAM data);

// Regions: sets of pixels (pixman region32 inside). Creation functions take corners in any order;
// results of CombineRgn and friends are NULLREGION, SIMPLEREGION, COMPLEXREGION or ERROR.
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
HRGN WINAPI CreateRectRgnIndirect(const RECT* rect);
HRGN WINAPI CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
HRGN WINAPI CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN WINAPI CreateEllipticRgnIndirect(const RECT* rect);
// ALTERNATE or WINDING.
HRGN WINAPI CreatePolygonRgn(const POINT* points, int count, int mode);
// A region of the rectangles of a RDH_RECTANGLES block, read within `size` bytes; NULL for a
// block that claims more than it holds. `transform` is not used.
HRGN WINAPI ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data);
// dest := src1 op src2 (RGN_COPY: src1); dest may be a source.
int WINAPI CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int WINAPI OffsetRgn(HRGN region, int dx, int dy);
BOOL WINAPI EqualRgn(HRGN a, HRGN b);
BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int WINAPI GetRgnBox(HRGN region, LPRECT box);
BOOL WINAPI PtInRegion(HRGN region, int x, int y);
// TRUE when any pixel of the rectangle is in the region.
BOOL WINAPI RectInRegion(HRGN region, const RECT* rect);
// The region's rectangles as a RDH_RECTANGLES block; the size needed when `data` is NULL, 0
// when `size` is too small.
DWORD WINAPI GetRegionData(HRGN region, DWORD size, LPRGNDATA data);
BOOL WINAPI FillRgn(HDC dc, HRGN region, HBRUSH brush);
// The band `width` x `height` inside the region's edge, in the brush.
BOOL WINAPI FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
// Fills with the DC's brush through its mix.
BOOL WINAPI PaintRgn(HDC dc, HRGN region);
BOOL WINAPI InvertRgn(HDC dc, HRGN region);

// Clipping. The clip region is kept in device coordinates; results are the complexity of what
// the DC can then draw on.
// Copies the region as the clip; NULL removes the clip.
int WINAPI SelectClipRgn(HDC dc, HRGN region);
// Combines the clip (the whole target when there is none) with the region by an RGN_* mode.
int WINAPI ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int WINAPI ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int WINAPI OffsetClipRgn(HDC dc, int dx, int dy);
// The bounds of what the DC can draw on, in logical coordinates.
int WINAPI GetClipBox(HDC dc, LPRECT rect);
// 1 and a copy of the clip, 0 when there is none, -1 on error.
int WINAPI GetClipRgn(HDC dc, HRGN region);
BOOL WINAPI RectVisible(HDC dc, const RECT* rect);
BOOL WINAPI PtVisible(HDC dc, int x, int y);

// The screen DC for NULL; a window's DC comes from the window calls (tarvo::gdi::SetWindowDcHooks).
HDC WINAPI GetDC(HWND window);
HDC WINAPI GetWindowDC(HWND window);
// Deletes a screen DC from GetDC; window DCs go back through the window calls.
int WINAPI ReleaseDC(HWND window, HDC dc);
