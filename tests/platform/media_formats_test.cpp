// The sound formats the media stand-in reads: wave images and the length of MIDI files.
#include <gtest/gtest.h>

#include "media_bytes.h"
#include "media_formats.h"

namespace {

using namespace tarvo::test;
using tarvo::media::MidiLengthMs;
using tarvo::media::ParseWave;
using tarvo::media::WaveLengthMs;

std::optional<tarvo::media::WaveImage> Wave(const std::string& bytes) {
  return ParseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::optional<DWORD> Midi(const std::string& bytes) {
  return MidiLengthMs(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(WaveImage, PcmShapesAreReadWithTheirLength) {
  struct Case {
    uint32_t rate;
    uint16_t channels, bits;
    uint32_t frames;
    DWORD ms;
  } cases[] = {{8000, 1, 8, 800, 100}, {22050, 2, 16, 4410, 200}, {44100, 1, 16, 1, 1}, {11025, 2, 8, 0, 0}};
  for (const Case& c : cases) {
    std::string bytes = WaveBytes(c.rate, c.channels, c.bits, c.frames);
    auto w = Wave(bytes);
    ASSERT_TRUE(w) << c.rate;
    EXPECT_EQ(w->format.nChannels, c.channels);
    EXPECT_EQ(w->format.nBlockAlign, c.channels * c.bits / 8);
    EXPECT_EQ(w->size, size_t{c.frames} * w->format.nBlockAlign);
    EXPECT_EQ(w->data, reinterpret_cast<const uint8_t*>(bytes.data()) + 44);
    EXPECT_EQ(WaveLengthMs(w->format, w->size), c.ms) << c.rate;
  }
}

TEST(WaveImage, ChunksBeforeTheSoundAreSkippedAndAShortDataChunkIsCut) {
  std::string wave = WaveBytes(8000, 1, 16, 100);
  // A "LIST" chunk of odd size (with its pad byte) between the format and the sound.
  std::string withList = wave.substr(0, 36) + "LIST" + Le(3, 4) + "abc" + '\0' + wave.substr(36);
  withList.replace(4, 4, Le(static_cast<uint32_t>(withList.size() - 8), 4));
  auto w = Wave(withList);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->size, 200u);
  // Cut in the middle of a sample: whole samples only.
  auto cut = Wave(wave.substr(0, wave.size() - 51));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size, 148u);
}

TEST(WaveImage, OtherImagesAreRefused) {
  std::string good = WaveBytes(8000, 1, 8, 10);
  auto with = [&](size_t at, const std::string& bytes) { return std::string(good).replace(at, bytes.size(), bytes); };
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"not RIFF", with(0, "RIFX")},
      {"not WAVE", with(8, "AVI ")},
      {"compressed", with(20, Le(2, 2))},
      {"three channels", with(22, Le(3, 2))},
      {"12 bits", with(34, Le(12, 2))},
      {"rate 0", with(24, Le(0, 4))},
      {"short format", with(16, Le(12, 4))},
      {"sound before format", "RIFF" + Le(12, 4) + "WAVEdata" + Le(0, 4)},
      {"no sound", good.substr(0, 36)},
  };
  for (const auto& [name, bytes] : cases) EXPECT_FALSE(Wave(bytes)) << name;
  EXPECT_FALSE(ParseWave(nullptr, 10));
}

TEST(MidiFile, LengthFollowsTicksTempoAndTiming) {
  const std::pair<const char*, std::string> cases[] = {
      // Two beats at the default 120 a minute.
      {"1000", MidiBytes(0, 480, {Event(0, "\x90\x3C\x40") + Event(960, "\x80\x3C\x40") + EndOfTrack(0)})},
      // The tempo halves after one beat: 500 + 1000 ms.
      {"1500", MidiBytes(0, 480, {Tempo(480, 1000000) + Event(480, "\x80\x3C\x40") + EndOfTrack(0)})},
      // A tempo track for a note track: the latest end counts (two beats at 250 ms).
      {"500", MidiBytes(1, 96, {Tempo(0, 250000) + EndOfTrack(0), Event(192, "\x90\x3C\x40") + EndOfTrack(0)})},
      // Running status, a program change, a sysex and a meta text on the way.
      {"750", MidiBytes(0, 480, {Event(0, "\x90\x3C\x40") + Event(240, "\x3E\x40") + Event(0, "\xC0\x05") +
                                     Event(0, std::string("\xF0\x02\x7E\xF7", 4)) + Event(480, "\xFF\x01\x02hi") +
                                     EndOfTrack(0)})},
      // SMPTE: 25 frames of 40 ticks, 1000 ticks a second.
      {"2500", MidiBytes(0, static_cast<uint16_t>((0xE7 << 8) | 40), {Event(2500, "\x80\x3C\x40") + EndOfTrack(0)})},
      // A track whose length runs past the file ends where the file does.
      {"250", MidiBytes(0, 480, {Event(240, "\x90\x3C\x40") + Event(99999, "")}).substr(0, 14) +
                  "MTrk" + Be(1000, 4) + Event(240, "\x90\x3C\x40")},
      // No tracks: nothing plays.
      {"0", MidiBytes(0, 480, {})},
  };
  for (const auto& [want, bytes] : cases) {
    auto ms = Midi(bytes);
    ASSERT_TRUE(ms) << want;
    EXPECT_EQ(*ms, std::stoul(want)) << want;
  }
}

TEST(MidiFile, BadHeadersAreRefusedAndHugeDeltasStayBounded) {
  std::string good = MidiOfLength(1000);
  EXPECT_EQ(*Midi(good), 1000u);
  EXPECT_FALSE(Midi(""));
  EXPECT_FALSE(Midi("RIFF" + good.substr(4)));
  EXPECT_FALSE(Midi(std::string(good).replace(8, 2, Be(3, 2))));   // format 3
  EXPECT_FALSE(Midi(std::string(good).replace(12, 2, Be(0, 2))));  // division 0
  EXPECT_FALSE(Midi(good.substr(0, 10)));
  // Thousands of the longest deltas at the slowest tempo: a length, not an overflow.
  std::string events = Tempo(0, 0xFFFFFF);
  for (int i = 0; i < 5000; ++i) events += Event(0x0FFFFFFF, "\x90\x3C\x40");
  auto ms = Midi(MidiBytes(0, 1, {events}));
  ASSERT_TRUE(ms);
  EXPECT_EQ(*ms, 0xFFFFFFFEu);
}

}  // namespace
