// Binding of the compression library "RORerizeru.dll" and the compressed-buffer form built on it.
#pragma once

#include "windows.h"

// The compressed-buffer form: a 32-bit little-endian uncompressed size, then the library's bytes.
constexpr DWORD kCompressedHeaderSize = 4;
// Blocks shorter than this are never compressed: the saving would not pay for the header.
constexpr DWORD kMinCompressSize = 101;
// Largest block either direction handles; a stated size above it is refused before allocating.
constexpr DWORD kMaxUncompressedSize = 256u * 1024 * 1024;

// Loads the library and resolves its two entries, once per process. TRUE when bound; a failure
// is remembered and every later call fails at once without touching the disk again.
BOOL LoadCompressLibrary();

// Binds, then calls the library's compressor. The compressed length, 0 on failure.
DWORD CallZipCompress(BYTE* target, DWORD capacity, const BYTE* source, DWORD length, int level);
// Binds, then calls the library's decompressor. The decompressed length, 0 on failure.
DWORD CallZipUncompress(BYTE* target, DWORD capacity, const BYTE* source, DWORD length);

// Compresses *size bytes of data into a new buffer (free with delete[]) whose first headerRoom
// bytes are left to the caller, followed by the compressed-buffer form; *size becomes the length
// of that form. NULL when data is missing, *size is below kMinCompressSize or above
// kMaxUncompressedSize, level is -2, or the library fails.
BYTE* CompressBuffer(const BYTE* data, DWORD* size, int level, DWORD headerRoom);

// Decompresses a compressed-buffer form of *size bytes into a new buffer (free with delete[]);
// *size becomes the decompressed length, which may be below the stated one. NULL when the form
// is shorter than its header, states a size above kMaxUncompressedSize, or cannot be decompressed.
BYTE* UncompressBuffer(const BYTE* buffer, DWORD* size);
