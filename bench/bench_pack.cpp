// Package reading: 1,000 entries of 4 KB by name, stored and compressed, and opening the package.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "pack_file.h"

namespace {

// Times reading generated entries back by name and opening their package. MakePackage writes one
// file per kind on first use, and the benchmarks share it by path. ReadAllByName checks the entry
// count and the compression before its timed loop, so a package that was not built as asked gives
// an error and not a figure.
constexpr int kEntries = 1000;
constexpr size_t kEntrySize = 4096;

std::string EntryName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "pictures\\entry%04d.bmp", i);
  return name;
}

// 4 KB of picture-like bytes: runs of a few values, so compression has something to do.
std::vector<BYTE> EntryData(int i) {
  std::vector<BYTE> data(kEntrySize);
  uint32_t x = 2463534242u + static_cast<uint32_t>(i);
  for (size_t k = 0; k < data.size(); ++k) {
    // The word steps once per 16 bytes, and the bytes between read it one bit further along each
    // time: byte 17 is its low four bits after a shift of 1.
    if (k % 16 == 0) x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    data[k] = static_cast<BYTE>((x >> (k % 16)) & 0x0f);
  }
  return data;
}

// A package of kEntries entries in a private folder, made once per kind.
std::string MakePackage(bool compressed) {
  static const std::string dir = [] {
    auto p = std::filesystem::temp_directory_path() /
             ("tarvo-bench-pack-" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    std::atexit([] { std::error_code ec; std::filesystem::remove_all(dir, ec); });
    return p.string();
  }();
  std::string path = dir + (compressed ? "/compressed.pak" : "/stored.pak");
  // A file already there is returned as it stands, so BM_OpenAndList reuses the package
  // BM_ReadStored made.
  if (std::filesystem::exists(path)) return path;
  CPackFile pack;
  if (!pack.Open(path.c_str(), TRUE)) return path;
  for (int i = 0; i < kEntries; ++i) {
    std::vector<BYTE> data = EntryData(i);
    pack.AddEntry(EntryName(i).c_str(), data.data(), static_cast<DWORD>(data.size()), 0, nullptr,
                  0, compressed);
  }
  return path;
}

void ReadAllByName(benchmark::State& state, bool compressed) {
  const std::string path = MakePackage(compressed);
  CPackFile pack;
  PackPosition first = 0;
  std::unique_ptr<PackEntryInfo> info;
  // If opening fails or there is no first entry, info stays null and the check below reports it.
  if (pack.Open(path.c_str(), FALSE) && (first = pack.GetFirstEntryPosition()))
    info.reset(pack.GetNextEntry(&first));
  // One entry's flag is enough, as MakePackage asks for the same compression throughout.
  if (pack.GetEntryCount() != kEntries || !info || (info->compressed != 0) != compressed) {
    state.SkipWithError("package not made as asked (is RORerizeru.dll in the current folder?)");
    return;
  }
  std::vector<std::string> names;
  // Names are formatted ahead so that the timed loop does not pay for it.
  for (int i = 0; i < kEntries; ++i) names.push_back(EntryName(i));
  for (auto _ : state) {
    for (const std::string& name : names) {
      BYTE* data = nullptr;
      DWORD size = 0;
      // The size check also keeps data[size - 1] below inside the buffer.
      if (!pack.ReadEntry(name.c_str(), &data, &size) || size != kEntrySize) {
        state.SkipWithError("entry not read");
        return;
      }
      benchmark::DoNotOptimize(data[size - 1]);
      delete[] data;
    }
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
  state.SetBytesProcessed(state.iterations() * kEntries * static_cast<int64_t>(kEntrySize));
}

void BM_ReadStored(benchmark::State& state) { ReadAllByName(state, false); }
void BM_ReadCompressed(benchmark::State& state) { ReadAllByName(state, true); }

void BM_OpenAndList(benchmark::State& state) {
  const std::string path = MakePackage(false);
  // The object's construction and destruction are timed along with the opening.
  for (auto _ : state) {
    CPackFile pack;
    pack.Open(path.c_str(), FALSE);
    benchmark::DoNotOptimize(pack.GetEntryCount());
  }
}

}  // namespace

BENCHMARK(BM_ReadStored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndList)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
