// Compressed video streams: each DIB frame written is converted to the codec's pixels, compressed
// by libavcodec's Video 1 ("MSVC") encoder and written to the stream underneath.
#include <cstring>
#include <limits>

#include "avi_objects.h"
#include "vfw_switches.h"
#include "windows.h"

namespace {

constexpr DWORD kVideo1 = mmioFOURCC('M', 'S', 'V', 'C');

bool IsVideo1(DWORD handler) {
  return handler == kVideo1 || handler == mmioFOURCC('m', 's', 'v', 'c') || handler == mmioFOURCC('C', 'R', 'A', 'M');
}

// Video 1 codes 4 x 4 blocks: a frame is padded to whole blocks with its last column and row.
int Blocks(int pixels) { return (pixels + 3) & ~3; }

uint16_t To555(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

}  // namespace

// The codec with its input format: a DIB of 8, 16 (5-5-5), 24 or 32 bits, rows bottom-up (or
// top-down for a negative height).
//
// The codec takes as long over a frame without a change as over a new one, and a screen being
// recorded is mostly still. A frame the codec would see as the last one again is therefore not
// given to it: the codec's own frame for "nothing changed" is written in its place (an empty AVI
// chunk would do as much, but players of the FFmpeg family drop those, and with them a still end).
// Key frames are counted over every frame written; when one is due the codec starts afresh, as its
// first frame is a key frame.
class FrameEncoder {
 public:
  ~FrameEncoder() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&context_);
  }

  HRESULT Open(const uint8_t* format, size_t size, const AVICOMPRESSOPTIONS& options, AVRational timeBase) {
    if (size < sizeof(BITMAPINFOHEADER)) return AVIERR_BADFORMAT;
    std::memcpy(&header_, format, sizeof header_);
    const int bits = header_.biBitCount;
    const DWORD colours = bits <= 8 ? (header_.biClrUsed ? header_.biClrUsed : 1u << bits) : 0;
    if (header_.biCompression != BI_RGB || header_.biWidth <= 0 || header_.biHeight == 0 ||
        (bits != 8 && bits != 16 && bits != 24 && bits != 32) || size < sizeof header_ + colours * 4)
      return AVIERR_BADFORMAT;
    palette_.assign(256, RGBQUAD{});
    if (colours) std::memcpy(palette_.data(), format + sizeof header_, std::min<DWORD>(colours, 256) * 4);
    codec_ = avcodec_find_encoder(AV_CODEC_ID_MSVIDEO1);
    if (!codec_) return AVIERR_NOCOMPRESSOR;
    timeBase_ = timeBase;
    every_ = options.dwKeyFrameEvery && options.dwKeyFrameEvery < 0x7FFFFFFF
                 ? static_cast<int>(options.dwKeyFrameEvery) : 25;
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) return AVIERR_MEMORY;
    frame_->format = AV_PIX_FMT_RGB555LE;
    frame_->width = Blocks(header_.biWidth);
    frame_->height = Blocks(std::abs(header_.biHeight));
    if (av_frame_get_buffer(frame_, 0) < 0) return AVIERR_MEMORY;
    if (!StartCodec(&context_)) return AVIERR_COMPRESSOR;
    MakeStillFrame();
    return AVIERR_OK;
  }

  // The compressed stream's own format: a Video 1 DIB header of the same size.
  std::vector<uint8_t> OutputFormat() const {
    BITMAPINFOHEADER out{};
    out.biSize = sizeof out;
    out.biWidth = Blocks(header_.biWidth);
    out.biHeight = Blocks(std::abs(header_.biHeight));
    out.biPlanes = 1;
    out.biBitCount = 16;
    out.biCompression = kVideo1;
    out.biSizeImage = static_cast<DWORD>(out.biWidth * out.biHeight * 2);
    std::vector<uint8_t> bytes(sizeof out);
    std::memcpy(bytes.data(), &out, sizeof out);
    return bytes;
  }

  // Compresses one frame; its packet and key flag come back through `write`.
  template <typename Write>
  HRESULT Encode(LONG position, const uint8_t* bits, size_t size, Write write) {
    const size_t stride = ((static_cast<size_t>(header_.biWidth) * header_.biBitCount + 31) / 32) * 4;
    const int height = std::abs(header_.biHeight);
    if (size < stride * height) return AVIERR_BADSIZE;
    if (av_frame_make_writable(frame_) < 0) return AVIERR_MEMORY;
    ConvertFrame(bits, stride, height);
    const bool keyDue = untilKey_ <= 0;
    if (!keyDue && !still_.empty() && SameAsLast()) {
      --untilKey_;
      return write(still_.data(), still_.size(), false);
    }
    if (keyDue && coded_ > 0) {
      avcodec_free_context(&context_);
      coded_ = 0;
      if (!StartCodec(&context_)) return AVIERR_COMPRESSOR;
    }
    KeepAsLast();
    frame_->pts = position;
    if (avcodec_send_frame(context_, frame_) < 0) return AVIERR_COMPRESSOR;
    ++coded_;
    int got;
    while ((got = avcodec_receive_packet(context_, packet_)) == 0) {
      const bool key = (packet_->flags & AV_PKT_FLAG_KEY) != 0;
      untilKey_ = key ? every_ - 1 : untilKey_ - 1;
      const HRESULT hr = write(packet_->data, static_cast<size_t>(packet_->size), key);
      av_packet_unref(packet_);
      if (hr != AVIERR_OK) return hr;
    }
    return got == AVERROR(EAGAIN) ? AVIERR_OK : AVIERR_COMPRESSOR;
  }

 private:
  bool StartCodec(AVCodecContext** context) const {
    *context = avcodec_alloc_context3(codec_);
    if (!*context) return false;
    (*context)->width = frame_->width;
    (*context)->height = frame_->height;
    (*context)->pix_fmt = AV_PIX_FMT_RGB555LE;
    (*context)->time_base = timeBase_;
    // Key frames are the schedule's (see Encode): the codec is not to add its own.
    (*context)->gop_size = std::numeric_limits<int>::max();
    return avcodec_open2(*context, codec_, nullptr) >= 0;
  }

  // The codec's frame for "nothing changed" at this size: what a codec of its own makes of a plain
  // frame given twice (a plain frame is coded without loss, so the second finds nothing to do).
  // Without it every frame goes to the codec.
  void MakeStillFrame() {
    AVCodecContext* scratch = nullptr;
    AVFrame* plain = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (plain && packet && StartCodec(&scratch)) {
      plain->format = frame_->format;
      plain->width = frame_->width;
      plain->height = frame_->height;
      if (av_frame_get_buffer(plain, 0) >= 0) {
        for (int y = 0; y < plain->height; ++y) std::memset(plain->data[0] + plain->linesize[0] * y, 0, plain->width * 2);
        for (int n = 0; n < 2; ++n) {
          av_packet_unref(packet);
          if (avcodec_send_frame(scratch, plain) < 0 || avcodec_receive_packet(scratch, packet) < 0) break;
          if (n == 1 && !(packet->flags & AV_PKT_FLAG_KEY)) still_.assign(packet->data, packet->data + packet->size);
        }
      }
    }
    av_packet_free(&packet);
    av_frame_free(&plain);
    avcodec_free_context(&scratch);
  }

  // The DIB's rows, top down, in the codec's pixels, padded to whole blocks.
  void ConvertFrame(const uint8_t* bits, size_t stride, int height) {
    const size_t rowBytes = static_cast<size_t>(frame_->width) * 2;
    for (int y = 0; y < frame_->height; ++y) {
      auto* row = reinterpret_cast<uint16_t*>(frame_->data[0] + frame_->linesize[0] * y);
      if (y >= height) {
        std::memcpy(row, frame_->data[0] + frame_->linesize[0] * (height - 1), rowBytes);
        continue;
      }
      const int from = header_.biHeight > 0 ? height - 1 - y : y;
      ConvertRow(bits + stride * from, row);
      for (int x = header_.biWidth; x < frame_->width; ++x) row[x] = row[header_.biWidth - 1];
    }
  }

  bool SameAsLast() const {
    if (last_.empty()) return false;
    const size_t rowBytes = static_cast<size_t>(frame_->width) * 2;
    for (int y = 0; y < frame_->height; ++y)
      if (std::memcmp(frame_->data[0] + frame_->linesize[0] * y, last_.data() + rowBytes * y, rowBytes) != 0)
        return false;
    return true;
  }

  void KeepAsLast() {
    const size_t rowBytes = static_cast<size_t>(frame_->width) * 2;
    last_.resize(rowBytes * frame_->height);
    for (int y = 0; y < frame_->height; ++y)
      std::memcpy(last_.data() + rowBytes * y, frame_->data[0] + frame_->linesize[0] * y, rowBytes);
  }

  void ConvertRow(const uint8_t* src, uint16_t* dst) const {
    const int width = header_.biWidth;
    switch (header_.biBitCount) {
      case 8:
        for (int x = 0; x < width; ++x) {
          const RGBQUAD& c = palette_[src[x]];
          dst[x] = To555(c.rgbRed, c.rgbGreen, c.rgbBlue);
        }
        break;
      case 16:
        for (int x = 0; x < width; ++x) dst[x] = static_cast<uint16_t>((src[2 * x] | (src[2 * x + 1] << 8)) & 0x7FFF);
        break;
      case 24:
        for (int x = 0; x < width; ++x, src += 3) dst[x] = To555(src[2], src[1], src[0]);
        break;
      default:
        // The screen's own depth, at every frame: a whole pixel at a time, which the compiler
        // turns into vector code.
        for (int x = 0; x < width; ++x) {
          uint32_t p;
          std::memcpy(&p, src + 4 * x, 4);
          dst[x] = static_cast<uint16_t>(((p >> 9) & 0x7C00) | ((p >> 6) & 0x03E0) | ((p >> 3) & 0x001F));
        }
    }
  }

  BITMAPINFOHEADER header_{};
  std::vector<RGBQUAD> palette_;
  const AVCodec* codec_ = nullptr;
  AVRational timeBase_{1, 1};
  int every_ = 25;
  int untilKey_ = 0;  // frames that may still be written before a key frame is due
  int coded_ = 0;     // frames given to the codec since it started
  std::vector<uint8_t> last_;   // the last frame the codec was given, rows packed
  std::vector<uint8_t> still_;  // the codec's frame for "nothing changed"
  AVCodecContext* context_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
};

void FrameEncoderDelete::operator()(FrameEncoder* encoder) const { delete encoder; }

namespace tarvo::media {

HRESULT SetCompressedFormat(AviStreamObject& stream, const uint8_t* format, size_t size) {
  if (stream.encoder) return AVIERR_UNSUPPORTED;
  std::unique_ptr<FrameEncoder, FrameEncoderDelete> encoder(new FrameEncoder);
  const AVRational timeBase{static_cast<int>(stream.target->info.dwScale ? stream.target->info.dwScale : 1),
                            static_cast<int>(stream.target->info.dwRate ? stream.target->info.dwRate : 1)};
  HRESULT hr = encoder->Open(format, size, stream.options, timeBase);
  if (hr != AVIERR_OK) return hr;
  const std::vector<uint8_t> out = encoder->OutputFormat();
  hr = SetWrittenFormat(*stream.target, out.data(), out.size());
  if (hr != AVIERR_OK) return hr;
  stream.format.assign(format, format + size);
  stream.encoder = std::move(encoder);
  return AVIERR_OK;
}

HRESULT WriteCompressed(AviStreamObject& stream, LONG position, const uint8_t* bits, size_t size) {
  if (!stream.encoder) return AVIERR_BADFORMAT;
  return stream.encoder->Encode(position, bits, size, [&](const uint8_t* data, size_t n, bool key) {
    return WritePacket(*stream.target, position, data, n, key);
  });
}

}  // namespace tarvo::media

using namespace tarvo::media;

HRESULT WINAPI AVIMakeCompressedStream(PAVISTREAM* result, PAVISTREAM source, LPAVICOMPRESSOPTIONS options,
                                       const CLSID* handler) {
  if (!result || !source || !options || handler) return AVIERR_BADPARAM;
  *result = nullptr;
  if (source->kind != StreamKind::Written || source->info.fccType != streamtypeVIDEO ||
      options->fccType != streamtypeVIDEO)
    return AVIERR_UNSUPPORTED;
  if (!IsVideo1(options->fccHandler) || !VideoCodecInstalled() || !avcodec_find_encoder(AV_CODEC_ID_MSVIDEO1))
    return AVIERR_NOCOMPRESSOR;
  auto stream = std::make_unique<AviStreamObject>();
  stream->kind = StreamKind::Compressed;
  stream->info = source->info;
  stream->info.fccHandler = kVideo1;
  stream->options = *options;
  stream->target = source;
  AVIStreamAddRef(source);
  *result = stream.release();
  return AVIERR_OK;
}

LONG WINAPI AVISaveOptionsFree(int count, LPAVICOMPRESSOPTIONS* options) {
  for (int i = 0; options && i < count; ++i) {
    LPAVICOMPRESSOPTIONS o = options[i];
    if (!o) continue;
    for (LPVOID* block : {&o->lpFormat, &o->lpParms}) {
      if (!*block) continue;
      if (HGLOBAL h = GlobalHandle(*block)) {
        GlobalUnlock(h);
        GlobalFree(h);
      }
      *block = nullptr;
    }
    o->cbFormat = o->cbParms = 0;
  }
  return AVIERR_OK;
}
