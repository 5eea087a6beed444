// RIFF files through mmio: reading a file or a memory block, writing a new file, and walking,
// creating and closing their chunks.
#include <algorithm>
#include <cstring>
#include <memory>

#include "media_internal.h"
#include "windows.h"

namespace {

// Serves the mmio calls from one state object per handle, which either reads or writes. Reading
// takes bytes from memory, a whole file loaded at open or the caller's block, and keeps its own
// position; writing goes straight to a kernel file handle, whose file pointer is the position. A
// reader descends into a chunk, reads, and ascends past it; a writer creates a chunk, writes, and
// ascends to settle its size, inner chunks before the ones around them. Handles are raw pointers
// that mmioClose frees, and nothing here locks them.
constexpr size_t kMaxFile = 256u << 20;

constexpr DWORD kDirty = 0x10000000u;  // a chunk created by mmioCreateChunk, its size still open

// An open mmio file: for reading its bytes (copied from the file, or the caller's memory block)
// and a position; for writing the file written through the kernel's handle.
struct MmioFile {
  // Filled only when the bytes came from a file; for a memory block `data` points at the caller's
  // buffer, which must then stay valid until mmioClose.
  std::vector<uint8_t> owned;
  const uint8_t* data = nullptr;
  size_t size = 0;
  // Never beyond `size` while reading: `size - pos` is unsigned and would wrap to a huge count.
  size_t pos = 0;
  HANDLE out = INVALID_HANDLE_VALUE;
};

bool Writing(const MmioFile& f) { return f.out != INVALID_HANDLE_VALUE; }

// Leaves the file pointer just after the bytes written, which is how mmioWrite and mmioCreateChunk
// advance the position. A short write counts as a failure.
LONG WriteAt(MmioFile& f, LONG at, const void* bytes, DWORD count) {
  DWORD written = 0;
  if (SetFilePointer(f.out, at, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return -1;
  if (!WriteFile(f.out, bytes, count, &written, nullptr) || written != count) return -1;
  return static_cast<LONG>(written);
}

LONG Position(const MmioFile& f) {
  return static_cast<LONG>(SetFilePointer(f.out, 0, nullptr, FILE_CURRENT));
}

HMMIO OpenForWriting(LPCSTR fileName, DWORD flags, UINT* error) {
  const DWORD share = (flags & MMIO_EXCLUSIVE) ? 0 : FILE_SHARE_READ;
  HANDLE out = CreateFileA(fileName, GENERIC_READ | GENERIC_WRITE, share, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    *error = MMIOERR_CANNOTOPEN;
    return nullptr;
  }
  auto file = std::make_unique<MmioFile>();
  file->out = out;
  return reinterpret_cast<HMMIO>(file.release());
}

MmioFile* FileOf(HMMIO handle) { return reinterpret_cast<MmioFile*>(handle); }

bool ReadU32(MmioFile& f, DWORD* out) {
  if (f.size - f.pos < 4) return false;
  std::memcpy(out, f.data + f.pos, 4);
  f.pos += 4;
  return true;
}

// Reads the chunk header at the position; false at the end.
bool ReadChunk(MmioFile& f, MMCKINFO* ck) {
  size_t at = f.pos;
  if (!ReadU32(f, &ck->ckid) || !ReadU32(f, &ck->cksize)) {
    f.pos = at;
    return false;
  }
  ck->fccType = 0;
  // Reading the type leaves the position 12 bytes past the header's start, while dwDataOffset
  // stays at 8, since the type counts as part of the chunk's data.
  if (ck->ckid == FOURCC_RIFF || ck->ckid == FOURCC_LIST) ReadU32(f, &ck->fccType);
  ck->dwDataOffset = static_cast<DWORD>(at + 8);
  ck->dwFlags = 0;
  return true;
}

// Closes a chunk being written: its size (when it differs from the one written at its start),
// and a pad byte that brings an odd size to a word.
MMRESULT AscendWritten(MmioFile& f, LPMMCKINFO chunk) {
  const LONG end = Position(f);
  if (end < 0 || end < static_cast<LONG>(chunk->dwDataOffset)) return MMIOERR_CANNOTSEEK;
  // For a chunk created at 12, dwDataOffset is 20; ascending at 25 gives size 5, stored at 16,
  // then a pad byte at 25, and the position ends at 26. The pad is left out of this size but
  // counts in that of the chunk around it.
  const DWORD size = static_cast<DWORD>(end) - chunk->dwDataOffset;
  if ((chunk->dwFlags & kDirty) && size != chunk->cksize) {
    if (WriteAt(f, static_cast<LONG>(chunk->dwDataOffset) - 4, &size, 4) != 4) return MMIOERR_CANNOTWRITE;
    chunk->cksize = size;
  }
  chunk->dwFlags &= ~kDirty;
  // Storing the size moved the file pointer back into the header, so both branches bring it to the
  // chunk's end again; otherwise the next write would land on this chunk's data.
  if (size & 1) {
    const char pad = 0;
    if (WriteAt(f, end, &pad, 1) != 1) return MMIOERR_CANNOTWRITE;
  } else if (SetFilePointer(f.out, end, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
    return MMIOERR_CANNOTSEEK;
  }
  return MMSYSERR_NOERROR;
}

}  // namespace

HMMIO WINAPI mmioOpenA(LPSTR fileName, LPMMIOINFO info, DWORD flags) {
  auto fail = [info](UINT code) {
    if (info) info->wErrorRet = code;
    return static_cast<HMMIO>(nullptr);
  };
  if (flags & MMIO_READWRITE) return fail(MMIOERR_ACCESSDENIED);
  if (flags & (MMIO_WRITE | MMIO_CREATE)) {
    // Writing makes a new file: appending to or rewriting one that exists is not offered.
    if (!(flags & MMIO_CREATE) || !(flags & MMIO_WRITE) || !fileName) return fail(MMIOERR_ACCESSDENIED);
    UINT error = MMSYSERR_NOERROR;
    HMMIO h = OpenForWriting(fileName, flags, &error);
    return h ? (info ? (info->wErrorRet = MMSYSERR_NOERROR, h) : h) : fail(error);
  }
  auto file = std::make_unique<MmioFile>();
  if (info && info->fccIOProc == FOURCC_MEM) {
    if (!info->pchBuffer || info->cchBuffer <= 0) return fail(MMSYSERR_INVALPARAM);
    file->data = reinterpret_cast<const uint8_t*>(info->pchBuffer);
    file->size = static_cast<size_t>(info->cchBuffer);
  } else {
    if (!fileName) return fail(MMSYSERR_INVALPARAM);
    if (!tarvo::media::ReadWholeFile(fileName, kMaxFile, &file->owned)) return fail(MMIOERR_CANNOTOPEN);
    file->data = file->owned.data();
    file->size = file->owned.size();
  }
  if (info) info->wErrorRet = MMSYSERR_NOERROR;
  return reinterpret_cast<HMMIO>(file.release());
}

MMRESULT WINAPI mmioClose(HMMIO handle, UINT) {
  if (!handle) return MMSYSERR_INVALHANDLE;
  MmioFile* f = FileOf(handle);
  const bool closed = !Writing(*f) || CloseHandle(f->out);
  delete f;
  return closed ? MMSYSERR_NOERROR : MMIOERR_CANNOTWRITE;
}

LONG WINAPI mmioRead(HMMIO handle, CHAR* buffer, LONG size) {
  if (!handle || size < 0 || (size && !buffer)) return -1;
  MmioFile& f = *FileOf(handle);
  if (Writing(f)) return -1;
  // The count is cut to what is left: asking for 100 bytes with 30 left copies 30, and at the end
  // the call returns 0, not -1.
  size_t n = std::min(static_cast<size_t>(size), f.size - f.pos);
  if (n) std::memcpy(buffer, f.data + f.pos, n);
  f.pos += n;
  return static_cast<LONG>(n);
}

LONG WINAPI mmioSeek(HMMIO handle, LONG offset, int origin) {
  if (!handle) return -1;
  MmioFile& f = *FileOf(handle);
  if (Writing(f)) {
    DWORD method = origin == SEEK_SET ? FILE_BEGIN : origin == SEEK_CUR ? FILE_CURRENT : FILE_END;
    DWORD to = SetFilePointer(f.out, offset, nullptr, method);
    return to == INVALID_SET_FILE_POINTER ? -1 : static_cast<LONG>(to);
  }
  int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? static_cast<int64_t>(f.pos)
               : origin == SEEK_END ? static_cast<int64_t>(f.size) : -1;
  int64_t to = base + offset;
  // The end itself is a valid position, from which reads give 0 bytes. An unknown origin has base
  // -1 and fails here too; the position is then unchanged.
  if (base < 0 || to < 0 || to > static_cast<int64_t>(f.size)) return -1;
  f.pos = static_cast<size_t>(to);
  return static_cast<LONG>(to);
}

MMRESULT WINAPI mmioDescend(HMMIO handle, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags) {
  if (!handle || !chunk) return MMSYSERR_INVALPARAM;
  MmioFile& f = *FileOf(handle);
  if (Writing(f)) return MMIOERR_CHUNKNOTFOUND;
  size_t end = f.size;
  if (parent) end = std::min<size_t>(end, size_t{parent->dwDataOffset} + parent->cksize);
  FOURCC wantId = chunk->ckid, wantType = chunk->fccType;
  // Kept so that a failed search puts the position back, and the caller can look for another chunk
  // from the same place.
  size_t start = f.pos;
  MMCKINFO ck;
  while (f.pos + 8 <= end && ReadChunk(f, &ck)) {
    bool match = (flags & MMIO_FINDCHUNK) ? ck.ckid == wantId
               : (flags & MMIO_FINDRIFF) ? ck.ckid == FOURCC_RIFF && ck.fccType == wantType
               : (flags & MMIO_FINDLIST) ? ck.ckid == FOURCC_LIST && ck.fccType == wantType
               : true;
    if (match) {
      *chunk = ck;
      return MMSYSERR_NOERROR;
    }
    size_t next = size_t{ck.dwDataOffset} + ck.cksize + (ck.cksize & 1);
    if (next > end) break;
    f.pos = next;
  }
  f.pos = start;
  return MMIOERR_CHUNKNOTFOUND;
}

MMRESULT WINAPI mmioAscend(HMMIO handle, LPMMCKINFO chunk, UINT) {
  if (!handle || !chunk) return MMSYSERR_INVALPARAM;
  MmioFile& f = *FileOf(handle);
  if (Writing(f)) return AscendWritten(f, chunk);
  size_t next = size_t{chunk->dwDataOffset} + chunk->cksize + (chunk->cksize & 1);
  if (next > f.size) return MMIOERR_CANNOTSEEK;
  f.pos = next;
  return MMSYSERR_NOERROR;
}

LONG WINAPI mmioWrite(HMMIO handle, const CHAR* buffer, LONG size) {
  if (!handle || size < 0 || (size && !buffer)) return -1;
  MmioFile& f = *FileOf(handle);
  if (!Writing(f)) return -1;
  const LONG at = Position(f);
  return at < 0 ? -1 : WriteAt(f, at, buffer, static_cast<DWORD>(size));
}

MMRESULT WINAPI mmioCreateChunk(HMMIO handle, LPMMCKINFO chunk, UINT flags) {
  if (!handle || !chunk) return MMSYSERR_INVALPARAM;
  MmioFile& f = *FileOf(handle);
  if (!Writing(f)) return MMIOERR_CANNOTWRITE;
  const LONG at = Position(f);
  if (at < 0) return MMIOERR_CANNOTSEEK;
  if (flags & MMIO_CREATERIFF) chunk->ckid = FOURCC_RIFF;
  else if (flags & MMIO_CREATELIST) chunk->ckid = FOURCC_LIST;
  const bool form = (flags & (MMIO_CREATERIFF | MMIO_CREATELIST)) != 0;
  // A form starts with size 4, its type alone: created at 0, it writes 12 bytes, with the data
  // offset at 8 and the position at 12. Other chunks get the caller's cksize, which mmioAscend
  // rewrites only if the final size differs.
  DWORD head[3] = {chunk->ckid, form ? 4u : chunk->cksize, chunk->fccType};
  const DWORD headSize = form ? 12 : 8;
  if (WriteAt(f, at, head, headSize) != static_cast<LONG>(headSize)) return MMIOERR_CANNOTWRITE;
  chunk->cksize = head[1];
  chunk->dwDataOffset = static_cast<DWORD>(at) + 8;
  chunk->dwFlags = kDirty;
  return MMSYSERR_NOERROR;
}
