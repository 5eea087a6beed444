// Editable copies of read streams, and AVISaveV: streams read from their files into a new AVI
// file, video as it is, audio as it is or compressed, in the interleaving the options ask for.
#include <cstring>
#include <memory>

extern "C" {
#include <libavutil/opt.h>
}

#include "audio_encoder.h"
#include "avi_objects.h"
#include "vfw_switches.h"
#include "windows.h"

namespace tarvo::media {
namespace {

// Opens the source file of each stream anew, sets up an output stream for it and writes a new AVI
// file. Audio is read completely first, through an encoder where the wanted format differs, while
// video packets are read one at a time and written between the audio packets. Streams must be
// added before the header and packets rescaled after it, because avformat_write_header may change
// an output stream's time base. Input and Output close their files when they go out of scope, on
// failures too.
struct Input {
  AVFormatContext* context = nullptr;
  ~Input() { avformat_close_input(&context); }
};

// One stream being saved: where its packets come from and how they are changed on the way.
struct SavedStream {
  Input input;
  AVStream* source = nullptr;
  AVStream* out = nullptr;
  bool video = false;
  std::unique_ptr<AudioEncoder> encoder;  // null: packets are copied
};

struct Output {
  AVFormatContext* context = nullptr;
  bool headerWritten = false;
  // The trailer may only follow a written header and needs the I/O context still open;
  // avformat_free_context does not close that context itself.
  ~Output() {
    if (!context) return;
    if (headerWritten) av_write_trailer(context);
    avio_closep(&context->pb);
    avformat_free_context(context);
  }
};

// Each saved stream gets a reader of its own, even when two come from the same file, so that
// reading the audio to its end does not move the video's place.
HRESULT OpenSource(const AviStreamObject& stream, SavedStream* saved) {
  if (stream.kind != StreamKind::Read) return AVIERR_UNSUPPORTED;
  if (avformat_open_input(&saved->input.context, stream.sourcePath.c_str(), nullptr, nullptr) < 0) return AVIERR_FILEOPEN;
  if (avformat_find_stream_info(saved->input.context, nullptr) < 0) return AVIERR_FILEREAD;
  if (stream.sourceIndex < 0 || static_cast<unsigned>(stream.sourceIndex) >= saved->input.context->nb_streams)
    return AVIERR_NODATA;
  saved->source = saved->input.context->streams[stream.sourceIndex];
  saved->video = saved->source->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
  return AVIERR_OK;
}

// The audio format wanted: the options' format, else the stream's own.
WAVEFORMATEX WantedAudio(const AviStreamObject& stream, const AVICOMPRESSOPTIONS* options) {
  // Sixteen bytes are the format fields without cbSize; a shorter source leaves the remaining
  // fields at zero.
  WAVEFORMATEX w{};
  if (options && options->lpFormat && options->cbFormat >= 16)
    std::memcpy(&w, options->lpFormat, std::min<size_t>(options->cbFormat, sizeof w));
  else if (stream.format.size() >= 16)
    std::memcpy(&w, stream.format.data(), std::min(stream.format.size(), sizeof w));
  return w;
}

HRESULT AddStream(Output& out, const AviStreamObject& stream, const AVICOMPRESSOPTIONS* options, SavedStream* saved) {
  HRESULT hr = OpenSource(stream, saved);
  if (hr != AVIERR_OK) return hr;
  saved->out = avformat_new_stream(out.context, nullptr);
  if (!saved->out) return AVIERR_MEMORY;
  const AVCodecParameters& from = *saved->source->codecpar;
  if (saved->video) {
    if (options && options->fccHandler) return AVIERR_UNSUPPORTED;  // no recompression offered
    avcodec_parameters_copy(saved->out->codecpar, &from);
    saved->out->time_base = saved->source->time_base;
    saved->out->avg_frame_rate = saved->source->avg_frame_rate;
    return AVIERR_OK;
  }
  const WAVEFORMATEX want = WantedAudio(stream, options);
  const AVCodecID codec = AudioCodecOfTag(want.wFormatTag, want.wBitsPerSample);
  // Packets already in the wanted codec and rate are copied; anything else must start from 16-bit
  // PCM, as no decoder is used here.
  if (codec == from.codec_id && want.nSamplesPerSec == static_cast<DWORD>(from.sample_rate)) {
    avcodec_parameters_copy(saved->out->codecpar, &from);
    saved->out->time_base = saved->source->time_base;
    return AVIERR_OK;
  }
  if (from.codec_id != AV_CODEC_ID_PCM_S16LE) return AVIERR_UNSUPPORTED;
  saved->encoder = std::make_unique<AudioEncoder>();
  hr = saved->encoder->Open(codec, want, from.sample_rate, from.ch_layout.nb_channels);
  if (hr != AVIERR_OK) return hr;
  saved->encoder->CopyParameters(saved->out);
  return AVIERR_OK;
}

using PacketList = std::vector<AVPacket*>;

void FreePackets(PacketList& list) {
  for (AVPacket*& p : list) av_packet_free(&p);
  list.clear();
}

// Every packet of a stream, in the output stream's time base (audio compressed on the way).
HRESULT ReadAll(SavedStream& s, PacketList* out) {
  AVPacket* pkt = av_packet_alloc();
  HRESULT hr = AVIERR_OK;
  // Changes the packet in place, then stores a clone, since the reader and the encoder both
  // unreference theirs afterwards. The clones are the caller's to free with FreePackets.
  auto keep = [&](AVPacket* p, AVRational from) {
    av_packet_rescale_ts(p, from, s.out->time_base);
    p->stream_index = s.out->index;
    p->pos = -1;
    out->push_back(av_packet_clone(p));
  };
  while (hr == AVIERR_OK && av_read_frame(s.input.context, pkt) >= 0) {
    if (pkt->stream_index == s.source->index) {
      if (s.encoder) hr = s.encoder->Encode(pkt->data, static_cast<size_t>(pkt->size), keep);
      else keep(pkt, s.source->time_base);
    }
    av_packet_unref(pkt);
  }
  // Brings out the last short frame and the packets the encoder still holds; without it the end of
  // the sound would be missing.
  if (hr == AVIERR_OK && s.encoder) hr = s.encoder->Flush(keep);
  av_packet_free(&pkt);
  return hr;
}

// A packet without a time counts as being at the start, so it is due at once.
double Seconds(const AVPacket* p, const AVStream* s) {
  return p->pts == AV_NOPTS_VALUE ? 0 : static_cast<double>(p->pts) * av_q2d(s->time_base);
}

// Writes the video frames (read one by one: a long recording is not held in memory) in groups of
// `every`, each group after the audio that starts before the group's end; without interleaving
// (every 0) all audio follows the video.
HRESULT WriteInterleaved(Output& out, SavedStream* video, PacketList& audio, const AVStream* as, LONG every) {
  size_t nextAudio = 0;
  auto writeAudioUntil = [&](double until) {
    for (; nextAudio < audio.size() && Seconds(audio[nextAudio], as) < until; ++nextAudio)
      if (av_write_frame(out.context, audio[nextAudio]) < 0) return false;
    return true;
  };
  HRESULT hr = AVIERR_OK;
  if (video) {
    const AVStream* vs = video->out;
    // An AVI video stream's time base is its frame duration: a packet's time is its position.
    const double frame = av_q2d(video->source->time_base);
    AVPacket* pkt = av_packet_alloc();
    LONG group = -1;
    while (hr == AVIERR_OK && av_read_frame(video->input.context, pkt) >= 0) {
      if (pkt->stream_index == video->source->index) {
        // Taken before the rescale below, since the position must be in source units, that is in
        // frames.
        const int64_t at = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        const LONG position = at == AV_NOPTS_VALUE ? 0 : static_cast<LONG>(at);
        av_packet_rescale_ts(pkt, video->source->time_base, vs->time_base);
        pkt->stream_index = vs->index;
        pkt->pos = -1;
        if (every && position / every != group) {
          group = position / every;
          // With every 25 and frames of 0.04 s, frame 0 opens group 0 and lets out the audio
          // before 1.0 s, and frame 25 opens group 1 and lets out the audio before 2.0 s.
          if (!writeAudioUntil(static_cast<double>(group + 1) * every * frame)) hr = AVIERR_FILEWRITE;
        }
        if (hr == AVIERR_OK && av_write_frame(out.context, pkt) < 0) hr = AVIERR_FILEWRITE;
      }
      av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
  }
  // The bound lies past any real time: this writes the audio remaining after the last frame, or
  // all of it without video or interleaving.
  if (hr == AVIERR_OK && !writeAudioUntil(1e300)) hr = AVIERR_FILEWRITE;
  return hr;
}

// The largest interval among the flagged options wins, and a flagged interval of 0 counts as 1:
// flagged values 0 and 10 give 10, a single flagged 0 gives 1. Without a flag the result is 0,
// which WriteInterleaved takes as no interleaving.
LONG InterleaveOf(int count, LPAVICOMPRESSOPTIONS* options) {
  LONG every = 0;
  for (int i = 0; i < count; ++i)
    if (options && options[i] && (options[i]->dwFlags & AVICOMPRESSF_INTERLEAVE))
      every = std::max<LONG>(every, static_cast<LONG>(std::max<DWORD>(options[i]->dwInterleaveEvery, 1)));
  return every;
}

}  // namespace

}  // namespace tarvo::media

using namespace tarvo::media;

// The copy records where the samples are, not the samples: the source file is opened again when
// the copy is saved, so it must still be there. Source and copy can be released in either order.
HRESULT WINAPI CreateEditableStream(PAVISTREAM* result, PAVISTREAM source) {
  if (!result || !source) return AVIERR_BADPARAM;
  *result = nullptr;
  if (source->kind != StreamKind::Read) return AVIERR_UNSUPPORTED;
  auto copy = std::make_unique<AviStreamObject>();
  copy->info = source->info;
  copy->format = source->format;
  copy->sourcePath = source->sourcePath;
  copy->sourceIndex = source->sourceIndex;
  *result = copy.release();
  return AVIERR_OK;
}

HRESULT WINAPI AVISaveVA(LPCSTR path, const CLSID* handler, AVISAVECALLBACK, int count, PAVISTREAM* streams,
                         LPAVICOMPRESSOPTIONS* options) {
  if (!path || handler || count < 1 || count > 2 || !streams) return AVIERR_BADPARAM;
  if (TakeSaveFailure()) return AVIERR_FILEWRITE;
  const std::string host = tarvo::path::ToHost(path);
  Output out;
  if (avformat_alloc_output_context2(&out.context, nullptr, "avi", host.c_str()) < 0) return AVIERR_MEMORY;
  // Kept by pointer because moving a SavedStream would copy Input's raw context pointer, and both
  // objects would then close it.
  std::vector<std::unique_ptr<SavedStream>> saved;
  for (int i = 0; i < count; ++i) {
    if (!streams[i]) return AVIERR_BADPARAM;
    saved.push_back(std::make_unique<SavedStream>());
    const HRESULT hr = AddStream(out, *streams[i], options ? options[i] : nullptr, saved.back().get());
    if (hr != AVIERR_OK) return hr;
  }
  // The output is opened only after all streams were accepted, so a refused stream leaves an
  // existing file at this path untouched.
  if (avio_open(&out.context->pb, host.c_str(), AVIO_FLAG_WRITE) < 0) return AVIERR_FILEOPEN;
  if (avformat_write_header(out.context, nullptr) < 0) return AVIERR_FILEWRITE;
  out.headerWritten = true;
  PacketList audio;
  SavedStream* video = nullptr;
  const AVStream* as = nullptr;
  HRESULT hr = AVIERR_OK;
  for (auto& s : saved) {
    if (s->video) {
      video = s.get();
    } else {
      as = s->out;
      if (hr == AVIERR_OK) hr = ReadAll(*s, &audio);
    }
  }
  if (hr == AVIERR_OK) hr = WriteInterleaved(out, video, audio, as, video && as ? InterleaveOf(count, options) : 0);
  FreePackets(audio);
  return hr;
}
