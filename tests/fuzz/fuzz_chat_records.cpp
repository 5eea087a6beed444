// Fuzzes what the chat server sends the chat control: the input is the byte stream. Every member
// row that parses has no more cells than columns and no cell longer than its column's field.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chat_link.h"
#include "chat_members.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  tarvo::chat::ChatLink::Sink sink;
  sink.member = [](DWORD, const std::string& join) {
    std::vector<tarvo::chat::Column> columns;
    std::vector<std::string> cells;
    if (!tarvo::chat::ParseJoin(join, &columns, &cells)) return;
    if (cells.size() > columns.size()) std::abort();
    for (size_t i = 0; i < cells.size(); ++i)
      if (cells[i].size() > columns[i].width) std::abort();
  };
  // The stream as it came, and again cut into two reads.
  std::string pending(reinterpret_cast<const char*>(data), size);
  tarvo::chat::ChatLink::TakeRecords(pending, sink);
  std::string first(reinterpret_cast<const char*>(data), size / 2);
  if (tarvo::chat::ChatLink::TakeRecords(first, sink)) {
    first.append(reinterpret_cast<const char*>(data) + size / 2, size - size / 2);
    tarvo::chat::ChatLink::TakeRecords(first, sink);
  }
  return 0;
}
