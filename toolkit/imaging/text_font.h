// The toolkit's text font and cutting a text to a width on a DC.
#pragma once

#include "afx_gdi.h"
#include "resource_ids.h"
#include "windows.h"

/// The toolkit's text font: 14 pixels high, 7 wide, weight 500, in the face the resource library
/// names (the current resource module's string IDS_TW_FONT_FACE). The caller owns it.
HFONT CreateTextFont();
/// Replaces what `font` holds with a new CreateTextFont().
void AttachTextFont(CFont* font);

/// The text itself when it fits `maxWidth` with `extra` pixels in the DC's font; else a cut copy
/// ending in "..." in one process-wide buffer (tarvo::imaging::FitText).
const char* FitTextToWidth(CDC* dc, const char* text, int maxWidth, int extra);
