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

/// Where the frame stands: its top-left and its size.
struct FramePlace {
  POINT at{};
  SIZE size{};
};

/// The next place of the cycle from the current one, updating what is remembered. The result is
/// kept on the work area (the maximum size).
FramePlace NextFramePlace(const FrameSizes& sizes, const FramePlace& now, FrameMemory* memory);

/// Where a remembered placement (a width or height below 1: none) puts the frame on a screen of
/// w x h: at least the normal size and reachable on the screen; without one, the maximum size at
/// (0, 0).
FramePlace PlaceFrameOnScreen(const FrameSizes& sizes, const FramePlace& stored, int screenW, int screenH);
