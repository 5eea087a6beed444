// Binding outside libraries: all required entries or nothing, and a failure never retried.
#include "library_binder.h"
#include "test_env.h"

#include <gtest/gtest.h>

namespace {

const std::string kFolder = tarvo::test::BinaryDir() + "/tests/picture_modules";

// Undoes both process-wide settings on scope exit, so a test that an ASSERT cuts short leaves
// nothing for the next one.
struct FolderScope {
  FolderScope() { tarvo::LibraryBinder::SetFolder(kFolder.c_str()); }
  ~FolderScope() {
    tarvo::LibraryBinder::SetFolder(nullptr);
    tarvo::modules::ResetHidden();
  }
};

}  // namespace

TEST(LibraryBinder, ResolvesRequiredAndOptionalEntries) {
  FolderScope scope;
  static const tarvo::BinderEntry entries[] = {{"PicturesModule", true}, {"NotThere", false}};
  tarvo::LibraryBinder binder("Pictures.dll", entries, 2);
  ASSERT_TRUE(binder.Bind());
  ASSERT_NE(binder.Entry(0), nullptr);
  // The inner cast through void (*)() keeps compilers from warning about mismatched function
  // types; the call itself needs the real signature.
  EXPECT_EQ(reinterpret_cast<int (*)()>(reinterpret_cast<void (*)()>(binder.Entry(0)))(), 1);
  EXPECT_EQ(binder.Entry(1), nullptr);
  // The table has two entries, so index 5 lies past its end and must give null.
  EXPECT_EQ(binder.Entry(5), nullptr);
  EXPECT_TRUE(binder.Bind());
}

TEST(LibraryBinder, AMissingRequiredEntryFreesTheLibraryForGood) {
  FolderScope scope;
  static const tarvo::BinderEntry entries[] = {{"PicturesModule", true}, {"NotThere", true}};
  tarvo::LibraryBinder binder("Pictures.dll", entries, 2);
  EXPECT_FALSE(binder.Bind());
  // The entry exists, as the test above shows, yet a failed Bind hands out none of what it found.
  EXPECT_EQ(binder.Entry(0), nullptr);
  EXPECT_EQ(GetModuleHandleA("Pictures.dll"), nullptr);
}

TEST(LibraryBinder, AFailedLoadIsNotTriedAgain) {
  FolderScope scope;
  static const tarvo::BinderEntry entries[] = {{"PicturesModule", true}};
  tarvo::LibraryBinder binder("Pictures.dll", entries, 1);
  tarvo::modules::HideModule("Pictures.dll");
  EXPECT_FALSE(binder.Bind());
  // The library can be loaded again from here, so the second refusal comes from the binder's own
  // memory.
  tarvo::modules::ResetHidden();
  EXPECT_FALSE(binder.Bind());
  tarvo::LibraryBinder fresh("Pictures.dll", entries, 1);
  EXPECT_TRUE(fresh.Bind());
}
