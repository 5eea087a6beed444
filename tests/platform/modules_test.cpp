// Modules: the library search, names, reference counts, entries, hiding and the module's path.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "afx.h"
#include "test_env.h"
#include "test_programs.h"
#include "windows.h"
#include "windows_path.h"

namespace fs = std::filesystem;

namespace {

using tarvo::test::kModTest;

// Gives an empty string when the call fails with 0; a null module means the running program.
std::string ModulePath(HMODULE m) {
  char buf[MAX_PATH];
  return GetModuleFileNameA(m, buf, sizeof buf) ? std::string(buf) : std::string();
}

// The bytes of a function pointer as an object pointer, and back.
template <class To, class From>
To Repoint(From from) {
  // Copying the bytes avoids a direct cast between function and object pointers, which C++
  // supports only conditionally. The size check keeps memcpy from reading or writing past either
  // one.
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

using tarvo::test::Windows;

// A program folder, a current folder and two TARVO_PATH folders; restores the process on exit.
class SearchFolders : public testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    // The folder and TARVO_PATH are saved before Fresh changes them, as both belong to the whole
    // process.
    oldCwd_ = cwd;
    if (const char* p = getenv("TARVO_PATH")) oldPath_ = p;
    Fresh();
  }
  // Empty folders again, the program in "prog", the current folder "cwd".
  void Fresh() {
    root_ = tarvo::test::MakeTempDir("search");
    for (const char* d : {"prog", "cwd", "t1", "t2"}) fs::create_directories(root_ + "/" + d);
    // No file named Program is created: only the folder part of this path matters to the search.
    tarvo::modules::SetProgramPath((root_ + "/prog/Program").c_str());
    ASSERT_EQ(chdir((root_ + "/cwd").c_str()), 0);
    // The list is separated by colons and searched from left to right, so t1 comes before t2.
    setenv("TARVO_PATH", (root_ + "/t1:" + root_ + "/t2").c_str(), 1);
  }
  void TearDown() override {
    tarvo::modules::SetProgramPath(nullptr);
    // Hidden names also outlive a test, so they are cleared even when a test stopped early on a
    // failed ASSERT.
    tarvo::modules::ResetHidden();
    EXPECT_EQ(chdir(oldCwd_.c_str()), 0);
    if (oldPath_.empty()) unsetenv("TARVO_PATH");
    else setenv("TARVO_PATH", oldPath_.c_str(), 1);
  }
  void Place(const std::string& folder, const std::string& name = "ModTest.dll") {
    // copy_file throws if the target exists, so a test that places the same name in the same
    // folder again needs Fresh first.
    fs::copy_file(kModTest, root_ + "/" + folder + "/" + name);
  }
  std::string root_, oldCwd_, oldPath_;
};

TEST_F(SearchFolders, ProgramFolderThenCurrentFolderThenTarvoPath) {
  struct Case {
    std::vector<const char*> placed;
    const char* expected;  // folder the module comes from; null: not found
  } cases[] = {
      {{"prog", "cwd", "t2"}, "prog"},
      {{"cwd", "t1"}, "cwd"},
      {{"t2"}, "t2"},
      {{"t1", "t2"}, "t1"},
      {{}, nullptr},
  };
  for (const Case& c : cases) {
    // Without new folders, a copy placed for an earlier case could be found in this one.
    Fresh();
    for (const char* f : c.placed) Place(f);
    // Clearing the error first proves that the failed load set it, not some earlier call.
    SetLastError(0);
    HMODULE m = LoadLibraryA("ModTest.dll");
    if (!c.expected) {
      EXPECT_EQ(m, nullptr);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    } else {
      ASSERT_NE(m, nullptr) << c.expected;
      // The root is made canonical because the reported path has symbolic links resolved, and the
      // temporary folder may lie behind one.
      EXPECT_EQ(ModulePath(m), Windows(fs::canonical(root_).string() + "/" + c.expected + "/ModTest.dll"));
      // The module must be unloaded before the next case, or a load by name would return it
      // without searching the folders.
      EXPECT_TRUE(FreeLibrary(m));
    }
  }
}

TEST_F(SearchFolders, NamesMatchWithoutCaseAndGetDllAdded) {
  Place("t1");
  for (const char* name : {"modtest.DLL", "MODTEST", "ModTest.dll"}) {
    HMODULE m = LoadLibraryA(name);
    ASSERT_NE(m, nullptr) << name;
    EXPECT_EQ(GetModuleHandleA("MODTEST.dll"), m);
    EXPECT_TRUE(FreeLibrary(m));
  }
  // A trailing dot means the name has no extension.
  EXPECT_EQ(LoadLibraryA("ModTest."), nullptr);
}

TEST_F(SearchFolders, NameWithFolderIsTakenAsGivenInWindowsForm) {
  Place("t2", "Other.dll");
  Place("prog", "Other.dll");
  // The folder and file are spelled in the wrong case on purpose. The load still works, and the
  // path reported below has the case used on disk.
  std::string win = Windows(fs::canonical(root_).string()) + "\\T2\\other.dll";
  HMODULE m = LoadLibraryA(win.c_str());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(ModulePath(m), Windows(fs::canonical(root_).string() + "/t2/Other.dll"));
  // The cwd folder holds no Other.dll. The load fails although prog has a copy and the one from t2
  // is still loaded, so a name with a folder falls back neither to the search nor to a loaded
  // module of that name.
  EXPECT_EQ(LoadLibraryA((Windows(root_) + "\\cwd\\Other.dll").c_str()), nullptr);
  EXPECT_TRUE(FreeLibrary(m));
  // A relative folder starts at the current folder, never at the program's.
  Place("cwd", "Rel.dll");
  Place("prog", "Rel2.dll");
  m = LoadLibraryA(".\\rel.dll");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(ModulePath(m), Windows(fs::canonical(root_).string() + "/cwd/Rel.dll"));
  EXPECT_EQ(LoadLibraryA(".\\Rel2.dll"), nullptr);
  EXPECT_TRUE(FreeLibrary(m));
}

TEST_F(SearchFolders, LoadedModuleIsUsedByNameWhereverItCameFrom) {
  Place("t2");
  HMODULE first = LoadLibraryA("ModTest.dll");
  ASSERT_NE(first, nullptr);
  Place("prog");  // now earlier in the search, but a module of that name is loaded
  EXPECT_EQ(LoadLibraryA("ModTest.dll"), first);
  // Two loads returned the same handle, so two frees are needed to unload it.
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_TRUE(FreeLibrary(first));
}

TEST_F(SearchFolders, HiddenModulesAndEntriesAreMissing) {
  Place("prog");
  // The name is hidden in another case than the one loaded below, so hiding ignores case as well.
  tarvo::modules::HideModule("MODTEST.DLL");
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("ModTest.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  tarvo::modules::ResetHidden();
  HMODULE m = LoadLibraryA("ModTest.dll");
  ASSERT_NE(m, nullptr);
  tarvo::modules::HideEntry("ModTest.dll", "ModTestAnswer");
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(m, "ModTestAnswer"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // Hiding one entry leaves the module's other entries reachable.
  EXPECT_NE(GetProcAddress(m, "ModTestOther"), nullptr);
  tarvo::modules::ResetHidden();
  // The entry comes back without reloading the module, so hiding is checked at each lookup.
  EXPECT_NE(GetProcAddress(m, "ModTestAnswer"), nullptr);
  EXPECT_TRUE(FreeLibrary(m));
}

TEST(Modules, ReferenceCountsKeepTheModuleUntilTheLastFree) {
  HMODULE a = LoadLibraryA(kModTest.c_str());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(LoadLibraryA(kModTest.c_str()), a);
  EXPECT_TRUE(FreeLibrary(a));
  // Two loads and one free leave one reference, so the module is still found by name.
  EXPECT_EQ(GetModuleHandleA("ModTest.dll"), a);
  EXPECT_TRUE(FreeLibrary(a));
  SetLastError(0);
  EXPECT_EQ(GetModuleHandleA("ModTest.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // After the last free the handle names no module, and freeing it again fails.
  EXPECT_FALSE(FreeLibrary(a));
}

TEST(Modules, EntriesByNameOnly) {
  HMODULE m = LoadLibraryA(kModTest.c_str());
  ASSERT_NE(m, nullptr);
  auto answer = Repoint<int (*)()>(GetProcAddress(m, "ModTestAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  // Only the module's own exports: not what the libraries it uses export.
  for (LPCSTR entry : std::initializer_list<LPCSTR>{"NoSuchEntry", "malloc", MAKEINTRESOURCEA(1)}) {
    SetLastError(0);
    // MAKEINTRESOURCEA(1) is an ordinal: a pointer whose value is 1, not a text. It has to be
    // refused without being read as a string.
    EXPECT_EQ(GetProcAddress(m, entry), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  }
  EXPECT_TRUE(FreeLibrary(m));
}

TEST(Modules, ModuleOfAnAddress) {
  HMODULE m = LoadLibraryA(kModTest.c_str());
  ASSERT_NE(m, nullptr);
  // With FROM_ADDRESS the second argument is an address inside the module, not a name.
  // UNCHANGED_REFCOUNT means these lookups need no FreeLibrary.
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  HMODULE found = nullptr;
  auto entry = Repoint<LPCSTR>(GetProcAddress(m, "ModTestAnswer"));
  EXPECT_TRUE(GetModuleHandleExA(flags, entry, &found));
  EXPECT_EQ(found, m);
  // A function of the test program itself, so its module must be the program.
  auto own = Repoint<LPCSTR>(&ModulePath);
  EXPECT_TRUE(GetModuleHandleExA(flags, own, &found));
  EXPECT_EQ(found, GetModuleHandleA(nullptr));
  // Without UNCHANGED_REFCOUNT the call holds a reference of its own.
  EXPECT_TRUE(GetModuleHandleExA(0, "ModTest.dll", &found));
  // The load and the call above hold two references. The first free leaves one, so the name is
  // still found; the second unloads the module.
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_EQ(GetModuleHandleA("ModTest.dll"), m);
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_FALSE(GetModuleHandleExA(0, "ModTest.dll", &found));
  // A failed lookup also sets the output to null, so the old handle does not stay in it.
  EXPECT_EQ(found, nullptr);
}

TEST(Modules, DataFileLoadGivesResourcesButNoCode) {
  HMODULE m = LoadLibraryExA(kModTest.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(m, nullptr);
  EXPECT_NE(FindResourceA(m, MAKEINTRESOURCEA(100), RT_RCDATA), nullptr);
  EXPECT_EQ(GetProcAddress(m, "ModTestAnswer"), nullptr);
  // A module loaded as data is not found by name, though its handle still has to be freed.
  EXPECT_EQ(GetModuleHandleA("ModTest.dll"), nullptr);
  EXPECT_TRUE(FreeLibrary(m));
}

TEST(Modules, ProgramIsTheNullModule) {
  HMODULE program = GetModuleHandleA(nullptr);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(AfxGetInstanceHandle(), program);
  // On Linux /proc/self/exe is a link to the running program's file, which gives a path
  // independent of the module code.
  EXPECT_EQ(ModulePath(nullptr), Windows(fs::canonical("/proc/self/exe").string()));
  EXPECT_EQ(ModulePath(program), ModulePath(nullptr));
  EXPECT_EQ(GetModuleHandleA(ModulePath(nullptr).c_str()), program);
}

TEST(Modules, ModuleFileNameIsCutToTheBuffer) {
  std::string full = ModulePath(nullptr);
  // The length without the terminator. A buffer of n + 1 holds everything; one of n holds n - 1
  // characters and the terminator, and the call then returns the buffer size with an error.
  DWORD n = static_cast<DWORD>(full.size());
  struct Case {
    DWORD size;
    DWORD result;
    std::string text;
    DWORD error;
  } cases[] = {
      {n + 1, n, full, 0},
      {n, n, full.substr(0, n - 1), ERROR_INSUFFICIENT_BUFFER},
      {1, 1, "", ERROR_INSUFFICIENT_BUFFER},
  };
  for (const Case& c : cases) {
    // The filler shows a missing terminator: the text read back would run on into the x
    // characters.
    std::string buf(n + 8, 'x');
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(nullptr, buf.data(), c.size), c.result) << c.size;
    EXPECT_EQ(std::string(buf.c_str()), c.text) << c.size;
    EXPECT_EQ(GetLastError(), c.error) << c.size;
  }
  SetLastError(0);
  // A handle that belongs to no module gives 0, unlike a short buffer, which gives the buffer's
  // size.
  EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(0x1234), &full[0], 10), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

// Exit code of the probe program run with the given TARVO_HIDE (null: unset).
int Probe(const char* hide, const std::string& first, const std::string& second) {
  // The variable is changed only in the child, so the test process keeps its own environment.
  pid_t pid = fork();
  if (pid == 0) {
    if (hide) setenv("TARVO_HIDE", hide, 1);
    else unsetenv("TARVO_HIDE");
    const std::string probe = tarvo::test::BinaryDir() + "/tests/platform_modules/modules_probe";
    execl(probe.c_str(), "modules_probe", first.c_str(), second.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit skips the exit handlers and buffered output copied from
    // the parent, and 127 stays apart from the probe's expected results.
    _exit(127);
  }
  int status = 0;
  // A failed fork or wait, or a child ended by a signal, gives -1, which no exit code can equal.
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(Modules, EnvironmentHidesModulesAndEntriesInAChildProcess) {
  // A copy under another name, so that the probe gets two modules that can be hidden separately.
  std::string other = tarvo::test::MakeTempDir("probe") + "/Other.dll";
  fs::copy_file(kModTest, other);
  EXPECT_EQ(Probe(nullptr, kModTest, other), 1 | 2 | 4 | 8);
  // Hiding Other.dll and one entry of ModTest.dll turns the full result 15 into 5: bits 2 and 8
  // are lost.
  EXPECT_EQ(Probe("OTHER.dll,ModTest.dll:ModTestAnswer", kModTest, other), 1 | 4);
  // Hiding all of ModTest.dll leaves only 8. The empty item and the entry of a module the probe is
  // not given change nothing.
  EXPECT_EQ(Probe("modtest.dll,,x.dll:Entry", kModTest, other), 8);
}

}  // namespace

// The window module has no file: code that binds its layered-window entries by name finds them.
TEST(Modules, TheWindowModuleGivesItsEntriesByName) {
  HMODULE user = LoadLibraryA("user32");
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(GetModuleHandleA("User32.DLL"), user);
  auto entry = tarvo::modules::EntryAs<BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD)>(
      GetProcAddress(user, "SetLayeredWindowAttributes"));
  // The entry found by name is the same function the program links directly.
  EXPECT_EQ(entry, &SetLayeredWindowAttributes);
  EXPECT_NE(GetProcAddress(user, "UpdateLayeredWindow"), nullptr);
  EXPECT_EQ(GetProcAddress(user, "CreateWindowExA"), nullptr);  // only what is bound by name
  EXPECT_TRUE(FreeLibrary(user));
  EXPECT_EQ(GetModuleHandleA("USER32.DLL"), user);  // never unloaded
  tarvo::modules::HideEntry("USER32.DLL", "SetLayeredWindowAttributes");
  EXPECT_EQ(GetProcAddress(user, "SetLayeredWindowAttributes"), nullptr);
  // This test has no fixture to clean up after it, so it clears the hidden entry itself.
  tarvo::modules::ResetHidden();
}
