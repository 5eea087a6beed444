// The INI document: the line rules, look-ups, lists, edits and writing back in both forms.
#include "ini_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "rc6_cipher.h"
#include "test_env.h"

namespace {

using tarvo::test::MakeTempDir;
using tarvo::test::ReadFile;
using tarvo::test::WriteFile;

// Stands in clear before the enciphered body and marks the file as enciphered.
const std::string kMagic = "\x01\xBE\x02\xED";

// Splits a list of NUL-terminated names closed by an empty name.
std::vector<std::string> SplitList(const char* list) {
  // Each step skips a name and its NUL, so "a\0b\0\0" gives two names. A buffer that starts with
  // NUL gives none.
  std::vector<std::string> names;
  for (const char* p = list; *p; p += std::strlen(p) + 1) names.emplace_back(p);
  return names;
}

// The buffers start out zeroed and are larger than these tests need. That matters because the
// calls can return 0 without writing, and the zeroes then read as an empty list or value. A null
// section means the pairs before any section line.
std::string DumpSection(CIniFile& ini, const char* section) {
  std::string out;
  std::vector<char> keys(1 << 16);
  ini.EnumKeys(section, keys.data(), static_cast<DWORD>(keys.size()));
  for (const std::string& key : SplitList(keys.data())) {
    std::vector<char> value(1 << 14);
    ini.GetString(section, key.c_str(), nullptr, value.data(), static_cast<DWORD>(value.size()));
    out += " " + key + "=" + value.data();
  }
  return out;
}

// The document as "k=v [s] k=v ...": nameless pairs first, then each section in list order.
std::string Dump(CIniFile& ini) {
  std::string out = DumpSection(ini, nullptr);
  std::vector<char> sections(1 << 16);
  ini.EnumSections(sections.data(), static_cast<DWORD>(sections.size()));
  for (const std::string& name : SplitList(sections.data()))
    out += " [" + name + "]" + DumpSection(ini, name.c_str());
  // Each piece begins with a space, so the first is dropped. The empty case is kept apart because
  // substr(1) on an empty string throws.
  return out.empty() ? out : out.substr(1);
}

// Builds the expected file bytes with the cipher itself, not through CIniFile, so an error shared
// by saving and loading can't cancel itself out. SetKey takes the key length in bits. Encrypt
// works in place, the body keeps its length, and the marker is added afterwards so that it stays
// readable.
std::string Enciphered(const std::string& plain, const char* key) {
  std::string body = plain;
  CRC6Cipher rc6;
  rc6.SetKey(key, static_cast<UINT>(std::strlen(key) * 8));
  rc6.Encrypt(reinterpret_cast<BYTE*>(body.data()), static_cast<DWORD>(body.size()));
  return kMagic + body;
}

// Passes the length explicitly, so a NUL inside the text reaches the parser instead of ending the
// text early.
BOOL LoadText(CIniFile& ini, const std::string& text) {
  return ini.LoadBuffer(text.data(), static_cast<DWORD>(text.size()));
}

struct ParseCase {
  const char* what;
  std::string text;
  const char* expected;
};

TEST(IniFile, LineRules) {
  // A line splits at its first '=', the value is cut at ';' and both sides lose their blanks: "
  // key = a=b ; note" gives key and "a=b". A ';' before the '=' stays in the key unless it opens
  // the line. In the merging case [A] returns to [a], so x is replaced in its old place and z
  // lands ahead of [b].
  const ParseCase cases[] = {
      {"empty text", "", ""},
      {"blanks trimmed, value cut at ';'", "[ Pack ]\n  key = a=b ; note\n", "[Pack] key=a=b"},
      {"lines that define nothing", "key=\n=value\n[  ]\n[open\nplain words\n; k=v\n", ""},
      {"a tab is not skipped", "\tkey=v\n", "\tkey=v"},
      {"a key may hold ';'", "a;b=c\n", "a;b=c"},
      {"text after ']' ignored", "[s] tail\nk=v", "[s] k=v"},
      {"an ignored section line keeps the current one", "[s]\n[ ]\nk=v\n", "[s] k=v"},
      {"sections merge, last value wins", "[a]\nx=1\n[b]\ny=1\n[A]\nx=2\nz=3\n",
       "[a] x=2 z=3 [b] y=1"},
      {"first spelling kept", "[Sec]\nKey=1\n[SEC]\nKEY=2\n", "[Sec] Key=2"},
      {"nameless keys first", "a=1\n[s]\nb=2\n", "a=1 [s] b=2"},
      {"CR only", "[s]\rk=v\rj=w", "[s] k=v j=w"},
      {"LF only", "[s]\nk=v\nj=w", "[s] k=v j=w"},
      {"CR LF", "[s]\r\nk=v\r\nj=w\r\n", "[s] k=v j=w"},
      {"double-byte text", "[设置]\n名字=值\n", "[设置] 名字=值"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.what);
    CIniFile ini;
    // Lines that define nothing are skipped and don't make the load fail; even an empty text
    // loads.
    EXPECT_EQ(LoadText(ini, c.text), TRUE);
    EXPECT_EQ(Dump(ini), c.expected);
  }
}

TEST(IniFile, LookUpsIgnoreAsciiCase) {
  CIniFile ini;
  ASSERT_TRUE(LoadText(ini, "top=1\n[ Pack ]\n  key = a=b ; note\n"));
  char buffer[32];
  // The result is the length of the text without its NUL.
  EXPECT_EQ(ini.GetString("pack", "KEY", nullptr, buffer, sizeof buffer), 3u);
  EXPECT_STREQ(buffer, "a=b");
  EXPECT_EQ(ini.GetInt(nullptr, "TOP", 9), 1);
  // "top" stands before the first section line, so a look-up in [Pack] doesn't fall back to it and
  // gives the default.
  EXPECT_EQ(ini.GetInt("pack", "top", 9), 9);
}

TEST(IniFile, NulByteIsRefused) {
  CIniFile ini;
  ASSERT_TRUE(LoadText(ini, "[old]\nk=v\n"));
  EXPECT_FALSE(LoadText(ini, std::string("[s]\nk=v\0w\n", 11)));
  // Neither the old document nor the section line ahead of the NUL remains. A line that is too
  // long behaves differently: what came before it is kept.
  EXPECT_EQ(Dump(ini), "");
}

TEST(IniFile, LinesOf8191CharactersOrMoreAreRefused) {
  // Two characters of "k=" and 8188 of value make 8190, the longest line accepted. The CR LF isn't
  // counted, and one more 'v' makes the line fail.
  const std::string longest = "k=" + std::string(8188, 'v');
  ASSERT_EQ(longest.size(), 8190u);
  CIniFile ini;
  EXPECT_TRUE(LoadText(ini, "[s]\r\n" + longest + "\r\n"));
  char buffer[16];
  EXPECT_EQ(ini.GetString("s", "k", nullptr, buffer, sizeof buffer), 15u);

  // What stands before the refused line stays; nothing after it is read.
  EXPECT_FALSE(LoadText(ini, "[s]\r\na=1\r\n" + longest + "v\r\nb=2\r\n"));
  EXPECT_EQ(Dump(ini), "[s] a=1");
}

TEST(IniFile, GetStringCutsAndDefaults) {
  CIniFile ini;
  ASSERT_TRUE(LoadText(ini, "[s]\nk=abcdef\n"));
  char small[4];
  // A buffer of 4 holds three characters and the NUL, and the count is of what was copied, not of
  // the full value.
  EXPECT_EQ(ini.GetString("s", "k", nullptr, small, sizeof small), 3u);
  EXPECT_STREQ(small, "abc");

  char buffer[8] = "keep";
  // With no default, a missing key leaves the buffer as it was, so callers can put their own
  // fallback there first.
  EXPECT_EQ(ini.GetString("s", "missing", nullptr, buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "keep");
  // The default is cut like a value: the 8 characters of "default!" lose one to the NUL.
  EXPECT_EQ(ini.GetString("nosuch", "k", "default!", buffer, sizeof buffer), 7u);
  EXPECT_STREQ(buffer, "default");
  // A null key, a zero size or a null buffer gives 0, and the default isn't used even when there
  // is one.
  EXPECT_EQ(ini.GetString("s", nullptr, "d", buffer, sizeof buffer), 0u);
  EXPECT_EQ(ini.GetString("s", "k", "d", buffer, 0), 0u);
  EXPECT_EQ(ini.GetString("s", "k", "d", nullptr, 8), 0u);
}

TEST(IniFile, GetIntTakesLeadingDigits) {
  CIniFile ini;
  ASSERT_TRUE(LoadText(ini, "a=12abc\nb=words\nc=-7\nd=99999999999\n"));
  // Conversion stops at the first character that isn't a digit, so "12abc" gives 12 and "words"
  // gives 0, not the default. A number too large is held at the int maximum. The default is for a
  // missing or null key.
  EXPECT_EQ(ini.GetInt(nullptr, "a", 5), 12);
  EXPECT_EQ(ini.GetInt(nullptr, "b", 5), 0);
  EXPECT_EQ(ini.GetInt(nullptr, "c", 5), -7);
  EXPECT_EQ(ini.GetInt(nullptr, "d", 5), 2147483647);
  EXPECT_EQ(ini.GetInt(nullptr, "e", 5), 5);
  EXPECT_EQ(ini.GetInt(nullptr, nullptr, 5), 5);
}

TEST(IniFile, EnumListsEndInAnEmptyName) {
  CIniFile ini;
  ASSERT_TRUE(LoadText(ini, "n=0\n[one]\nalpha=1\nbeta=2\n[two]\n[three]\ngamma=3\n"));
  char buffer[64];
  // The count includes every NUL and the closing empty name: "alpha" takes 6, "beta" 5 and the end
  // 1, which makes 12. For the sections, 4 + 4 + 6 + 1 = 15.
  EXPECT_EQ(ini.EnumKeys("one", buffer, sizeof buffer), 12u);
  EXPECT_EQ(std::string(buffer, 12), std::string("alpha\0beta\0\0", 12));
  EXPECT_EQ(ini.EnumSections(buffer, sizeof buffer), 15u);
  EXPECT_EQ(std::string(buffer, 15), std::string("one\0two\0three\0\0", 15));
  EXPECT_EQ(ini.EnumKeys(nullptr, buffer, sizeof buffer), 3u);
  // An empty section and a missing one both give 0, so this result can't tell them apart;
  // EnumSections does list the empty one. A buffer of 1 is refused since it can't hold the two
  // closing NULs.
  EXPECT_EQ(ini.EnumKeys("two", buffer, sizeof buffer), 0u);
  EXPECT_EQ(ini.EnumKeys("none", buffer, sizeof buffer), 0u);
  EXPECT_EQ(ini.EnumKeys("one", buffer, 1), 0u);
}

TEST(IniFile, EnumListCutShortStaysInsideTheBuffer) {
  CIniFile ini;
  ASSERT_TRUE(LoadText(ini, "[s]\nalpha=1\nbeta=2\n[one]\n[two]\n"));
  // A name is written when its NUL and the closing NUL fit after it; a list cut short ends in
  // what fits of two NULs. The exact sizes of the whole lists (12 and 11) bring them back whole.
  struct Cut {
    DWORD size;
    std::string keys;
    std::string sections;
  };
  // With 8 bytes, "alpha" and its NUL take 6. "beta" would need 6 more, so the list closes with
  // two NULs and returns 8. With 7 bytes only one closing NUL fits after "s" and "one". At 11 the
  // sections are whole at 2 + 4 + 4 + 1, while the keys still lack one byte.
  const Cut cuts[] = {
      {2, std::string("\0\0", 2), std::string("\0\0", 2)},
      {7, std::string("alpha\0\0", 7), std::string("s\0one\0\0", 7)},
      {8, std::string("alpha\0\0\0", 8), std::string("s\0one\0\0\0", 8)},
      {11, std::string("alpha\0\0\0", 8), std::string("s\0one\0two\0\0", 11)},
      {12, std::string("alpha\0beta\0\0", 12), std::string("s\0one\0two\0\0", 11)},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.size);
    // The extra last byte isn't announced to the call, so a changed '#' reveals a write past the
    // stated size.
    std::string buffer(c.size + 1, '#');
    EXPECT_EQ(ini.EnumKeys("s", buffer.data(), c.size), c.keys.size());
    EXPECT_EQ(buffer.substr(0, c.keys.size()), c.keys);
    EXPECT_EQ(buffer.back(), '#');
    buffer.assign(c.size + 1, '#');
    EXPECT_EQ(ini.EnumSections(buffer.data(), c.size), c.sections.size());
    EXPECT_EQ(buffer.substr(0, c.sections.size()), c.sections);
    EXPECT_EQ(buffer.back(), '#');
  }
}

TEST(IniFile, EnumListThatFillsTheBufferExactlyComesBackWhole) {
  CIniFile ini;
  ASSERT_TRUE(LoadText(ini, "[k1]\n[key2]\n[s]\nk1=1\nkey2=2\n"));
  // 3 bytes for "k1", 5 for "key2" and the closing NUL make 9, exactly the size passed below. The
  // tenth byte is a guard.
  const std::string whole("k1\0key2\0\0", 9);
  std::string buffer(10, '#');
  EXPECT_EQ(ini.EnumKeys("s", buffer.data(), 9), 9u);
  EXPECT_EQ(buffer, whole + "#");
  buffer.assign(10, '#');
  // Loads a second document because the first also has the section [s], which would lengthen the
  // section list.
  ASSERT_TRUE(LoadText(ini, "[k1]\n[key2]\n"));
  EXPECT_EQ(ini.EnumSections(buffer.data(), 9), 9u);
  EXPECT_EQ(buffer, whole + "#");
}

TEST(IniFile, EnumSectionsOfOnlyNamelessKeysWritesNothing) {
  CIniFile ini;
  ASSERT_TRUE(LoadText(ini, "a=1\nb=2\n"));
  char buffer[8] = "keep";
  // Nameless pairs don't count as a section, and with nothing to list not even the closing NULs
  // are written.
  EXPECT_EQ(ini.EnumSections(buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "keep");
}

TEST(IniFile, EditsCreateFindAndRemove) {
  CIniFile ini;
  ASSERT_TRUE(LoadText(ini, "[s]\nk=1\n"));
  ini.SetString("S", "K", "2");
  ini.SetString("new", "x", "y");
  ini.SetInt(nullptr, "n", -42);
  // An edit finds its pair whatever the case and keeps the first spelling. A new section goes to
  // the end, while nameless pairs always come first.
  EXPECT_EQ(Dump(ini), "n=-42 [s] k=2 [new] x=y");
  // A null key or a null value changes nothing; in particular, a null value doesn't delete the
  // pair.
  ini.SetString("s", nullptr, "v");
  ini.SetString("s", "v", nullptr);
  EXPECT_EQ(Dump(ini), "n=-42 [s] k=2 [new] x=y");

  // Only a null key makes DeleteKey fail here; removing a name that isn't there counts as success.
  // A null section removes the nameless pairs. Deleting its last key leaves [s] in place, empty.
  EXPECT_FALSE(ini.DeleteKey("s", nullptr));
  EXPECT_TRUE(ini.DeleteKey("s", "nosuch"));
  EXPECT_TRUE(ini.DeleteKey("S", "K"));
  EXPECT_TRUE(ini.DeleteSection("nosuch"));
  EXPECT_TRUE(ini.DeleteSection("NEW"));
  EXPECT_TRUE(ini.DeleteSection(nullptr));
  EXPECT_EQ(Dump(ini), "[s]");
}

TEST(IniFile, OverLongValuesAndKeys) {
  CIniFile ini;
  ASSERT_TRUE(LoadText(ini, "[s]\nk=1\n"));
  // The old value 1 is lost as well.
  ini.SetString("s", "k", std::string(8192, 'v').c_str());
  char buffer[8] = "keep";
  // The pair stays, without a value: an empty text that was found.
  EXPECT_EQ(ini.GetString("s", "k", "d", buffer, sizeof buffer), 1u);
  // The count of 1 sets this pair apart from a missing key, which would have copied the default.
  // GetInt, in contrast, gives its default here.
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(ini.GetInt("s", "k", 5), 5);
  // A key that is too long is dropped whole, so no new pair appears.
  ini.SetString("s", std::string(8193, 'k').c_str(), "v");
  EXPECT_EQ(Dump(ini), "[s] k=");
}

// Each test's files live in a fresh folder of its own.
class IniFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder takes the running test's name, so tests of this fixture don't meet each other's
    // files.
    dir_ = MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  std::string dir_;
};

TEST_F(IniFileOnDisk, EditedDocumentIsWrittenAtClearAndReadsBack) {
  const std::string path = WriteFile(Path("a.ini"), "[s]\nk=v\n");
  CIniFile ini;
  ASSERT_TRUE(ini.LoadFile(path.c_str()));
  ini.SetString(nullptr, "top", "1");
  ini.SetString("t", "x", "y");
  // Clear first writes unsaved changes to the path the document was loaded from, and only then
  // empties it.
  ini.Clear();
  // The writer puts nameless pairs first and a blank line before each section, ends lines in CR LF
  // and drops the blanks around names and values.
  EXPECT_EQ(ReadFile(path), "top=1\r\n\r\n[s]\r\nk=v\r\n\r\n[t]\r\nx=y\r\n");
  ASSERT_TRUE(ini.LoadFile(path.c_str()));
  EXPECT_EQ(Dump(ini), "top=1 [s] k=v [t] x=y");
}

TEST_F(IniFileOnDisk, FailedSaveKeepsTheOldFileAndTheChanges) {
  const std::string path = WriteFile(Path("a.ini"), "[s]\nk=v\n");
  CIniFile ini;
  ASSERT_TRUE(ini.LoadFile(path.c_str()));
  ini.SetString("s", "k", "changed");
  // The new text cannot be written beside the file: a folder stands where it would go.
  std::filesystem::create_directory(path + ".new");
  // The document must still count as modified after the failure, or the second Save would have
  // nothing to write and the edit would be lost.
  EXPECT_FALSE(ini.Save());
  EXPECT_EQ(ReadFile(path), "[s]\nk=v\n");
  std::filesystem::remove(path + ".new");
  EXPECT_TRUE(ini.Save());  // still modified: the retry writes it
  // The blank line comes before the first section too, so a file without nameless pairs starts
  // with CR LF.
  EXPECT_EQ(ReadFile(path), "\r\n[s]\r\nk=changed\r\n");
}

TEST_F(IniFileOnDisk, EncipheredDocumentRoundTrips) {
  const std::string path = Path("e.ini");
  CIniFile ini;
  // The arguments ask for enciphering on save, give the key and allow a file that doesn't exist
  // yet; without the last one this load would fail.
  ASSERT_TRUE(ini.LoadFile(path.c_str(), TRUE, "Secret key", TRUE));
  ini.SetString("游戏", "名字", "值");
  ini.SetInt("game", "count", 7);
  ASSERT_TRUE(ini.Save());
  const std::string plain = "\r\n[游戏]\r\n名字=值\r\n\r\n[game]\r\ncount=7\r\n";
  EXPECT_EQ(ReadFile(path), Enciphered(plain, "Secret key"));
  ini.Clear();

  ASSERT_TRUE(ini.LoadFile(path.c_str(), TRUE, "Secret key"));
  EXPECT_EQ(Dump(ini), "[游戏] 名字=值 [game] count=7");
  // Loading with the wrong key still succeeds for this text, so success is no proof that the key
  // was right. Only the contents show it.
  ASSERT_TRUE(ini.LoadFile(path.c_str(), TRUE));  // the default key reads other text
  EXPECT_NE(Dump(ini), "[游戏] 名字=值 [game] count=7");
}

TEST_F(IniFileOnDisk, ClearConvertsToTheRequestedFormOrWritesNothing) {
  // Plain text laid out unlike the writer's, so that any rewrite shows.
  const std::string plainText = "[s] \n k = v ; note\n";
  const std::string plainOut = "\r\n[s]\r\nk=v\r\n";
  // Ends its lines in LF, which the writer never does, so a needless rewrite would change the
  // bytes. The key is the one used when LoadFile is given none.
  const std::string encText = Enciphered("[s]\nk=v\n", "PRUDAVEK");
  struct Case {
    const char* what;
    std::string stored;
    BOOL encipherOnSave;
    std::string afterClear;
  };
  // Reading goes by the marker in the file, and the flag only sets the form for saving. That is
  // why each stored text loads under either flag, and why a file is rewritten without any edit
  // when the two forms differ.
  const Case cases[] = {
      {"plain kept plain", plainText, FALSE, plainText},
      {"enciphered kept enciphered", encText, TRUE, encText},
      {"enciphered to plain", encText, FALSE, plainOut},
      {"plain to enciphered", plainText, TRUE, Enciphered(plainOut, "PRUDAVEK")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteFile(Path("c.ini"), c.stored);
    {
      // The inner block destroys the document, which writes what is due just as Clear does, before
      // the file is compared.
      CIniFile ini;
      ASSERT_TRUE(ini.LoadFile(path.c_str(), c.encipherOnSave));
      EXPECT_EQ(Dump(ini), "[s] k=v");
    }
    EXPECT_EQ(ReadFile(path), c.afterClear);
  }
}

TEST_F(IniFileOnDisk, ANewLoadDropsUnsavedChanges) {
  const std::string path = WriteFile(Path("d.ini"), "k=v\n");
  CIniFile ini;
  ASSERT_TRUE(ini.LoadFile(path.c_str()));
  ini.SetString(nullptr, "k", "changed");
  // Loading a buffer discards the edit and also the tie to the file, so the Clear that follows has
  // nowhere to write.
  ASSERT_TRUE(LoadText(ini, "other=1\n"));
  ini.Clear();
  EXPECT_EQ(ReadFile(path), "k=v\n");
}

TEST_F(IniFileOnDisk, MissingAndEmptyFiles) {
  const std::string missing = Path("missing.ini");
  CIniFile ini;
  ASSERT_TRUE(LoadText(ini, "kept=1\n"));
  // A file that can't be opened leaves the document alone, whereas a text that is refused while
  // being read replaces it.
  EXPECT_FALSE(ini.LoadFile(missing.c_str()));
  EXPECT_EQ(Dump(ini), "kept=1");  // a failed open leaves the document as it was

  // The last argument creates the missing file at once, empty, and the document becomes empty with
  // it.
  EXPECT_TRUE(ini.LoadFile(missing.c_str(), FALSE, nullptr, TRUE));
  EXPECT_EQ(Dump(ini), "");
  EXPECT_EQ(ReadFile(missing), "");
  const std::string empty = WriteFile(Path("empty.ini"), "");
  EXPECT_TRUE(ini.LoadFile(empty.c_str()));
  // A path of 300 characters is refused even though creating is allowed.
  EXPECT_FALSE(ini.LoadFile(std::string(300, 'x').c_str(), FALSE, nullptr, TRUE));
}

TEST_F(IniFileOnDisk, BufferDocumentIsWrittenOnlyToAGivenPath) {
  CIniFile ini;
  ASSERT_TRUE(LoadText(ini, "k=v\n"));
  ini.SetString(nullptr, "k", "w");
  // A document loaded from memory has no path of its own, so Save without one fails and the edit
  // stays pending.
  EXPECT_FALSE(ini.Save());
  const std::string path = Path("given.ini");
  EXPECT_TRUE(ini.Save(path.c_str(), TRUE, "abcd"));
  EXPECT_EQ(ReadFile(path), Enciphered("k=w\r\n", "abcd"));
  // A successful save clears the modified state. This call reports success yet writes nothing,
  // even though the path is a new one.
  EXPECT_TRUE(ini.Save(Path("again.ini").c_str()));  // no longer modified: nothing to write
  EXPECT_EQ(ReadFile(Path("again.ini")), "");
}

TEST_F(IniFileOnDisk, SaveLeavesOutLinesTheReaderWouldRefuse) {
  const std::string path = WriteFile(Path("long.ini"), "[s]\na=1\n");
  CIniFile ini;
  ASSERT_TRUE(ini.LoadFile(path.c_str()));
  // With "=v" the line would have 8192 characters. Written out, it would make the next load stop
  // there and lose [t], so the writer skips it. The pair "huge", left without a value, and the
  // section with the overlong name are skipped too.
  ini.SetString("s", std::string(8190, 'k').c_str(), "v");
  ini.SetString("s", "huge", std::string(8192, 'v').c_str());
  ini.SetString(std::string(8192, 'S').c_str(), "x", "1");
  ini.SetString("t", "b", "2");
  ini.Clear();
  ASSERT_TRUE(ini.LoadFile(path.c_str()));
  EXPECT_EQ(Dump(ini), "[s] a=1 [t] b=2");
}

TEST_F(IniFileOnDisk, ShortAndLongKeysEncipherWithWholeWords) {
  // Under four characters there is no whole word: the cipher's built-in key takes over.
  struct KeyCase {
    const char* key;
    const char* sameAs;
  };
  // The key is used in whole groups of four characters, up to 32. "abcdefg" therefore counts as
  // "abcd", and the XYZ after the 32nd character has no effect.
  const KeyCase keys[] = {
      {"abc", ""},
      {"abcdefg", "abcd"},
      {"0123456789abcdef0123456789abcdefXYZ", "0123456789abcdef0123456789abcdef"}};
  for (const KeyCase& k : keys) {
    SCOPED_TRACE(k.key);
    const std::string path = Path("k.ini");
    CIniFile ini;
    ASSERT_TRUE(LoadText(ini, "k=v\n"));
    // The edit marks the document as modified, which Save needs in order to write.
    ini.SetString(nullptr, "k", "some value, long enough for a block");
    ASSERT_TRUE(ini.Save(path.c_str(), TRUE, k.key));
    // Loads with the equivalent key, not the one used for saving; the text comes back only if both
    // lead to the same cipher key.
    ASSERT_TRUE(ini.LoadFile(path.c_str(), TRUE, k.sameAs));
    EXPECT_EQ(Dump(ini), "k=some value, long enough for a block");
  }
}

TEST(IniFile, LargeDocumentsFindEveryName) {
  std::string text;
  for (int s = 0; s < 60; ++s) {
    text += "[Section" + std::to_string(s) + "]\n";
    for (int k = 0; k < 40; ++k)
      text += "Key" + std::to_string(k) + "=" + std::to_string(s * 100 + k) + "\n";
  }
  // Names an early section again in capitals after all the others, so the merge has to find it
  // among 60.
  text += "[SECTION7]\nKEY3=last\n";
  CIniFile ini;
  ASSERT_TRUE(LoadText(ini, text));
  // Values are section * 100 + key, so each is unique and a wrong hit shows: 59 * 100 + 39 = 5939.
  EXPECT_EQ(ini.GetInt("section59", "key39", -1), 5939);
  EXPECT_EQ(ini.GetInt("SECTION0", "KEY0", -1), 0);
  char buffer[16];
  ini.GetString("Section7", "key3", nullptr, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "last");
  ASSERT_TRUE(ini.DeleteKey("section7", "KEY3"));
  ASSERT_TRUE(ini.DeleteSection("section8"));
  // The repeated line replaced the first value instead of standing beside it, so after one
  // deletion no older value turns up.
  EXPECT_EQ(ini.GetInt("section7", "key3", -1), -1);
  EXPECT_EQ(ini.GetInt("section8", "key1", -1), -1);
  // Removes keys 0, 3, 6 and so on up to 39. The loop after it checks that the keys between them
  // are still found with their own values, such as 901 for key 1.
  for (int k = 0; k < 40; k += 3) ini.DeleteKey("section9", ("key" + std::to_string(k)).c_str());
  for (int k = 0; k < 40; ++k)
    EXPECT_EQ(ini.GetInt("SECTION9", ("KEY" + std::to_string(k)).c_str(), -1), k % 3 ? 900 + k : -1)
        << k;
  ini.SetString("section8", "key1", "back");
  EXPECT_EQ(ini.GetString("SECTION8", "KEY1", nullptr, buffer, sizeof buffer), 4u);
  std::vector<char> list(4096);
  ini.EnumSections(list.data(), static_cast<DWORD>(list.size()));
  const std::vector<std::string> names = SplitList(list.data());
  // One section was deleted and one made again, so there are still 60. Section7 keeps its place
  // and first spelling, while section8 is a new one at the end in the spelling of the edit.
  ASSERT_EQ(names.size(), 60u);
  EXPECT_EQ(names[7], "Section7");
  EXPECT_EQ(names.back(), "section8");
}

TEST(IniFile, ReadersOnOtherThreadsSeeWholeValuesWhileOneEdits) {
  CIniFile ini;
  ASSERT_TRUE(LoadText(ini, "[s]\nk=start\n"));
  std::vector<std::thread> readers;
  // Each reader counts in its own element, so the counters need no lock. They are read only after
  // the joins.
  std::vector<int> bad(4, 0);
  for (int r = 0; r < 4; ++r) {
    readers.emplace_back([&ini, &bad, r] {
      char value[64], list[256];
      for (int i = 0; i < 2000; ++i) {
        ini.GetString("s", "k", "gone", value, sizeof value);
        const std::string v = value;
        // A whole value is the first text, the default or a run of x. A mix such as "xxart", seen
        // if a read met a half-done edit, is counted.
        if (v != "start" && v != "gone" && v.find_first_not_of('x') != std::string::npos) ++bad[r];
        ini.EnumKeys("s", list, sizeof list);
      }
    });
  }
  for (int i = 0; i < 2000; ++i) {
    // Lengths from 1 to 40 change the value's size constantly and still fit the readers' 64 bytes,
    // so a cut isn't mistaken for a torn value.
    ini.SetString("s", "k", std::string(1 + i % 40, 'x').c_str());
    ini.SetString("s", ("extra" + std::to_string(i % 30)).c_str(), "1");
    // Deleting the section makes readers meet the moment when the pair is gone; the next SetString
    // creates it again.
    if (i % 7 == 0) ini.DeleteSection("s");
  }
  // The threads hold references to `ini` and `bad`, so they must end before the counts are
  // compared and the locals are destroyed.
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(bad, std::vector<int>(4, 0));
}

}  // namespace
