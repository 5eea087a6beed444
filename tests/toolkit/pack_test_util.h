// Package fixtures: a field-by-field byte builder and reading helpers for the package tests.
#pragma once

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "pack_file.h"

namespace tarvo::test {

// One entry as it lies in the file; unset sizes follow the data.
struct RawEntry {
  BYTE state = kEntryLive;
  std::string name;               // cut to the 263-byte field; no NUL when it fills it
  std::string data;
  std::string extra;
  LONG compressed = 0;
  std::optional<LONG> storedSize;  // default: data.size()
  std::optional<LONG> extraSize;   // default: extra.size()
};

// Package bytes built field by field, every field named where it is written.
class PackBytes {
 public:
  explicit PackBytes(DWORD version = kPackVersion, bool busyFlag = true) {
    bytes_.append("DUD", 4);                           // signature, NUL-terminated
    bytes_.append(Field("fixture title", 128));        // title
    U32(version);                                      // version
    if (version != kPackVersionOld) Append(45000.25);  // creation date (DATE)
    if (busyFlag) bytes_.push_back('\0');              // busy flag
  }
  PackBytes& Entry(const RawEntry& e) {
    bytes_.push_back(static_cast<char>(e.state));                             // state
    bytes_.append(Field(e.name, 263));                                        // name
    U32(static_cast<DWORD>(e.storedSize.value_or(LONG(e.data.size()))));     // stored size
    U32(static_cast<DWORD>(e.compressed));                                    // compressed flag
    U32(static_cast<DWORD>(e.extraSize.value_or(LONG(e.extra.size()))));     // extra size
    bytes_ += e.data;                                                         // data
    bytes_ += e.extra;                                                        // extra block
    return *this;
  }
  const std::string& str() const { return bytes_; }

 private:
  static std::string Field(const std::string& text, size_t width) {
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    return field;
  }
  void U32(DWORD v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>(v >> (8 * i)));
  }
  void Append(double v) { bytes_.append(reinterpret_cast<const char*>(&v), sizeof v); }
  std::string bytes_;
};

// The entry's bytes, or nothing when it cannot be read; extra receives its extra block.
inline std::optional<std::string> ReadText(CPackFile& pack, const char* name,
                                           std::optional<std::string>* extra = nullptr) {
  BYTE* data = nullptr;
  DWORD size = 0;
  BYTE* extraData = nullptr;
  DWORD extraSize = 12345;  // must be reset when there is no block
  if (!pack.ReadEntry(name, &data, &size, extra ? &extraData : nullptr,
                      extra ? &extraSize : nullptr))
    return std::nullopt;
  std::unique_ptr<BYTE[]> owned(data), ownedExtra(extra ? extraData : nullptr);
  if (extra) {
    *extra = std::nullopt;
    if (extraData) *extra = std::string(reinterpret_cast<char*>(extraData), extraSize);
    else if (extraSize != 0) *extra = "<size without block>";
  }
  return std::string(reinterpret_cast<char*>(data), size);
}

inline bool Add(CPackFile& pack, const std::string& name, const std::string& data,
                bool compress = false, const std::string& extra = "", BYTE replaceState = 0) {
  return pack.AddEntry(name.c_str(), reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size()), replaceState,
                       extra.empty() ? nullptr : reinterpret_cast<const BYTE*>(extra.data()),
                       static_cast<DWORD>(extra.size()), compress);
}

// Bytes that compress well.
inline std::string Compressible(size_t size, char seed = 'a') {
  std::string s(size, ' ');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>(seed + (i / 7) % 5);
  return s;
}

}  // namespace tarvo::test
