// The merge of a recording with sound: the temporary AVI's video and the temporary WAV's sound
// saved together at the caller's path, the sound compressed when a format was suggested.
#include <cstring>

#include "recorder.h"

namespace {

enum MergeResult { kMerged = 0, kNoVideo = 1, kNoAudio = 2, kWrongStreams = 3, kSaveFailed = 5 };

// An AVI file's video stream (or a WAV file's audio stream), as an editable copy.
PAVISTREAM EditableCopy(PAVISTREAM source) {
  PAVISTREAM copy = nullptr;
  if (source && CreateEditableStream(&copy, source) != AVIERR_OK) copy = nullptr;
  if (source) AVIStreamRelease(source);
  return copy;
}

PAVISTREAM OpenVideo(const char* path) {
  PAVIFILE file = nullptr;
  if (AVIFileOpenA(&file, path, OF_SHARE_DENY_WRITE, nullptr) != AVIERR_OK) return nullptr;
  PAVISTREAM stream = nullptr;
  if (AVIFileGetStream(file, &stream, streamtypeVIDEO, 0) != AVIERR_OK) stream = nullptr;
  PAVISTREAM copy = EditableCopy(stream);
  AVIFileRelease(file);
  return copy;
}

PAVISTREAM OpenAudio(const char* path) {
  PAVISTREAM stream = nullptr;
  if (AVIStreamOpenFromFileA(&stream, path, streamtypeAUDIO, 0, OF_SHARE_DENY_WRITE, nullptr) != AVIERR_OK)
    stream = nullptr;
  return EditableCopy(stream);
}

// A copy of a format in a global block of its own, which AVISaveOptionsFree frees.
LPVOID CopyFormat(const void* format, DWORD size) {
  auto* copy = static_cast<BYTE*>(GlobalLock(GlobalAlloc(GHND, size)));
  if (copy) std::memcpy(copy, format, size);
  return copy;
}

// The WAV stream's own format, read at its start.
LPVOID OwnFormat(PAVISTREAM audio, DWORD* size) {
  LONG bytes = 0;
  AVIStreamReadFormat(audio, 0, nullptr, &bytes);
  auto* format = bytes > 0 ? static_cast<BYTE*>(GlobalLock(GlobalAlloc(GHND, static_cast<SIZE_T>(bytes)))) : nullptr;
  if (format) AVIStreamReadFormat(audio, 0, format, &bytes);
  *size = format ? static_cast<DWORD>(bytes) : 0;
  return format;
}

void BuildOptions(AVICOMPRESSOPTIONS* video, AVICOMPRESSOPTIONS* audio, int interleave, DWORD every,
                  PAVISTREAM audioStream, const void* suggested, DWORD suggestedSize) {
  *video = AVICOMPRESSOPTIONS{};
  video->fccType = streamtypeVIDEO;
  video->dwFlags = AVICOMPRESSF_DATARATE | AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_VALID;
  if (interleave) video->dwFlags |= AVICOMPRESSF_INTERLEAVE;
  video->dwKeyFrameEvery = 0xFFFFFFFFu;
  video->dwQuality = 0xFFFFFFFFu;
  video->dwInterleaveEvery = every;
  *audio = AVICOMPRESSOPTIONS{};
  audio->fccType = streamtypeAUDIO;
  audio->dwFlags = AVICOMPRESSF_VALID;
  if (interleave) audio->dwFlags |= AVICOMPRESSF_INTERLEAVE;
  audio->dwInterleaveEvery = every;
  if (suggested) {
    audio->lpFormat = CopyFormat(suggested, suggestedSize);
    audio->cbFormat = audio->lpFormat ? suggestedSize : 0;
  } else {
    audio->lpFormat = OwnFormat(audioStream, &audio->cbFormat);
  }
}

}  // namespace

int CRecorder::MergeAudioVideo(const char* aviPath, const char* wavPath, const char* finalPath, int compressedFound,
                               const void* format, DWORD formatSize, int interleave) {
  struct Library {
    Library() { AVIFileInit(); }
    ~Library() { AVIFileExit(); }
  } library;
  PAVISTREAM streams[2] = {OpenVideo(aviPath), nullptr};
  if (!streams[0]) return kNoVideo;
  streams[1] = OpenAudio(wavPath);
  auto release = [&] {
    for (PAVISTREAM s : streams)
      if (s) AVIStreamRelease(s);
  };
  if (!streams[1]) {
    release();
    return kNoAudio;
  }
  AVISTREAMINFOA videoInfo{}, audioInfo{};
  AVIStreamInfoA(streams[0], &videoInfo, sizeof videoInfo);
  AVIStreamInfoA(streams[1], &audioInfo, sizeof audioInfo);
  if (videoInfo.fccType != streamtypeVIDEO || audioInfo.fccType != streamtypeAUDIO) {
    release();
    return kWrongStreams;
  }
  AVICOMPRESSOPTIONS video, audio;
  LPAVICOMPRESSOPTIONS options[2] = {&video, &audio};
  BuildOptions(&video, &audio, interleave, 1, streams[1], compressedFound ? format : nullptr, formatSize);
  HRESULT saved = AVISaveVA(finalPath, nullptr, nullptr, 2, streams, options);
  AVISaveOptionsFree(2, options);
  if (saved != AVIERR_OK && compressedFound) {
    // Once more in the sound's own format, in larger interleaved groups.
    BuildOptions(&video, &audio, interleave, 100, streams[1], nullptr, 0);
    saved = AVISaveVA(finalPath, nullptr, nullptr, 2, streams, options);
    AVISaveOptionsFree(2, options);
  }
  release();
  return saved == AVIERR_OK ? kMerged : kSaveFailed;
}
