// AVI files and their streams: opening, creating, writing samples, reading what a file holds.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "avi_objects.h"
#include "vfw_switches.h"
#include "windows.h"

namespace tarvo::media {
namespace {

// Keeps the reference-counted file and stream objects behind the AVI calls and writes samples
// through libavformat. For writing, a file is opened, streams are created and given their formats,
// and the first sample writes the header, which fixes the set of streams; the trailer is written
// when the file object is destroyed. A written stream holds a reference to its file, so the file
// lives until the last of them is released. For reading, the file is scanned once and closed, and
// streams keep copies of its details and its path.
std::atomic<int> g_users{0};

// Rate divided by scale is samples per second, so the time base is its inverse: rate 30000 and
// scale 1001 give 1001/30000 s per frame. A zero in either gives no usable fraction, so 1/1000
// stands in.
AVRational TimeBaseOf(const AVISTREAMINFOA& info) {
  if (!info.dwRate || !info.dwScale) return AVRational{1, 1000};
  return AVRational{static_cast<int>(info.dwScale), static_cast<int>(info.dwRate)};
}

// Runs avformat_write_header at most once and remembers the outcome, so calls after a failure
// return false without trying again. While a listed stream has no format nothing is marked, and
// the call can be repeated once the format is set.
bool WriteHeader(AviFileObject& file) {
  if (file.headerWritten) return !file.failed;
  for (const AviStreamObject* s : file.streams)
    if (s->format.empty()) return false;
  file.headerWritten = true;
  file.failed = avformat_write_header(file.out, nullptr) < 0;
  return !file.failed;
}

// A DIB's BI_RGB layout is raw video; "MSVC" and its other names are Video 1.
bool VideoCodecOf(const BITMAPINFOHEADER& h, AVCodecParameters* par) {
  const DWORD c = h.biCompression;
  if (c == BI_RGB) {
    par->codec_id = AV_CODEC_ID_RAWVIDEO;
  } else if (c == mmioFOURCC('M', 'S', 'V', 'C') || c == mmioFOURCC('m', 's', 'v', 'c') ||
             c == mmioFOURCC('C', 'R', 'A', 'M')) {
    par->codec_id = AV_CODEC_ID_MSVIDEO1;
  } else {
    return false;
  }
  par->codec_type = AVMEDIA_TYPE_VIDEO;
  par->codec_tag = c;
  par->width = h.biWidth;
  par->height = std::abs(h.biHeight);
  par->bits_per_coded_sample = h.biBitCount;
  return true;
}

}  // namespace

// The bit depth matters for PCM only: 8 bits mean unsigned bytes. A tag without a codec gives
// AV_CODEC_ID_NONE, which SetWrittenFormat refuses.
AVCodecID AudioCodecOfTag(WORD tag, WORD bits) {
  switch (tag) {
    case WAVE_FORMAT_PCM: return bits == 8 ? AV_CODEC_ID_PCM_U8 : AV_CODEC_ID_PCM_S16LE;
    case WAVE_FORMAT_ADPCM: return AV_CODEC_ID_ADPCM_MS;
    case WAVE_FORMAT_MPEGLAYER3: return AV_CODEC_ID_MP3;
    default: return AV_CODEC_ID_NONE;
  }
}

HRESULT SetWrittenFormat(AviStreamObject& stream, const uint8_t* format, size_t size) {
  AVStream* st = stream.file->out->streams[stream.index];
  AVCodecParameters* par = st->codecpar;
  if (stream.info.fccType == streamtypeVIDEO) {
    BITMAPINFOHEADER h;
    if (size < sizeof h) return AVIERR_BADFORMAT;
    std::memcpy(&h, format, sizeof h);
    if (h.biWidth <= 0 || h.biHeight == 0 || !VideoCodecOf(h, par)) return AVIERR_BADFORMAT;
  } else if (stream.info.fccType == streamtypeAUDIO) {
    WAVEFORMATEX w{};
    // 16 bytes cover the fields up to wBitsPerSample; without cbSize that field stays zero.
    if (size < 16) return AVIERR_BADFORMAT;
    std::memcpy(&w, format, std::min(size, sizeof w));
    par->codec_type = AVMEDIA_TYPE_AUDIO;
    par->codec_id = AudioCodecOfTag(w.wFormatTag, w.wBitsPerSample);
    if (par->codec_id == AV_CODEC_ID_NONE || !w.nChannels) return AVIERR_BADFORMAT;
    par->codec_tag = w.wFormatTag;
    par->sample_rate = static_cast<int>(w.nSamplesPerSec);
    av_channel_layout_default(&par->ch_layout, w.nChannels);
    par->block_align = w.nBlockAlign;
    par->bits_per_coded_sample = w.wBitsPerSample;
    par->bit_rate = int64_t{w.nAvgBytesPerSec} * 8;
  } else {
    return AVIERR_UNSUPPORTED;
  }
  // Stored last, so a refused format does not count as set: WriteHeader and WritePacket both take
  // an empty format as a stream that is not ready.
  stream.format.assign(format, format + size);
  return AVIERR_OK;
}

HRESULT WritePacket(AviStreamObject& stream, LONG position, const uint8_t* bytes, size_t size, bool key) {
  AviFileObject& file = *stream.file;
  if (stream.format.empty()) return AVIERR_BADFORMAT;
  if (!WriteHeader(file)) return AVIERR_FILEWRITE;
  AVPacket* pkt = av_packet_alloc();
  if (!pkt || av_new_packet(pkt, static_cast<int>(size)) < 0) {
    av_packet_free(&pkt);
    return AVIERR_MEMORY;
  }
  if (size) std::memcpy(pkt->data, bytes, size);
  pkt->stream_index = stream.index;
  pkt->pts = pkt->dts = position;
  pkt->duration = 1;
  if (key) pkt->flags |= AV_PKT_FLAG_KEY;
  // The position counts in the stream's own rate, but the header may have changed libavformat's
  // time base, so the times are converted to the one in force now. At 25 frames per second
  // position 50 is 2 s in either.
  av_packet_rescale_ts(pkt, TimeBaseOf(stream.info), file.out->streams[stream.index]->time_base);
  const int written = av_write_frame(file.out, pkt);
  av_packet_free(&pkt);
  // A sample written is in the file, as the platform's write is: a full disk fails this write, not
  // an unreported one when the file is released.
  if (written >= 0) avio_flush(file.out->pb);
  // The flush returns nothing, so its failure shows only in pb->error, which stays set and fails
  // later writes too.
  if (written < 0 || file.out->pb->error < 0) return AVIERR_FILEWRITE;
  stream.length = std::max(stream.length, position + 1);
  return AVIERR_OK;
}

AVISTREAMINFOA InfoOf(const AVStream& st) {
  AVISTREAMINFOA info{};
  const AVCodecParameters& par = *st.codecpar;
  const bool video = par.codec_type == AVMEDIA_TYPE_VIDEO;
  info.fccType = video ? streamtypeVIDEO : par.codec_type == AVMEDIA_TYPE_AUDIO ? streamtypeAUDIO : 0;
  info.fccHandler = video ? par.codec_tag : 0;
  const AVRational rate = video && st.avg_frame_rate.num ? st.avg_frame_rate
                          : video                        ? av_inv_q(st.time_base)
                                                         : AVRational{par.sample_rate, 1};
  info.dwRate = static_cast<DWORD>(rate.num);
  info.dwScale = static_cast<DWORD>(rate.den);
  // The container's own count is preferred; otherwise the duration is converted into units of one
  // frame or sample: 10000 in a base of 1/1000 at 25 frames per second gives 250.
  const int64_t frames = st.nb_frames > 0 ? st.nb_frames
                         : st.duration > 0 ? av_rescale_q(st.duration, st.time_base, av_inv_q(rate))
                                           : 0;
  info.dwLength = static_cast<DWORD>(frames);
  info.dwSampleSize = video ? 0 : static_cast<DWORD>(par.block_align);
  info.rcFrame = RECT{0, 0, par.width, par.height};
  return info;
}

std::vector<uint8_t> FormatOf(const AVStream& st) {
  const AVCodecParameters& par = *st.codecpar;
  std::vector<uint8_t> out;
  if (par.codec_type == AVMEDIA_TYPE_VIDEO) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = par.width;
    h.biHeight = par.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(par.bits_per_coded_sample);
    h.biCompression = par.codec_tag;
    // At least 8 bits are assumed, so an unknown depth of 0 still gives a size; 320 x 240 at 24
    // bits gives 230400 bytes.
    h.biSizeImage = static_cast<DWORD>(par.width * par.height * std::max(par.bits_per_coded_sample, 8) / 8);
    out.resize(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
  } else if (par.codec_type == AVMEDIA_TYPE_AUDIO) {
    WAVEFORMATEX w{};
    w.wFormatTag = static_cast<WORD>(par.codec_tag ? par.codec_tag : WAVE_FORMAT_PCM);
    w.nChannels = static_cast<WORD>(par.ch_layout.nb_channels);
    w.nSamplesPerSec = static_cast<DWORD>(par.sample_rate);
    w.nBlockAlign = static_cast<WORD>(par.block_align);
    w.wBitsPerSample = static_cast<WORD>(par.bits_per_coded_sample);
    w.nAvgBytesPerSec = static_cast<DWORD>(par.bit_rate / 8);
    out.resize(sizeof w);
    std::memcpy(out.data(), &w, sizeof w);
  }
  return out;
}

}  // namespace tarvo::media

using namespace tarvo::media;

// A file opened for reading has no output and nothing to finish. If no sample was ever written,
// the header is attempted here, and the trailer follows only a header that was written without
// error. The I/O context is closed separately, as avformat_free_context leaves it open.
AviFileObject::~AviFileObject() {
  if (!out) return;
  if (!headerWritten) WriteHeader(*this);
  if (headerWritten && !failed) av_write_trailer(out);
  avio_closep(&out->pb);
  avformat_free_context(out);
}

// Releasing the target or the file may destroy it in turn: letting go of a compressed stream can
// release the written stream, then the file, and so write the trailer.
AviStreamObject::~AviStreamObject() {
  if (target) AVIStreamRelease(target);
  if (file) AVIFileRelease(file);
}

void WINAPI AVIFileInit() { ++g_users; }

void WINAPI AVIFileExit() {
  if (g_users > 0) --g_users;
}

namespace {

HRESULT OpenForWriting(AviFileObject& file) {
  if (avformat_alloc_output_context2(&file.out, nullptr, "avi", file.hostPath.c_str()) < 0) return AVIERR_MEMORY;
  if (avio_open(&file.out->pb, file.hostPath.c_str(), AVIO_FLAG_WRITE) < 0) {
    avformat_free_context(file.out);
    // Cleared so that the destructor finds no output and does not free the context again.
    file.out = nullptr;
    return AVIERR_FILEOPEN;
  }
  return AVIERR_OK;
}

HRESULT OpenForReading(AviFileObject& file) {
  AVFormatContext* in = nullptr;
  if (avformat_open_input(&in, file.hostPath.c_str(), nullptr, nullptr) < 0) return AVIERR_FILEOPEN;
  if (avformat_find_stream_info(in, nullptr) < 0) {
    avformat_close_input(&in);
    return AVIERR_FILEREAD;
  }
  for (unsigned i = 0; i < in->nb_streams; ++i) {
    file.readInfo.push_back(InfoOf(*in->streams[i]));
    file.readFormat.push_back(FormatOf(*in->streams[i]));
  }
  avformat_close_input(&in);
  return AVIERR_OK;
}

}  // namespace

HRESULT WINAPI AVIFileOpenA(PAVIFILE* result, LPCSTR path, UINT mode, const CLSID* handler) {
  if (!result || !path || handler) return AVIERR_BADPARAM;
  *result = nullptr;
  auto file = std::make_unique<AviFileObject>();
  file->hostPath = tarvo::path::ToHost(path);
  file->writing = (mode & (OF_WRITE | OF_READWRITE)) != 0;
  if (file->writing && !(mode & OF_CREATE)) return AVIERR_READONLY;
  const HRESULT hr = file->writing ? OpenForWriting(*file) : OpenForReading(*file);
  if (hr != AVIERR_OK) return hr;
  *result = file.release();
  return AVIERR_OK;
}

ULONG WINAPI AVIFileRelease(PAVIFILE file) {
  if (!file) return 0;
  const int left = --file->refs;
  if (left == 0) delete file;
  return static_cast<ULONG>(std::max(left, 0));
}

HRESULT WINAPI AVIFileCreateStreamA(PAVIFILE file, PAVISTREAM* result, LPAVISTREAMINFOA info) {
  if (!file || !result || !info) return AVIERR_BADPARAM;
  *result = nullptr;
  if (!file->writing) return AVIERR_READONLY;
  if (TakeVideoCallFailure(VideoCall::kCreateStream)) return AVIERR_MEMORY;
  // Once the header is out its stream list is fixed, so no stream can be added.
  if (file->headerWritten || (info->fccType != streamtypeVIDEO && info->fccType != streamtypeAUDIO))
    return AVIERR_UNSUPPORTED;
  AVStream* st = avformat_new_stream(file->out, nullptr);
  if (!st) return AVIERR_MEMORY;
  auto stream = std::make_unique<AviStreamObject>();
  stream->kind = StreamKind::Written;
  stream->info = *info;
  st->time_base = TimeBaseOf(*info);
  if (info->fccType == streamtypeVIDEO) st->avg_frame_rate = av_inv_q(st->time_base);
  stream->file = file;
  ++file->refs;
  stream->index = st->index;
  // The list does not own the stream; AVIStreamRelease takes the pointer out again.
  file->streams.push_back(stream.get());
  *result = stream.release();
  return AVIERR_OK;
}

HRESULT WINAPI AVIFileGetStream(PAVIFILE file, PAVISTREAM* result, DWORD type, LONG index) {
  if (!file || !result) return AVIERR_BADPARAM;
  *result = nullptr;
  if (file->writing) return AVIERR_UNSUPPORTED;
  for (size_t i = 0; i < file->readInfo.size(); ++i) {
    if (type && file->readInfo[i].fccType != type) continue;
    // `index` counts only streams of the wanted type, and type 0 accepts every stream. In a file
    // of video, audio, audio, asking for audio 1 skips i = 0 by type and i = 1 by count and takes
    // i = 2, which is kept as sourceIndex.
    if (index-- > 0) continue;
    auto stream = std::make_unique<AviStreamObject>();
    stream->info = file->readInfo[i];
    stream->format = file->readFormat[i];
    stream->sourcePath = file->hostPath;
    stream->sourceIndex = static_cast<int>(i);
    *result = stream.release();
    return AVIERR_OK;
  }
  return AVIERR_NODATA;
}

HRESULT WINAPI AVIStreamOpenFromFileA(PAVISTREAM* result, LPCSTR path, DWORD type, LONG index, UINT mode,
                                      const CLSID* handler) {
  if (!result) return AVIERR_BADPARAM;
  *result = nullptr;
  PAVIFILE file = nullptr;
  // The write and create bits are removed, so this call opens for reading whatever mode it is
  // given.
  HRESULT hr = AVIFileOpenA(&file, path, mode & ~static_cast<UINT>(OF_WRITE | OF_READWRITE | OF_CREATE), handler);
  if (hr != AVIERR_OK) return hr;
  hr = AVIFileGetStream(file, result, type, index);
  // The read stream holds the path and not the file object, so the file can go at once.
  AVIFileRelease(file);
  return hr;
}

ULONG WINAPI AVIStreamAddRef(PAVISTREAM stream) { return stream ? static_cast<ULONG>(++stream->refs) : 0; }

ULONG WINAPI AVIStreamRelease(PAVISTREAM stream) {
  if (!stream) return 0;
  const int left = --stream->refs;
  if (left == 0) {
    if (stream->file) {
      auto& list = stream->file->streams;
      // Must come before the delete: the destructor gives up the stream's reference, which may
      // destroy the file and this list with it.
      list.erase(std::remove(list.begin(), list.end(), stream), list.end());
    }
    delete stream;
  }
  return static_cast<ULONG>(std::max(left, 0));
}

HRESULT WINAPI AVIStreamInfoA(PAVISTREAM stream, LPAVISTREAMINFOA info, LONG size) {
  if (!stream || !info || size < 0) return AVIERR_BADPARAM;
  AVISTREAMINFOA now = stream->info;
  // The stored information has the length its creator passed in; a written stream reports one past
  // its last position instead.
  if (stream->kind == StreamKind::Written) now.dwLength = static_cast<DWORD>(stream->length);
  std::memcpy(info, &now, std::min(static_cast<size_t>(size), sizeof now));
  return AVIERR_OK;
}

// With a null buffer only the size is reported. Otherwise `size` is the room on entry and the
// bytes copied on return: room 16 for a format of 40 bytes copies 16 and returns 16.
HRESULT WINAPI AVIStreamReadFormat(PAVISTREAM stream, LONG, LPVOID format, LONG* size) {
  if (!stream || !size) return AVIERR_BADPARAM;
  const LONG have = static_cast<LONG>(stream->format.size());
  if (!format) {
    *size = have;
    return AVIERR_OK;
  }
  std::memcpy(format, stream->format.data(), static_cast<size_t>(std::min(*size, have)));
  *size = std::min(*size, have);
  return AVIERR_OK;
}

HRESULT WINAPI AVIStreamSetFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG size) {
  if (!stream || !format || size <= 0 || position != 0) return AVIERR_BADPARAM;
  if (TakeVideoCallFailure(VideoCall::kSetFormat)) return AVIERR_MEMORY;
  const auto* bytes = static_cast<const uint8_t*>(format);
  switch (stream->kind) {
    case StreamKind::Written:
      if (stream->file->headerWritten) return AVIERR_UNSUPPORTED;
      return SetWrittenFormat(*stream, bytes, static_cast<size_t>(size));
    case StreamKind::Compressed: return SetCompressedFormat(*stream, bytes, static_cast<size_t>(size));
    default: return AVIERR_READONLY;
  }
}

HRESULT WINAPI AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer, LONG size, DWORD flags,
                              LONG* samplesWritten, LONG* bytesWritten) {
  if (samplesWritten) *samplesWritten = 0;
  if (bytesWritten) *bytesWritten = 0;
  if (!stream || start < 0 || samples != 1 || size < 0 || (size && !buffer)) return AVIERR_BADPARAM;
  if (start < stream->length) return AVIERR_UNSUPPORTED;  // samples are only appended
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // The caller's key flag counts for written streams only; a compressed stream decides on key
  // frames itself.
  HRESULT hr = AVIERR_READONLY;
  if (stream->kind == StreamKind::Written)
    hr = WritePacket(*stream, start, bytes, static_cast<size_t>(size), (flags & AVIIF_KEYFRAME) != 0);
  else if (stream->kind == StreamKind::Compressed)
    hr = WriteCompressed(*stream, start, bytes, static_cast<size_t>(size));
  if (hr != AVIERR_OK) return hr;
  // For a compressed stream this is its own length, apart from the target's, which WritePacket
  // moves.
  stream->length = start + 1;
  if (samplesWritten) *samplesWritten = 1;
  if (bytesWritten) *bytesWritten = size;
  return AVIERR_OK;
}
