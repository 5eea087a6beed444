// The game window's sizes: normal, large and maximum from the work area, the step of the
// maximise/restore cycle, and the placement kept on the screen.
#pragma once

#include "windows.h"

/// The three sizes of the frame and what the cycle remembers.
struct FrameSizes {
  SIZE normal{};
  SIZE max{};
  SIZE large{};
};

/// The sizes for a work area of w x h.
FrameSizes CalcFrameSizes(int w, int h);

/// What the maximise/restore cycle keeps between steps.
struct FrameMemory {
  SIZE custom{};                 // a size the user dragged
  POINT custom_at{};             // its top-left
  POINT normal_at{-4000, -4000};
  POINT large_at{-4000, -4000};
};

/// The next rectangle of the cycle from the current one (left, top, width, height in `now`),
/// updating what is remembered. The result is kept on the work area (the maximum size).
RECT NextFrameRect(const FrameSizes& sizes, const RECT& now, FrameMemory* memory);

/// Where a remembered placement (left, top, width, height; width or height below 1: none) puts
/// the frame on a screen of w x h: at least the normal size and reachable on the screen; without
/// one, the maximum size at (0, 0). The result holds left, top, width, height.
RECT PlaceFrameRect(const FrameSizes& sizes, int left, int top, int width, int height, int screenW,
                    int screenH);
