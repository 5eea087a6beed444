// A growable byte buffer that also serves as a queue: append at the back, take from the front.
#pragma once

#include "windows.h"

class CGrowBuffer {
 public:
  CGrowBuffer() = default;
  virtual ~CGrowBuffer();
  CGrowBuffer(const CGrowBuffer&) = delete;
  CGrowBuffer& operator=(const CGrowBuffer&) = delete;

  // Sets the extra room added on each growth and the capacity at which Clear frees the block
  // (0 = keep it always).
  void SetSteps(DWORD grow, DWORD shrinkLimit);
  // Makes room for n more bytes; false when memory is short (the buffer is unchanged).
  BOOL Reserve(DWORD n);
  // Appends n bytes; false when memory is short.
  BOOL Append(const void* data, DWORD n);
  // Appends n bytes, or a single NUL byte when data is null.
  BOOL AppendOrNul(const void* data, DWORD n);
  // Copies the first n bytes to target and moves the rest forward; false when fewer are held.
  BOOL TakeFront(void* target, DWORD n);
  // Drops the first n bytes (all when fewer are held).
  void Discard(DWORD n);
  // Empties the buffer; frees the block when forced or when the shrink limit has been reached.
  void Clear(BOOL force);
  // Hands the block (to be released with free) to the caller and resets to empty.
  BYTE* Detach();

  BYTE* Data() const { return m_data; }
  DWORD Size() const { return m_used; }
  DWORD Capacity() const { return m_capacity; }

 private:
  BYTE* m_data = nullptr;
  DWORD m_used = 0;
  DWORD m_capacity = 0;
  DWORD m_grow = 256;
  DWORD m_shrinkLimit = 0;
};
