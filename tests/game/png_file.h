// Writes test pictures as PNG files for a person to look at.
#pragma once

#include <cstdint>
#include <string>

namespace pngfile {

/// Writes w x h pixels (top row first, 0x00RRGGBB) to path; false when it cannot.
bool Write(const std::string& path, int w, int h, const uint32_t* pixels);

}  // namespace pngfile
