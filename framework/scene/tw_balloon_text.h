// Cutting a seat balloon's text into lines of a byte width, never inside a double-byte character.
#pragma once

#include <string>
#include <vector>

/// The lines of one part (no line breaks) at most `bytes` bytes each (at least one character).
std::vector<std::string> WrapBalloonLine(const std::string& part, int bytes);
/// The lines a body of `height` pixels shows: parts at line breaks, cut at `bytes`, `lineHeight`
/// apart; when more remains than fits, the last line that fits ends with " ...".
std::vector<std::string> WrapBalloonText(const std::string& text, int bytes, int textHeight, int gap, int height);
