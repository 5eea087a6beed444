// The objects behind PAVIFILE and PAVISTREAM: files written or read through libavformat, their
// streams, compressed streams (a codec in front of a written stream) and editable copies.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "vfw.h"

// A file opened for writing owns the output; one opened for reading only knows its streams.
struct AviFileObject {
  std::atomic<int> refs{1};
  bool writing = false;
  std::string hostPath;
  AVFormatContext* out = nullptr;
  bool headerWritten = false;
  bool failed = false;
  std::vector<AviStreamObject*> streams;       // written streams, not owned
  std::vector<AVISTREAMINFOA> readInfo;        // read: each stream's information ...
  std::vector<std::vector<uint8_t>> readFormat;  // ... and format

  ~AviFileObject();
};

class FrameEncoder;
// Deletes the codec of a compressed stream (defined beside it).
struct FrameEncoderDelete {
  void operator()(FrameEncoder* encoder) const;
};

enum class StreamKind { Written, Compressed, Read };

struct AviStreamObject {
  std::atomic<int> refs{1};
  StreamKind kind = StreamKind::Read;
  AVISTREAMINFOA info{};
  std::vector<uint8_t> format;
  // Written: the file and its libavformat stream; the next free position.
  AviFileObject* file = nullptr;
  int index = -1;
  LONG length = 0;
  // Compressed: the stream its frames go to, the codec and its options.
  AviStreamObject* target = nullptr;
  std::unique_ptr<FrameEncoder, FrameEncoderDelete> encoder;
  AVICOMPRESSOPTIONS options{};
  // Read (and editable copies): where the samples are.
  std::string sourcePath;
  int sourceIndex = -1;

  ~AviStreamObject();
};

namespace tarvo::media {

// Writes one sample (a frame) at `position` of a written stream; writes the file's header first
// when this is the file's first sample.
HRESULT WritePacket(AviStreamObject& stream, LONG position, const uint8_t* bytes, size_t size, bool key);
// Sets a written stream's format (BITMAPINFOHEADER or WAVEFORMATEX) and its codec parameters.
HRESULT SetWrittenFormat(AviStreamObject& stream, const uint8_t* format, size_t size);

// The compressed stream's part: its format set, and a frame compressed and written.
HRESULT SetCompressedFormat(AviStreamObject& stream, const uint8_t* format, size_t size);
HRESULT WriteCompressed(AviStreamObject& stream, LONG position, const uint8_t* bits, size_t size);

// The stream information and format of a libavformat stream, as Video for Windows gives them.
AVISTREAMINFOA InfoOf(const AVStream& stream);
std::vector<uint8_t> FormatOf(const AVStream& stream);
// The codec of a WAVEFORMATEX format tag, or AV_CODEC_ID_NONE.
AVCodecID AudioCodecOfTag(WORD tag, WORD bits);

}  // namespace tarvo::media
