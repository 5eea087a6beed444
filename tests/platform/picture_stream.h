// The picture tests' sample: a small PNG, and streams over moveable blocks holding bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_env.h"
#include "win_ole.h"

namespace tarvo::test {

// A 4 x 2 PNG: red, green, blue, transparent; white, black, yellow, grey at half alpha.
inline std::string PngBytes() { return ReadFile(TestData() + "/four_by_two.png"); }

// A stream that owns a moveable block holding the bytes.
inline IStream* StreamOf(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  IStream* stream = nullptr;
  EXPECT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
  return stream;
}

}  // namespace tarvo::test
