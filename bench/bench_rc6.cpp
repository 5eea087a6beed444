// The file cipher's throughput on a 1 MB buffer, beside a memcpy of the same buffer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "rc6_cipher.h"

namespace {

// Measures CRC6Cipher encrypting and decrypting a 1 MB buffer, with memcpy as the reference. Each
// cipher iteration makes a new object and sets its key, so key setup is part of the figure.
constexpr size_t kSize = 1 << 20;

void BM_Rc6Encrypt(benchmark::State& state) {
  std::vector<BYTE> buffer(kSize, 0x5A);
  for (auto _ : state) {
    CRC6Cipher rc6;
    rc6.SetKey("PRUDAVEK", 64);
    rc6.Encrypt(buffer.data(), kSize);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Rc6Encrypt);

void BM_Rc6Decrypt(benchmark::State& state) {
  // The buffer starts as a plain fill, not as encrypted data: only speed is measured, and the
  // result is not compared with anything.
  std::vector<BYTE> buffer(kSize, 0x5A);
  for (auto _ : state) {
    CRC6Cipher rc6;
    rc6.SetKey("PRUDAVEK", 64);
    rc6.Decrypt(buffer.data(), kSize);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Rc6Decrypt);

void BM_Memcpy(benchmark::State& state) {
  std::vector<BYTE> from(kSize, 0x5A), to(kSize);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kSize);
    benchmark::DoNotOptimize(to.data());
    // Makes the compiler treat the copied bytes as read, so it cannot drop the repeated copies.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Memcpy);

}  // namespace

BENCHMARK_MAIN();
