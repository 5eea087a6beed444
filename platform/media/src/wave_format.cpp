// RIFF wave images: the format chunk and the sound bytes of a PCM sound.
#include <algorithm>

#include "bounded_reader.h"
#include "media_formats.h"

namespace tarvo::media {
namespace {

constexpr uint32_t kRiff = mmioFOURCC('R', 'I', 'F', 'F');
constexpr uint32_t kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr uint32_t kFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr uint32_t kData = mmioFOURCC('d', 'a', 't', 'a');

// The 16 bytes every PCM format chunk starts with; false when they describe no PCM we play.
bool ReadFormat(kernel::BoundedReader& r, uint32_t chunkSize, WAVEFORMATEX* f) {
  if (chunkSize < 16) return false;
  f->wFormatTag = r.U16();
  f->nChannels = r.U16();
  f->nSamplesPerSec = r.U32();
  f->nAvgBytesPerSec = r.U32();
  f->nBlockAlign = r.U16();
  f->wBitsPerSample = r.U16();
  f->cbSize = 0;
  if (r.Failed() || f->wFormatTag != WAVE_FORMAT_PCM) return false;
  if (f->nChannels < 1 || f->nChannels > 2 || (f->wBitsPerSample != 8 && f->wBitsPerSample != 16))
    return false;
  if (f->nSamplesPerSec < 1000 || f->nSamplesPerSec > 192000) return false;
  // The block and rate fields follow from the others; a file that disagrees is taken at its shape.
  f->nBlockAlign = static_cast<WORD>(f->nChannels * f->wBitsPerSample / 8);
  f->nAvgBytesPerSec = f->nSamplesPerSec * f->nBlockAlign;
  return true;
}

}  // namespace

std::optional<WaveImage> ParseWave(const uint8_t* bytes, size_t size) {
  if (!bytes) return std::nullopt;
  kernel::BoundedReader r(bytes, size);
  if (r.U32() != kRiff) return std::nullopt;
  uint64_t riffEnd = std::min<uint64_t>(uint64_t{r.U32()} + 8, size);
  if (r.U32() != kWave || r.Failed()) return std::nullopt;
  WaveImage image;
  bool haveFormat = false;
  while (r.Pos() + 8 <= riffEnd) {
    uint32_t id = r.U32();
    uint32_t chunkSize = r.U32();
    size_t start = r.Pos();
    if (id == kFmt) {
      if (!ReadFormat(r, chunkSize, &image.format)) return std::nullopt;
      haveFormat = true;
    } else if (id == kData) {
      if (!haveFormat) return std::nullopt;
      size_t available = static_cast<size_t>(riffEnd - start);
      size_t bytesThere = std::min<size_t>(chunkSize, available);
      image.data = bytes + start;
      image.size = bytesThere - bytesThere % image.format.nBlockAlign;
      return image;
    }
    if (chunkSize > riffEnd - start) break;
    r.Seek(start + chunkSize + (chunkSize & 1));
    if (r.Failed()) break;
  }
  return std::nullopt;
}

DWORD WaveLengthMs(const WAVEFORMATEX& format, size_t bytes) {
  if (!format.nAvgBytesPerSec) return 0;
  uint64_t ms = (uint64_t{bytes} * 1000 + format.nAvgBytesPerSec - 1) / format.nAvgBytesPerSec;
  return static_cast<DWORD>(std::min<uint64_t>(ms, 0xFFFFFFFEu));
}

}  // namespace tarvo::media
