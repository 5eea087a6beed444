// A bounded little-endian writer over a byte span: a write past the end writes nothing and marks it failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tarvo::kernel {

// The mirror of BoundedReader: a span and a cursor, fields written in order.
class BoundedWriter {
 public:
  BoundedWriter(uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t Pos() const { return pos_; }
  size_t Size() const { return size_; }
  size_t Left() const { return failed_ ? 0 : size_ - pos_; }
  bool Failed() const { return failed_; }

  void U8(uint8_t v) { Write(v, 1); }
  void U16(uint16_t v) { Write(v, 2); }
  void U32(uint32_t v) { Write(v, 4); }

  // Copies n bytes; a short span fails and copies nothing.
  bool Bytes(const void* in, size_t n) {
    if (!Room(n)) return false;
    if (n) std::memcpy(data_ + pos_, in, n);
    pos_ += n;
    return true;
  }
  // n zero bytes.
  bool Zeros(size_t n) {
    if (!Room(n)) return false;
    std::memset(data_ + pos_, 0, n);
    pos_ += n;
    return true;
  }
  // A text field of `field` bytes: the text cut to field - 1 bytes, then zeros to the field's end.
  bool Text(const char* text, size_t field) {
    if (!Room(field)) return false;
    size_t n = 0;
    while (field && n + 1 < field && text[n] != 0) ++n;
    std::memcpy(data_ + pos_, text, n);
    std::memset(data_ + pos_ + n, 0, field - n);
    pos_ += field;
    return true;
  }

 private:
  bool Room(size_t n) {
    if (failed_ || n > size_ - pos_) failed_ = true;
    return !failed_;
  }
  void Write(uint64_t v, size_t n) {
    if (!Room(n)) return;
    for (size_t i = 0; i < n; ++i) data_[pos_ + i] = static_cast<uint8_t>(v >> (8 * i));
    pos_ += n;
  }

  uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace tarvo::kernel
