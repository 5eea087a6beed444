// Shared memory between processes, views, and the global and local heaps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "windows.h"
#include "test_env.h"
#include "test_programs.h"

namespace {

// Names unique to this test process: shared memory outlives a crashed run.
std::string UniqueName(const char* stem) {
  // The same stem gives the same name throughout one process, so tests that need separate mappings
  // must use different stems.
  return std::string("TarvoTest_") + stem + "_" + std::to_string(GetCurrentProcessId());
}

using tarvo::test::ChildPath;

// Runs the child program with the arguments and returns its exit code.
DWORD RunChild(const std::string& arguments) {
  // The quotes keep a program path with spaces in one piece, because CreateProcessA is given no
  // separate program name and takes it from the start of this line.
  std::string line = "\"" + ChildPath() + "\" " + arguments;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return 0xDEAD;
  // There is no time limit, so a child that hangs also hangs the test.
  WaitForSingleObject(pi.hProcess, INFINITE);
  // Also the result when the exit code cannot be read. It differs from the codes the tests expect,
  // 0 and 2.
  DWORD code = 0xDEAD;
  GetExitCodeProcess(pi.hProcess, &code);
  // The caller owns both handles and has to close the thread's too, though it is not used.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

}  // namespace

TEST(SharedMemory, AnotherProcessWritesANamedMapping) {
  std::string name = UniqueName("child");
  // INVALID_HANDLE_VALUE asks for memory that no file of the caller backs, so the size has to be
  // given, here 4096 bytes in the low half.
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096,
                                     name.c_str());
  ASSERT_NE(mapping, nullptr);
  // Proves that the name was new; an existing one would also give a handle, but with
  // ERROR_ALREADY_EXISTS. It is read before other calls can change it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // The arguments are the name, the offset 100 and the bytes in hex, which spell "Hello" with its
  // terminator.
  ASSERT_EQ(RunChild("write-mapping " + name + " 100 48656c6c6f00"), 0u);
  // A size of 0 maps everything from the offset to the end.
  auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_STREQ(view + 100, "Hello");
  EXPECT_EQ(view[99], 0);  // fresh mappings are zero
  UnmapViewOfFile(view);
  CloseHandle(mapping);
  // The child opened the name; a name nobody created is refused.
  EXPECT_EQ(RunChild("write-mapping " + UniqueName("nobody") + " 0 00"), 2u);
}

TEST(SharedMemory, AnExistingNameSharesTheMemoryAndKeepsItsSize) {
  std::string name = UniqueName("twice");
  HANDLE first = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100,
                                    name.c_str());
  HANDLE second = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 70000,
                                     name.c_str());
  // The call still gives a usable handle to the existing memory. The 70000 bytes asked for have no
  // effect, as the refused view of 101 bytes shows below.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  HANDLE reader = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
  ASSERT_TRUE(first && second && reader);

  // Written through the second handle and read through the third, so equal text proves that they
  // share one memory.
  auto* written = static_cast<char*>(MapViewOfFile(second, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(written, nullptr);
  std::strcpy(written, "shared");
  auto* read = static_cast<const char*>(MapViewOfFile(reader, FILE_MAP_READ, 0, 0, 100));
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read, "shared");

  SetLastError(0);
  EXPECT_EQ(MapViewOfFile(first, FILE_MAP_READ, 0, 0, 101), nullptr);  // still 100 bytes
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(MapViewOfFile(reader, FILE_MAP_WRITE, 0, 0, 0), nullptr);  // opened for reading
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  // The handles go first and the views after them, which shows that a mapping lives until the last
  // of either is gone.
  CloseHandle(first);
  CloseHandle(second);
  CloseHandle(reader);
  EXPECT_STREQ(read, "shared");  // views outlive the handles
  EXPECT_TRUE(UnmapViewOfFile(read));
  EXPECT_TRUE(UnmapViewOfFile(written));
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);  // gone with them
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(SharedMemory, ViewsTakeOffsetAndSize) {
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      3 * 65536, nullptr);
  ASSERT_NE(mapping, nullptr);
  auto* whole = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(whole, nullptr);
  whole[65536] = 'x';
  whole[3 * 65536 - 1] = 'z';
  // The view starts at offset 65536, so part[0] is the same byte as whole[65536].
  auto* part = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 65536, 16));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part[0], 'x');
  // Size 0 from 2 * 65536 leaves the last 65536 bytes, so tail[65535] is the z at 3 * 65536 - 1.
  auto* tail = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 2 * 65536, 0));
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail[65535], 'z');

  // Offset 100 is not a multiple of 65536; offset 3 * 65536 is the very end, with nothing left to
  // map; and 65537 bytes is one more than remains after 2 * 65536.
  struct Bad {
    DWORD offset;
    SIZE_T bytes;
    DWORD error;
  } bad[] = {{100, 0, ERROR_MAPPED_ALIGNMENT},
             {3 * 65536, 0, ERROR_ACCESS_DENIED},
             {2 * 65536, 65537, ERROR_ACCESS_DENIED}};
  for (const Bad& b : bad) {
    SetLastError(0);
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, b.offset, b.bytes), nullptr) << b.offset;
    EXPECT_EQ(GetLastError(), b.error) << b.offset;
  }
  // A view is released by its exact start address; one byte further on is refused.
  EXPECT_FALSE(UnmapViewOfFile(part + 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
  for (void* v : {static_cast<void*>(whole), static_cast<void*>(part), static_cast<void*>(tail)})
    EXPECT_TRUE(UnmapViewOfFile(v));
  CloseHandle(mapping);
  // With no file to take a size from, a size of 0 is refused.
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, nullptr),
            nullptr);
}

TEST(SharedMemory, MoveableGlobalBlocksLockResizeAndFree) {
  // GHND means moveable and zeroed, so the handle is not the address and GlobalLock has to supply
  // it.
  HGLOBAL block = GlobalAlloc(GHND, 8);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 8u);
  auto* p = static_cast<char*>(GlobalLock(block));
  ASSERT_NE(p, nullptr);
  EXPECT_NE(static_cast<void*>(p), block);
  EXPECT_EQ(std::memcmp(p, "\0\0\0\0\0\0\0\0", 8), 0);
  std::memcpy(p, "abcdefgh", 8);
  // Locks are counted. This second one gives the same address and needs its own unlock.
  EXPECT_EQ(GlobalLock(block), p);
  EXPECT_TRUE(GlobalUnlock(block));  // still locked once
  EXPECT_EQ(GlobalReAlloc(block, 64, GMEM_MOVEABLE), nullptr);  // a locked block stays put
  // The last unlock returns FALSE although nothing failed; NO_ERROR tells the two apart.
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));

  EXPECT_EQ(GlobalReAlloc(block, 64, GMEM_ZEROINIT), block);
  EXPECT_EQ(GlobalSize(block), 64u);
  // The address is fetched again because resizing may have moved the block. The first 8 bytes are
  // kept and the added ones are zero.
  p = static_cast<char*>(GlobalLock(block));
  EXPECT_EQ(std::memcmp(p, "abcdefgh", 8), 0);
  EXPECT_EQ(p[63], 0);
  GlobalUnlock(block);
  // GlobalFree returns null on success and the handle itself on failure.
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalFree(block), block);  // no longer a block
}

TEST(SharedMemory, FixedBlocksAreTheirOwnAddress) {
  HGLOBAL fixed = GlobalAlloc(GPTR, 16);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(GlobalLock(fixed), fixed);
  EXPECT_EQ(static_cast<char*>(fixed)[15], 0);
  // Fifteen characters and the terminator fill the 16 bytes exactly.
  std::memcpy(fixed, "0123456789abcde", 16);
  EXPECT_EQ(GlobalReAlloc(fixed, 4096, 0), nullptr);  // may not move without GMEM_MOVEABLE
  EXPECT_EQ(GlobalReAlloc(fixed, 8, 0), fixed);        // shrinks in place
  // The block was cut to 8 bytes before, so just those are sure to survive the move. From here on
  // moved replaces fixed and is the one to free.
  HGLOBAL moved = GlobalReAlloc(fixed, 4096, GMEM_MOVEABLE);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(std::memcmp(moved, "01234567", 8), 0);
  EXPECT_EQ(GlobalSize(moved), 4096u);
  EXPECT_EQ(GlobalFree(moved), nullptr);

  HLOCAL local = LocalAlloc(LPTR, 32);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(static_cast<char*>(local)[31], 0);
  EXPECT_EQ(LocalFree(local), nullptr);
}

TEST(SharedMemory, VirtualRegionsAreZeroedWholeAndReleasedOnce) {
  // Less than a page, a size that is not a whole number of pages, and 3 MiB, which falls under the
  // larger alignment checked below.
  for (SIZE_T bytes : {SIZE_T{1}, SIZE_T{5000}, SIZE_T{3} << 20}) {
    SCOPED_TRACE(bytes);
    auto* region = static_cast<unsigned char*>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(region, nullptr);
    // Regions of 2 MiB and more must start on a 2 MiB boundary, smaller ones on a 4096-byte page.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(region) % (bytes >= (SIZE_T{2} << 20) ? (2u << 20) : 4096u), 0u);
    // The OR is zero only if the first, middle and last bytes are all zero.
    EXPECT_EQ(region[0] | region[bytes / 2] | region[bytes - 1], 0);
    std::memset(region, 0x5A, bytes);  // every byte asked for is writable
    EXPECT_TRUE(VirtualFree(region, 0, MEM_RELEASE));
    SetLastError(0);
    EXPECT_FALSE(VirtualFree(region, 0, MEM_RELEASE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
  }
  // What the stand-in does not offer is refused, not half done.
  int here = 0;
  EXPECT_EQ(VirtualAlloc(&here, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE), nullptr);
  EXPECT_EQ(VirtualAlloc(nullptr, 0, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE), nullptr);
  // Reserving without committing is refused. The error check below belongs to this call, the
  // latest of the three.
  EXPECT_EQ(VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_READWRITE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The largest possible size, which would wrap round to zero if it were rounded up to whole
  // pages. It must be reported as a lack of memory.
  EXPECT_EQ(VirtualAlloc(nullptr, ~SIZE_T{0}, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  void* region = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  EXPECT_FALSE(VirtualFree(region, 4096, MEM_RELEASE));  // only whole regions, size 0
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The refused call above must have left the region in place, so releasing it with size 0 still
  // works.
  EXPECT_TRUE(VirtualFree(region, 0, MEM_RELEASE));
}
