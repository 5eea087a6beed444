// The recorder's WAV writer: a file written through mmio and read back byte by byte.
#include <gtest/gtest.h>

#include <cstring>

#include "test_env.h"
#include "wave_file_writer.h"

namespace {

// Copies rather than casts, because `at` need not be a multiple of 4 (the data size sits at 42).
// The caller makes sure that `at` + 4 bytes exist.
uint32_t U32(const std::string& s, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

const WAVEFORMATEX kInput{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};

TEST(WaveFileWriter, WritesTheWholeFormatAndBothSizesWhenClosed) {
  const std::string host = tarvo::test::MakeTempDir("wav") + "/a.wav";
  const std::string win = tarvo::path::FromHost(host);
  std::string sound(12000, 0);
  // 13 is odd, so the pattern repeats only every 256 bytes. 4000 is no multiple of 256, so a lost
  // or swapped block changes the result.
  for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<char>(i * 13);
  {
    // The inner block ends the writer's life before the file is read back, since the sizes are
    // checked as they stand after closing.
    CWaveFileWriter writer(win.c_str(), &kInput);
    ASSERT_TRUE(writer.IsOpen());
    EXPECT_EQ(writer.Open(), 0);  // already open
    for (size_t at = 0; at < sound.size(); at += 4000) EXPECT_EQ(writer.Write(sound.data() + at, 4000), 1);
  }
  const std::string bytes = tarvo::test::ReadFile(host);
  // 12 bytes of RIFF header, 8 + 18 of format chunk and 8 of data header make 46. An assertion,
  // because the reads below rely on that length.
  ASSERT_EQ(bytes.size(), 46u + sound.size());
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(U32(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(U32(bytes, 16), 18u);
  EXPECT_EQ(0, std::memcmp(bytes.data() + 20, &kInput, 18));
  EXPECT_EQ(bytes.substr(38, 4), "data");
  EXPECT_EQ(U32(bytes, 42), sound.size());
  EXPECT_EQ(bytes.substr(46), sound);
}

TEST(WaveFileWriter, AWriterWithoutAFormatOrWithAnUnwritablePathStaysClosed) {
  const std::string folder = tarvo::path::FromHost(tarvo::test::MakeTempDir("wav2"));
  CWaveFileWriter closed((folder + "\\b.wav").c_str(), nullptr);
  EXPECT_FALSE(closed.IsOpen());
  EXPECT_EQ(closed.Write("abcd", 4), 0);
  CWaveFileWriter nowhere((folder + "\\missing\\c.wav").c_str(), &kInput);
  EXPECT_FALSE(nowhere.IsOpen());
}

}  // namespace
