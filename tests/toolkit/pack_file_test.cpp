// CPackFile: packages written and read back, damaged and hostile packages, the writer operations.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "pack_test_util.h"
#include "test_env.h"
#include "toolkit_env.h"

namespace {

using tarvo::test::Add;
using tarvo::test::Compressible;
using tarvo::test::PackBytes;
using tarvo::test::RawEntry;
using tarvo::test::ReadText;
namespace fs = std::filesystem;

// Gives each test a folder of its own, named after the test, so packages, backups and index files
// of one test cannot be picked up by another.
class PackFileTest : public testing::Test {
 protected:
  void SetUp() override { tarvo::test::UseInstallFolderModules(); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // Writes raw bytes without going through CPackFile, which is how damaged and old packages get
  // onto the disk.
  std::string Write(const std::string& name, const std::string& bytes) const {
    return tarvo::test::WriteFile(Path(name), bytes);
  }
  // The stored size and compressed flag the package reports for an entry.
  static std::pair<LONG, LONG> Stored(const CPackFile& pack, const char* name) {
    // GetNextEntry moves the position on itself and sets it to 0 after the last entry; the caller
    // owns the returned info. The name is compared with case here, unlike the package's own
    // lookup, so pass it as it was added.
    for (PackPosition pos = pack.GetFirstEntryPosition(); pos;) {
      std::unique_ptr<PackEntryInfo> info(pack.GetNextEntry(&pos));
      if (info && std::string(info->name) == name) return {info->storedSize, info->compressed};
    }
    return {-1, -1};
  }

  const std::string dir_ = tarvo::test::MakeTempDir(
      testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(PackFileTest, WrittenEntriesReadBackAfterReopening) {
  const std::string big = Compressible(5000);
  const std::string noisy = [] {
    std::string s(300, '\0');
    uint32_t x = 2463534242u;  // xorshift: bytes that do not compress
    for (char& c : s) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      c = static_cast<char>(x >> 24);
    }
    return s;
  }();
  {
    // The inner scope destroys the writer, so the bytes read below are those of a closed file.
    CPackFile pack;
    ASSERT_TRUE(pack.Open(Path("a.pak").c_str(), TRUE));
    EXPECT_EQ(pack.GetEntryCount(), 0);
    EXPECT_TRUE(Add(pack, "plain.txt", "hello"));
    EXPECT_TRUE(Add(pack, "Theme.ini", big, true, "extra block"));
    EXPECT_TRUE(Add(pack, "noisy.bin", noisy, true));
    EXPECT_FALSE(Add(pack, "PLAIN.TXT", "again")) << "a live entry of that name exists";
  }
  const std::string file = tarvo::test::ReadFile(Path("a.pak"));
  ASSERT_GT(file.size(), 145u);
  // The header takes 144 bytes: 4 of signature, 128 of title, 4 of version and 8 of date. The busy
  // flag follows at offset 144, and entries start at 145.
  EXPECT_EQ(file[144], '\0') << "busy flag cleared after the last change";

  CPackFile pack;
  ASSERT_TRUE(pack.Open(Path("a.pak").c_str(), FALSE));
  EXPECT_EQ(pack.GetEntryCount(), 3);
  EXPECT_STREQ(pack.GetTitle(), "\xce\xb4\xc3\xfc\xc3\xfb");
  // An optional keeps "no extra block" apart from a block with contents, and ReadText resets it
  // when the entry has none.
  std::optional<std::string> extra;
  EXPECT_EQ(ReadText(pack, "plain.txt", &extra), "hello");
  EXPECT_EQ(extra, std::nullopt);
  // Lookup ignores case, which is also why adding "PLAIN.TXT" was refused above.
  EXPECT_EQ(ReadText(pack, "theme.INI", &extra), big);
  EXPECT_EQ(extra, "extra block");
  EXPECT_EQ(ReadText(pack, "noisy.bin"), noisy);
  EXPECT_LT(Stored(pack, "Theme.ini").first, 5000);
  EXPECT_EQ(Stored(pack, "Theme.ini").second, 1);
  // Compression was asked for, but the entry keeps its 300 bytes and a flag of 0, so a reader does
  // not try to expand it.
  EXPECT_EQ(Stored(pack, "noisy.bin"), std::make_pair(LONG(300), LONG(0)))
      << "data that does not shrink is stored as given";
  EXPECT_TRUE(pack.HasEntry("NOISY.bin"));
  EXPECT_FALSE(pack.HasEntry("missing"));
  EXPECT_EQ(ReadText(pack, "missing"), std::nullopt);
  EXPECT_FALSE(Add(pack, "new", "x")) << "read-only";
}

// Both blocks ask for compression and would shrink; the size alone decides. 100 bytes are stored
// as given, 101 are compressed.
TEST_F(PackFileTest, OnlyBlocksAbove100BytesAreCompressed) {
  CPackFile pack;
  ASSERT_TRUE(pack.Open(Path("a.pak").c_str(), TRUE));
  const std::string at100 = Compressible(100), at101 = Compressible(101, 'k');
  ASSERT_TRUE(Add(pack, "100", at100, true));
  ASSERT_TRUE(Add(pack, "101", at101, true));
  EXPECT_EQ(Stored(pack, "100"), std::make_pair(LONG(100), LONG(0)));
  EXPECT_EQ(Stored(pack, "101").second, 1);
  EXPECT_LT(Stored(pack, "101").first, 101);
  EXPECT_EQ(ReadText(pack, "100"), at100);
  EXPECT_EQ(ReadText(pack, "101"), at101);
}

TEST_F(PackFileTest, NewAndEmptyPackages) {
  CPackFile pack;
  EXPECT_FALSE(pack.Open(Path("missing.pak").c_str(), FALSE));
  EXPECT_FALSE(fs::exists(Path("missing.pak"))) << "a reader creates nothing";
  EXPECT_FALSE(pack.IsOpen());
  // -1 means no package is open, as against 0 for an open package without entries.
  EXPECT_EQ(pack.GetEntryCount(), -1);

  // Opening for writing creates the file, and Close must come before its bytes are read.
  ASSERT_TRUE(pack.Open(Path("new.pak").c_str(), TRUE));
  pack.Close();
  const std::string header = tarvo::test::ReadFile(Path("new.pak"));
  // A new package is the bare header; the busy flag at offset 144 is not there until something is
  // added.
  ASSERT_EQ(header.size(), 144u);
  EXPECT_EQ(header.substr(0, 4), std::string("DUD", 4));
  // The version is stored low byte first: 1 + 1 * 256 = 257.
  EXPECT_EQ(header.substr(132, 4), std::string("\x01\x01\0\0", 4)) << "version 257";
  SYSTEMTIME now = tarvo::test::kStartTime;
  DATE date = 0;
  ASSERT_TRUE(SystemTimeToVariantTime(&now, &date));
  // The date is an 8-byte double compared byte for byte, which works because the clock still
  // stands at the tests' start time.
  EXPECT_EQ(header.substr(136, 8), std::string(reinterpret_cast<char*>(&date), 8))
      << "created now, on the tests' clock";

  ASSERT_TRUE(pack.Open(Path("new.pak").c_str(), FALSE)) << "a 144-byte package is empty";
  EXPECT_EQ(pack.GetEntryCount(), 0);
  Write("zero.pak", "");
  EXPECT_FALSE(pack.Open(Path("zero.pak").c_str(), FALSE));
  EXPECT_FALSE(pack.IsOpen());
}

TEST_F(PackFileTest, BadHeadersAreRefusedAndLeftAlone) {
  std::string badSignature = PackBytes().str();
  badSignature[2] = 'X';
  std::string version2 = PackBytes().str();
  // Changes just the low byte of the four-byte version, so 257 becomes 258.
  version2[132] = 2;
  // The date lies at 136 to 143, so 140 bytes hold half of it.
  std::string shortDate = PackBytes().str().substr(0, 140);
  struct Case { const char* what; std::string bytes; };
  for (const Case& c : {Case{"signature", badSignature}, Case{"version 2", version2},
                        Case{"100 bytes", PackBytes().str().substr(0, 100)},
                        Case{"date cut short", shortDate}}) {
    SCOPED_TRACE(c.what);
    // A writer may create or shorten files, so it too must leave a file it does not recognise byte
    // for byte as it was.
    for (BOOL writable : {FALSE, TRUE}) {
      Write("bad.pak", c.bytes);
      CPackFile pack;
      EXPECT_FALSE(pack.Open(Path("bad.pak").c_str(), writable));
      EXPECT_FALSE(pack.IsOpen());
      EXPECT_EQ(tarvo::test::ReadFile(Path("bad.pak")), c.bytes);
    }
  }
}

TEST_F(PackFileTest, ACutLastEntryIsDroppedOnlyByAWriter) {
  const std::string whole = PackBytes()
                                .Entry({.name = "one", .data = "first"})
                                .Entry({.name = "two", .data = "second", .extra = "x2"})
                                .Entry({.name = "three", .data = "third", .extra = "x3"})
                                .str();
  // An entry is a 276-byte header, its data and its extra block. After the 145 bytes in front,
  // "one" takes 281 and "two" 284, so "two" ends at 710.
  const size_t endOfTwo = 145 + (276 + 5) + (276 + 6 + 2);
  struct Case { const char* what; size_t length; };
  // The cuts fall at 810, within the third header; at 988, after 2 of its 5 data bytes; and at
  // 992, one byte short of the extra block's end.
  for (Case c : {Case{"in the header", endOfTwo + 100}, Case{"in the data", endOfTwo + 278},
                 Case{"in the extra block", whole.size() - 1}}) {
    SCOPED_TRACE(c.what);
    const std::string cut = whole.substr(0, c.length);
    Write("cut.pak", cut);
    CPackFile pack;
    // A reader leaves the cut entry out of its list but does not touch the file.
    ASSERT_TRUE(pack.Open(Path("cut.pak").c_str(), FALSE));
    EXPECT_EQ(pack.GetEntryCount(), 2);
    EXPECT_EQ(ReadText(pack, "two"), "second");
    EXPECT_FALSE(pack.HasEntry("three"));
    EXPECT_EQ(tarvo::test::ReadFile(Path("cut.pak")), cut);

    ASSERT_TRUE(pack.Open(Path("cut.pak").c_str(), TRUE));
    EXPECT_EQ(pack.GetEntryCount(), 2);
    // The writer shortens the file to 710 bytes, so that the next entry starts right after the
    // last whole one; behind a fragment it could not be reached by the walk.
    EXPECT_EQ(tarvo::test::ReadFile(Path("cut.pak")), whole.substr(0, endOfTwo));
    EXPECT_TRUE(Add(pack, "three", "again"));
    EXPECT_EQ(ReadText(pack, "three"), "again");
  }
}

TEST_F(PackFileTest, TheFirstLiveEntryOfANameWins) {
  Write("dup.pak", PackBytes()
                       .Entry({.state = kEntryDeleted, .name = "dup", .data = "deleted"})
                       .Entry({.name = "Dup", .data = "first"})
                       .Entry({.name = "DUP", .data = "second"})
                       .Entry({.state = 7, .name = "odd", .data = "unreadable state"})
                       .str());
  CPackFile pack;
  ASSERT_TRUE(pack.Open(Path("dup.pak").c_str(), TRUE));
  // The two live "dup" entries and the odd one make 3. The entry with state 7 is counted, yet it
  // cannot be found by name.
  EXPECT_EQ(pack.GetEntryCount(), 3) << "deleted entries are not counted, odd states are";
  EXPECT_EQ(ReadText(pack, "dup"), "first");
  EXPECT_FALSE(pack.HasEntry("odd"));
  EXPECT_EQ(ReadText(pack, "odd"), std::nullopt);

  // Marks just the first live match, which uncovers the second entry of the same name.
  EXPECT_TRUE(pack.MarkDeleted("dUp", 1));
  EXPECT_EQ(ReadText(pack, "dup"), "second");
  EXPECT_EQ(pack.GetEntryCount(), 2);
  ASSERT_TRUE(pack.Open(Path("dup.pak").c_str(), FALSE));
  EXPECT_EQ(ReadText(pack, "dup"), "second") << "the mark is in the file";
}

TEST_F(PackFileTest, MarkDeletedRefusals) {
  CPackFile pack;
  EXPECT_FALSE(pack.MarkDeleted("a", 3)) << "closed";
  ASSERT_TRUE(pack.Open(Path("a.pak").c_str(), TRUE));
  ASSERT_TRUE(Add(pack, "a", "data"));
  // 0 and 4 lie just outside the accepted states, 1 to 3.
  EXPECT_FALSE(pack.MarkDeleted("a", 0));
  EXPECT_FALSE(pack.MarkDeleted("a", 4));
  EXPECT_FALSE(pack.MarkDeleted("b", 3));
  // A deleted entry is no longer found by name, so a second mark has nothing to work on and fails.
  EXPECT_TRUE(pack.MarkDeleted("a", 2));
  EXPECT_FALSE(pack.MarkDeleted("a", 3)) << "already deleted";
  ASSERT_TRUE(Add(pack, "b", "data"));
  ASSERT_TRUE(pack.Open(Path("a.pak").c_str(), FALSE));
  EXPECT_FALSE(pack.MarkDeleted("b", 3)) << "read-only";
  EXPECT_EQ(pack.GetEntryCount(), 1);
}

TEST_F(PackFileTest, ReplacingKeepsTheOldBytesUntilTheCopyDropsThem) {
  CPackFile pack;
  ASSERT_TRUE(pack.Open(Path("a.pak").c_str(), TRUE));
  ASSERT_TRUE(Add(pack, "keep", "kept", false, "k-extra"));
  ASSERT_TRUE(Add(pack, "item", Compressible(4000)));
  // The last argument lets the add replace a live entry, which is refused without it. The old
  // entry is marked, not overwritten, so the file grows.
  ASSERT_TRUE(Add(pack, "item", "new", false, "", 3));
  EXPECT_EQ(ReadText(pack, "item"), "new");
  EXPECT_EQ(pack.GetEntryCount(), 2);
  const auto before = fs::file_size(Path("a.pak"));

  ASSERT_TRUE(pack.SaveCopyAs(Path("copy.pak").c_str()));
  // The copy takes live entries only. The replaced one had 4000 bytes of data and a 276-byte
  // header, so the copy is 4276 bytes smaller.
  EXPECT_LT(fs::file_size(Path("copy.pak")), before - 4000);
  EXPECT_EQ(fs::file_size(Path("a.pak")), before) << "the source is left as it was";
  // After SaveCopyAs the object has moved to the copy: this entry lands there and not in a.pak.
  ASSERT_TRUE(Add(pack, "added", "to the copy")) << "continues on the copy, writable";
  // Paths are compared without case, so this counts as the package's own file and is not copied
  // onto itself.
  EXPECT_TRUE(pack.SaveCopyAs(Path("COPY.pak").c_str())) << "its own path: nothing to do";

  ASSERT_TRUE(pack.Open(Path("copy.pak").c_str(), FALSE));
  EXPECT_EQ(pack.GetEntryCount(), 3);
  std::optional<std::string> extra;
  EXPECT_EQ(ReadText(pack, "keep", &extra), "kept");
  EXPECT_EQ(extra, "k-extra");
  EXPECT_EQ(ReadText(pack, "item"), "new");
  EXPECT_EQ(ReadText(pack, "added"), "to the copy");
}

TEST_F(PackFileTest, ExtraSizesOfZeroOrLessMeanNoBlock) {
  Write("x.pak", PackBytes()
                     .Entry({.name = "zero", .data = "z", .extraSize = 0})
                     .Entry({.name = "negative", .data = "n", .extraSize = -5})
                     .Entry({.name = "after", .data = "a", .extra = "ax"})
                     .str());
  CPackFile pack;
  ASSERT_TRUE(pack.Open(Path("x.pak").c_str(), FALSE));
  // Starts with a value, so that finding none afterwards shows that the read cleared it.
  std::optional<std::string> extra = "unset";
  EXPECT_EQ(ReadText(pack, "zero", &extra), "z");
  EXPECT_EQ(extra, std::nullopt);
  extra = "unset";
  EXPECT_EQ(ReadText(pack, "negative", &extra), "n");
  EXPECT_EQ(extra, std::nullopt);
  // Finding this entry proves that the walk did not step back 5 bytes for the negative size before
  // it.
  EXPECT_EQ(ReadText(pack, "after", &extra), "a");
  EXPECT_EQ(extra, "ax");
}

TEST_F(PackFileTest, OldFormIsReadOnlyAndUpgrades) {
  const std::string old = PackBytes(kPackVersionOld)
                              .Entry({.name = "a", .data = "alpha"})
                              .Entry({.state = kEntryDeleted, .name = "gone", .data = "g"})
                              .Entry({.name = "b", .data = "beta", .extra = "bx"})
                              .str();
  // Without the 8-byte date the busy flag moves to 136 and entries start at 137. In all that is
  // 137 + 828 + 12 = 977 bytes.
  ASSERT_EQ(old.size(), 137 + 3 * 276 + 5 + 1 + 4 + 2) << "no date: entries from 137";
  // A writer of the current form would cut off bytes that are no whole entry. Here they must
  // survive, since the old form stays read-only even when opened for writing.
  Write("old.pak", old + "trailing garbage");
  CPackFile pack;
  ASSERT_TRUE(pack.Open(Path("old.pak").c_str(), TRUE));
  EXPECT_TRUE(pack.NeedsUpgrade());
  EXPECT_EQ(ReadText(pack, "a"), "alpha");
  EXPECT_EQ(ReadText(pack, "b"), "beta");
  EXPECT_FALSE(Add(pack, "c", "x")) << "the old form is read-only";
  EXPECT_FALSE(pack.SetTitle("t"));
  EXPECT_EQ(tarvo::test::ReadFile(Path("old.pak")), old + "trailing garbage") << "not truncated";

  // An index file next to the package would describe the old layout, so the upgrade has to remove
  // it.
  Write("old.pak.idx", "index");
  ASSERT_TRUE(pack.Upgrade());
  EXPECT_FALSE(pack.NeedsUpgrade());
  EXPECT_FALSE(fs::exists(Path("old.pak.bak")));
  EXPECT_FALSE(fs::exists(Path("old.pak.idx")));
  // The upgrade carries over the two live entries with their extra blocks, and from here on the
  // same object can write.
  EXPECT_EQ(pack.GetEntryCount(), 2);
  std::optional<std::string> extra;
  EXPECT_EQ(ReadText(pack, "b", &extra), "beta");
  EXPECT_EQ(extra, "bx");
  EXPECT_TRUE(Add(pack, "c", "now writable"));
  EXPECT_TRUE(pack.Upgrade()) << "nothing left to do";
}

TEST_F(PackFileTest, ABackupIsRestoredAndOpenedWritable) {
  // Only the backup exists, as if a rewrite had stopped halfway. Open moves it back to the
  // package's name, and the package is then writable although FALSE was passed.
  Write("a.pak.bak", PackBytes().Entry({.name = "saved", .data = "from backup"}).str());
  CPackFile pack;
  ASSERT_TRUE(pack.Open(Path("a.pak").c_str(), FALSE));
  EXPECT_TRUE(fs::exists(Path("a.pak")));
  EXPECT_FALSE(fs::exists(Path("a.pak.bak")));
  EXPECT_EQ(ReadText(pack, "saved"), "from backup");
  EXPECT_TRUE(Add(pack, "more", "writable after the restore"));
}

TEST_F(PackFileTest, HostileEntriesAreRefusedAndThePackageStaysUsable) {
  const std::string longName(263, 'N');
  struct Case {
    const char* what;
    RawEntry entry;
    // The hostile entry comes last. Sizes that cannot fit the file end the walk before it, leaving
    // 1; an entry whose sizes fit but whose data cannot be expanded is listed, giving 2. In the
    // overflow case the two sizes sum to -2 in signed 32-bit arithmetic, so a check that simply
    // adds them would let the entry through.
    int count;           // entries listed, the good one included
    bool listedReadable;  // the hostile entry, when listed, can be read
  };
  const Case cases[] = {
      {"stored size past the end", {.name = "h", .data = "abc", .storedSize = 1000}, 1, false},
      {"stored size 0", {.name = "h", .data = "abc", .storedSize = 0}, 1, false},
      {"negative stored size", {.name = "h", .data = "abc", .storedSize = -3}, 1, false},
      {"extra size past the end", {.name = "h", .data = "abc", .extraSize = 0x7ffffff0}, 1, false},
      {"sizes that overflow together",
       {.name = "h", .data = "abc", .storedSize = 0x7fffffff, .extraSize = 0x7fffffff}, 1, false},
      {"compressed block of 3 bytes", {.name = "h", .data = "abc", .compressed = 1}, 2, false},
      {"absurd uncompressed size",
       {.name = "h", .data = std::string("\xff\xff\xff\x7f\x78\x9c\x03\0", 8), .compressed = 1}, 2,
       false},
      {"compressed garbage",
       {.name = "h", .data = std::string("\x10\0\0\0garbage!", 11), .compressed = 1}, 2, false},
      {"name without NUL", {.name = longName, .data = "long"}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("h.pak", PackBytes()
                       .Entry({.name = "good", .data = "fine", .extra = "gx"})
                       .Entry(c.entry)
                       .str());
    CPackFile pack;
    ASSERT_TRUE(pack.Open(Path("h.pak").c_str(), FALSE));
    EXPECT_EQ(pack.GetEntryCount(), c.count);
    // A name that fills its field without a NUL is cut to the longest allowed name and is found
    // under that.
    const std::string name = c.entry.name.substr(0, kMaxEntryName);
    EXPECT_EQ(ReadText(pack, name.c_str()).has_value(), c.listedReadable);
    std::optional<std::string> extra;
    // Read after the hostile entry on purpose: a failed read must leave the package usable.
    EXPECT_EQ(ReadText(pack, "good", &extra), "fine");
    EXPECT_EQ(extra, "gx");
    for (PackPosition pos = pack.GetFirstEntryPosition(); pos;) {
      std::unique_ptr<PackEntryInfo> info(pack.GetNextEntry(&pos));
      ASSERT_TRUE(info);
      // strlen relies on the terminator, so this also checks that the info's name has one when the
      // stored name does not.
      EXPECT_LE(std::strlen(info->name), kMaxEntryName);
    }
  }
}

TEST_F(PackFileTest, WriterRefusals) {
  CPackFile pack;
  const BYTE byte = 1;
  EXPECT_FALSE(pack.AddEntry("a", &byte, 1, 0, nullptr, 0, FALSE)) << "closed";
  ASSERT_TRUE(pack.Open(Path("a.pak").c_str(), TRUE));
  EXPECT_FALSE(pack.AddEntry(nullptr, &byte, 1, 0, nullptr, 0, FALSE));
  EXPECT_FALSE(pack.AddEntry("", &byte, 1, 0, nullptr, 0, FALSE));
  EXPECT_FALSE(pack.AddEntry("a", nullptr, 1, 0, nullptr, 0, FALSE));
  EXPECT_FALSE(pack.AddEntry("a", &byte, 0, 0, nullptr, 0, FALSE)) << "would end the walk";
  // One byte over the limit is refused, and a name of exactly the limit is accepted on the next
  // line.
  EXPECT_FALSE(Add(pack, std::string(kMaxEntryName + 1, 'n'), "x")) << "name too long";
  EXPECT_TRUE(Add(pack, std::string(kMaxEntryName, 'n'), "x"));
  EXPECT_EQ(pack.GetEntryCount(), 1);
  // 145 + 276 + 1 = 422 bytes: the refused calls before it wrote nothing.
  EXPECT_EQ(fs::file_size(Path("a.pak")), 145u + 276 + 1);
}

TEST_F(PackFileTest, TitleIsCutTo127BytesAndWritten) {
  CPackFile pack;
  EXPECT_FALSE(pack.SetTitle("closed"));
  ASSERT_TRUE(pack.Open(Path("a.pak").c_str(), TRUE));
  EXPECT_FALSE(pack.SetTitle(nullptr));
  ASSERT_TRUE(pack.SetTitle(std::string(200, 'T').c_str()));
  // The title field has 128 bytes, and the last is kept for the NUL.
  EXPECT_EQ(std::string(pack.GetTitle()), std::string(127, 'T'));
  ASSERT_TRUE(pack.SetTitle("short"));
  ASSERT_TRUE(pack.Open(Path("a.pak").c_str(), FALSE));
  EXPECT_STREQ(pack.GetTitle(), "short");
  const std::string file = tarvo::test::ReadFile(Path("a.pak"));
  // The shorter title must clear the rest of the field, or the end of the 127 T's would stay in
  // the file.
  EXPECT_EQ(file.substr(4, 128), std::string("short") + std::string(123, '\0'));
}

TEST_F(PackFileTest, EntryWalkSkipsDeletedEntries) {
  CPackFile pack;
  ASSERT_TRUE(pack.Open(Path("a.pak").c_str(), TRUE));
  // Position 0 is also the end mark, so a walk over an empty package does not enter its loop.
  EXPECT_EQ(pack.GetFirstEntryPosition(), 0u);
  ASSERT_TRUE(Add(pack, "first", "1"));
  ASSERT_TRUE(Add(pack, "middle", "22"));
  ASSERT_TRUE(Add(pack, "last", Compressible(300), true, "ex"));
  ASSERT_TRUE(pack.MarkDeleted("middle", 3));
  std::string seen;
  for (PackPosition pos = pack.GetFirstEntryPosition(); pos;) {
    std::unique_ptr<PackEntryInfo> info(pack.GetNextEntry(&pos));
    ASSERT_TRUE(info);
    seen += std::string(info->name) + ":" + std::to_string(info->compressed) + ":" +
            std::to_string(info->extraSize) + " ";
  }
  // Each part is name, compressed flag and extra size. "middle" is stepped over without a null
  // entry in its place.
  EXPECT_EQ(seen, "first:0:0 last:1:2 ");
}

TEST(PackFileName, MakeBakFileName) {
  struct Case { const char* source; const char* expected; };
  // What follows the last dot is replaced, so "x.y.pak" keeps its first dot. A name without a dot
  // is replaced as a whole.
  for (Case c : {Case{"a.pak", "a.bak"}, Case{"C:\\games\\x.y.pak", "C:\\games\\x.y.bak"},
                 Case{"trailing.", "trailing.bak"}, Case{"noext", "bak"}}) {
    char target[MAX_PATH] = "junk";
    CPackFile::MakeBakFileName(c.source, target);
    EXPECT_STREQ(target, c.expected) << c.source;
  }
  char target[MAX_PATH];
  CPackFile::MakeBakFileName((std::string(257, 'p') + ".pak").c_str(), target);
  // MAX_PATH is 260, which leaves 259 characters and the NUL: 257 of the name and the first two of
  // ".bak".
  EXPECT_EQ(std::string(target), std::string(257, 'p') + ".b") << "cut to the buffer";
}

TEST_F(PackFileTest, FileBlocks) {
  Write("blocks.bin", "0123456789");
  Write("empty.bin", "");
  int fd = _open(Path("blocks.bin").c_str(), _O_RDWR | _O_BINARY);
  ASSERT_NE(fd, -1);
  // A first argument of 0 reads the whole file and ignores the offset 5. The caller owns the array
  // and gets no length or terminator with it, so the strings below are built with explicit
  // lengths.
  std::unique_ptr<BYTE[]> whole(CPackFile::ReadFileBlock(fd, 0, 5));
  ASSERT_TRUE(whole);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(whole.get()), 10), "0123456789");
  std::unique_ptr<BYTE[]> part(CPackFile::ReadFileBlock(fd, 3, 4));
  ASSERT_TRUE(part);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(part.get()), 3), "456");
  // An offset of -1 goes on from the current position. The read before took 3 bytes at offset 4,
  // so this one starts at 7.
  std::unique_ptr<BYTE[]> next(CPackFile::ReadFileBlock(fd, 2, -1));
  ASSERT_TRUE(next);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(next.get()), 2), "78") << "from where it was";
  // Just 2 bytes follow offset 8; a block that cannot be filled is refused and not returned in
  // part.
  EXPECT_EQ(CPackFile::ReadFileBlock(fd, 4, 8), nullptr) << "short read";
  // Two bytes at offset 9 overwrite the "9" and lengthen the file by one.
  EXPECT_TRUE(CPackFile::WriteFileBlock(fd, "AB", 2, 9));
  _close(fd);
  EXPECT_EQ(tarvo::test::ReadFile(Path("blocks.bin")), "012345678AB");
  fd = _open(Path("empty.bin").c_str(), _O_RDONLY | _O_BINARY);
  EXPECT_EQ(CPackFile::ReadFileBlock(fd, 0, 0), nullptr);
  _close(fd);
}

}  // namespace
