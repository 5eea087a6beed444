// Framing of the test server.
#include "wire.h"

#include <zlib.h>

#include <cstring>

namespace tarvo::testserver {
namespace {

uint32_t ReadU32(const std::string& s, size_t at) {
  uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

}  // namespace

std::string U32(uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

std::string Frame(uint32_t id, std::string_view body, uint32_t result) {
  std::string out = U32(id) + U32(static_cast<uint32_t>(body.size()));
  if (id & 0x80000000u) out += U32(result);
  out.append(body);
  return out;
}

std::string FrameCompressed(uint32_t id, std::string_view body, uint32_t result) {
  uLongf size = compressBound(body.size());
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(body.data()),
           body.size());
  packed.resize(size);
  return Frame(id | 0x40000000u, U32(static_cast<uint32_t>(body.size())) + packed, result);
}

bool Deframer::Add(std::string_view bytes) {
  pending_.append(bytes);
  return true;
}

bool Deframer::Next(Record* out) {
  if (pending_.size() < 8) return false;
  uint32_t id = ReadU32(pending_, 0), length = ReadU32(pending_, 4);
  size_t header = (id & 0x80000000u) ? 12 : 8;
  if (pending_.size() < header + uint64_t{length}) return false;
  Record r;
  r.id = id;
  r.result = header == 12 ? ReadU32(pending_, 8) : 0;
  r.body = pending_.substr(header, length);
  pending_.erase(0, header + length);
  if (id != 0xFFFFFFFFu && (id & 0x40000000u) && r.body.size() >= 4) {
    uLongf size = ReadU32(r.body, 0);
    std::string restored(size, '\0');
    if (uncompress(reinterpret_cast<Bytef*>(restored.data()), &size,
                   reinterpret_cast<const Bytef*>(r.body.data() + 4), r.body.size() - 4) == Z_OK) {
      restored.resize(size);
      r.body = restored;
      r.id &= ~0x40000000u;
      r.compressed = true;
    }
  }
  *out = std::move(r);
  return true;
}

}  // namespace tarvo::testserver
