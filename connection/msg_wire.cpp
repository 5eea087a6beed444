// Message records and the stream transform.
#include "msg_wire.h"

#include <cstdlib>
#include <cstring>
#include <new>

TW_MSG* TWAllocMsg(DWORD id, DWORD bodyLength) {
  uint64_t total = MsgTotalSize(id, bodyLength);
  if (total > kMsgMaxReceive) return nullptr;
  // Never less than the struct, so the result word of a short header can be read as zero.
  auto* m = static_cast<TW_MSG*>(std::calloc(1, total < sizeof(TW_MSG) ? sizeof(TW_MSG) : total));
  if (!m) return nullptr;
  m->id = id;
  m->length = bodyLength;
  return m;
}

void TWFreeMsg(TW_MSG* message) { std::free(message); }

namespace {

// A 32-bit mixer (a finaliser of the murmur family): every input bit moves every output bit.
inline uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

}  // namespace

BOOL CTWStreamTransform::SetKey(const BYTE* key, DWORD length) {
  try {
    m_key.assign(key, key + length);
  } catch (const std::bad_alloc&) {
    m_key.clear();
    return FALSE;
  }
  uint32_t h = 0x811C9DC5u;  // FNV-1a of the key seeds the word stream
  for (BYTE b : m_key) h = (h ^ b) * 0x01000193u;
  m_seed = h;
  return TRUE;
}

void CTWStreamTransform::Clear() {
  m_key.clear();
  m_key.shrink_to_fit();
  m_seed = 0;
}

void CTWStreamTransform::Apply(BYTE* buffer, DWORD length, DWORD* state) const {
  uint32_t pos = *state;
  const size_t n = m_key.size();
  size_t keyAt = n ? pos % n : 0;
  DWORD i = 0;
  // Byte by byte up to a word boundary of the stream, then a word of keystream per four bytes.
  while (i < length) {
    uint32_t word = Mix((pos >> 2) ^ m_seed);
    for (uint32_t k = pos & 3; k < 4 && i < length; ++k, ++i, ++pos) {
      BYTE key = n ? m_key[keyAt] : 0;
      if (n && ++keyAt == n) keyAt = 0;
      buffer[i] ^= static_cast<BYTE>(word >> (8 * k)) ^ key;
    }
  }
  *state = pos;
}
