// GBK characters whose trail byte is an ASCII letter, for the text tests: folding or matching that
// byte on its own would change or split the character.
#pragma once

namespace tarvo::test {

inline constexpr char kTrailUpperA[] = "丄";  // 0x81 0x41
inline constexpr char kTrailLowerA[] = "乤";  // 0x81 0x61

}  // namespace tarvo::test
