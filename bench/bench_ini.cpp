// Loading and querying a 1 MB INI document, plain and enciphered, beside a plain line split.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ini_file.h"
#include "rc6_cipher.h"

namespace {

// Builds one large INI text in memory and times CIniFile loading it, from plain and enciphered
// bytes, and then answering lookups. Both texts are function-local statics, made on first use and
// shared by the benchmarks. BM_LineSplit gives the floor: a copy and a scan for line ends, with no
// parsing.
constexpr int kSections = 400;
constexpr int kKeys = 100;

// About 1 MB: 400 sections of 100 keys each, mixed spellings, comments and blanks.
const std::string& PlainText() {
  static const std::string text = [] {
    std::string t;
    for (int s = 0; s < kSections; ++s) {
      // Values number the keys across sections: section 3, key 7 reads "value 307".
      t += "; section " + std::to_string(s) + "\r\n[ Section" + std::to_string(s) + " ]\r\n";
      for (int k = 0; k < kKeys; ++k)
        t +=
            "Key" + std::to_string(k) + " = value " + std::to_string(s * kKeys + k) + " ; note\r\n";
    }
    return t;
  }();
  return text;
}

const std::string& EncipheredText() {
  static const std::string text = [] {
    std::string body = PlainText();
    CRC6Cipher rc6;
    rc6.SetKey("PRUDAVEK", 64);
    rc6.Encrypt(reinterpret_cast<BYTE*>(body.data()), static_cast<DWORD>(body.size()));
    // The four-byte prefix is joined on after Encrypt has changed the body in place, so it stays
    // unenciphered.
    return std::string("\x01\xBE\x02\xED", 4) + body;
  }();
  return text;
}

void BM_LineSplit(benchmark::State& state) {
  const std::string& text = PlainText();
  std::vector<std::string_view> lines;
  for (auto _ : state) {
    std::string copy = text;  // the document works on a copy too
    // The views point into the previous pass's destroyed copy; clearing drops them while keeping
    // the vector's capacity.
    lines.clear();
    const char* line = copy.data();
    for (const char& c : copy) {
      // CR and LF each end a piece, so a CRLF line yields its text and then an empty view: 40,800
      // lines make 81,600 views.
      if (c == '\r' || c == '\n') {
        lines.emplace_back(line, &c - line);
        line = &c + 1;
      }
    }
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LineSplit)->Unit(benchmark::kMillisecond);

// Each pass uses a fresh CIniFile, so its construction and destruction are timed too. The text
// arrives by reference, already built, which keeps enciphering out of the figure.
void LoadBench(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    CIniFile ini;
    if (!ini.LoadBuffer(text.data(), static_cast<DWORD>(text.size()))) state.SkipWithError("load");
    benchmark::DoNotOptimize(&ini);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_IniLoadPlain(benchmark::State& state) { LoadBench(state, PlainText()); }
BENCHMARK(BM_IniLoadPlain)->Unit(benchmark::kMillisecond);

void BM_IniLoadEnciphered(benchmark::State& state) { LoadBench(state, EncipheredText()); }
BENCHMARK(BM_IniLoadEnciphered)->Unit(benchmark::kMillisecond);

// Every key of the document looked up once, spelled in another case.
void BM_IniQueryAll(benchmark::State& state) {
  CIniFile ini;
  ini.LoadBuffer(PlainText().data(), static_cast<DWORD>(PlainText().size()));
  std::vector<std::string> sections, keys;
  // The names are built before the loop, so the 40,000 lookups a pass don't pay for making
  // strings.
  for (int s = 0; s < kSections; ++s) sections.push_back("SECTION" + std::to_string(s));
  for (int k = 0; k < kKeys; ++k) keys.push_back("key" + std::to_string(k));
  char value[64];
  for (auto _ : state) {
    for (const std::string& s : sections)
      for (const std::string& k : keys)
        benchmark::DoNotOptimize(ini.GetString(s.c_str(), k.c_str(), nullptr, value, sizeof value));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kSections * kKeys));
}
BENCHMARK(BM_IniQueryAll)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
