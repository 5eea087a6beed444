// RIFF files through mmio: reading a file or a memory block, and walking its chunks.
#include <algorithm>
#include <cstring>
#include <memory>

#include "media_internal.h"
#include "windows.h"

namespace {

constexpr size_t kMaxFile = 256u << 20;

// An open mmio file: its bytes (copied from the file, or the caller's memory block) and a position.
struct MmioFile {
  std::vector<uint8_t> owned;
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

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
  if (ck->ckid == FOURCC_RIFF || ck->ckid == FOURCC_LIST) ReadU32(f, &ck->fccType);
  ck->dwDataOffset = static_cast<DWORD>(at + 8);
  ck->dwFlags = 0;
  return true;
}

}  // namespace

HMMIO WINAPI mmioOpenA(LPSTR fileName, LPMMIOINFO info, DWORD flags) {
  auto fail = [info](UINT code) {
    if (info) info->wErrorRet = code;
    return static_cast<HMMIO>(nullptr);
  };
  // Only reading is offered here.
  if (flags & (MMIO_WRITE | MMIO_READWRITE | MMIO_CREATE)) return fail(MMIOERR_ACCESSDENIED);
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
  delete FileOf(handle);
  return MMSYSERR_NOERROR;
}

LONG WINAPI mmioRead(HMMIO handle, CHAR* buffer, LONG size) {
  if (!handle || size < 0 || (size && !buffer)) return -1;
  MmioFile& f = *FileOf(handle);
  size_t n = std::min(static_cast<size_t>(size), f.size - f.pos);
  if (n) std::memcpy(buffer, f.data + f.pos, n);
  f.pos += n;
  return static_cast<LONG>(n);
}

LONG WINAPI mmioSeek(HMMIO handle, LONG offset, int origin) {
  if (!handle) return -1;
  MmioFile& f = *FileOf(handle);
  int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? static_cast<int64_t>(f.pos)
               : origin == SEEK_END ? static_cast<int64_t>(f.size) : -1;
  int64_t to = base + offset;
  if (base < 0 || to < 0 || to > static_cast<int64_t>(f.size)) return -1;
  f.pos = static_cast<size_t>(to);
  return static_cast<LONG>(to);
}

MMRESULT WINAPI mmioDescend(HMMIO handle, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags) {
  if (!handle || !chunk) return MMSYSERR_INVALPARAM;
  MmioFile& f = *FileOf(handle);
  size_t end = f.size;
  if (parent) end = std::min<size_t>(end, size_t{parent->dwDataOffset} + parent->cksize);
  FOURCC wantId = chunk->ckid, wantType = chunk->fccType;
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
  size_t next = size_t{chunk->dwDataOffset} + chunk->cksize + (chunk->cksize & 1);
  if (next > f.size) return MMIOERR_CANNOTSEEK;
  f.pos = next;
  return MMSYSERR_NOERROR;
}
