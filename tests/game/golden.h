// Hand-built record bytes for the game's tests: little-endian words, texts and cells, field by field.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "windows.h"

namespace golden {

class Bytes {
 public:
  Bytes& W(uint32_t v) {
    for (int i = 0; i < 4; ++i) b_.push_back(static_cast<BYTE>(v >> (8 * i)));
    return *this;
  }
  Bytes& H(uint16_t v) {
    b_.push_back(static_cast<BYTE>(v));
    b_.push_back(static_cast<BYTE>(v >> 8));
    return *this;
  }
  Bytes& B(std::initializer_list<int> bytes) {
    for (int v : bytes) b_.push_back(static_cast<BYTE>(v));
    return *this;
  }
  // A text field: the text, then zeros to `field` bytes.
  Bytes& T(const std::string& text, size_t field) {
    size_t at = b_.size();
    b_.resize(at + field, 0);
    std::memcpy(b_.data() + at, text.data(), text.size() < field ? text.size() : field);
    return *this;
  }
  // A NUL-terminated text.
  Bytes& Z(const std::string& text) {
    b_.insert(b_.end(), text.begin(), text.end());
    b_.push_back(0);
    return *this;
  }
  Bytes& Zeros(size_t n) {
    b_.resize(b_.size() + n, 0);
    return *this;
  }
  // 289 cells: value f(i) at cell i.
  template <class F> Bytes& Cells(F f) {
    for (int i = 0; i < 289; ++i) W(static_cast<uint32_t>(f(i)));
    return *this;
  }
  const std::vector<BYTE>& Get() const { return b_; }
  operator const std::vector<BYTE>&() const { return b_; }

 private:
  std::vector<BYTE> b_;
};

}  // namespace golden
