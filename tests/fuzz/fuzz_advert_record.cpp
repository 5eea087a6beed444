// Fuzzes the advert record as the game hands it to the advert pane: the input is the record's body.
// A record that resolves must leave every text terminated inside its field.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "advert_pane_host.h"
#include "wire_ids.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  // Kept in words, as a received record is aligned; room for the header's third word.
  std::vector<uint32_t> words((8 + size + 3) / 4 + 1, 0);
  const uint32_t id = MSG_ADVERT, length = static_cast<uint32_t>(size);
  std::memcpy(words.data(), &id, 4);
  std::memcpy(reinterpret_cast<uint8_t*>(words.data()) + 4, &length, 4);
  if (size) std::memcpy(reinterpret_cast<uint8_t*>(words.data()) + 8, data, size);
  const auto* message = reinterpret_cast<const TW_MSG*>(words.data());
  for (const char* fallback : {static_cast<const char*>(nullptr), ""}) {
    auto entry = CVAReZoro::ResolveAdvertEntry(message, "%1%2%1%2%1%2%1%2", "%2%1%2%1", fallback);
    if (!entry) continue;
    for (const char* text : {entry->address1, entry->address2, entry->popupPage, entry->text})
      if (strnlen(text, sizeof entry->address1) == sizeof entry->address1) std::abort();
  }
  return 0;
}
