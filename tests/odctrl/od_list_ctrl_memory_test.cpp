// Insertions into the list that run out of memory: the next allocation of the test's thread is
// made to fail, and the list answers with its failure result and stays as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "od_list_fixture.h"

namespace {

thread_local int t_failing = 0;  // allocations of this thread still to fail

}  // namespace

// The test program's allocation goes through malloc and free, so that it can be made to fail.
void* operator new(std::size_t bytes) {
  if (t_failing > 0) {
    --t_failing;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t bytes) { return ::operator new(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t bytes, const std::nothrow_t& tag) noexcept { return ::operator new(bytes, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using namespace tarvo::test;

// Runs `step` with the next allocation failing; false when it made none.
template <class Step>
bool WithNextAllocationFailing(Step step) {
  t_failing = 1;
  step();
  const bool failed = t_failing == 0;
  t_failing = 0;
  return failed;
}

using ODListMemory = ListTest;

TEST_F(ODListMemory, APaletteColourWithoutMemoryIsRefusedAndThePaletteKept) {
  MakeList(0, 1);
  int answer = 0;
  ASSERT_TRUE(WithNextAllocationFailing([&] { answer = list_.InsertPaletteColor(0, 0xEE); }));
  EXPECT_EQ(answer, -1);
  EXPECT_EQ(list_.GetPaletteColor(0), static_cast<COLORREF>(-1));
  EXPECT_EQ(list_.InsertPaletteColor(0, 0xEE), 0);
  EXPECT_EQ(list_.GetPaletteColor(0), 0xEEu);
}

TEST_F(ODListMemory, ATreeItemWithoutMemoryIsRefusedAndTheTreeKept) {
  MakeList(ODLCS_TREESORT, 1);
  ODLCNODE* fruit = Add("fruit", reinterpret_cast<ODLCNODE*>(TVI_ROOT));
  ASSERT_NE(fruit, nullptr);
  ODLCNODE* apple = fruit;
  ASSERT_TRUE(WithNextAllocationFailing([&] { apple = Add("apple", fruit); }));
  EXPECT_EQ(apple, nullptr);
  EXPECT_EQ(list_.GetItemCount(), 1);
  EXPECT_EQ(fruit->firstChild, nullptr);
  apple = Add("apple", fruit);
  ASSERT_NE(apple, nullptr);
  EXPECT_EQ(apple->item, 1);
  EXPECT_EQ(fruit->firstChild, apple);
}

}  // namespace
