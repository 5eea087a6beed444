// Shared memory (file mappings backed by POSIX shared memory), the process's own pages, and the
// global and local heaps.
#pragma once

#include "win_types.h"

#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u
#define PAGE_WRITECOPY 0x08u

#define FILE_MAP_COPY 0x0001u
#define FILE_MAP_WRITE 0x0002u
#define FILE_MAP_READ 0x0004u
#define FILE_MAP_ALL_ACCESS 0x000F001Fu

#define ERROR_INVALID_ADDRESS 487L
#define ERROR_MAPPED_ALIGNMENT 1132L

// A mapping of system paging memory (file must be INVALID_HANDLE_VALUE; mappings of files are not
// offered: NULL with ERROR_NOT_SUPPORTED). A named mapping is a POSIX shared memory object, seen by
// every process of the same TARVO_HOME (the names' scope, as a session is). An existing name
// yields a handle to it, its size unchanged, with ERROR_ALREADY_EXISTS.
HANDLE WINAPI CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect,
                                 DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name);
// FILE_MAP_READ opens for reading only. NULL with ERROR_FILE_NOT_FOUND when the name is unknown.
HANDLE WINAPI OpenFileMappingA(DWORD access, BOOL inheritHandle, LPCSTR name);
// Maps bytes (0: to the end) from an offset that is a multiple of 64 KB. A view outside the mapping
// or wider than the handle's access fails with ERROR_ACCESS_DENIED. The view outlives the handle.
LPVOID WINAPI MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                            SIZE_T bytes);
// FALSE with ERROR_INVALID_ADDRESS when the address is not the start of a view.
BOOL WINAPI UnmapViewOfFile(LPCVOID base);

#define MEM_COMMIT 0x00001000u
#define MEM_RESERVE 0x00002000u
#define MEM_RELEASE 0x00008000u

// A new region of zeroed pages: no address, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE (anything else
// fails with ERROR_INVALID_PARAMETER). A region of 2 MB and more starts on a 2 MB boundary and asks
// for huge pages: touching its pages the first time costs a fault per 2 MB, not per 4 KB.
LPVOID WINAPI VirtualAlloc(LPVOID address, SIZE_T bytes, DWORD type, DWORD protect);
// Releases a whole region (MEM_RELEASE, size 0); FALSE with ERROR_INVALID_ADDRESS when the address
// is not the start of one, ERROR_INVALID_PARAMETER for other requests.
BOOL WINAPI VirtualFree(LPVOID address, SIZE_T size, DWORD type);

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000u
#define LMEM_MOVEABLE 0x0002u
#define LMEM_ZEROINIT 0x0040u
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

// A block of the global heap: GMEM_FIXED returns the block's address itself, GMEM_MOVEABLE a
// handle that GlobalLock turns into the address.
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID WINAPI GlobalLock(HGLOBAL memory);
// TRUE while the block stays locked; FALSE with NO_ERROR once the last lock is gone.
BOOL WINAPI GlobalUnlock(HGLOBAL memory);
// NULL on success, the handle itself on failure.
HGLOBAL WINAPI GlobalFree(HGLOBAL memory);
SIZE_T WINAPI GlobalSize(HGLOBAL memory);
// The handle of the block whose data starts at `pointer` (what GlobalLock returned), or NULL.
HGLOBAL WINAPI GlobalHandle(LPCVOID pointer);
// Resizes a block, zero-filling growth with GMEM_ZEROINIT. A fixed block moves only when flags
// hold GMEM_MOVEABLE; a locked moveable block does not grow. NULL on failure.
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags);
HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL WINAPI LocalFree(HLOCAL memory);

namespace tarvo::memory {

// Tests: GlobalAlloc (and LocalAlloc) refuse blocks of more than `bytes` with
// ERROR_NOT_ENOUGH_MEMORY, as a machine short of memory does; 0 lifts the limit.
void LimitGlobalBlocks(SIZE_T bytes);

}  // namespace tarvo::memory
