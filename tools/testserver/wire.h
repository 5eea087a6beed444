// The test server's side of the framing: building records (plain or compressed) and taking them
// apart from a byte stream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo::testserver {

// A record as the server sees it: the body restored when it came compressed.
struct Record {
  uint32_t id = 0;
  uint32_t result = 0;  // when the id has bit 31
  std::string body;
  bool compressed = false;  // it came compressed
};

// The bytes of a record: id, length, the result word when the id has bit 31, the body.
std::string Frame(uint32_t id, std::string_view body, uint32_t result = 0);
// The same with the body compressed (bit 30 set, u32 restored size, zlib stream).
std::string FrameCompressed(uint32_t id, std::string_view body, uint32_t result = 0);
// Little-endian words for building bodies.
std::string U32(uint32_t value);
std::string U16(uint16_t value);
// A fixed-width text field: cut to the width (then unterminated) or padded with zeros.
std::string Field(std::string_view text, size_t width);

// Takes records out of a stream as bytes come in.
class Deframer {
 public:
  // Adds bytes; false when the stream is broken (a compressed body that does not restore).
  bool Add(std::string_view bytes);
  // The next whole record, if one is held.
  bool Next(Record* out);

 private:
  std::string pending_;
};

}  // namespace tarvo::testserver
