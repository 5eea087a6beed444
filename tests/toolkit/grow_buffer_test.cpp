// CGrowBuffer: growth, taking from the front, clearing and handing the block over.
#include "grow_buffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// These tests follow the size, capacity and contents of CGrowBuffer through appending, taking
// bytes from the front, clearing and detaching. The expected capacities are worked out from the
// used length, the bytes asked for and the growth step, so they pin down the exact growth rule.
// Held copies the used bytes by length, which lets contents with NULs be compared.
std::string Held(const CGrowBuffer& b) {
  return std::string(reinterpret_cast<const char*>(b.Data()), b.Size());
}

TEST(GrowBuffer, GrowsByTheNeededSizePlusTheStep) {
  CGrowBuffer buffer;
  std::string bytes(300, 'x');
  ASSERT_TRUE(buffer.Append(bytes.data(), 300));
  EXPECT_EQ(buffer.Capacity(), 300u + 256u);
  // Fits without growing, then grows from the used length again.
  ASSERT_TRUE(buffer.Append(bytes.data(), 256));
  // 300 + 256 fills the block to its last byte, so no growth is needed yet; one more byte makes it
  // 557 + 256 = 813.
  EXPECT_EQ(buffer.Capacity(), 556u);
  ASSERT_TRUE(buffer.Append("y", 1));
  EXPECT_EQ(buffer.Capacity(), 557u + 256u);
  // The first value is the growth step and the second the capacity from which clearing frees the
  // block.
  buffer.SetSteps(10, 0);
  ASSERT_TRUE(buffer.Reserve(1000));
  // Reserve asks for room beyond the bytes already held, not for a total: 557 + 1000 + 10 = 1567.
  // The used length stays as it was.
  EXPECT_EQ(buffer.Capacity(), 557u + 1000u + 10u);
  EXPECT_EQ(buffer.Size(), 557u);
}

TEST(GrowBuffer, TakeFrontAndDiscardWorkAsAQueue) {
  CGrowBuffer buffer;
  buffer.Append("hello", 5);
  // With nothing to append, a single NUL byte goes in instead, which is the sixth byte of the
  // expected contents.
  buffer.AppendOrNul(nullptr, 0);
  buffer.AppendOrNul("ab", 2);
  EXPECT_EQ(Held(buffer), std::string("hello\0ab", 8));
  char front[3];
  // Asking for 9 of 8 bytes takes nothing at all, so the queue stays whole for a later try.
  EXPECT_FALSE(buffer.TakeFront(front, 9));
  EXPECT_EQ(buffer.Size(), 8u);
  ASSERT_TRUE(buffer.TakeFront(front, 3));
  EXPECT_EQ(std::string(front, 3), "hel");
  EXPECT_EQ(Held(buffer), std::string("lo\0ab", 5));
  buffer.Discard(2);
  EXPECT_EQ(Held(buffer), std::string("\0ab", 3));
  const DWORD capacity = buffer.Capacity();
  buffer.Discard(100);  // more than held: empties, keeps the block
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_EQ(buffer.Capacity(), capacity);
}

TEST(GrowBuffer, ClearFreesWhenForcedOrAtTheShrinkLimit) {
  CGrowBuffer buffer;
  buffer.Append("abc", 3);
  buffer.Clear(FALSE);
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_NE(buffer.Data(), nullptr);
  buffer.Clear(TRUE);
  EXPECT_EQ(buffer.Data(), nullptr);
  EXPECT_EQ(buffer.Capacity(), 0u);

  // With a step of 0 the block grows to exactly what is needed, which is why three bytes give a
  // capacity of 3.
  buffer.SetSteps(0, 100);
  buffer.Append("abc", 3);
  buffer.Clear(FALSE);  // capacity 3 is below the limit: kept
  EXPECT_EQ(buffer.Capacity(), 3u);
  std::string big(100, 'z');
  buffer.Append(big.data(), 100);
  // Discarding the last byte follows the same rule as Clear(FALSE), so reaching the limit of 100
  // frees the block.
  buffer.Discard(100);  // emptied at capacity 100: freed
  EXPECT_EQ(buffer.Data(), nullptr);
}

TEST(GrowBuffer, DetachHandsOverTheBlock) {
  CGrowBuffer buffer;
  buffer.Append("data", 4);
  BYTE* block = buffer.Detach();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::memcmp(block, "data", 4), 0);
  EXPECT_EQ(buffer.Data(), nullptr);
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_EQ(buffer.Capacity(), 0u);
  // After Detach the block belongs to the caller, to be released with free; the buffer starts
  // again from nothing and can be used at once.
  std::free(block);
  ASSERT_TRUE(buffer.Append("more", 4));
  EXPECT_EQ(Held(buffer), "more");
}

}  // namespace
