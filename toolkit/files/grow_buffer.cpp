// A growable byte buffer that also serves as a queue: append at the back, take from the front.
#include "grow_buffer.h"

#include <cstdlib>
#include <cstring>

CGrowBuffer::~CGrowBuffer() { std::free(m_data); }

void CGrowBuffer::SetSteps(DWORD grow, DWORD shrinkLimit) {
  m_grow = grow;
  m_shrinkLimit = shrinkLimit;
}

BOOL CGrowBuffer::Reserve(DWORD n) {
  // m_used never exceeds m_capacity, so this subtraction cannot wrap, whereas m_used + n could.
  if (n <= m_capacity - m_used) return TRUE;
  // Sizes are 32-bit; a request that would wrap is refused rather than under-allocated.
  const uint64_t wanted = uint64_t{m_used} + n + m_grow;
  if (wanted > 0xFFFFFFFFu) return FALSE;
  // The step is added on top of the request: an empty buffer with a step of 256 asked for 10 bytes
  // gets 266. The result goes to a local first because a failed realloc leaves the old block
  // alive, and m_data must still own it.
  void* grown = std::realloc(m_data, static_cast<size_t>(wanted));
  if (!grown) return FALSE;
  m_data = static_cast<BYTE*>(grown);
  m_capacity = static_cast<DWORD>(wanted);
  return TRUE;
}

BOOL CGrowBuffer::Append(const void* data, DWORD n) {
  if (n == 0) return TRUE;
  if (!data || !Reserve(n)) return FALSE;
  std::memcpy(m_data + m_used, data, n);
  m_used += n;
  return TRUE;
}

BOOL CGrowBuffer::AppendOrNul(const void* data, DWORD n) {
  static const BYTE nul = 0;
  return data ? Append(data, n) : Append(&nul, 1);
}

BOOL CGrowBuffer::TakeFront(void* target, DWORD n) {
  if (n > m_used || (n > 0 && !target)) return FALSE;
  if (n == 0) return TRUE;
  std::memcpy(target, m_data, n);
  // The ranges overlap whenever more than n bytes remain behind, hence memmove.
  std::memmove(m_data, m_data + n, m_used - n);
  m_used -= n;
  return TRUE;
}

void CGrowBuffer::Discard(DWORD n) {
  if (n >= m_used) {
    // Going through Clear lets the shrink limit apply here; TakeFront keeps the block even when it
    // empties the buffer.
    Clear(FALSE);
    return;
  }
  std::memmove(m_data, m_data + n, m_used - n);
  m_used -= n;
}

void CGrowBuffer::Clear(BOOL force) {
  m_used = 0;
  if (force || (m_shrinkLimit != 0 && m_capacity >= m_shrinkLimit)) {
    std::free(m_data);
    m_data = nullptr;
    m_capacity = 0;
  }
}

BYTE* CGrowBuffer::Detach() {
  // The result is null if nothing was ever allocated; the steps set earlier stay in force.
  BYTE* block = m_data;
  m_data = nullptr;
  m_used = 0;
  m_capacity = 0;
  return block;
}
