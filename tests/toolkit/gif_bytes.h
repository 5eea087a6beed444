// GIF data built in tests: a plain LZW encoder and frames with their control blocks.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "windows.h"

namespace tarvo::test::gif {

using namespace std::string_literals;

using Bytes = std::string;

// Builds complete GIF files in memory, so that decoder tests can compare the decoded frames with
// the pixels they put in. Gif writes the header, screen and optional global table, then for each
// Frame its blocks and pixel data, which pass through Lzw and then SubBlocks. Nothing is
// validated, so tests can also build broken files, such as a frame whose size does not match its
// pixels. U16 stores the low byte first, as GIF requires, and keeps only 16 bits.
inline void U16(Bytes& b, int v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>(v >> 8);
}

// A plain LZW encoder: the dictionary grows to 4096 codes, then a clear code starts it again.
inline Bytes Lzw(const std::vector<BYTE>& pixels, int codeSize) {
  Bytes out;
  uint32_t bits = 0;
  int count = 0, width = codeSize + 1;
  // Packs codes from the low bit upwards. Fewer than 8 bits stay behind between calls, so a code
  // of the current width fits easily into the 32-bit store.
  auto emit = [&](int code) {
    bits |= static_cast<uint32_t>(code) << count;
    count += width;
    while (count >= 8) {
      out += static_cast<char>(bits & 0xFF);
      bits >>= 8;
      count -= 8;
    }
  };
  const int clear = 1 << codeSize;
  std::map<std::pair<int, int>, int> dict;
  // The clear code and the end code take the first two values after the pixels: for code size 8
  // they are 256 and 257, and the first dictionary entry is 258.
  int next = clear + 2;
  emit(clear);
  int prefix = -1;
  for (BYTE p : pixels) {
    if (prefix < 0) {
      prefix = p;
      continue;
    }
    auto it = dict.find({prefix, p});
    if (it != dict.end()) {
      prefix = it->second;
      continue;
    }
    emit(prefix);
    if (next < 4096) {
      dict[{prefix, p}] = next++;
      // The width grows only once code 1 << width has been added, for example 512 at 9 bits. The
      // decoder builds each entry one code later than the encoder, so widening at 511 would put
      // the two out of step.
      if (next - 1 == (1 << width) && width < 12) ++width;
    } else {
      // The clear code still goes out at the old width; only the codes after it use the starting
      // width again.
      emit(clear);
      dict.clear();
      next = clear + 2;
      width = codeSize + 1;
    }
    prefix = p;
  }
  // With no pixels the prefix is still -1, and the stream holds just the clear and end codes.
  if (prefix >= 0) emit(prefix);
  emit(clear + 1);
  if (count > 0) out += static_cast<char>(bits & 0xFF);
  return out;
}

// Cuts the data into blocks of at most 255 bytes, each led by its length, and ends with an empty
// block. 600 bytes become blocks of 255, 255 and 90; empty data gives the end block alone.
inline Bytes SubBlocks(const Bytes& data) {
  Bytes out;
  for (size_t i = 0; i < data.size(); i += 255) {
    const size_t n = std::min<size_t>(255, data.size() - i);
    out += static_cast<char>(n);
    out += data.substr(i, n);
  }
  return out + '\0';
}

struct Frame {
  int width, height;
  std::vector<BYTE> pixels;  // rows in stored order
  bool interlaced = false;
  int delay = -1;            // -1: no graphic-control block
  // Written only as part of the control block, so it has no effect unless delay is 0 or more.
  int transparent = -1;
  // Pixel values must be below 1 << codeSize, or they would collide with the clear and end codes.
  int codeSize = 8;
  bool localTable = false;
};

// Global entry i is RGB(i, 255 - i, 16), so a test can work out a colour from its index: 5 gives
// RGB(5, 250, 16). Each frame is placed at left 2, top 1.
inline Bytes Gif(const std::vector<Frame>& frames, bool globalTable = true) {
  Bytes b = "GIF89a";
  U16(b, 40);                                  // screen width
  U16(b, 30);                                  // screen height
  b += static_cast<char>(globalTable ? 0xF7 : 0x00);  // global table of 256 entries
  b += static_cast<char>(3);                   // background index
  b += '\0';                                   // aspect
  if (globalTable)
    for (int i = 0; i < 256; ++i) b += {static_cast<char>(i), static_cast<char>(255 - i), '\x10'};
  b += "\x21\xFE\x03hi!\x00"s;  // a comment extension to skip
  for (const Frame& f : frames) {
    if (f.delay >= 0) {
      b += "\x21\xF9\x04"s;
      b += static_cast<char>(f.transparent >= 0 ? 1 : 0);
      U16(b, f.delay);
      b += static_cast<char>(f.transparent >= 0 ? f.transparent : 0);
      b += '\0';
    }
    b += ',';
    U16(b, 2);
    U16(b, 1);
    U16(b, f.width);
    U16(b, f.height);
    b += static_cast<char>((f.interlaced ? 0x40 : 0) | (f.localTable ? 0x80 : 0));  // local table: 2 entries
    if (f.localTable) b += "\xFF\x00\x00\x00\x00\xFF"s;
    b += static_cast<char>(f.codeSize);
    b += SubBlocks(Lzw(f.pixels, f.codeSize));
  }
  return b + ';';
}

}  // namespace tarvo::test::gif
