// A wave sound on DirectSound: reading a PCM wave through mmio into a buffer, and playing up to
// nine overlapping copies of it.
#include "wave_sound.h"

#include <algorithm>
#include <cstring>

namespace {

// Leaves the file positioned after the format chunk, still inside the RIFF chunk, so that Open can
// search on for the data chunk. Anything but plain PCM is refused.
BOOL ReadFormat(HMMIO file, const MMCKINFO& riff, WAVEFORMATEX* format) {
  MMCKINFO chunk{};
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return FALSE;
  // The 16 bytes of the PCM form, or the 18 of the extended one: never past the chunk.
  LONG want = static_cast<LONG>(std::min<DWORD>(chunk.cksize, sizeof(WAVEFORMATEX)));
  *format = WAVEFORMATEX{};
  // A 16-byte chunk fills all but cbSize, and a 40-byte one is cut to the 18 bytes of the
  // structure. Fewer than 16 bytes cannot describe PCM.
  if (want < 16 || mmioRead(file, reinterpret_cast<CHAR*>(format), want) != want) return FALSE;
  format->cbSize = 0;
  return format->wFormatTag == WAVE_FORMAT_PCM && mmioAscend(file, &chunk, 0) == MMSYSERR_NOERROR;
}

}  // namespace

CTWWaveSound::CTWWaveSound() {
  m_bDeviceCreated = DirectSoundCreate(nullptr, &m_device, nullptr) == DS_OK;
  if (m_bDeviceCreated) HasMainWindow();
}

// The buffers belong to the device, so they are released before it.
CTWWaveSound::~CTWWaveSound() {
  for (LPDIRECTSOUNDBUFFER& b : m_duplicates) {
    if (b) b->Release();
  }
  if (m_primary) m_primary->Release();
  if (m_device) m_device->Release();
}

BOOL CTWWaveSound::HasMainWindow() {
  HWND main = TWMainWindow();
  m_bMainWindow = main != nullptr;
  if (main && m_device) m_device->SetCooperativeLevel(main, DSSCL_NORMAL);
  return m_bMainWindow;
}

void CTWWaveSound::SetKey(LPCSTR key) { lstrcpynA(m_key, key ? key : "", sizeof m_key); }

BOOL CTWWaveSound::OpenFile(LPCSTR path) {
  HMMIO file = mmioOpenA(const_cast<LPSTR>(path), nullptr, MMIO_READ | MMIO_ALLOCBUF);
  if (!file) return FALSE;
  BOOL ok = Open(file);
  mmioClose(file, 0);
  return ok;
}

// The wave is read in place from the module's mapped memory through an mmio memory file, so
// nothing is copied or freed here, and Open sees the same kind of handle as for a file on disk.
BOOL CTWWaveSound::OpenResource(HINSTANCE module, UINT id) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), "WAVE");
  void* data = found ? LockResource(LoadResource(module, found)) : nullptr;
  if (!data) return FALSE;
  MMIOINFO info{};
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = static_cast<CHAR*>(data);
  info.cchBuffer = static_cast<LONG>(SizeofResource(module, found));
  HMMIO file = mmioOpenA(nullptr, &info, MMIO_READ);
  if (!file) return FALSE;
  BOOL ok = Open(file);
  mmioClose(file, 0);
  return ok;
}

BOOL CTWWaveSound::Open(HMMIO file) {
  // One object holds one sound: once a primary buffer exists, a further load is refused.
  if (!m_device || m_primary) return FALSE;
  LONG fileSize = mmioSeek(file, 0, SEEK_END);
  mmioSeek(file, 0, SEEK_SET);
  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  WAVEFORMATEX format;
  if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR || !ReadFormat(file, riff, &format))
    return FALSE;
  MMCKINFO data{};
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(file, &data, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR || !format.nBlockAlign) return FALSE;
  // A chunk that claims more than the file holds is read as far as it goes.
  DWORD bytes = std::min<DWORD>(data.cksize, static_cast<DWORD>(fileSize) - data.dwDataOffset);
  // Only whole sample frames are kept: with a block of 4 bytes, 1003 bytes become 1000.
  bytes -= bytes % format.nBlockAlign;
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_STATIC, bytes, 0, &format};
  if (m_device->CreateSoundBuffer(&desc, &m_primary, nullptr) != DS_OK) return FALSE;
  void* target = nullptr;
  DWORD targetBytes = 0;
  // Locking from offset 0 never wraps round the end of the buffer, so the second pointer and size
  // are not needed.
  if (m_primary->Lock(0, bytes, &target, &targetBytes, nullptr, nullptr, 0) != DS_OK) return FALSE;
  BOOL read = mmioRead(file, static_cast<CHAR*>(target), static_cast<LONG>(targetBytes)) == static_cast<LONG>(targetBytes);
  m_primary->Unlock(target, targetBytes, nullptr, 0);
  return read;
}

// A null buffer or a failed status query counts as not playing, so callers may pass duplicates
// that were never made.
BOOL CTWWaveSound::Playing(LPDIRECTSOUNDBUFFER buffer) {
  DWORD status = 0;
  return buffer && buffer->GetStatus(&status) == DS_OK && (status & DSBSTATUS_PLAYING);
}

BOOL CTWWaveSound::Play(DWORD flags) {
  if (!m_primary) return FALSE;
  LPDIRECTSOUNDBUFFER free = Playing(m_primary) ? nullptr : m_primary;
  // Duplicates are made only when the earlier buffers are all busy, and are kept for later calls.
  // The third overlapping play, for example, finds the primary and duplicate 0 playing and creates
  // duplicate 1. They share the primary's sample memory, so a copy costs little.
  for (int i = 0; !free && i < kDuplicates; ++i) {
    if (!m_duplicates[i] && m_device->DuplicateSoundBuffer(m_primary, &m_duplicates[i]) != DS_OK) break;
    if (!Playing(m_duplicates[i])) free = m_duplicates[i];
  }
  if (!free) return FALSE;
  // A stopped buffer keeps its position, so without the rewind a sound cut by Stop would resume in
  // the middle.
  free->SetCurrentPosition(0);
  return free->Play(0, 0, flags) == DS_OK;
}

BOOL CTWWaveSound::IsPlaying() {
  if (Playing(m_primary)) return TRUE;
  for (LPDIRECTSOUNDBUFFER b : m_duplicates) {
    if (Playing(b)) return TRUE;
  }
  return FALSE;
}

void CTWWaveSound::Stop() {
  if (m_primary) m_primary->Stop();
  for (LPDIRECTSOUNDBUFFER b : m_duplicates) {
    if (b) b->Stop();
  }
}
