// The compression binder and the compressed-buffer form, through the real library module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "compress.h"
#include "toolkit_env.h"

namespace {

using ByteVector = std::vector<BYTE>;

// Text-like bytes that compress well, varied enough to be a real test of the round trip.
ByteVector Sample(size_t size) {
  ByteVector out(size);
  // The 11-character phrase repeats, shifted by 0, 1 or 2 in runs of 97 bytes: byte 97 is 'k' plus
  // 1, so 'l'.
  for (size_t i = 0; i < size; ++i)
    out[i] = static_cast<BYTE>("tarvo pack "[i % 11] + (i / 97) % 3);
  return out;
}

// `size` goes in as the plain length and comes back as the length of the form without the header
// room, so the copy adds the two. The unique_ptr frees the returned array, and a refusal becomes
// an empty vector.
ByteVector Compress(const ByteVector& data, int level, DWORD headerRoom = 0) {
  DWORD size = static_cast<DWORD>(data.size());
  std::unique_ptr<BYTE[]> form(CompressBuffer(data.data(), &size, level, headerRoom));
  if (!form) return {};
  return ByteVector(form.get(), form.get() + headerRoom + size);
}

ByteVector Uncompress(const ByteVector& form) {
  DWORD size = static_cast<DWORD>(form.size());
  std::unique_ptr<BYTE[]> plain(UncompressBuffer(form.data(), &size));
  if (!plain) return {};
  return ByteVector(plain.get(), plain.get() + size);
}

TEST(Compress, RoundTripsAtEveryLevelAndHeaderRoom) {
  tarvo::test::UseInstallFolderModules();
  struct Case { size_t size; int level; DWORD headerRoom; };
  // 101 bytes is one more than the longest short input refused in the next test, and levels -1 and
  // 9 are the ends of the accepted range.
  for (Case c : {Case{101, -1, 0}, Case{4096, 0, 0}, Case{4096, 9, 0}, Case{200000, -1, 16}}) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, level " << c.level);
    ByteVector data = Sample(c.size);
    ByteVector form = Compress(data, c.level, c.headerRoom);
    ASSERT_GE(form.size(), c.headerRoom + kCompressedHeaderSize);
    const BYTE* stated = form.data() + c.headerRoom;
    // The plain size is stored low byte first, after the header room: 4096 reads as 00 10 00 00.
    EXPECT_EQ(stated[0] | stated[1] << 8 | stated[2] << 16 | stated[3] << 24,
              static_cast<int>(c.size));
    // The header room is cut off because UncompressBuffer expects the stated size at the very
    // start.
    EXPECT_EQ(Uncompress(ByteVector(form.begin() + c.headerRoom, form.end())), data);
  }
}

TEST(Compress, RefusesWhatItMustNotCompress) {
  tarvo::test::UseInstallFolderModules();
  // The "above the cap" case states a size far beyond this buffer, so it depends on the refusal
  // coming before the data is read.
  ByteVector data = Sample(kMaxUncompressedSize / 1024);
  struct Case { const char* what; const BYTE* data; DWORD size; int level; };
  for (Case c : {Case{"no data", nullptr, 4096, -1}, Case{"100 bytes", data.data(), 100, -1},
                 Case{"empty", data.data(), 0, -1}, Case{"level -2", data.data(), 4096, -2},
                 Case{"level 10", data.data(), 4096, 10},
                 Case{"above the cap", data.data(), kMaxUncompressedSize + 1, -1}}) {
    SCOPED_TRACE(c.what);
    DWORD size = c.size;
    EXPECT_EQ(CompressBuffer(c.data, &size, c.level, 0), nullptr);
    // A refusal must leave the caller's size as it was.
    EXPECT_EQ(size, c.size);
  }
}

TEST(Compress, UncompressRefusesMalformedForms) {
  tarvo::test::UseInstallFolderModules();
  ByteVector good = Compress(Sample(1000), -1);
  ASSERT_FALSE(good.empty());
  ByteVector absurd = good;
  absurd[3] = 0x20;  // stated size 0x20000000 + 1000: above the cap, refused before allocating
  ByteVector zero = good;
  // 1000 is 0x3E8 and fills only the two low bytes, so clearing these makes the whole field zero.
  zero[0] = zero[1] = 0;  // stated size 0
  ByteVector damaged = good;
  damaged[6] ^= 0xff;  // the compressed stream itself is corrupt
  struct Case { const char* what; ByteVector form; };
  for (const Case& c : {Case{"no bytes", {}}, Case{"3 bytes", {0x10, 0, 0}},
                        Case{"header only", {0x10, 0, 0, 0}}, Case{"absurd size", absurd},
                        Case{"zero size", zero}, Case{"damaged", damaged}}) {
    SCOPED_TRACE(c.what);
    DWORD size = static_cast<DWORD>(c.form.size());
    BYTE dummy = 0;
    // An empty vector may have a null data pointer; the dummy byte makes sure it is the zero
    // length that gets refused.
    EXPECT_EQ(UncompressBuffer(c.form.empty() ? &dummy : c.form.data(), &size), nullptr);
  }
}

TEST(Compress, ShortDecompressionReportsTheSmallerSize) {
  tarvo::test::UseInstallFolderModules();
  ByteVector data = Sample(500);
  ByteVector form = Compress(data, -1);
  ASSERT_FALSE(form.empty());
  form[0] = 0xe8;  // stated size 1000 (0x3e8), but the stream holds 500 bytes
  form[1] = 0x03;
  // Equality also checks the reported size, since Uncompress copies as many bytes as the call
  // reports: 500, not the stated 1000.
  EXPECT_EQ(Uncompress(form), data);
}

// The binder's state lasts for the process, so each case runs in a fresh one.
class CompressBinderDeathTest : public testing::Test {
 protected:
  // The threadsafe style starts the test program anew for the child, so a library already bound by
  // an earlier test here does not carry over.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CompressBinderDeathTest, AMissingLibraryIsNeverLoadedTwice) {
  // Runs in the child process and reports through its exit code: 0 only if both loads fail and the
  // uncompress call returns 0.
  auto missingThenRestored = [] {
    tarvo::test::UseInstallFolderModules();
    tarvo::modules::HideModule("RORerizeru.dll");
    bool first = LoadCompressLibrary();
    tarvo::modules::ResetHidden();
    // The library can be found now, but the failure is remembered.
    bool second = LoadCompressLibrary();
    BYTE out[16];
    BYTE in[16] = {};
    std::exit(!first && !second && CallZipUncompress(out, 16, in, 16) == 0 ? 0 : 1);
  };
  EXPECT_EXIT(missingThenRestored(), testing::ExitedWithCode(0), "");
}

TEST_F(CompressBinderDeathTest, AMissingEntryFailsTheBindingForGood) {
  auto missingEntry = [] {
    tarvo::test::UseInstallFolderModules();
    // The library itself can be found here; only one of its functions cannot, and that alone must
    // fail the load.
    tarvo::modules::HideEntry("RORerizeru.dll", "TW_ZIPUncompress");
    bool first = LoadCompressLibrary();
    tarvo::modules::ResetHidden();
    // The entry is visible again, so a true result would mean that the binder had tried a second
    // time.
    bool second = LoadCompressLibrary();
    std::exit(!first && !second ? 0 : 1);
  };
  EXPECT_EXIT(missingEntry(), testing::ExitedWithCode(0), "");
}

}  // namespace
