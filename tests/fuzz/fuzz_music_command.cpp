// Fuzzes the music player's reading of a command: the first byte chooses the code and whether a
// path follows, the rest is the block another process handed over.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "music_command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<char> block(data + 1, data + size);
  COPYDATASTRUCT cds{music::CommandData(data[0] >> 1, data[0] & 1), static_cast<DWORD>(block.size()),
                     block.empty() ? nullptr : block.data()};
  music::Command command;
  if (!music::ReadCommand(cds, &command)) return 0;
  // What is taken is a block of the stated form: a path of at most 255 bytes without a zero inside.
  if (command.hasPath != ((data[0] & 1) != 0)) std::abort();
  if (command.path.size() > music::kMaxPath || std::memchr(command.path.data(), 0, command.path.size())) std::abort();
  if (!command.hasPath && (block.size() != music::kSenderSize || !command.path.empty())) std::abort();
  return 0;
}
