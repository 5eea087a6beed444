// A bounded little-endian reader over a byte span: a read past the end yields zero and marks it failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace tarvo::kernel {

class BoundedReader {
 public:
  BoundedReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t Pos() const { return pos_; }
  size_t Size() const { return size_; }
  size_t Left() const { return failed_ ? 0 : size_ - pos_; }
  bool Failed() const { return failed_; }
  void Fail() { failed_ = true; }

  // Moves to an absolute offset; past the end fails.
  void Seek(size_t pos) {
    if (pos > size_) Fail();
    else pos_ = pos;
  }
  void Skip(size_t n) { Seek(n > size_ - pos_ ? size_ + 1 : pos_ + n); }
  // Aligns the position to a multiple of four, counted from the start of the span.
  void Align4() { Seek((pos_ + 3) & ~static_cast<size_t>(3)); }

  uint8_t U8() { return static_cast<uint8_t>(Read(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Read(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Read(4)); }
  uint64_t U64() { return Read(8); }

  // Copies n bytes; a short span fails and copies nothing.
  bool Bytes(void* out, size_t n) {
    if (failed_ || n > size_ - pos_) {
      failed_ = true;
      return false;
    }
    std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
  }

  // A text field of `field` bytes, copied into out (size bytes) cut to size - 1 and always
  // terminated; the whole field is consumed. A short span fails and leaves out empty.
  bool Text(char* out, size_t size, size_t field) {
    if (size) out[0] = 0;
    if (failed_ || field > size_ - pos_) {
      failed_ = true;
      return false;
    }
    if (size) {
      size_t n = 0;
      while (n < field && n + 1 < size && data_[pos_ + n] != 0) ++n;
      std::memcpy(out, data_ + pos_, n);
      out[n] = 0;
    }
    pos_ += field;
    return true;
  }

  // A zero-terminated UTF-16 string; the terminator is consumed. Unterminated fails.
  std::u16string Utf16z() {
    std::u16string out;
    while (!failed_) {
      char16_t c = static_cast<char16_t>(U16());
      if (failed_ || c == 0) break;
      out.push_back(c);
    }
    return out;
  }

 private:
  uint64_t Read(size_t n) {
    if (failed_ || n > size_ - pos_) {
      failed_ = true;
      return 0;
    }
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
    pos_ += n;
    return v;
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace tarvo::kernel
