// Sound files the media tests build: PCM wave images and standard MIDI files, byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::test {

inline std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

inline std::string Be(uint32_t v, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// A RIFF wave image of `frames` sample frames of PCM silence.
inline std::string WaveBytes(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames) {
  uint16_t block = static_cast<uint16_t>(channels * bits / 8);
  std::string fmt = Le(1, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * block, 4) + Le(block, 2) + Le(bits, 2);
  std::string data(size_t{frames} * block, bits == 8 ? '\x80' : '\0');
  std::string body = "WAVEfmt " + Le(16, 4) + fmt + "data" + Le(static_cast<uint32_t>(data.size()), 4) + data;
  return "RIFF" + Le(static_cast<uint32_t>(body.size()), 4) + body;
}

// A MIDI variable-length quantity.
inline std::string Vlq(uint32_t v) {
  std::string s(1, static_cast<char>(v & 0x7F));
  while (v >>= 7) s.insert(s.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  return s;
}

// Track events: a delta time and the event's bytes.
inline std::string Event(uint32_t delta, const std::string& bytes) { return Vlq(delta) + bytes; }
inline std::string Tempo(uint32_t delta, uint32_t microsPerQuarter) {
  return Event(delta, std::string("\xFF\x51\x03", 3) + Be(microsPerQuarter, 3));
}
inline std::string EndOfTrack(uint32_t delta) { return Event(delta, std::string("\xFF\x2F\x00", 3)); }
inline std::string Track(const std::string& events) {
  return "MTrk" + Be(static_cast<uint32_t>(events.size()), 4) + events;
}
inline std::string MidiBytes(uint16_t format, uint16_t division, const std::vector<std::string>& tracks) {
  std::string out = "MThd" + Be(6, 4) + Be(format, 2) + Be(static_cast<uint32_t>(tracks.size()), 2) + Be(division, 2);
  for (const std::string& t : tracks) out += Track(t);
  return out;
}

// A one-track piece at 120 beats a minute, 480 ticks a beat, whose last note ends at `ms`.
inline std::string MidiOfLength(uint32_t ms) {
  uint32_t ticks = ms * 480 / 500;
  return MidiBytes(0, 480, {Event(0, "\x90\x3C\x40") + Event(ticks, "\x80\x3C\x40") + EndOfTrack(0)});
}

}  // namespace tarvo::test
