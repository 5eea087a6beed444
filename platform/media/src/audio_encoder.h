// 16-bit PCM compressed by a libavcodec encoder (Microsoft ADPCM, MPEG Layer-3) for AVISaveV.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <functional>
#include <vector>

#include "vfw.h"

// Turns a run of interleaved 16-bit samples into encoded packets, cutting it into the frame size
// the encoder works in. Open must succeed before the other calls; Encode may then follow as often
// as needed, and Flush ends the run. Samples pass from pending_ through Send, which copies them
// into a frame with Put, and Drain hands each finished packet to the caller's callback. The frame
// and packet objects are reused from call to call.
class AudioEncoder {
 public:
  using Keep = std::function<void(AVPacket* packet, AVRational timeBase)>;

  ~AudioEncoder() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&context_);
  }

  // The encoder of `codec` for interleaved 16-bit PCM of that rate and channel count, at the
  // data rate and block size the wanted format names.
  HRESULT Open(AVCodecID codec, const WAVEFORMATEX& want, int rate, int channels) {
    const AVCodec* c = avcodec_find_encoder(codec);
    if (!c) return AVIERR_NOCOMPRESSOR;
    context_ = avcodec_alloc_context3(c);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!context_ || !frame_ || !packet_) return AVIERR_MEMORY;
    context_->sample_rate = rate;
    av_channel_layout_default(&context_->ch_layout, channels);
    context_->sample_fmt = PickFormat(c);
    context_->time_base = AVRational{1, rate};
    if (want.nAvgBytesPerSec) context_->bit_rate = int64_t{want.nAvgBytesPerSec} * 8;
    // The option must be set before avcodec_open2, which works out the samples per block from it.
    if (codec == AV_CODEC_ID_ADPCM_MS && want.nBlockAlign)
      av_opt_set_int(context_->priv_data, "block_size", want.nBlockAlign, 0);
    if (context_->sample_fmt == AV_SAMPLE_FMT_NONE || avcodec_open2(context_, c, nullptr) < 0)
      return AVIERR_COMPRESSOR;
    channels_ = channels;
    return AVIERR_OK;
  }

  void CopyParameters(AVStream* out) const {
    avcodec_parameters_from_context(out->codecpar, context_);
    out->time_base = context_->time_base;
  }

  // Takes PCM bytes; every packet made goes to `keep`.
  HRESULT Encode(const uint8_t* bytes, size_t size, const Keep& keep) {
    const auto* samples = reinterpret_cast<const int16_t*>(bytes);
    pending_.insert(pending_.end(), samples, samples + size / 2);
    // A count of int16 values, not of samples per channel: 1152 stereo samples are 2304 values.
    const size_t frameSamples = static_cast<size_t>(FrameSize()) * channels_;
    size_t used = 0;
    HRESULT hr = AVIERR_OK;
    while (hr == AVIERR_OK && pending_.size() - used >= frameSamples) {
      hr = Send(pending_.data() + used, FrameSize(), keep);
      used += frameSamples;
    }
    // What is left after the last whole frame waits for the next call, so packet borders in the
    // input need not match frame borders.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(used));
    return hr;
  }

  // Encodes what is left (the encoder pads a short last frame) and drains the encoder.
  HRESULT Flush(const Keep& keep) {
    HRESULT hr = AVIERR_OK;
    if (!pending_.empty()) hr = Send(pending_.data(), static_cast<int>(pending_.size() / channels_), keep);
    pending_.clear();
    // A null frame tells the encoder that the input has ended, so no Encode may follow.
    if (hr != AVIERR_OK || avcodec_send_frame(context_, nullptr) < 0) return AVIERR_COMPRESSOR;
    return Drain(keep);
  }

 private:
  // Takes the first format in the encoder's own list that Put can fill; a new format here needs
  // its case there.
  static AVSampleFormat PickFormat(const AVCodec* c) {
    for (const AVSampleFormat* f = c->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
      if (*f == AV_SAMPLE_FMT_S16 || *f == AV_SAMPLE_FMT_S16P || *f == AV_SAMPLE_FMT_FLTP) return *f;
    return AV_SAMPLE_FMT_NONE;
  }

  int FrameSize() const { return context_->frame_size > 0 ? context_->frame_size : 1152; }

  HRESULT Send(const int16_t* samples, int count, const Keep& keep) {
    frame_->nb_samples = count;
    frame_->format = context_->sample_fmt;
    av_channel_layout_copy(&frame_->ch_layout, &context_->ch_layout);
    frame_->sample_rate = context_->sample_rate;
    if (av_frame_get_buffer(frame_, 0) < 0) return AVIERR_MEMORY;
    for (int i = 0; i < count; ++i)
      for (int ch = 0; ch < channels_; ++ch) Put(i, ch, samples[i * channels_ + ch]);
    // Time is counted in samples per channel, matching the time base of 1/rate: frames of 1152
    // start at 0, 1152, 2304.
    frame_->pts = next_;
    next_ += count;
    const int sent = avcodec_send_frame(context_, frame_);
    // The encoder keeps its own reference; the unref also clears the frame's fields, which is why
    // Send sets them afresh each time.
    av_frame_unref(frame_);
    return sent < 0 ? AVIERR_COMPRESSOR : Drain(keep);
  }

  void Put(int i, int ch, int16_t v) {
    switch (context_->sample_fmt) {
      case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t*>(frame_->data[0])[i * channels_ + ch] = v; break;
      case AV_SAMPLE_FMT_S16P: reinterpret_cast<int16_t*>(frame_->data[ch])[i] = v; break;
      // Scales to the range from -1.0 to just below 1.0: 16384 becomes 0.5.
      default: reinterpret_cast<float*>(frame_->data[ch])[i] = static_cast<float>(v) / 32768.0f; break;
    }
  }

  HRESULT Drain(const Keep& keep) {
    int got;
    while ((got = avcodec_receive_packet(context_, packet_)) == 0) {
      // The packet is unreferenced right after, so a callback that wants to keep it must take its
      // own reference.
      keep(packet_, context_->time_base);
      av_packet_unref(packet_);
    }
    return got == AVERROR(EAGAIN) || got == AVERROR_EOF ? AVIERR_OK : AVIERR_COMPRESSOR;
  }

  AVCodecContext* context_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  std::vector<int16_t> pending_;
  int channels_ = 2;
  int64_t next_ = 0;
};
