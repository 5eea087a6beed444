// One field list per binary record, read, written and measured by the same code: the record IO of
// the platform's and the game's messages and of the game's files.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "bounded_reader.h"
#include "bounded_writer.h"

// Every record and file block of the game describes its bytes once, as
//   template <class IO, class Self> static void Fields(IO& io, Self& r);
// and that one list is run by RecordIn to read, by RecordOut to write and by RecordSize to measure.
// Self is const when writing or measuring. All values are little-endian.

// Reads fields from a span; a field past the end, a count beyond its limit or beyond what the span
// still holds, or an unterminated text fails the whole read.
class RecordIn {
 public:
  static constexpr bool kReading = true;
  RecordIn(const uint8_t* data, size_t size) : r_(data, size) {}

  bool Failed() const { return r_.Failed(); }
  size_t Left() const { return r_.Left(); }

  template <class T> void U32(T& v) {
    static_assert(sizeof(T) == 4 && std::is_integral_v<T>);
    v = static_cast<T>(r_.U32());
  }
  template <class T> void U16(T& v) {
    static_assert(sizeof(T) == 2 && std::is_integral_v<T>);
    v = static_cast<T>(r_.U16());
  }
  template <class T> void U8(T& v) {
    static_assert(sizeof(T) == 1 && std::is_integral_v<T>);
    v = static_cast<T>(r_.U8());
  }
  // A text field of N bytes: cut to N - 1 and terminated whatever the bytes say; a cut never
  // leaves half of a double-byte character at the end.
  template <size_t N> void Text(char (&text)[N]) {
    r_.Text(text, N, N);
    DropBrokenLead(text, N - 1);
  }
  template <size_t N> void Bytes(uint8_t (&bytes)[N]) { r_.Bytes(bytes, N); }
  template <class T, size_t N> void Words(T (&words)[N]) {
    for (auto& w : words) U32(w);
  }
  // A text field of `width` bytes kept as the field holds it: to its first NUL or the whole width.
  void FixedText(std::string& text, size_t width) {
    Blob(text, width);
    text.resize(strnlen(text.data(), text.size()));
  }
  // n bytes as they stand; nothing is allocated for bytes the span does not hold.
  void Blob(std::string& bytes, size_t n) {
    bytes.clear();
    if (n > r_.Left()) {
      r_.Fail();
      return;
    }
    bytes.resize(n);
    r_.Bytes(bytes.data(), n);
  }
  // Bytes the record has but no field uses.
  void Pad(size_t n) { r_.Skip(n); }
  // An element count: refused above `limit` or when n elements of `elementBytes` cannot follow.
  template <class T> void Count(T& n, uint32_t limit, size_t elementBytes) {
    if constexpr (sizeof(T) == 2) U16(n);
    else U32(n);
    if (!r_.Failed() && (static_cast<uint32_t>(n) > limit ||
                         static_cast<uint64_t>(n) * elementBytes > r_.Left()))
      r_.Fail();
  }
  // Sizes a container to a count already checked by Count.
  template <class V> void Resize(V& items, size_t n) {
    if (!r_.Failed()) items.resize(n);
  }
  // A NUL-terminated text of variable length, at most `cap` bytes kept; no NUL before the end fails.
  void ZText(std::string& text, size_t cap) {
    text.clear();
    bool cut = false;
    for (;;) {
      uint8_t c = r_.U8();
      if (r_.Failed() || c == 0) break;
      if (text.size() < cap) text.push_back(static_cast<char>(c));
      else cut = true;
    }
    if (cut) text.resize(TextCutLength(text.data(), text.size()));
  }
  // The rest of the span as a text, cut at its first NUL and at `cap` bytes.
  void TailText(std::string& text, size_t cap) {
    text.clear();
    while (r_.Left() && text.size() < cap) {
      char c = static_cast<char>(r_.U8());
      if (c == 0) break;
      text.push_back(c);
    }
    if (text.size() == cap) text.resize(TextCutLength(text.data(), cap));
    r_.Skip(r_.Left());
  }
  // True when nothing is left; records whose fields are all optional test it first.
  bool AtEnd() const { return r_.Left() == 0; }
  // The length of the first n bytes of a code-page 936 text without a lone lead byte at the end.
  static size_t TextCutLength(const char* text, size_t n) {
    size_t i = 0;
    while (i < n) {
      size_t width = static_cast<uint8_t>(text[i]) >= 0x81 ? 2 : 1;
      if (i + width > n) break;
      i += width;
    }
    return i;
  }
  // Fails the read when a condition between fields does not hold.
  void Require(bool condition) {
    if (!condition) r_.Fail();
  }

 private:
  // A text cut to `cap` bytes (its terminator at cap) loses a lead byte left at its end.
  static void DropBrokenLead(char* text, size_t cap) {
    if (std::strlen(text) == cap) text[TextCutLength(text, cap)] = 0;
  }

  tarvo::kernel::BoundedReader r_;
};

// Writes fields into a span sized beforehand by RecordSize.
class RecordOut {
 public:
  static constexpr bool kReading = false;
  RecordOut(uint8_t* data, size_t size) : w_(data, size) {}

  bool Failed() const { return w_.Failed(); }

  template <class T> void U32(const T& v) {
    static_assert(sizeof(T) == 4 && std::is_integral_v<T>);
    w_.U32(static_cast<uint32_t>(v));
  }
  template <class T> void U16(const T& v) {
    static_assert(sizeof(T) == 2 && std::is_integral_v<T>);
    w_.U16(static_cast<uint16_t>(v));
  }
  template <class T> void U8(const T& v) {
    static_assert(sizeof(T) == 1 && std::is_integral_v<T>);
    w_.U8(static_cast<uint8_t>(v));
  }
  template <size_t N> void Text(const char (&text)[N]) { w_.Text(text, N); }
  template <size_t N> void Bytes(const uint8_t (&bytes)[N]) { w_.Bytes(bytes, N); }
  template <class T, size_t N> void Words(const T (&words)[N]) {
    for (const auto& w : words) U32(w);
  }
  // The text cut to the width (then unterminated) or filled up with zeros.
  void FixedText(const std::string& text, size_t width) {
    size_t n = text.size() < width ? text.size() : width;
    w_.Bytes(text.data(), n);
    w_.Zeros(width - n);
  }
  void Blob(const std::string& bytes, size_t n) {
    assert(bytes.size() == n);
    w_.Bytes(bytes.data(), n);
  }
  void Pad(size_t n) { w_.Zeros(n); }
  template <class T> void Count(const T& n, uint32_t limit, size_t) {
    assert(static_cast<uint32_t>(n) <= limit);
    if constexpr (sizeof(T) == 2) U16(n);
    else U32(n);
  }
  template <class V> void Resize(const V& items, size_t n) { assert(items.size() == n); }
  void ZText(const std::string& text, size_t cap) {
    size_t n = text.size() < cap ? text.size() : cap;
    w_.Bytes(text.data(), n);
    w_.U8(0);
  }
  void TailText(const std::string& text, size_t cap) { ZText(text, cap); }
  bool AtEnd() const { return false; }
  // What a reader requires of the fields, a writer is handed already.
  void Require(bool condition) { assert(condition); }

 private:
  tarvo::kernel::BoundedWriter w_;
};

// Measures the bytes the fields take; constexpr, so fixed records assert their size at compile time.
class RecordSize {
 public:
  static constexpr bool kReading = false;
  size_t size = 0;

  constexpr bool Failed() const { return false; }
  template <class T> constexpr void U32(const T&) { size += 4; }
  template <class T> constexpr void U16(const T&) { size += 2; }
  template <class T> constexpr void U8(const T&) { size += 1; }
  template <size_t N> constexpr void Text(const char (&)[N]) { size += N; }
  template <size_t N> constexpr void Bytes(const uint8_t (&)[N]) { size += N; }
  template <class T, size_t N> constexpr void Words(const T (&)[N]) { size += 4 * N; }
  void FixedText(const std::string&, size_t width) { size += width; }
  void Blob(const std::string&, size_t n) { size += n; }
  constexpr void Pad(size_t n) { size += n; }
  template <class T> constexpr void Count(const T&, uint32_t, size_t) { size += sizeof(T) == 2 ? 2 : 4; }
  template <class V> constexpr void Resize(const V&, size_t) {}
  void ZText(const std::string& text, size_t cap) { size += (text.size() < cap ? text.size() : cap) + 1; }
  void TailText(const std::string& text, size_t cap) { ZText(text, cap); }
  constexpr bool AtEnd() const { return false; }
  constexpr void Require(bool) {}
};

// The byte size of a block whose fields are all fixed, known at compile time.
template <class T> constexpr size_t FixedSize() {
  const T value{};
  RecordSize measure;
  T::Fields(measure, value);
  return measure.size;
}

// The byte size of one value of a block.
template <class T> size_t SizeOf(const T& value) {
  RecordSize measure;
  T::Fields(measure, value);
  return measure.size;
}
