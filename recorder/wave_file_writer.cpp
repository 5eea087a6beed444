// CWaveFileWriter: the temporary WAV file of a recording with sound.
#include "wave_file_writer.h"

#include <cstring>

CWaveFileWriter::CWaveFileWriter(LPCSTR path, const WAVEFORMATEX* format) {
  lstrcpynA(m_szPath, path ? path : "", MAX_PATH);
  if (!format) return;
  m_format = *format;
  m_format.cbSize = 0;  // the copy keeps no bytes beyond the structure
  Open();
}

CWaveFileWriter::~CWaveFileWriter() { Close(); }

int CWaveFileWriter::Open() {
  // An open file is left alone and gives 0, so its chunk records survive a second call.
  if (m_hmmio) return 0;
  m_hmmio = mmioOpenA(m_szPath, nullptr, MMIO_ALLOCBUF | MMIO_CREATE | MMIO_EXCLUSIVE | MMIO_WRITE);
  if (!m_hmmio) return 0;
  const LONG formatSize = static_cast<LONG>(sizeof(WAVEFORMATEX));  // 18: cbSize included
  m_ckRiff = MMCKINFO{};
  m_ckRiff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  m_ckSub = MMCKINFO{};
  m_ckSub.ckid = mmioFOURCC('f', 'm', 't', ' ');
  m_ckSub.cksize = static_cast<DWORD>(formatSize);
  // The chain stops at the first failure. Ascending out of "fmt " before "data" is created makes
  // the two siblings inside the RIFF chunk instead of nesting one in the other.
  bool ok = mmioCreateChunk(m_hmmio, &m_ckRiff, MMIO_CREATERIFF) == MMSYSERR_NOERROR &&
            mmioCreateChunk(m_hmmio, &m_ckSub, 0) == MMSYSERR_NOERROR &&
            mmioWrite(m_hmmio, reinterpret_cast<const CHAR*>(&m_format), formatSize) != -1 &&
            mmioAscend(m_hmmio, &m_ckSub, 0) == MMSYSERR_NOERROR;
  if (ok) {
    // m_ckSub is reused for "data" and must keep this chunk until Close ascends from it.
    m_ckSub = MMCKINFO{};
    m_ckSub.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ok = mmioCreateChunk(m_hmmio, &m_ckSub, 0) == MMSYSERR_NOERROR;
  }
  if (ok) return 1;
  // A half-written header leaves no handle behind, so Write and Close then do nothing.
  mmioClose(m_hmmio, 0);
  m_hmmio = nullptr;
  return 0;
}

int CWaveFileWriter::Write(const void* bytes, LONG count) {
  if (!m_hmmio) return 0;
  return mmioWrite(m_hmmio, static_cast<const CHAR*>(bytes), count) == count ? 1 : 0;
}

void CWaveFileWriter::Close() {
  if (!m_hmmio) return;
  // Inner chunk first: the RIFF size covers the data chunk, so it can be settled only after that
  // one.
  mmioAscend(m_hmmio, &m_ckSub, 0);
  mmioAscend(m_hmmio, &m_ckRiff, 0);
  mmioClose(m_hmmio, 0);
  m_hmmio = nullptr;
}
