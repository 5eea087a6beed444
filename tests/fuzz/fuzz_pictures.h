// Fuzz targets' helper: small picture files written for the inputs to name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace tarvo::fuzz {

// A 24-bit BMP of w x h in one colour.
inline void WriteBmp(const std::filesystem::path& path, int w, int h) {
  const int stride = (3 * w + 3) & ~3;
  std::string bytes(54 + static_cast<size_t>(stride) * h, '\x40');
  auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i)); };
  bytes.replace(0, 54, std::string(54, '\0'));
  bytes[0] = 'B', bytes[1] = 'M';
  put32(2, static_cast<uint32_t>(bytes.size())), put32(10, 54), put32(14, 40);
  put32(18, static_cast<uint32_t>(w)), put32(22, static_cast<uint32_t>(h));
  bytes[26] = 1, bytes[28] = 24;
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace tarvo::fuzz
