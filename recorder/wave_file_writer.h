// CWaveFileWriter: a RIFF "WAVE" file written through mmio: the whole WAVEFORMATEX as its "fmt "
// chunk, then a "data" chunk whose size, like the RIFF size, is filled in when the file closes.
#pragma once

#include "windows.h"

class CWaveFileWriter {
 public:
  // Without a format the file stays closed; with one it is opened at once.
  CWaveFileWriter(LPCSTR path, const WAVEFORMATEX* format);
  virtual ~CWaveFileWriter();
  CWaveFileWriter(const CWaveFileWriter&) = delete;
  CWaveFileWriter& operator=(const CWaveFileWriter&) = delete;

  // 1 when the file was created with its header, else 0 (and the file is closed).
  int Open();
  // 1 when all `count` bytes were appended.
  int Write(const void* bytes, LONG count);
  int IsOpen() const { return m_hmmio != nullptr; }
  // Finishes both chunks' sizes and closes.
  void Close();

 private:
  HMMIO m_hmmio = nullptr;
  char m_szPath[MAX_PATH] = {};
  MMCKINFO m_ckRiff{};
  MMCKINFO m_ckSub{};
  WAVEFORMATEX m_format{};
};
