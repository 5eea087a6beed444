// Fuzz target for sound files from outside: wave images (read directly and walked through mmio)
// and MIDI files (their playing time).
#include <cstdint>
#include <vector>

#include "media_formats.h"
#include "windows.h"

namespace {

// Walks every chunk of a RIFF form through mmio, reading each one whole.
void WalkChunks(const uint8_t* data, size_t size) {
  std::vector<CHAR> copy(data, data + size);
  MMIOINFO info{};
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = copy.data();
  info.cchBuffer = static_cast<LONG>(copy.size());
  HMMIO file = mmioOpenA(nullptr, &info, MMIO_READ);
  if (!file) return;
  MMCKINFO riff{};
  if (mmioDescend(file, &riff, nullptr, 0) == MMSYSERR_NOERROR) {
    MMCKINFO chunk{};
    std::vector<CHAR> buffer(4096);
    for (int i = 0; i < 64 && mmioDescend(file, &chunk, &riff, 0) == MMSYSERR_NOERROR; ++i) {
      mmioRead(file, buffer.data(), static_cast<LONG>(std::min<DWORD>(chunk.cksize, 4096)));
      if (mmioAscend(file, &chunk, 0) != MMSYSERR_NOERROR) break;
    }
  }
  mmioClose(file, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (auto wave = tarvo::media::ParseWave(data, size)) {
    volatile uint8_t sink = 0;
    for (size_t i = 0; i < wave->size; i += 97) sink = sink + wave->data[i];
    tarvo::media::WaveLengthMs(wave->format, wave->size);
  }
  tarvo::media::MidiLengthMs(data, size);
  if (size) WalkChunks(data, size);
  return 0;
}
