// Fuzzes the game's record parsers: the first byte picks a record, the rest is its body.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game_records.h"

namespace {

void Quiet(const char*) {}

// Frames the body as a record of R's id; with the second byte odd the header's length word comes
// from the input instead of the body's size. A record that reads must build back to a record that
// reads the same.
template <class R> void Try(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const bool ownLength = data[0] & 1;
  ++data;
  --size;
  std::vector<BYTE> bytes(HeaderBytes(R::kId) + size);
  uint32_t length = static_cast<uint32_t>(bytes.size() - HeaderBytes(R::kId));
  if (ownLength && size >= 4) std::memcpy(&length, data, 4);
  std::memcpy(bytes.data(), &R::kId, 4);
  std::memcpy(bytes.data() + 4, &length, 4);
  if (HasAnswerWord(R::kId)) std::memset(bytes.data() + 8, 0, 4);
  if (size) std::memcpy(bytes.data() + HeaderBytes(R::kId), data, size);
  R record;
  if (!ParseRecord(bytes.data(), bytes.size(), &record)) return;
  std::vector<BYTE> built = BuildRecord(record);
  R again;
  if (!ParseRecord(built.data(), built.size(), &again) || BuildRecord(again) != built) std::abort();
}

using TryFn = void (*)(const uint8_t*, size_t);
constexpr TryFn kParsers[] = {
    Try<LayoutRecord>,         Try<SelectRecord>,         Try<MoveRecord>,
    Try<AgreeRecord>,          Try<GiveUpRecord>,         Try<SettlementRecord>,
    Try<CurrencyValuesRecord>, Try<RuleChangeRecord>,     Try<GameStartRecord>,
    Try<TimeoutRecord>,        Try<AgreeAnswerRecord>,    Try<WatcherPermitRecord>,
    Try<BoardStateRecord>,     Try<CanMoveQueryRecord>,   Try<DrawStepsRecord>,
    Try<StepNumberRecord>,     Try<TableInfoRecord>,      Try<TableValuesRecord>,
    Try<TableMessageRecord>,   Try<MoveResultRecord>,     Try<StartBoardRecord>,
    Try<RuleChangeResultRecord>, Try<FullBoardRecord>,    Try<PaneDataRecord>,
    Try<PaneNoticeRecord>,     Try<TableNoticeRecord>,    Try<TaskListRecord>,
    Try<TaskProgressRecord>,   Try<TaskTextsRecord>,      Try<SeatValuesRecord>,
    Try<ServerCloseRecord>,    Try<PromptRecord>,         Try<SkinDataRecord>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMaxRecordBytes) return 0;
  SetGameLogSink(Quiet);
  kParsers[data[0] % std::size(kParsers)](data + 1, size - 1);
  // The same bytes as a whole record of whatever id they name.
  RecordHeader header;
  ReadRecordHeader(data, size, &header);
  return 0;
}
