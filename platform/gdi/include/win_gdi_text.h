// Text, icons, cursors and the clipboard of the stand-in: fonts drawn through FreeType, DrawText
// formatting, icon and cursor objects, bitmap and icon resources, and clipboard formats.
#pragma once

#include <string>

#include "win_gdi.h"

struct HICON__;
typedef HICON__* HICON;
typedef HICON HCURSOR;

// --- Fonts and text --------------------------------------------------------------------------

#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_EXTRABOLD 800
#define FW_HEAVY 900
#define SYMBOL_CHARSET 2
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_STROKE_PRECIS 2
#define CLIP_LH_ANGLES 0x10
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// Text alignment (SetTextAlign).
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

// ExtTextOut options.
#define ETO_OPAQUE 0x0002u
#define ETO_CLIPPED 0x0004u

// DrawText formats.
#define DT_TOP 0x00000000u
#define DT_LEFT 0x00000000u
#define DT_CENTER 0x00000001u
#define DT_RIGHT 0x00000002u
#define DT_VCENTER 0x00000004u
#define DT_BOTTOM 0x00000008u
#define DT_WORDBREAK 0x00000010u
#define DT_SINGLELINE 0x00000020u
#define DT_EXPANDTABS 0x00000040u
#define DT_TABSTOP 0x00000080u
#define DT_NOCLIP 0x00000100u
#define DT_EXTERNALLEADING 0x00000200u
#define DT_CALCRECT 0x00000400u
#define DT_NOPREFIX 0x00000800u
#define DT_INTERNAL 0x00001000u
#define DT_EDITCONTROL 0x00002000u
#define DT_PATH_ELLIPSIS 0x00004000u
#define DT_END_ELLIPSIS 0x00008000u
#define DT_MODIFYSTRING 0x00010000u
#define DT_RTLREADING 0x00020000u
#define DT_WORD_ELLIPSIS 0x00040000u
#define DT_NOFULLWIDTHCHARBREAK 0x00080000u
#define DT_HIDEPREFIX 0x00100000u
#define DT_PREFIXONLY 0x00200000u

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
typedef TEXTMETRICA TEXTMETRIC;
typedef TEXTMETRICA* LPTEXTMETRICA;
static_assert(sizeof(TEXTMETRICA) == 56);

// A logical font from its fields; the face name is cut to LF_FACESIZE - 1 bytes.
HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCSTR face);
#define CreateFont CreateFontA
#define CreateFontIndirect CreateFontIndirectA

// Draws `count` bytes of code page 936 text at the reference point of the DC's text alignment, in
// the text colour, over a background box when the background mode is OPAQUE.
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
// As TextOutA; ETO_OPAQUE fills `rect` with the background colour first, ETO_CLIPPED keeps the
// text inside it; `dx` gives each byte's advance (a double-byte character advances by both).
BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text,
                        UINT count, const INT* dx);
// Formats text in a rectangle; count -1 means up to the terminator. Returns the text's height
// (with DT_VCENTER or DT_BOTTOM: from rect->top to the bottom of the text), 0 on failure.
int WINAPI DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
BOOL WINAPI GetTextExtentPointA(HDC dc, LPCSTR text, int count, LPSIZE size);
// The extent, and with `fit` the bytes that fit in maxExtent; `dx` receives the extent after each
// byte (both bytes of a double-byte character get the extent after it).
BOOL WINAPI GetTextExtentExPointA(HDC dc, LPCSTR text, int count, int maxExtent, LPINT fit,
                                  LPINT dx, LPSIZE size);
BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
// Advances of the single-byte characters first..last.
BOOL WINAPI GetCharWidthA(HDC dc, UINT first, UINT last, LPINT widths);
BOOL WINAPI GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths);
// The selected font's face name; returns the bytes copied with the terminator (NULL name: the
// size needed).
int WINAPI GetTextFaceA(HDC dc, int count, LPSTR name);
UINT WINAPI SetTextAlign(HDC dc, UINT align);
UINT WINAPI GetTextAlign(HDC dc);
#define TextOut TextOutA
#define ExtTextOut ExtTextOutA
#define DrawText DrawTextA
#define GetTextExtentPoint32 GetTextExtentPoint32A
#define GetTextExtentPoint GetTextExtentPointA
#define GetTextExtentExPoint GetTextExtentExPointA
#define GetTextMetrics GetTextMetricsA
#define GetCharWidth GetCharWidthA
#define GetCharWidth32 GetCharWidth32A
#define GetTextFace GetTextFaceA

// --- Icons and cursors -----------------------------------------------------------------------

#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZE MAKEINTRESOURCEA(32640)
#define IDC_ICON MAKEINTRESOURCEA(32641)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#define IDC_HELP MAKEINTRESOURCEA(32651)

#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_WINLOGO MAKEINTRESOURCEA(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

#define LR_DEFAULTCOLOR 0x00000000u
#define LR_MONOCHROME 0x00000001u
#define LR_LOADFROMFILE 0x00000010u
#define LR_LOADTRANSPARENT 0x00000020u
#define LR_DEFAULTSIZE 0x00000040u
#define LR_CREATEDIBSECTION 0x00002000u
#define LR_SHARED 0x00008000u

#define DI_MASK 0x0001u
#define DI_IMAGE 0x0002u
#define DI_NORMAL 0x0003u
#define DI_COMPAT 0x0004u
#define DI_DEFAULTSIZE 0x0008u
#define DI_NOMIRROR 0x0010u

struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};
typedef ICONINFO* PICONINFO;

// An icon or cursor from a mask (1 bit; twice the height when there is no colour bitmap: AND
// rows over XOR rows) and a colour bitmap; both are copied. An icon's hot spot is its centre.
HICON WINAPI CreateIconIndirect(PICONINFO info);
// Fills `info` with new copies of the icon's bitmaps, which the caller deletes.
BOOL WINAPI GetIconInfo(HICON icon, PICONINFO info);
// Draws through the mask (AND) then the image (XOR), or with the image's alpha when a 32-bit
// image has any; cx/cy 0 take the icon's size (the system size with DI_DEFAULTSIZE).
BOOL WINAPI DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step,
                       HBRUSH flickerFreeDraw, UINT flags);
BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon);
// What SystemParametersInfoA(SPI_GETNONCLIENTMETRICS) fills: the sizes and fonts of captions,
// menus, status bars and message boxes.
struct NONCLIENTMETRICSA {
  UINT cbSize;
  int iBorderWidth;
  int iScrollWidth;
  int iScrollHeight;
  int iCaptionWidth;
  int iCaptionHeight;
  LOGFONTA lfCaptionFont;
  int iSmCaptionWidth;
  int iSmCaptionHeight;
  LOGFONTA lfSmCaptionFont;
  int iMenuWidth;
  int iMenuHeight;
  LOGFONTA lfMenuFont;
  LOGFONTA lfStatusFont;
  LOGFONTA lfMessageFont;
};
static_assert(sizeof(NONCLIENTMETRICSA) == 340);

// DrawStateA: an icon (DST_ICON, lData the HICON) or a bitmap (DST_BITMAP, lData the HBITMAP) at
// (x, y), cx x cy (0: its own size; a bitmap is cut, not stretched). The normal state is drawn,
// and an icon's disabled state (its shape embossed in the light and shadow colours); the brush and
// the callback are not used.
#define DST_COMPLEX 0x0000
#define DST_TEXT 0x0001
#define DST_PREFIXTEXT 0x0002
#define DST_ICON 0x0003
#define DST_BITMAP 0x0004
#define DSS_NORMAL 0x0000
#define DSS_DISABLED 0x0020
typedef BOOL(CALLBACK* DRAWSTATEPROC)(HDC dc, LPARAM lData, WPARAM wData, int cx, int cy);
BOOL WINAPI DrawStateA(HDC dc, HBRUSH brush, DRAWSTATEPROC output, LPARAM lData, WPARAM wData, int x, int y,
                       int cx, int cy, UINT flags);
// Frees an icon or cursor; shared ones (standard, loaded with LR_SHARED) stay.
BOOL WINAPI DestroyIcon(HICON icon);
BOOL WINAPI DestroyCursor(HCURSOR cursor);
HICON WINAPI CopyIcon(HICON icon);
#define CopyCursor(c) (static_cast<HCURSOR>(CopyIcon(static_cast<HICON>(c))))
// A monochrome cursor from AND and XOR planes of word-aligned rows.
HCURSOR WINAPI CreateCursor(HINSTANCE instance, int xHotSpot, int yHotSpot, int width, int height,
                            const void* andPlane, const void* xorPlane);
// The icon or cursor image of an RT_ICON / RT_CURSOR resource (a cursor's starts with its hot
// spot), or NULL for data it cannot read. version must be 0x30000.
HICON WINAPI CreateIconFromResourceEx(BYTE* bits, DWORD size, BOOL icon, DWORD version, int cx,
                                      int cy, UINT flags);
HICON WINAPI CreateIconFromResource(BYTE* bits, DWORD size, BOOL icon, DWORD version);
// Makes the cursor current and returns the previous one; the window system shows it.
HCURSOR WINAPI SetCursor(HCURSOR cursor);
HCURSOR WINAPI GetCursor();

// A bitmap, icon or cursor from a module's resources, or from a file with LR_LOADFROMFILE.
HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
// An icon (cursor) of the module, or with a NULL module one of the standard IDI_ (IDC_) ids.
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
// A bitmap resource (a packed DIB) as a device-dependent bitmap.
HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name);
#define LoadImage LoadImageA
#define LoadIcon LoadIconA
#define LoadCursor LoadCursorA
#define LoadBitmap LoadBitmapA

// --- Clipboard -------------------------------------------------------------------------------

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_DIB 8

// The clipboard is one per process here. Open it (owner may be NULL) before the other calls;
// opening fails while another thread holds it open.
BOOL WINAPI OpenClipboard(HWND owner);
BOOL WINAPI CloseClipboard();
// Frees every format held (bitmaps are deleted, global memory freed).
BOOL WINAPI EmptyClipboard();
// The clipboard takes the data (CF_BITMAP a bitmap, others GlobalAlloc memory) and returns it;
// NULL when the clipboard is not open.
HANDLE WINAPI SetClipboardData(UINT format, HANDLE data);
// The data, still owned by the clipboard; NULL when not open or absent.
HANDLE WINAPI GetClipboardData(UINT format);
BOOL WINAPI IsClipboardFormatAvailable(UINT format);

namespace tarvo::gdi {

// The font file a logical font is drawn with (fontconfig's choice for its face name).
std::string MappedFontFile(const LOGFONTA& font);

// Starts reading the font configuration and the face of the default GUI font on a thread of its
// own, so that the first text drawn need not wait the whole of it (fontconfig's start alone is
// milliseconds of XML). Once per process; the process's exit waits for it.
void PrepareFonts();

// The window system shows the current cursor: it is told of every change.
void SetCursorListener(void (*listener)(HCURSOR cursor));

}  // namespace tarvo::gdi
