// Fields of a received record, by their offsets from the record's start, read within the record:
// a field the server left out reads as zero or empty, never as the bytes after the record.
#pragma once

#include <cstring>

#include "afx.h"
#include "msg_wire.h"

class CTWMsgFields {
 public:
  explicit CTWMsgFields(const TW_MSG* message)
      : m_bytes(reinterpret_cast<const BYTE*>(message)),
        m_size(static_cast<DWORD>(MsgTotalSize(message->id, message->length))) {}

  DWORD Size() const { return m_size; }
  // The record holds `width` bytes at `offset`.
  bool Has(DWORD offset, DWORD width) const { return offset <= m_size && width <= m_size - offset; }
  DWORD U32(DWORD offset) const { return Read<DWORD>(offset); }
  WORD U16(DWORD offset) const { return Read<WORD>(offset); }
  const BYTE* At(DWORD offset) const { return offset <= m_size ? m_bytes + offset : nullptr; }
  // The text at `offset`, ending at its terminator, after `width` bytes or at the record's end,
  // whichever comes first.
  CString Text(DWORD offset, DWORD width = 0xFFFFFFFFu) const {
    if (offset >= m_size) return CString();
    DWORD room = m_size - offset < width ? m_size - offset : width;
    const BYTE* p = m_bytes + offset;
    const void* end = std::memchr(p, 0, room);
    DWORD n = end ? static_cast<DWORD>(static_cast<const BYTE*>(end) - p) : room;
    return CString(reinterpret_cast<const char*>(p), static_cast<int>(n));
  }

 private:
  template <class T> T Read(DWORD offset) const {
    T v{};
    if (Has(offset, sizeof v)) std::memcpy(&v, m_bytes + offset, sizeof v);
    return v;
  }

  const BYTE* m_bytes;
  DWORD m_size;
};
