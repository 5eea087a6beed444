// Cutting a text to a width with "..." without splitting a double-byte character.
#pragma once

#include <functional>

namespace tarvo::imaging {

/// Width in pixels of the first `length` bytes of a text.
using MeasureText = std::function<int(const char* text, int length)>;

/// The text itself when its width plus `extra` fits `maxWidth` (or it is empty); else a copy in
/// one process-wide buffer (overwritten by the next cut) shortened until it fits with "..." after
/// it, never ending inside a double-byte character.
const char* FitText(const char* text, int maxWidth, int extra, const MeasureText& measure);

}  // namespace tarvo::imaging
