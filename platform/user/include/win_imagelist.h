// Image lists of the common controls: equally sized images, each with an optional mask, kept side
// by side in one colour bitmap (and one monochrome mask), drawn transparently through the mask.
#pragma once

#include "win_gdi.h"
#include "win_gdi_text.h"

struct IMAGELIST;
typedef IMAGELIST* HIMAGELIST;

// Creation flags: a mask, and the colour depth (every depth is kept as 32-bit colour here).
#define ILC_MASK 0x0001u
#define ILC_COLOR 0x0000u
#define ILC_COLORDDB 0x00FEu
#define ILC_COLOR4 0x0004u
#define ILC_COLOR8 0x0008u
#define ILC_COLOR16 0x0010u
#define ILC_COLOR24 0x0018u
#define ILC_COLOR32 0x0020u

// Drawing styles.
#define ILD_NORMAL 0x0000u
#define ILD_TRANSPARENT 0x0001u
#define ILD_MASK 0x0010u
#define ILD_IMAGE 0x0020u
#define ILD_BLEND25 0x0002u
#define ILD_BLEND50 0x0004u
#define ILD_FOCUS ILD_BLEND25
#define ILD_SELECTED ILD_BLEND50

// "No colour": a transparent background; "default": the list's own background colour.
#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u

struct IMAGEINFO {
  HBITMAP hbmImage;
  HBITMAP hbmMask;
  int Unused1;
  int Unused2;
  RECT rcImage;
};

// A list of images cx x cy; room for `initial` images, growing by `grow` (at least 1).
HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL WINAPI ImageList_Destroy(HIMAGELIST list);
int WINAPI ImageList_GetImageCount(HIMAGELIST list);
BOOL WINAPI ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// The list's bitmaps and the image's rectangle in them (owned by the list).
BOOL WINAPI ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
// Adds the bitmap's images (its width / cx of them); the mask bitmap, when given, marks the
// transparent pixels with 1. Returns the index of the first, or -1.
int WINAPI ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// As ImageList_Add with the mask made from the pixels of colour `maskColour`, which become black
// in the list's copy.
int WINAPI ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour);
// Replaces image `index` with the icon (its colour and mask); -1 appends. The index, or -1.
int WINAPI ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
#define ImageList_AddIcon(list, icon) ImageList_ReplaceIcon(list, -1, icon)
BOOL WINAPI ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// Removes image `index` (later ones move down); -1 removes all.
BOOL WINAPI ImageList_Remove(HIMAGELIST list, int index);
#define ImageList_RemoveAll(list) ImageList_Remove(list, -1)
// Background colour drawn under transparent pixels by ILD_NORMAL; CLR_NONE draws none.
COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST list, COLORREF colour);
COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST list);
BOOL WINAPI ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// As ImageList_Draw within dx x dy (0: the image's size) with a background colour of its own.
BOOL WINAPI ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy,
                             COLORREF background, COLORREF foreground, UINT style);
// A new icon of the image (its mask, else opaque); the caller destroys it.
HICON WINAPI ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
