// The colours the imaging tests draw with: one letter a cell for the small pictures they write as
// grids, and the 16-bit (RGB565) values of memory bitmaps.
#pragma once

#include <cstdint>

#include "windows.h"

namespace tarvo::test::colours {

inline constexpr COLORREF T = RGB(40, 50, 60);   // the target's background
inline constexpr COLORREF K = RGB(255, 0, 255);  // the transparent key
inline constexpr COLORREF A = RGB(200, 10, 10), B = RGB(10, 10, 200), C = RGB(10, 180, 10), D = RGB(90, 90, 0);
// Colours that survive RGB565 unchanged.
inline constexpr COLORREF Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255), White = RGB(255, 255, 255),
                          Black = RGB(0, 0, 0);

inline constexpr uint16_t kRed565 = 0xF800, kGreen565 = 0x07E0, kBlue565 = 0x001F, kWhite565 = 0xFFFF,
                          kBlack565 = 0, kKey565 = 0xF81F;

}  // namespace tarvo::test::colours
