// Fuzzes the launch record: the input is the lobby's block and, split at zero bytes, a command line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launch_record.h"
#include "windows.h"

namespace {

// Every text field must be terminated within its field whatever the lobby handed over.
void CheckTerminated() {
  const TW_LAUNCH_REC& r = g_LaunchRecord;
  const std::pair<const char*, size_t> fields[] = {
      {r.UserName, sizeof r.UserName},     {r.NickName, sizeof r.NickName},
      {r.EnterAddress, sizeof r.EnterAddress}, {r.EnterKey, sizeof r.EnterKey},
      {r.GameServerAddress, sizeof r.GameServerAddress}, {r.ExtraText, sizeof r.ExtraText},
      {r.ChatServerAddress, sizeof r.ChatServerAddress}, {r.RoomTag, sizeof r.RoomTag}};
  // The search stops at the field's own size, so a missing terminator is reported without reading
  // into the next field.
  for (const auto& [text, size] : fields)
    if (!std::memchr(text, 0, size)) std::abort();
}

// The bytes 'a', 0, 'b' give the words Tarvo, a, b. The last word is added even when empty, so an
// empty input still passes one empty argument.
void FromCommandLine(const uint8_t* data, size_t size) {
  std::vector<std::string> words{"Tarvo"};
  std::string word;
  for (size_t i = 0; i < size; ++i) {
    if (data[i]) {
      word += static_cast<char>(data[i]);
    } else {
      words.push_back(word);
      word.clear();
    }
  }
  words.push_back(word);
  std::vector<const char*> argv;
  // The pointers borrow from the strings, so they are taken only once the list of words is
  // complete.
  for (const std::string& w : words) argv.push_back(w.c_str());
  tarvo::process::SetCommandLine(static_cast<int>(argv.size()), argv.data());
  g_LaunchRecord = TW_LAUNCH_REC{};
  // Two words mean a single argument, the form in which FromSharedMemory passes a block's name;
  // that case is left to it, and the record stays zeroed.
  if (words.size() != 2) ReadLaunchParameters();
  CheckTerminated();
}

void FromSharedMemory(const uint8_t* data, size_t size) {
  static const std::string name = "TarvoFuzzLobby_" + std::to_string(GetCurrentProcessId());
  // A mapping backed by the paging file cannot have size zero, so an empty input gets one byte.
  HANDLE block = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                    size ? static_cast<DWORD>(size) : 1, name.c_str());
  if (!block) std::abort();
  if (size) {
    void* view = MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, 0);
    std::memcpy(view, data, size);
    UnmapViewOfFile(view);
  }
  const char* argv[] = {"Tarvo", name.c_str()};
  tarvo::process::SetCommandLine(2, argv);
  g_LaunchRecord = TW_LAUNCH_REC{};
  BOOL read = ReadLaunchParameters();
  // Reading must succeed exactly when the block holds a whole record; one byte less has to be
  // refused.
  if (read != (size >= sizeof(TW_LAUNCH_REC))) std::abort();
  CheckTerminated();
  // The handle stays open until the read is over, since the name lasts only as long as the mapping
  // does.
  CloseHandle(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  FromCommandLine(data, size);
  FromSharedMemory(data, size);
  return 0;
}
