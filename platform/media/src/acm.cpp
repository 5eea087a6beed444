// The Audio Compression Manager's format suggestion, over the encoders libavcodec really has:
// PCM always, Microsoft ADPCM and MPEG Layer-3 when their encoders are there.
#include <algorithm>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "vfw_switches.h"
#include "vfw.h"

namespace tarvo::media {
namespace {

// Answers which format a 16-bit PCM source can be converted to, without converting any sound.
// acmFormatSuggest settles on a format tag, checks that it is offered and, for the compressed
// ones, that libavcodec has the encoder, then hands over to the matching Suggest function, which
// checks the buffer size and writes the whole structure. acmMetrics gives a size that holds the
// largest of them, so a caller can allocate before asking.
constexpr WORD kAdpcmCoefficients = 7;
// The standard coefficient pairs of Microsoft ADPCM.
constexpr int16_t kAdpcmCoef[kAdpcmCoefficients][2] = {{256, 0}, {512, -256}, {0, 0},    {192, 64},
                                                       {240, 0}, {460, -208}, {392, -232}};
// The 4 bytes are the samples per block and the pair count; each pair then takes two 16-bit
// values.
constexpr DWORD kAdpcmSize = sizeof(WAVEFORMATEX) + 4 + kAdpcmCoefficients * 4;  // 50
constexpr DWORD kMp3Size = sizeof(WAVEFORMATEX) + 12;                              // 30

// Copied bytewise because the fields after the 18-byte WAVEFORMATEX need not be aligned.
void Put16(uint8_t* at, uint16_t v) { std::memcpy(at, &v, 2); }
void Put32(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }

MMRESULT SuggestPcm(const WAVEFORMATEX& src, uint8_t* dst, DWORD size) {
  if (size < sizeof(WAVEFORMATEX)) return MMSYSERR_INVALPARAM;
  WAVEFORMATEX out = src;
  // Plain PCM has no extra bytes, whatever the source's cbSize said.
  out.cbSize = 0;
  std::memcpy(dst, &out, sizeof out);
  return MMSYSERR_NOERROR;
}

MMRESULT SuggestAdpcm(const WAVEFORMATEX& src, uint8_t* dst, DWORD size) {
  if (size < kAdpcmSize) return MMSYSERR_INVALPARAM;
  // The block grows with the rate; the minimum of 1 keeps it from being 0 below 11025 Hz. 44100 Hz
  // stereo gives 256 * 2 * 4 = 2048 bytes.
  const WORD block = static_cast<WORD>(256 * src.nChannels * std::max<DWORD>(1, src.nSamplesPerSec / 11025));
  // Each channel's 7-byte block header already carries two samples, and the rest are 4 bits each:
  // (2048 - 14) * 8 / 8 + 2 = 2036 for that stereo block.
  const WORD perBlock = static_cast<WORD>((block - 7 * src.nChannels) * 8 / (4 * src.nChannels) + 2);
  WAVEFORMATEX out{WAVE_FORMAT_ADPCM, src.nChannels, src.nSamplesPerSec,
                   src.nSamplesPerSec * block / perBlock, block, 4, static_cast<WORD>(kAdpcmSize - sizeof out)};
  std::memcpy(dst, &out, sizeof out);
  uint8_t* extra = dst + sizeof out;
  Put16(extra, perBlock);
  Put16(extra + 2, kAdpcmCoefficients);
  for (WORD i = 0; i < kAdpcmCoefficients; ++i) {
    Put16(extra + 4 + i * 4, static_cast<uint16_t>(kAdpcmCoef[i][0]));
    Put16(extra + 6 + i * 4, static_cast<uint16_t>(kAdpcmCoef[i][1]));
  }
  return MMSYSERR_NOERROR;
}

MMRESULT SuggestMp3(const WAVEFORMATEX& src, uint8_t* dst, DWORD size) {
  if (size < kMp3Size) return MMSYSERR_INVALPARAM;
  // Kilobits per second; times 125 gives bytes, so 128 becomes 16000.
  const DWORD kbps = src.nSamplesPerSec >= 32000 ? 128 : src.nSamplesPerSec >= 16000 ? 56 : 32;
  WAVEFORMATEX out{WAVE_FORMAT_MPEGLAYER3, src.nChannels, src.nSamplesPerSec, kbps * 125, 1, 0, 12};
  std::memcpy(dst, &out, sizeof out);
  uint8_t* extra = dst + sizeof out;
  Put16(extra, 1);                                                                   // wID: MPEG
  Put32(extra + 2, 2);                                                               // padding off
  // Bytes in one frame, rounded down as padding is off: 144 * 128 * 1000 / 44100 = 417.
  Put16(extra + 6, static_cast<uint16_t>((src.nSamplesPerSec >= 32000 ? 144 : 72) * kbps * 1000 / src.nSamplesPerSec));
  Put16(extra + 8, 1);                                                               // frames per block
  Put16(extra + 10, 1393);                                                           // codec delay
  return MMSYSERR_NOERROR;
}

bool HaveEncoder(AVCodecID codec) { return avcodec_find_encoder(codec) != nullptr; }

}  // namespace

}  // namespace tarvo::media

using namespace tarvo::media;

MMRESULT WINAPI acmMetrics(HACMOBJ object, UINT metric, LPVOID value) {
  if (!value) return MMSYSERR_INVALPARAM;
  if (metric != ACM_METRIC_MAX_SIZE_FORMAT || object) return MMSYSERR_NOTSUPPORTED;
  // Stays 50 even when ADPCM itself is not on offer.
  const DWORD largest = kAdpcmSize;
  std::memcpy(value, &largest, sizeof largest);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI acmFormatSuggest(HACMDRIVER, LPWAVEFORMATEX source, LPWAVEFORMATEX dest, DWORD destSize,
                                 DWORD flags) {
  // Enough to read the tag from dest; each Suggest function checks its own full size.
  if (!source || !dest || destSize < sizeof(WAVEFORMATEX) - 2) return MMSYSERR_INVALPARAM;
  if (source->wFormatTag != WAVE_FORMAT_PCM || source->wBitsPerSample != 16) return ACMERR_NOTPOSSIBLE;
  // Read before dest is overwritten, since it is both request and answer.
  const WORD tag = (flags & ACM_FORMATSUGGESTF_WFORMATTAG) ? dest->wFormatTag : WAVE_FORMAT_PCM;
  if (!AudioTagOffered(tag)) return ACMERR_NOTPOSSIBLE;
  auto* out = reinterpret_cast<uint8_t*>(dest);
  switch (tag) {
    case WAVE_FORMAT_PCM: return SuggestPcm(*source, out, destSize);
    case WAVE_FORMAT_ADPCM:
      return HaveEncoder(AV_CODEC_ID_ADPCM_MS) ? SuggestAdpcm(*source, out, destSize) : ACMERR_NOTPOSSIBLE;
    case WAVE_FORMAT_MPEGLAYER3:
      return HaveEncoder(AV_CODEC_ID_MP3) ? SuggestMp3(*source, out, destSize) : ACMERR_NOTPOSSIBLE;
    default: return ACMERR_NOTPOSSIBLE;
  }
}
