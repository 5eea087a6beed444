// Win32 file handles, names in the file system, the runtime's file calls and CFile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "afx.h"
#include "test_env.h"
#include "windows.h"

namespace fs = std::filesystem;
using tarvo::test::ReadFile;
using tarvo::test::WriteFile;

namespace {

// Runs the Win32, runtime, stdio and MFC file calls against a temporary folder known by two
// spellings. The Windows path from W goes to the calls under test, while the host path from H
// prepares files and checks the outcome outside those calls. Open and Find wrap the handle and
// search calls that many cases share. Failures are checked by return value and mostly also by
// GetLastError, errno or an exception's cause, which must be read before another call can replace
// it.
class Files : public testing::Test {
 protected:
  void SetUp() override {
    host_ = tarvo::test::MakeTempDir("files");
    win_ = tarvo::path::FromHost(host_);
  }
  // The Windows path of a name in the test folder.
  std::string W(const std::string& name) const { return win_ + "\\" + name; }
  // Host names are matched with their exact case, so a check through H shows which spelling is
  // really on disk, while a name through W may differ in case.
  std::string H(const std::string& name) const { return host_ + "/" + name; }

  std::string host_, win_;
};

// Failure is reported as INVALID_HANDLE_VALUE, not null, and a caller that gets a handle has to
// close it.
HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

constexpr DWORD kRW = GENERIC_READ | GENERIC_WRITE;
// FILE_SHARE_DELETE is left out, so a handle opened with this mask still blocks deleting and
// moving the file.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

TEST_F(Files, CreateFileDispositions) {
  // Pairs the five dispositions with a missing and an existing file. The error is checked on
  // success too: CREATE_ALWAYS and OPEN_ALWAYS on an existing file open it and still report
  // ERROR_ALREADY_EXISTS, the first emptying "old" and the second keeping it.
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;
    const char* after;  // contents afterwards; nullptr: no file
  } cases[] = {
      {CREATE_NEW, false, true, 0, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, 0, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, 0, "old"},
      {OPEN_ALWAYS, false, true, 0, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << (c.exists ? " on a file" : " on nothing"));
    fs::remove(H("d.bin"));
    // Two arguments select the test helper; the five-argument WriteFile used on handles elsewhere
    // is the Win32 call of the same name.
    if (c.exists) WriteFile(H("d.bin"), "old");
    // The odd starting value proves that a plain success sets the last error to 0 instead of
    // leaving the old one.
    SetLastError(12345);
    HANDLE h = Open(W("d.bin"), kRW, 0, c.disposition);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.error);
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(h));
    }
    EXPECT_EQ(fs::exists(H("d.bin")), c.after != nullptr);
    if (c.after) {
      EXPECT_EQ(ReadFile(H("d.bin")), c.after);
    }
  }
}

TEST_F(Files, CreateFileRefusals) {
  fs::create_directories(H("folder"));
  WriteFile(H("ro.txt"), "r");
  ASSERT_TRUE(SetFileAttributesA(W("ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  // A missing folder gives ERROR_PATH_NOT_FOUND even for OPEN_ALWAYS, which creates files but not
  // folders. CREATE_NEW on a folder fails because the name is taken. The read-only file refuses
  // CREATE_ALWAYS and TRUNCATE_EXISTING even with read access, since both would discard its
  // contents.
  struct Case {
    std::string path;
    DWORD access, disposition, error;
  } cases[] = {
      {W("missing\\x.txt"), kRW, OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
      {W("folder"), GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {W("folder"), GENERIC_READ, CREATE_NEW, ERROR_FILE_EXISTS},
      {W("ro.txt"), GENERIC_WRITE, OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {W("ro.txt"), GENERIC_READ, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
      {W("ro.txt"), GENERIC_READ, TRUNCATE_EXISTING, ERROR_ACCESS_DENIED},
      {W("x.txt"), kRW, 0, ERROR_INVALID_PARAMETER},
      {"", kRW, OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Open(c.path, c.access, kShareAll, c.disposition), INVALID_HANDLE_VALUE) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }
  HANDLE h = Open(W("ro.txt"), GENERIC_READ, kShareAll, OPEN_EXISTING);  // reading is allowed
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

TEST_F(Files, ReadWriteAndFilePointer) {
  HANDLE h = Open(W("rw.bin"), kRW, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  // From offset 2 the read takes "234" and leaves the pointer at 5; one further is 6, and one back
  // from the end of ten bytes is 9, where only "9" remains.
  EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
  char buf[16] = {};
  ASSERT_TRUE(::ReadFile(h, buf, 3, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "234");
  EXPECT_EQ(SetFilePointer(h, 1, nullptr, FILE_CURRENT), 6u);
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 9u);
  ASSERT_TRUE(::ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "9");
  ASSERT_TRUE(::ReadFile(h, buf, sizeof buf, &n, nullptr));  // the end: success with nothing read
  EXPECT_EQ(n, 0u);

  // Eleven back from the end of a ten-byte file would be offset -1.
  EXPECT_EQ(SetFilePointer(h, -11, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 10u);  // a refused move leaves it

  // Beyond 4 GB through the high part (a sparse file).
  LONG high = 1;
  // A high part of 1 and a low part of 5 make offset 4294967301. Moving the pointer does not grow
  // the file; SetEndOfFile does, and GetFileSize then returns the same two halves.
  EXPECT_EQ(SetFilePointer(h, 5, &high, FILE_BEGIN), 5u);
  EXPECT_EQ(high, 1);
  // With a high part, a valid low half can equal INVALID_SET_FILE_POINTER, so callers tell success
  // from failure by the last error, which must be NO_ERROR here.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  ASSERT_TRUE(SetEndOfFile(h));
  DWORD sizeHigh = 0;
  EXPECT_EQ(GetFileSize(h, &sizeHigh), 5u);
  EXPECT_EQ(sizeHigh, 1u);

  // SetEndOfFile cuts at the current pointer, so moving to 4 first leaves "0123".
  EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 4u);
  EXPECT_TRUE(FlushFileBuffers(h));
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_EQ(ReadFile(H("rw.bin")), "0123");

  EXPECT_FALSE(::ReadFile(h, buf, 1, &n, nullptr));  // closed
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Files, FileTimes) {
  WriteFile(H("t.bin"), "t");
  // The first entry is the access time and the second the write time. The extra 5000 ns are 50
  // units of 100 ns, which is where y2k + 50 comes from.
  struct timespec times[2] = {{946684800, 0}, {946684800, 5000}};  // 2000-01-01 00:00:00 UTC
  ASSERT_EQ(utimensat(AT_FDCWD, H("t.bin").c_str(), times, 0), 0);
  HANDLE h = Open(W("t.bin"), GENERIC_READ, kShareAll, OPEN_EXISTING);
  FILETIME access, write;
  ASSERT_TRUE(GetFileTime(h, nullptr, &access, &write));
  CloseHandle(h);
  const ULONGLONG y2k = 125911584000000000ULL;  // in 100 ns units since 1601
  // The high half is widened to 64 bits before the shift, as shifting a 32-bit value by 32 is
  // undefined.
  EXPECT_EQ((static_cast<ULONGLONG>(access.dwHighDateTime) << 32) | access.dwLowDateTime, y2k);
  EXPECT_EQ((static_cast<ULONGLONG>(write.dwHighDateTime) << 32) | write.dwLowDateTime, y2k + 50);

  struct Case {
    FILETIME a, b;
    LONG expected;
  } cases[] = {
      {{5, 1}, {5, 1}, 0},
      {{0, 2}, {0xFFFFFFFFu, 1}, 1},  // the high part decides first
      {{4, 1}, {5, 1}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareFileTime(&c.a, &c.b), c.expected);
}

TEST_F(Files, HandlesKeepToTheirAccess) {
  WriteFile(H("a.bin"), "abc");
  // Both handles share reading and writing, so the two opens do not conflict and the refusals
  // below come from each handle's own access.
  HANDLE r = Open(W("a.bin"), GENERIC_READ, kShareAll, OPEN_EXISTING);
  HANDLE w = Open(W("a.bin"), GENERIC_WRITE, kShareAll, OPEN_EXISTING);
  char c;
  DWORD n;
  EXPECT_FALSE(WriteFile(r, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(SetEndOfFile(r));
  EXPECT_FALSE(::ReadFile(w, &c, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(r);
  CloseHandle(w);
}

TEST_F(Files, ShareModesWithinTheProcess) {
  WriteFile(H("s.bin"), "s");
  // The check runs both ways: the share flags of the first open must cover the access of the
  // second, and those of the second must cover the access the first already holds. With a share of
  // 0 even a reader is refused.
  struct Case {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool allowed;
  } cases[] = {
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, kShareAll, true},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, kShareAll, false},  // the first refuses writers
      {GENERIC_READ, kShareAll, GENERIC_READ, FILE_SHARE_READ, true},
      {GENERIC_WRITE, kShareAll, GENERIC_READ, FILE_SHARE_READ, false},  // the second refuses the writer
      {kRW, 0, GENERIC_READ, kShareAll, false},
      {kRW, kShareAll, kRW, kShareAll, true},
  };
  for (const Case& c : cases) {
    HANDLE first = Open(W("s.bin"), c.firstAccess, c.firstShare, OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = Open(W("s.bin"), c.secondAccess, c.secondShare, OPEN_EXISTING);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.allowed) << c.firstAccess << "/" << c.firstShare;
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
    else EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(first);
  }
  // An exclusive open conflicts with any other open of the file, so it succeeds only if closing
  // has dropped the earlier records and refused opens have added none.
  HANDLE again = Open(W("s.bin"), kRW, 0, OPEN_EXISTING);  // nothing is left recorded
  ASSERT_NE(again, INVALID_HANDLE_VALUE);
  // CREATE_ALWAYS would empty the file, so the sharing check has to come before the truncation.
  EXPECT_EQ(Open(W("s.bin"), GENERIC_WRITE, kShareAll, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadFile(H("s.bin")), "s");  // a refused open truncates nothing
  CloseHandle(again);
}

TEST_F(Files, OpenFilesAreNotDeletedOrMovedWithoutShareDelete) {
  WriteFile(H("o.bin"), "o");
  WriteFile(H("t.bin"), "t");
  HANDLE h = Open(W("o.bin"), GENERIC_READ, kShareAll, OPEN_EXISTING);
  EXPECT_FALSE(DeleteFileA(W("o.bin").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(MoveFileA(W("o.bin").c_str(), W("p.bin").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  // Here the source is free and the open file is the target; replacing it would remove it, so the
  // same rule applies.
  EXPECT_FALSE(MoveFileExA(W("t.bin").c_str(), W("o.bin").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(h);

  // A runtime descriptor blocks deletion as a handle does, but the refusal is told as EACCES.
  int fd = _open(W("o.bin").c_str(), _O_RDONLY);
  EXPECT_EQ(_unlink(W("o.bin").c_str()), -1);
  EXPECT_EQ(errno, EACCES);
  _close(fd);

  // Sharing deletion lets the name go while the handle stays usable.
  h = Open(W("o.bin"), GENERIC_READ, kShareAll | FILE_SHARE_DELETE, OPEN_EXISTING);
  EXPECT_TRUE(DeleteFileA(W("o.bin").c_str()));
  char c = 0;
  DWORD n = 0;
  EXPECT_TRUE(::ReadFile(h, &c, 1, &n, nullptr));  // the open handle still reads
  EXPECT_EQ(c, 'o');
  CloseHandle(h);
}

TEST_F(Files, AttributesAndFolders) {
  WriteFile(H("f.txt"), "f");
  EXPECT_EQ(GetFileAttributesA(W("F.TXT").c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesA(win_.c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA(W("none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Where the lookup stops decides the error: a missing last name is ERROR_FILE_NOT_FOUND, a
  // missing folder before it is ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(GetFileAttributesA(W("none\\x").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // The read-only attribute blocks deletion until it is cleared, and the failed second delete
  // shows that the first one really removed the file.
  ASSERT_TRUE(SetFileAttributesA(W("f.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesA(W("f.txt").c_str()), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(DeleteFileA(W("f.txt").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(SetFileAttributesA(W("f.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileA(W("f.txt").c_str()));
  EXPECT_FALSE(DeleteFileA(W("f.txt").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  EXPECT_TRUE(CreateDirectoryA(W("Dir").c_str(), nullptr));
  // Names that differ only in case are the same name, so "dir" collides with "Dir".
  EXPECT_FALSE(CreateDirectoryA(W("dir").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryA(W("no\\dir").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(DeleteFileA(W("dir").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // The host path must use the spelling "Dir" given at creation; the Windows calls below reach the
  // same folder as "dir" and "DIR".
  WriteFile(H("Dir/inner"), "i");
  EXPECT_FALSE(RemoveDirectoryA(W("dir").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_FALSE(RemoveDirectoryA(W("dir\\inner").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_TRUE(DeleteFileA(W("dir\\INNER").c_str()));
  EXPECT_TRUE(RemoveDirectoryA(W("DIR").c_str()));
  EXPECT_FALSE(fs::exists(H("Dir")));
}

// Returns the matching names in the order the search delivers them. When the search cannot start,
// the list is empty and the reason goes to error if the caller passed one.
std::vector<std::string> Find(const std::string& pattern, DWORD* error = nullptr) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA(pattern.c_str(), &d);
  if (h == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return names;
  }
  // FindFirstFileA has already filled in the first entry, so it is stored before FindNextFileA is
  // called.
  do names.push_back(d.cFileName);
  while (FindNextFileA(h, &d));
  // FindNextFileA returns false both at the end and on failure; only the last error tells them
  // apart, and it has to be read before FindClose.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(h));
  return names;
}

TEST_F(Files, FindFilesByWildcard) {
  // The host file gets its name in UTF-8 whatever encoding ordinary literals have; the expected
  // names below are ordinary literals.
  const std::string utf8 = reinterpret_cast<const char*>(u8"名.txt");
  for (std::string name : {"Alpha.txt", "beta.TXT", "gamma.dat", "noext"}) WriteFile(H(name), "12345");
  WriteFile(H(utf8), "12345");
  fs::create_directories(H("sub"));
  using V = std::vector<std::string>;
  // Whole lists are compared, so the order is tested too: the dot entries first, then names sorted
  // without regard to case. For "*a*a*", "Alpha.txt" matches because its capital A counts, while
  // "beta.TXT" has only one a.
  struct Case {
    std::string pattern;
    V names;
  } cases[] = {
      {"*", {".", "..", "Alpha.txt", "beta.TXT", "gamma.dat", "noext", "sub", "名.txt"}},
      {"*.txt", {"Alpha.txt", "beta.TXT", "名.txt"}},
      {"?eta.*", {"beta.TXT"}},
      {"noext.*", {"noext"}},  // ".*" also matches no extension
      {"ALPHA.TXT", {"Alpha.txt"}},
      {"g?mma.dat", {"gamma.dat"}},
      {"?.txt", {"名.txt"}},  // '?' is one character, two bytes here
      {"*a*a*", {"Alpha.txt", "gamma.dat"}},
      {"a*t", {"Alpha.txt"}},
      {"*x*", {"Alpha.txt", "beta.TXT", "noext", "名.txt"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(W(c.pattern)), c.names) << c.pattern;

  DWORD error = 0;
  // A pattern without matches in an existing folder and a pattern in a missing folder both give an
  // empty list, but with different errors.
  EXPECT_TRUE(Find(W("*.none"), &error).empty());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(Find(W("nowhere\\*"), &error).empty());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  WIN32_FIND_DATAA d;
  // Without a wildcard the search yields the folder's own entry, not its contents.
  HANDLE h = FindFirstFileA(W("SUB").c_str(), &d);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(d.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  FindClose(h);
  h = FindFirstFileA(W("gamma.dat").c_str(), &d);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(d.nFileSizeLow, 5u);
  EXPECT_EQ(d.nFileSizeHigh, 0u);
  EXPECT_EQ(d.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  FindClose(h);
  EXPECT_FALSE(FindClose(h));
}

TEST_F(Files, CopyFile) {
  WriteFile(H("a.txt"), "new");
  WriteFile(H("b.txt"), "old");
  // TRUE means fail if the target exists, and "B.txt" finds "b.txt", whose contents must stay
  // untouched.
  EXPECT_FALSE(CopyFileA(W("a.txt").c_str(), W("B.txt").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(ReadFile(H("b.txt")), "old");
  EXPECT_TRUE(CopyFileA(W("A.txt").c_str(), W("B.txt").c_str(), FALSE));
  EXPECT_EQ(ReadFile(H("b.txt")), "new");
  EXPECT_FALSE(fs::exists(H("B.txt")));  // the existing spelling is kept
  EXPECT_TRUE(CopyFileA(W("a.txt").c_str(), W("c.txt").c_str(), TRUE));
  EXPECT_EQ(ReadFile(H("c.txt")), "new");

  EXPECT_FALSE(CopyFileA(W("none").c_str(), W("d.txt").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(CopyFileA(W("a.txt").c_str(), W("no\\d.txt").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(Files, MoveFileAndRename) {
  WriteFile(H("a.txt"), "a");
  WriteFile(H("b.txt"), "b");
  // A plain move does not overwrite, and the existing target is found even under another case.
  // With MOVEFILE_REPLACE_EXISTING the new contents land under the old spelling "b.txt".
  EXPECT_FALSE(MoveFileA(W("a.txt").c_str(), W("B.TXT").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFileExA(W("a.txt").c_str(), W("B.TXT").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadFile(H("b.txt")), "a");
  EXPECT_FALSE(fs::exists(H("a.txt")));

  EXPECT_TRUE(MoveFileA(W("b.txt").c_str(), W("Case.txt").c_str()));
  // Ignoring case, the target name already exists as the source itself, so the check for an
  // existing target must let this move through.
  EXPECT_TRUE(MoveFileA(W("case.txt").c_str(), W("CASE.TXT").c_str()));  // only the case changes
  EXPECT_TRUE(fs::exists(H("CASE.TXT")));
  EXPECT_FALSE(fs::exists(H("Case.txt")));

  fs::create_directories(H("dir/inner"));
  EXPECT_TRUE(MoveFileA(W("DIR").c_str(), W("moved").c_str()));
  EXPECT_TRUE(fs::is_directory(H("moved/inner")));
  EXPECT_FALSE(MoveFileA(W("none").c_str(), W("x").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // The runtime's rename: the same rules, told through errno.
  WriteFile(H("r1"), "1");
  WriteFile(H("r2"), "2");
  errno = 0;
  // POSIX rename would silently replace the target; this one takes Windows paths and refuses. The
  // refused source stays in place and is moved by the last rename below.
  EXPECT_EQ(rename(W("r1").c_str(), W("R2").c_str()), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(rename(W("none").c_str(), W("r3").c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(rename(W("R1").c_str(), W("r3").c_str()), 0);
  EXPECT_EQ(ReadFile(H("r3")), "1");
}

TEST_F(Files, RuntimeDescriptors) {
  std::string path = W("rt.bin");
  int fd = _open(path.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY, _S_IREAD | _S_IWRITE);
  ASSERT_GE(fd, 0);
  // _O_EXCL together with _O_CREAT turns an existing file into an error instead of opening it.
  EXPECT_EQ(_open(path.c_str(), _O_CREAT | _O_EXCL | _O_RDWR, _S_IREAD | _S_IWRITE), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(_write(fd, "hello world", 11), 11);
  EXPECT_EQ(_tell(fd), 11);
  // Five back from the end of 11 bytes is offset 6, so a request for 16 bytes returns the five of
  // "world".
  EXPECT_EQ(_lseek(fd, -5, SEEK_END), 6);
  char buf[16];
  EXPECT_EQ(_read(fd, buf, sizeof buf), 5);
  EXPECT_EQ(std::string(buf, 5), "world");
  EXPECT_EQ(_chsize(fd, 5), 0);
  EXPECT_EQ(_filelength(fd), 5);
  EXPECT_EQ(_chsize(fd, 8), 0);  // grows with zero bytes
  EXPECT_EQ(_close(fd), 0);
  // The length 8 is given because a string built from the bare literal would stop at its first
  // zero byte and lose the padding.
  EXPECT_EQ(ReadFile(H("rt.bin")), std::string("hello\0\0\0", 8));
  EXPECT_EQ(_close(fd), -1);

  // _O_APPEND puts the byte after the existing eight. A size of 9 shows that the newline was not
  // widened to two bytes.
  fd = _open(path.c_str(), _O_WRONLY | _O_APPEND | _O_TEXT);  // text mode writes bytes unchanged
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_write(fd, "\n", 1), 1);
  _close(fd);
  EXPECT_EQ(ReadFile(H("rt.bin")).size(), 9u);
  EXPECT_EQ(ReadFile(H("rt.bin")).back(), '\n');

  fd = _open(path.c_str(), _O_RDONLY);
  EXPECT_EQ(_chsize(fd, 1), -1);  // not opened for writing
  _close(fd);

  EXPECT_EQ(_open(win_.c_str(), _O_RDONLY), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(_open(W("none").c_str(), _O_RDONLY), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(Files, RuntimeNames) {
  // Leaving out _S_IWRITE makes the new file read-only. That binds later opens and deletion, but
  // not the descriptor that created it.
  int fd = _open(W("ro").c_str(), _O_CREAT | _O_WRONLY, _S_IREAD);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_write(fd, "x", 1), 1);  // the creator may still write
  _close(fd);
  // The modes asked for are 0 for existence, 4 for reading and 2 for writing; only writing is
  // refused on the read-only file.
  EXPECT_EQ(_access(W("RO").c_str(), 0), 0);
  EXPECT_EQ(_access(W("ro").c_str(), 4), 0);
  EXPECT_EQ(_access(W("ro").c_str(), 2), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(_access(W("none").c_str(), 0), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(_open(W("ro").c_str(), _O_RDWR), -1);
  EXPECT_EQ(_unlink(W("ro").c_str()), -1);
  EXPECT_EQ(errno, EACCES);

  // These are the folder rules of the Win32 calls told through errno: a taken name in any case is
  // EEXIST, a missing parent ENOENT, and unlinking a folder EACCES.
  EXPECT_EQ(_mkdir(W("d").c_str()), 0);
  EXPECT_EQ(_mkdir(W("D").c_str()), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(_mkdir(W("x\\y").c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(_unlink(W("d").c_str()), -1);
  EXPECT_EQ(errno, EACCES);
  WriteFile(H("d/f"), "f");
  EXPECT_EQ(_rmdir(W("d").c_str()), -1);
  EXPECT_EQ(errno, ENOTEMPTY);
  EXPECT_EQ(_unlink(W("d\\F").c_str()), 0);
  EXPECT_EQ(_rmdir(W("d").c_str()), 0);
}

TEST_F(Files, SixteenBitCalls) {
  HFILE f = _lcreat(W("l.bin").c_str(), 0);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_lwrite(f, "abcdef", 6), 6u);
  // The last argument is the origin, 0 for the start and 2 for the end. From offset 2 of six bytes
  // a read of 8 returns the four left.
  EXPECT_EQ(_llseek(f, 2, 0), 2);
  char buf[8];
  EXPECT_EQ(_lread(f, buf, sizeof buf), 4u);
  EXPECT_EQ(std::string(buf, 4), "cdef");
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(_lclose(f), HFILE_ERROR);

  f = _lopen(W("L.BIN").c_str(), OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_lwrite(f, "x", 1), static_cast<UINT>(HFILE_ERROR));  // opened for reading
  EXPECT_EQ(_llseek(f, 0, 2), 6);
  _lclose(f);
  EXPECT_EQ(_lopen(W("none").c_str(), OF_READ), HFILE_ERROR);
  EXPECT_EQ(_lopen(win_.c_str(), OF_READ), HFILE_ERROR);

  OFSTRUCT of;
  // OpenFile records the full path in the structure and, on failure, the error in nErrCode, so
  // these checks do not go through GetLastError.
  f = OpenFile(W("o.bin").c_str(), &of, OF_CREATE | OF_WRITE | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(std::string(of.szPathName), W("o.bin"));
  EXPECT_EQ(OpenFile(W("o.bin").c_str(), &of, OF_READ), HFILE_ERROR);  // held exclusively
  EXPECT_EQ(of.nErrCode, ERROR_SHARING_VIOLATION);
  EXPECT_EQ(_lwrite(f, "xy", 2), 2u);
  _lclose(f);
  // OF_EXIST and OF_DELETE leave no file open, so their results are only compared with HFILE_ERROR
  // and not closed.
  EXPECT_NE(OpenFile(W("O.BIN").c_str(), &of, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(ReadFile(H("o.bin")), "xy");
  EXPECT_NE(OpenFile(W("o.bin").c_str(), &of, OF_DELETE), HFILE_ERROR);
  EXPECT_EQ(OpenFile(W("o.bin").c_str(), &of, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, ERROR_FILE_NOT_FOUND);
  // The name alone is already OFS_MAXPATHNAME characters long before the folder is put in front of
  // it.
  EXPECT_EQ(OpenFile(W(std::string(OFS_MAXPATHNAME, 'n')).c_str(), &of, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, ERROR_INVALID_NAME);  // the record has no room for the path
}

TEST_F(Files, StdioOpensFilesButNotFolders) {
  errno = 0;
  // On a Linux host the C library would open a folder for reading, so the refusal has to come from
  // the platform layer.
  EXPECT_EQ(fopen(win_.c_str(), "rb"), nullptr);
  EXPECT_EQ(errno, EACCES);
  FILE* f = fopen(W("s.txt").c_str(), "wt");
  ASSERT_NE(f, nullptr);
  fputs("line\n", f);
  fclose(f);
  f = fopen(W("S.TXT").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // The buffer starts as zeros and only five bytes are read into it, so it is still terminated for
  // the string comparison.
  char buf[16] = {};
  EXPECT_EQ(fread(buf, 1, sizeof buf, f), 5u);
  fclose(f);
  EXPECT_STREQ(buf, "line\n");
  EXPECT_EQ(fopen(W("none").c_str(), "rb"), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(Files, CFileReadsWritesAndSeeks) {
  CFile file;
  CFileException error;
  ASSERT_TRUE(file.Open(W("cf.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary, &error));
  EXPECT_STREQ(file.GetFilePath(), W("cf.bin").c_str());
  EXPECT_STREQ(file.GetFileName(), "cf.bin");
  file.Write("abcdefgh", 8);
  EXPECT_EQ(file.GetPosition(), 8u);
  EXPECT_EQ(file.GetLength(), 8u);
  file.SeekToBegin();
  char buf[16];
  EXPECT_EQ(file.Read(buf, 3), 3u);
  EXPECT_EQ(std::string(buf, 3), "abc");
  // Two back from the end of eight bytes is 6, which leaves two bytes for the next read.
  EXPECT_EQ(file.Seek(-2, CFile::end), 6u);
  EXPECT_EQ(file.Read(buf, sizeof buf), 2u);  // a short read at the end, no exception
  EXPECT_EQ(file.Read(buf, sizeof buf), 0u);
  EXPECT_EQ(file.Seek(-100, CFile::begin), 8u);  // a refused move leaves the position
  file.SetLength(4);
  EXPECT_EQ(file.GetLength(), 4u);
  EXPECT_EQ(file.SeekToEnd(), 4u);
  file.Flush();
  file.Close();
  // Close resets the handle to hFileNull, and the same object is then opened again.
  EXPECT_EQ(file.m_hFile, CFile::hFileNull);
  EXPECT_EQ(ReadFile(H("cf.bin")), "abcd");

  // modeCreate alone empties an existing file; modeNoTruncate keeps its four bytes. The next open
  // leaves that flag out and finds a length of 0.
  ASSERT_TRUE(file.Open(W("CF.BIN").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
  EXPECT_EQ(file.GetLength(), 4u);  // not truncated
  file.Close();
  ASSERT_TRUE(file.Open(W("cf.bin").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone));
  EXPECT_EQ(file.GetLength(), 0u);

  // Cutting the path at its last backslash byte would give "b.bin", so the name has to be found by
  // whole characters. The literal is split because a hex escape would take the following b as
  // another digit.
  const std::string dbcs = "a\x81\x5C" "b.bin";  // the trail byte of one character is a backslash
  ASSERT_TRUE(file.Open(W(dbcs).c_str(), CFile::modeCreate | CFile::modeWrite));
  EXPECT_STREQ(file.GetFileName(), dbcs.c_str());
}

TEST_F(Files, CFileOpenFailures) {
  // With an exception object passed in, Open returns false and fills in the cause and file name
  // instead of throwing. The rows are a missing file, a missing folder and a folder opened as a
  // file.
  struct Case {
    std::string path;
    UINT flags;
    int cause;
  } cases[] = {
      {W("none.bin"), CFile::modeRead, CFileException::fileNotFound},
      {W("no\\none.bin"), CFile::modeRead, CFileException::badPath},
      {win_, CFile::modeRead, CFileException::accessDenied},
  };
  for (const Case& c : cases) {
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(c.path.c_str(), c.flags, &error));
    EXPECT_EQ(error.m_cause, c.cause) << c.path;
    EXPECT_STREQ(error.m_strFileName, c.path.c_str());
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
  }
  WriteFile(H("x.bin"), "x");
  CFile first, second;
  // shareDenyWrite still admits readers, so it is the write access asked for by the second open
  // that causes the violation.
  ASSERT_TRUE(first.Open(W("x.bin").c_str(), CFile::modeRead | CFile::shareDenyWrite));
  CFileException error;
  EXPECT_FALSE(second.Open(W("x.bin").c_str(), CFile::modeWrite, &error));
  EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
  EXPECT_EQ(error.m_lOsError, ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(second.Open(W("x.bin").c_str(), CFile::modeRead));  // without a record
}

}  // namespace

TEST_F(Files, CArchiveStoresValuesAndStringsAndRefusesToReadPastTheEnd) {
  const std::string longText(300, 'x');  // past the one-byte length
  {
    CFile file;
    ASSERT_TRUE(file.Open(W("ar.bin").c_str(), CFile::modeCreate | CFile::modeWrite));
    // Declared after the file, the archive is destroyed first and so can still write its buffer to
    // an open file.
    CArchive ar(&file, CArchive::store);
    ar << static_cast<BYTE>(7) << static_cast<WORD>(0x1234) << static_cast<DWORD>(0xCAFEBABE) << -5;
    ar << CString("abc") << CString(longText.c_str());
  }  // the archive flushes before the file closes
  // Numbers are stored low byte first, with no type marks between them: 7 is one byte, 0x1234
  // becomes 34 12 and 0xCAFEBABE becomes BE BA FE CA.
  EXPECT_EQ(tarvo::test::ReadFile(H("ar.bin")).substr(0, 7), std::string("\x07\x34\x12\xBE\xBA\xFE\xCA", 7));
  // The short text takes one length byte and the 300-character text three, so the total is 318
  // bytes.
  EXPECT_EQ(tarvo::test::ReadFile(H("ar.bin")).size(), 1u + 2 + 4 + 4 + (1 + 3) + (3 + 300));

  CFile file;
  ASSERT_TRUE(file.Open(W("ar.bin").c_str(), CFile::modeRead));
  CArchive ar(&file, CArchive::load);
  BYTE b = 0;
  WORD w = 0;
  DWORD d = 0;
  int i = 0;
  CString shortText, readLong;
  // Nothing in the file says what type comes next, so values must be loaded in the order and with
  // the types they were stored.
  ar >> b >> w >> d >> i >> shortText >> readLong;
  EXPECT_EQ(b, 7);
  EXPECT_EQ(w, 0x1234);
  EXPECT_EQ(d, 0xCAFEBABEu);
  EXPECT_EQ(i, -5);
  EXPECT_STREQ(shortText, "abc");
  EXPECT_EQ(std::string(static_cast<LPCSTR>(readLong)), longText);
  // All stored bytes are used up by now, so four more must throw; ADD_FAILURE is reached only if
  // nothing is thrown. The exception arrives as a pointer, and the catcher has to release it with
  // Delete.
  try {
    ar >> d;
    ADD_FAILURE() << "read past the end";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
    e->Delete();
  }
  // The direction is fixed when the archive is constructed, so storing here throws rather than
  // changing the file.
  try {
    ar << d;
    ADD_FAILURE() << "stored into a loading archive";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::readOnly);
    e->Delete();
  }
}
