// Fuzzes reading history files: the input as a file, and as a plain block chained the way files are;
// a block read is played back as the replayer plays it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game_log.h"
#include "history_file.h"
#include "replay.h"

namespace {

void Quiet(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2 * kHistoryFileBytes) return 0;
  SetGameLogSink(Quiet);
  HistoryBlock block;
  ParseHistoryFile(data, size, &block);
  // The input as the plain block, padded or cut to a history's size and chained: a block that reads
  // writes back to the same bytes.
  std::vector<BYTE> file(kHistoryFileBytes, 0);
  std::memcpy(file.data(), data, size < file.size() ? size : file.size());
  ChainHistory(file.data(), file.size());
  if (!ParseHistoryFile(file.data(), file.size(), &block)) return 0;
  if (block.moveCount > 1000 || block.summary[sizeof block.summary - 1] != 0) std::abort();
  CReplay replay;
  if (replay.Load(block)) {
    replay.GoTo(replay.Count() / 2);
    if (!replay.Board().IsConsistent()) std::abort();
  }
  std::vector<BYTE> again(kHistoryFileBytes);
  RecordOut out(again.data(), again.size());
  HistoryBlock::Fields(out, block);
  ChainHistory(again.data(), again.size());
  HistoryBlock reread;
  if (!ParseHistoryFile(again.data(), again.size(), &reread)) std::abort();
  return 0;
}
