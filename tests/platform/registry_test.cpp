// The registry: typed values, size rules, names without case, enumeration, deletion, the .reg file
// shared with other processes, and a crash in the middle of a write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "test_env.h"
#include "windows.h"

// Exercises the registry calls from this process and from a second one, and checks that both agree
// through one text file. StartTool spawns the helper program with its standard output sent to a
// file, WaitTool reaps it and reads that file back, and RunTool does the two in turn. The fixture
// derives key paths from the running test's name and wraps the create, set, query and enumerate
// calls. The tests start the tool without flushing first, so they also require that a finished set
// call is already visible to another process.
extern char** environ;

namespace {

// Worked out from Home() on each call. The tests that read or replace this file directly expect it
// to be up to date as soon as a set call has returned.
std::string RegFilePath() { return tarvo::test::Home() + "/registry.reg"; }

// The defaults describe a child that never started or could not be waited for. A normal exit fills
// in exitCode and a kill fills in signal, so a test that expects exit code 0 fails in both other
// cases.
struct ToolRun {
  int exitCode = -1;  // -1 when it did not exit normally
  int signal = 0;
  std::string out;
};

// Starts the second-process tool with the same TARVO_HOME; its output goes to a file.
pid_t StartTool(const std::vector<std::string>& args, const std::string& outPath) {
  std::string program = tarvo::test::BinaryDir() + "/tests/reg_tool";
  // posix_spawn takes mutable char pointers, so argv points into program and copies. Both must
  // stay alive and unchanged until the spawn has returned.
  std::vector<char*> argv{program.data()};
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 1 is standard output. O_TRUNC drops what an earlier run left under the same path,
  // and standard error stays that of the test process.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = -1;
  // posix_spawn reports failure through its return value, not errno, and leaves pid unspecified
  // then. The -1 returned instead is what WaitTool tests for.
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Blocks until the child has ended, so the output file is complete when it is read. A pid can be
// waited for once; a second call would return the default ToolRun.
ToolRun WaitTool(pid_t pid, const std::string& outPath) {
  ToolRun run;
  int status = 0;
  // The check on pid must come first: waitpid(-1) waits for any child and could reap one that
  // belongs to another StartTool.
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return run;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.out = tarvo::test::ReadFile(outPath);
  return run;
}

// Each run writes to the same tool.out, so two of these must not overlap. Children that run side
// by side need StartTool with a path each.
ToolRun RunTool(const std::vector<std::string>& args) {
  std::string outPath = tarvo::test::Home() + "/tool.out";
  return WaitTool(StartTool(args, outPath), outPath);
}

// There is no SetUp or TearDown, so keys stay behind when a test ends, and the tests are kept
// apart by the name that Path builds in.
class Registry : public testing::Test {
 protected:
  // Each test works below its own key.
  std::string Path(const std::string& below = "") const {
    // In FileIsUtf8RegText, for example, Path("Fmt") gives Software\RegTest\FileIsUtf8RegText\Fmt.
    std::string p = std::string("Software\\RegTest\\") +
                    testing::UnitTest::GetInstance()->current_test_info()->name();
    return below.empty() ? p : p + "\\" + below;
  }

  // Opens the key if it exists and otherwise creates it with any missing parents; the caller
  // closes the handle. It uses EXPECT because the ASSERT macros work only in functions that return
  // void, so a failure is recorded and the test goes on.
  HKEY Create(const std::string& path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
  }

  // A failed ASSERT here leaves Set but not the calling test. The size goes to the registry as
  // given, so for text the caller normally counts the terminator: "1" has size 2.
  static void Set(HKEY key, const char* name, DWORD type, const void* data, size_t size) {
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data),
                             static_cast<DWORD>(size)),
              ERROR_SUCCESS);
  }

  // "<missing>" stands for any failure, including data larger than the 512-byte buffer, and not
  // just for an absent value.
  static std::string QueryString(HKEY key, const char* name) {
    char buf[512] = {};
    DWORD size = sizeof buf, type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) !=
        ERROR_SUCCESS)
      return "<missing>";
    return buf;
  }

  // Stops at the first result that is not success, so a name too long for the buffer would end the
  // list just as the real end does. The order is the registry's own, which lets tests check it.
  static std::vector<std::string> SubkeyNames(HKEY key) {
    std::vector<std::string> names;
    char name[256];
    for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i)
      names.push_back(name);
    return names;
  }

  static std::vector<std::string> ValueNames(HKEY key) {
    std::vector<std::string> names;
    char name[256];
    DWORD size = sizeof name;
    // The size is read and written by the call: it comes back as the length of the name. Without
    // the reset, a one-letter name would leave 1, too little for the next letter and its
    // terminator.
    for (DWORD i = 0;
         RegEnumValueA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, size = sizeof name)
      names.push_back(name);
    return names;
  }
};

// Holds a zero, a byte above 0x7f and a line feed, which would be damaged if binary data were
// handled as text.
const BYTE kBinary[] = {0x00, 0xff, 0x10, 0x0a};
const DWORD kTen = 10;
const char kMulti[] = "one\0two\0";  // with the array's own terminator: the list's final NUL

// The bytes are kept in a std::string because it carries its own length and may hold zeros. For
// text types they include the terminator.
struct TypedValue {
  const char* name;
  DWORD type;
  std::string bytes;  // what is stored and read back
};

// The order matters, since the tool's dump is compared with text built by walking this list.
// Terminators are added with + because construction from a plain literal stops at the first zero;
// List passes sizeof kMulti, 9 bytes, to keep its inner zeros.
std::vector<TypedValue> TypedValues() {
  return {
      {"Text", REG_SZ, std::string("C:\\Games \"quoted\"") + '\0'},
      {"Wide", REG_SZ, std::string("中文字") + '\0'},
      {"Lines", REG_SZ, std::string("a\r\nb") + '\0'},
      {"Expand", REG_EXPAND_SZ, std::string("%system%\\x") + '\0'},
      {"Number", REG_DWORD, std::string(reinterpret_cast<const char*>(&kTen), 4)},
      {"Blob", REG_BINARY, std::string(reinterpret_cast<const char*>(kBinary), 4)},
      {"Empty", REG_BINARY, std::string()},
      {"List", REG_MULTI_SZ, std::string(kMulti, sizeof kMulti)},
  };
}

// Gives two lower-case digits a byte with no separators, the form used in the tool's dump. The
// loop variable is unsigned because a signed 0x80 would widen to ffffff80, and the three-byte
// buffer would cut that to ff.
std::string Hex(const std::string& bytes) {
  std::string out;
  char two[3];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", c);
    out += two;
  }
  return out;
}

TEST_F(Registry, ValuesOfEachTypeReadBackHereAndInTheNextProcess) {
  HKEY key = Create(Path());
  std::string expectedDump;
  for (const TypedValue& v : TypedValues()) {
    Set(key, v.name, v.type, v.bytes.data(), v.bytes.size());
    // One line has the form name|type|hex. Number becomes "Number|4|0a000000", and Empty becomes
    // "Empty|3|" with nothing after the last bar.
    expectedDump += std::string(v.name) + "|" + std::to_string(v.type) + "|" + Hex(v.bytes) + "\n";
  }
  for (const TypedValue& v : TypedValues()) {
    // The longest entry, Text, takes 18 bytes. A new entry above 64 bytes would make the query
    // fail with ERROR_MORE_DATA.
    BYTE buf[64];
    DWORD type = 0, size = sizeof buf;
    ASSERT_EQ(RegQueryValueExA(key, v.name, nullptr, &type, buf, &size), ERROR_SUCCESS) << v.name;
    EXPECT_EQ(type, v.type) << v.name;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), size), v.bytes) << v.name;
  }
  RegCloseKey(key);

  ToolRun dump = RunTool({"dump", Path()});
  EXPECT_EQ(dump.exitCode, 0);
  EXPECT_EQ(dump.out, expectedDump);
}

TEST_F(Registry, FileIsUtf8RegText) {
  HKEY key = Create(Path("Fmt"));
  // Six characters and the terminator make 7. The file must show a backslash before both the
  // backslash and the quote.
  Set(key, "Name", REG_SZ, "C:\\a\"b", 7);
  // Ordinary literals here take two bytes for each of these characters, so two characters and the
  // terminator make 5. The same text takes 6 bytes as UTF-8 in the file.
  Set(key, "中文", REG_SZ, "中文", 5);
  Set(key, "Count", REG_DWORD, &kTen, 4);
  Set(key, "Bin", REG_BINARY, kBinary, 2);
  // A null name addresses the key's default value, which the file writes as @.
  Set(key, nullptr, REG_SZ, "def", 4);
  RegCloseKey(key);

  std::string file = tarvo::test::ReadFile(RegFilePath());
  // The u8 prefix fixes the encoding whatever ordinary literals use. The cast is needed where such
  // literals are made of char8_t, as from C++20.
  std::string utf8 = reinterpret_cast<const char*>(u8"中文");
  std::string section = "[HKEY_CURRENT_USER\\" + Path("Fmt") + "]\n";
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(file.rfind("Windows Registry Editor Version 5.00\n", 0), 0u);
  // Searching for the block as one string also proves that the values follow their section line
  // directly, in the order written. Sections left by other tests may stand before or after it.
  EXPECT_NE(file.find(section + "\"Name\"=\"C:\\\\a\\\"b\"\n\"" + utf8 + "\"=\"" + utf8 +
                      "\"\n\"Count\"=dword:0000000a\n\"Bin\"=hex:00,ff\n@=\"def\"\n"),
            std::string::npos)
      << file;
}

TEST_F(Registry, HandWrittenFileIsReadLeniently) {
  // Mixes valid lines with faulty ones: CRLF line ends, a comment, hex data continued after a
  // backslash, a type number in brackets, a dword that is not hex, an odd count of hex digits, a
  // line without meaning, an unknown root and a short root name in lower case.
  std::string text =
      "Windows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; a comment\r\n"
      "[HKEY_CURRENT_USER\\Software\\Hand]\r\n"
      "\"Str\"=\"v\\\\1\"\r\n"
      "\"Long\"=hex:01,02,\\\r\n"
      "  03,04\r\n"
      "\"Odd\"=hex(7):61,00,00\r\n"
      "\"Bad\"=dword:xyz\r\n"
      "\"AlsoBad\"=hex:123\r\n"
      "garbage line\r\n"
      "[HKEY_NOWHERE\\X]\r\n"
      "\"Lost\"=\"x\"\r\n"
      "[hkcu\\Software\\Hand\\Sub]\r\n";
  // Replaced by the host's rename, as a writer would, so this process sees a new file (the
  // parentheses keep out the platform's rename macro, which takes Windows paths).
  tarvo::test::WriteFile(RegFilePath() + ".new", text);
  ASSERT_EQ((std::rename)((RegFilePath() + ".new").c_str(), RegFilePath().c_str()), 0);

  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Hand", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(QueryString(key, "Str"), "v\\1");
  BYTE buf[8];
  DWORD type = 0, size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(key, "Long", nullptr, &type, buf, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), size), "\x01\x02\x03\x04");
  // The query for Long left 4 in size, so the full buffer size is restored before the next call.
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(key, "Odd", nullptr, &type, buf, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_MULTI_SZ);
  // Bad and AlsoBad are dropped one by one, and Lost goes with its unknown root instead of landing
  // in Hand, the section before it.
  EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"Str", "Long", "Odd"}));
  // Finding Sub shows that reading goes on after the unknown section and that hkcu means
  // HKEY_CURRENT_USER.
  EXPECT_EQ(SubkeyNames(key), std::vector<std::string>{"Sub"});
  RegCloseKey(key);
}

TEST_F(Registry, QuerySizeRules) {
  HKEY key = Create(Path());
  Set(key, "Str", REG_SZ, "abc", 3);  // the terminator is added when the size leaves it out
  Set(key, "Num", REG_DWORD, &kTen, 4);
  // sizeIn is the room the caller claims and sizeOut what the call must leave there. "abc" is
  // stored as 4 bytes, so room for 3 gives ERROR_MORE_DATA and reports 4. A null buffer merely
  // asks for the size and succeeds, and a missing name leaves the 100 untouched.
  struct Case {
    const char* name;
    bool withBuffer;
    DWORD sizeIn;
    LONG rc;
    DWORD sizeOut;
  } cases[] = {
      {"Str", false, 0, ERROR_SUCCESS, 4},
      {"Str", true, 3, ERROR_MORE_DATA, 4},
      {"Str", true, 4, ERROR_SUCCESS, 4},
      {"Str", true, 100, ERROR_SUCCESS, 4},
      {"Num", true, 2, ERROR_MORE_DATA, 4},
      {"Num", true, 4, ERROR_SUCCESS, 4},
      {"None", true, 100, ERROR_FILE_NOT_FOUND, 100},
  };
  for (const Case& c : cases) {
    // As large as the biggest sizeIn in the table, so the claimed room is really there.
    BYTE buf[100];
    DWORD size = c.sizeIn;
    EXPECT_EQ(RegQueryValueExA(key, c.name, nullptr, nullptr, c.withBuffer ? buf : nullptr, &size),
              c.rc)
        << c.name << " " << c.sizeIn;
    EXPECT_EQ(size, c.sizeOut) << c.name << " " << c.sizeIn;
    if (c.rc == ERROR_SUCCESS && c.withBuffer && c.name[0] == 'S') {
      EXPECT_STREQ(reinterpret_cast<char*>(buf), "abc");
    }
  }
  BYTE buf[4];
  // A buffer without a size is refused, as the call could not tell how much it may write. The next
  // line is the mirror case: a size of 4 without data.
  EXPECT_EQ(RegQueryValueExA(key, "Str", nullptr, nullptr, buf, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueExA(key, "X", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(Registry, NamesIgnoreAsciiCaseAndKeepTheirFirstSpelling) {
  HKEY first = Create(Path("MixedKey"));
  DWORD disposition = 0;
  // A second handle to the same key, reached by another spelling; both have to be closed.
  HKEY again = Create(Path("MIXEDKEY"), &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  Set(first, "Volume", REG_SZ, "1", 2);
  Set(again, "VOLUME", REG_SZ, "2", 2);
  // The second write replaced the data but not the name, so one value remains, spelled as first
  // written.
  EXPECT_EQ(ValueNames(first), std::vector<std::string>{"Volume"});
  EXPECT_EQ(QueryString(first, "volume"), "2");
  HKEY parent;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Path().c_str(), 0, KEY_READ, &parent), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(parent), std::vector<std::string>{"MixedKey"});

  // The trail byte of a double-byte character is never folded: 0x81 0x41 and 0x81 0x61 differ.
  HKEY upper = Create(Path("\x81\x41"));
  HKEY lower = Create(Path("\x81\x61"), &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // MixedKey and the two double-byte names make three. If the trail bytes were folded as the
  // letters A and a, the last two would be one key.
  EXPECT_EQ(SubkeyNames(parent).size(), 3u);
  for (HKEY k : {first, again, parent, upper, lower}) RegCloseKey(k);
}

TEST_F(Registry, SubkeysEnumerateByNameAndValuesInWrittenOrder) {
  HKEY key = Create(Path());
  for (const char* name : {"b", "A", "c"}) RegCloseKey(Create(Path(name)));
  for (const char* name : {"z", "a", "m"}) Set(key, name, REG_SZ, "", 1);
  // Created as b, A, c but listed by name, while the values below keep the order in which they
  // were set.
  EXPECT_EQ(SubkeyNames(key), (std::vector<std::string>{"A", "b", "c"}));
  EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"z", "a", "m"}));

  char name[8];
  DWORD size = 1;  // room for the terminator only
  EXPECT_EQ(RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);
  size = sizeof name;
  // Three subkeys have the indexes 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(RegEnumKeyExA(key, 3, name, &size, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  size = sizeof name;
  BYTE data[4];
  DWORD dataSize = 0;
  // The name fits but the data does not: value 1 holds just a terminator, no room is offered for
  // it, and the needed size of 1 comes back.
  EXPECT_EQ(RegEnumValueA(key, 1, name, &size, nullptr, nullptr, data, &dataSize), ERROR_MORE_DATA);
  EXPECT_EQ(dataSize, 1u);

  DWORD subkeys = 0, values = 0, maxName = 0;
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, &maxName, nullptr, &values,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 3u);
  EXPECT_EQ(values, 3u);
  // The longest name is counted without its terminator.
  EXPECT_EQ(maxName, 1u);
  RegCloseKey(key);
}

TEST_F(Registry, DeleteRules) {
  // This also creates Parent. The handle to Child is kept open on purpose, to be used after the
  // key has been deleted.
  HKEY key = Create(Path("Parent\\Child"));
  HKEY parent;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Path().c_str(), 0, KEY_ALL_ACCESS, &parent),
            ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(parent, "Parent"), ERROR_ACCESS_DENIED);  // it has a subkey
  EXPECT_EQ(RegDeleteKeyA(parent, "Nothing"), ERROR_FILE_NOT_FOUND);
  // The name may be a path and ignores case. With Child gone, Parent has no subkey left and can be
  // deleted next.
  EXPECT_EQ(RegDeleteKeyA(parent, "parent\\CHILD"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(parent, "Parent"), ERROR_SUCCESS);
  // An empty name means the root itself, which cannot be deleted.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);

  // A handle to the removed key stays deleted, even when a key of the same name comes back.
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "x", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  RegCloseKey(Create(Path("Parent\\Child")));
  // The write must fail and not reach the new key that now has the same path.
  EXPECT_EQ(RegSetValueExA(key, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1),
            ERROR_KEY_DELETED);

  Set(parent, "v", REG_SZ, "", 1);
  EXPECT_EQ(RegDeleteValueA(parent, "V"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(parent, "V"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  RegCloseKey(parent);
}

TEST_F(Registry, HandlesAndAccess) {
  // Starts as a value that is not null, so the check below proves that a failed open clears the
  // handle.
  HKEY key = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Path("Missing").c_str(), 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  RegCloseKey(Create(Path()));
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Path().c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  // The handle was opened with KEY_READ, so the key exists but writing through it is refused.
  EXPECT_EQ(RegSetValueExA(key, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // A closed handle is reported as invalid both to a second close and to the query below.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);

  HKEY same = nullptr;
  // An empty path below a root gives back the root handle itself, so there is nothing to close.
  EXPECT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, "", &same), ERROR_SUCCESS);
  EXPECT_EQ(same, HKEY_CLASSES_ROOT);
}

TEST_F(Registry, DefaultValueThroughTheShortForms) {
  // The text is stored whole although the size passed is 0. Its 10 characters and the terminator
  // give the 11 expected below.
  ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, Path("Type").c_str(), REG_SZ, "Tarvo file", 0),
            ERROR_SUCCESS);
  char buf[32];
  LONG size = sizeof buf;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, Path("Type").c_str(), buf, &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "Tarvo file");
  EXPECT_EQ(size, 11);
  // Too little room: the call fails but still reports the 11 bytes it needs.
  size = 4;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, Path("Type").c_str(), buf, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 11);

  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, Path("Bare").c_str(), &key), ERROR_SUCCESS);
  size = sizeof buf;
  EXPECT_EQ(RegQueryValueA(key, nullptr, buf, &size), ERROR_SUCCESS);  // unset reads as ""
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(size, 1);
  RegCloseKey(key);
  // A missing key is an error, unlike the existing key above whose default value was not set.
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, Path("Nope").c_str(), buf, &size),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, Path().c_str(), REG_DWORD, "x", 0),
            ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, AnotherProcessWriteIsSeenByAnOpenHandle) {
  HKEY key = Create(Path());
  Set(key, "Mine", REG_SZ, "1", 2);
  ToolRun run = RunTool({"set", Path(), "Theirs", "from child"});
  ASSERT_EQ(run.exitCode, 0);
  // The handle was open before the child wrote, so the query has to notice the changed file.
  // Finding Mine as well shows that the child added to the file's content and did not replace it.
  EXPECT_EQ(QueryString(key, "Theirs"), "from child");
  EXPECT_EQ(QueryString(key, "Mine"), "1");
  RegCloseKey(key);
}

TEST_F(Registry, LongDoubleByteNamesSurviveTheFile) {
  std::string name;
  for (int i = 0; i < 120; ++i) name += "中";  // 240 bytes here, 360 as UTF-8 in the file
  HKEY key = Create(Path(name));
  Set(key, "v", REG_SZ, "1", 2);
  RegCloseKey(key);
  // The name grows by half in the file, so a buffer sized for the 240-byte form would cut it. 3100
  // is the digit 1 and its terminator.
  EXPECT_EQ(RunTool({"dump", Path(name)}).out, "v|1|3100\n");
}

TEST_F(Registry, TwoWritingProcessesLoseNothing) {
  const int kEach = 30;
  // Separate files, because each start truncates its output file and would wipe the other child's
  // text.
  std::string outA = tarvo::test::Home() + "/a.out", outB = tarvo::test::Home() + "/b.out";
  // Both children are started before either is waited for, so their writes can overlap on the same
  // key. A writer that saved from an outdated copy would drop the other's values.
  pid_t a = StartTool({"fill", Path(), "a", std::to_string(kEach)}, outA);
  pid_t b = StartTool({"fill", Path(), "b", std::to_string(kEach)}, outB);
  EXPECT_EQ(WaitTool(a, outA).exitCode, 0);
  EXPECT_EQ(WaitTool(b, outB).exitCode, 0);
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Path().c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  for (int i = 0; i < kEach; ++i) {
    // A lost write shows up here as "<missing>".
    EXPECT_EQ(QueryString(key, ("a" + std::to_string(i)).c_str()), std::to_string(i));
    EXPECT_EQ(QueryString(key, ("b" + std::to_string(i)).c_str()), std::to_string(i));
  }
  RegCloseKey(key);
}

TEST_F(Registry, CrashInTheMiddleOfAWriteLeavesTheOldFileWhole) {
  HKEY key = Create(Path());
  Set(key, "Keep", REG_SZ, "old", 4);
  std::string before = tarvo::test::ReadFile(RegFilePath());

  ToolRun crashed = RunTool({"crash", Path(), "Keep", "new", "40"});
  // SIGKILL cannot be caught, so the child had no chance to tidy up before it died.
  EXPECT_EQ(crashed.signal, SIGKILL);
  EXPECT_EQ(tarvo::test::ReadFile(RegFilePath()), before);
  ToolRun dump = RunTool({"dump", Path()});
  // The length of 4 includes the terminator, so the expected data is 6f6c6400.
  EXPECT_EQ(dump.out, "Keep|1|" + Hex(std::string("old", 4)) + "\n");

  // The dead writer's lock went with it: the next writer gets through.
  EXPECT_EQ(RunTool({"set", Path(), "Keep", "newer"}).exitCode, 0);
  EXPECT_EQ(QueryString(key, "Keep"), "newer");
  RegCloseKey(key);
}

}  // namespace
