// Fuzzes the HTTP tunnel's reading of reply headers from a proxy or the tunnel server: the input
// is what the peer sends, taken byte by byte as the tunnel reads it, then the status and the
// fields the tunnel looks up. A header stays within its limit and every value ends within the
// buffer it is given.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "http_tunnel_text.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  http_tunnel::HeaderReader reader;
  for (size_t i = 0; i < size && reader.GetState() == http_tunnel::HeaderReader::kReading; ++i)
    reader.Add(static_cast<char>(data[i]));
  const CString& header = reader.Text();
  Check(header.GetLength() <= http_tunnel::kMaxHeader);
  Check(http_tunnel::StatusOf(header) >= -1);
  // The sizes the tunnel reads its fields with, and the smallest that holds a value.
  static const struct {
    const char* name;
    int size;
  } kFields[] = {{"SERIALNO", 128}, {"Location", 64}, {"Redirect-Route", 100}, {"SERIALNO", 2}};
  for (const auto& f : kFields) {
    char value[128];
    std::memset(value, 0x7F, sizeof value);
    if (!http_tunnel::HeaderValue(header, f.name, value, f.size)) continue;
    const void* end = std::memchr(value, 0, static_cast<size_t>(f.size));
    Check(end != nullptr);
    Check(std::strstr(header, value) != nullptr);  // a value is a piece of the header
  }
  return 0;
}
