// The shape of a button whose picture strip carries a fifth frame as its mask.
#pragma once

#include "windows.h"

/// The region of one frame (frameWidth x frameHeight at the origin) where the strip's fifth frame
/// is not the strip's key colour (its bottom-right pixel); NULL when no region can be made. The
/// caller owns it.
HRGN CreateStripShape(HBITMAP strip, int frameWidth, int frameHeight);
