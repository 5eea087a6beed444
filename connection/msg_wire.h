// The game server's message record: header layout, limits, and the stream transform both ends
// apply once the server has installed it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "windows.h"
#include "wire_ids.h"

// A message record as it travels, little-endian, identical in both directions:
//   0 id u32 (bit 31: a third header word; bit 30: the body is compressed)
//   4 length u32 (body bytes after the header)
//   8 result u32 (only when bit 31 of the id is set)
//   8 or 12: body
struct TW_MSG {
  DWORD id;
  DWORD length;
  DWORD result;  // the body's first word when the id has no bit 31
};
static_assert(sizeof(TW_MSG) == 12);

// Largest record sent, header included.
constexpr DWORD kMsgMaxSend = 0x10000;
// Largest record taken from the server, header included: anything longer is not a record of this
// protocol and ends the connection before a byte of it is allocated.
constexpr DWORD kMsgMaxReceive = 16u * 1024 * 1024;
// A compressed body: u32 restored size, then the library's bytes.
constexpr DWORD kMsgCompressedPrefix = 4;

// A little-endian word of a record, at any alignment.
inline DWORD MsgReadU32(const BYTE* p) {
  DWORD value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

inline DWORD MsgHeaderSize(DWORD id) { return (id & kMsgLongHeader) ? 12 : 8; }
// Header plus body, in 64 bits so that no stated length can wrap.
inline uint64_t MsgTotalSize(DWORD id, DWORD length) { return uint64_t{MsgHeaderSize(id)} + length; }
inline bool MsgIsCompressed(DWORD id) { return id != MSG_SERVER_ERROR && (id & kMsgCompressed); }

// A new record (header and body zeroed, length set); free with TWFreeMsg. NULL when too large.
TW_MSG* TWAllocMsg(DWORD id, DWORD bodyLength);
void TWFreeMsg(TW_MSG* message);
// The body of a record (after its 8- or 12-byte header).
inline BYTE* MsgBody(TW_MSG* m) { return reinterpret_cast<BYTE*>(m) + MsgHeaderSize(m->id); }
inline const BYTE* MsgBody(const TW_MSG* m) {
  return reinterpret_cast<const BYTE*>(m) + MsgHeaderSize(m->id);
}

// The stream transform the server installs (message 352). What the server sends as code is the
// key of our own keystream: the client never runs bytes it receives. It is called as the platform
// called the server's code, (buffer, length, address of the state word), and changes the buffer
// in place; the state word counts the bytes of the stream, so any cut of the stream into calls
// gives the same bytes. Applying it twice from the same state restores the input.
class CTWStreamTransform {
 public:
  // Takes the key; FALSE when it cannot be stored.
  BOOL SetKey(const BYTE* key, DWORD length);
  void Clear();
  void Apply(BYTE* buffer, DWORD length, DWORD* state) const;
  DWORD KeyLength() const { return m_keyLength; }

 private:
  std::vector<BYTE> m_key;  // the key and its first three bytes again, wrapping (empty: none)
  DWORD m_keyLength = 0;
  uint32_t m_seed = 0;
};
