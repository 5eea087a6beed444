// Painting without the graphics calls yet: which windows need WM_PAINT, and their validation.
#include "user_internal.h"

namespace tarvo::user {

bool HasPaintFor(DWORD) { return false; }
bool TakePaint(DWORD, MSG*, HWND, UINT, UINT) { return false; }
void ValidateAfterPaint(HWND) {}
void NoteMoved(HWND, bool, UINT) {}
void ReleaseWindowResources(HWND) {}
bool InWindowRegion(const Window&, POINT) { return true; }
LRESULT EraseBackground(HWND, HDC) { return 0; }
void DefaultPaint(HWND) {}
LRESULT DefaultSetCursor(HWND, WORD, WORD) { return FALSE; }

}  // namespace tarvo::user
