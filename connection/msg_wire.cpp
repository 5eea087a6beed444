// Message records and the stream transform.
#include "msg_wire.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

#include "hot_path.h"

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

TARVO_HOT void TWFreeMsg(TW_MSG* message) { std::free(message); }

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
    // The key, then its first bytes again (wrapping), so any four key bytes are one read.
    m_key.resize(length ? length + 3 : 0);
    for (DWORD j = 0; j < m_key.size(); ++j) m_key[j] = key[j % length];
  } catch (const std::bad_alloc&) {
    Clear();
    return FALSE;
  }
  m_keyLength = length;
  uint32_t h = 0x811C9DC5u;  // FNV-1a of the key seeds the word stream
  for (DWORD j = 0; j < length; ++j) h = (h ^ key[j]) * 0x01000193u;
  m_seed = h;
  return TRUE;
}

void CTWStreamTransform::Clear() {
  m_key.clear();
  m_key.shrink_to_fit();
  m_keyLength = 0;
  m_seed = 0;
}

void CTWStreamTransform::Apply(BYTE* buffer, DWORD length, DWORD* state) const {
  static_assert(std::endian::native == std::endian::little, "byte k of a word is its k-th byte");
  uint32_t pos = *state;
  const size_t n = m_keyLength;
  size_t keyAt = n ? pos % n : 0;
  DWORD i = 0;
  // Stream byte p is changed by byte p % 4 of the word Mix(p / 4 ^ seed) and by key byte p % n.
  auto oneByte = [&] {
    buffer[i] ^= static_cast<BYTE>(Mix((pos >> 2) ^ m_seed) >> (8 * (pos & 3)));
    if (n) {
      buffer[i] ^= m_key[keyAt];
      if (++keyAt == n) keyAt = 0;
    }
    ++i;
    ++pos;
  };
  while (i < length && (pos & 3)) oneByte();
  // Then a word at a time.
  for (; length - i >= 4; i += 4, pos += 4) {
    uint32_t word = Mix((pos >> 2) ^ m_seed), data, key = 0;
    if (n) {
      std::memcpy(&key, m_key.data() + keyAt, 4);
      for (keyAt += 4; keyAt >= n;) keyAt -= n;
    }
    std::memcpy(&data, buffer + i, 4);
    data ^= word ^ key;
    std::memcpy(buffer + i, &data, 4);
  }
  while (i < length) oneByte();
  *state = pos;
}
