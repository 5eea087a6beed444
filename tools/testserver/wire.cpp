// Framing of the test server.
#include "wire.h"

#include <zlib.h>

#include <cstring>

#include "wire_ids.h"

namespace tarvo::testserver {
namespace {

// The server thread's zlib streams, kept and reset per record: building their state per message
// would cost more than the exchange.
struct Streams {
  z_stream deflater{}, inflater{};
  // The members' empty initializers matter here: null allocator fields make zlib use its own
  // allocation, and inflateInit also reads the input fields.
  Streams() {
    deflateInit(&deflater, Z_DEFAULT_COMPRESSION);
    inflateInit(&inflater);
  }
  ~Streams() {
    deflateEnd(&deflater);
    inflateEnd(&inflater);
  }
};
// One pair per thread, so framing needs no lock.
thread_local Streams t_streams;

// Copied with memcpy because the offset may be unaligned; the caller makes sure four bytes are
// there.
uint32_t ReadU32(const std::string& s, size_t at) {
  uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

}  // namespace

std::string U32(uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
std::string U16(uint16_t value) { return std::string(reinterpret_cast<const char*>(&value), 2); }

// With width 4, "ab" becomes "ab" and two zeros, while "abcde" becomes "abcd" with no terminator.
std::string Field(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, '\0');
  return out;
}

std::string Frame(uint32_t id, std::string_view body, uint32_t result) {
  // The length counts the body alone: 5 bytes of body make a 13-byte record, or 17 with the result
  // word.
  std::string out = U32(id) + U32(static_cast<uint32_t>(body.size()));
  if (id & kMsgLongHeader) out += U32(result);
  out.append(body);
  return out;
}

std::string FrameCompressed(uint32_t id, std::string_view body, uint32_t result) {
  z_stream& z = t_streams.deflater;
  deflateReset(&z);
  // deflateBound gives the worst case, so the single Z_FINISH call below has room to finish;
  // total_out then trims the rest.
  std::string packed(deflateBound(&z, body.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  z.avail_in = static_cast<uInt>(body.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = static_cast<uInt>(packed.size());
  deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  return Frame(id | kMsgCompressed, U32(static_cast<uint32_t>(body.size())) + packed, result);
}

bool Deframer::Add(std::string_view bytes) {
  pending_.append(bytes);
  return true;
}

bool Deframer::Next(Record* out) {
  if (pending_.size() < 8) return false;
  uint32_t id = ReadU32(pending_, 0), length = ReadU32(pending_, 4);
  size_t header = (id & kMsgLongHeader) ? 12 : 8;
  // Nothing is consumed until the whole record is held, so a partial one waits for more bytes. The
  // 64-bit sum keeps a huge length from wrapping.
  if (pending_.size() < header + uint64_t{length}) return false;
  Record r;
  r.id = id;
  r.result = header == 12 ? ReadU32(pending_, 8) : 0;
  r.body = pending_.substr(header, length);
  pending_.erase(0, header + length);
  if (id != MSG_SERVER_ERROR && (id & kMsgCompressed) && r.body.size() >= 4) {
    std::string restored(ReadU32(r.body, 0), '\0');
    z_stream& z = t_streams.inflater;
    inflateReset(&z);
    z.next_in = reinterpret_cast<Bytef*>(r.body.data() + 4);
    z.avail_in = static_cast<uInt>(r.body.size() - 4);
    z.next_out = reinterpret_cast<Bytef*>(restored.data());
    z.avail_out = static_cast<uInt>(restored.size());
    if (inflate(&z, Z_FINISH) == Z_STREAM_END) {
      restored.resize(z.total_out);
      r.body = restored;
      // Cleared so that handlers can compare the id with the plain one; the compressed flag keeps
      // the fact.
      r.id &= ~kMsgCompressed;
      r.compressed = true;
    }
  }
  *out = std::move(r);
  return true;
}

}  // namespace tarvo::testserver
