// The resources of a module: the ".tarvo_rsrc" section of its ELF file, parsed as a .res stream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win_types.h"

namespace tarvo::kernel {

// A resource type or name: a 16-bit id, or a string (kept in code page 936 as written, and
// upper-cased in UTF-16 for comparison).
struct ResId {
  bool isId = true;
  WORD id = 0;
  std::string text;
  std::u16string key;

  // The form the platform hands to callers: MAKEINTRESOURCE(id) or the string.
  LPCSTR AsParam() const { return isId ? MAKEINTRESOURCEA(id) : text.c_str(); }
};

struct ResEntry {
  ResId type;
  ResId name;
  WORD language = 0;
  uint32_t offset = 0;  // of the data within the section
  uint32_t size = 0;
};

// A byte range of a file mapped read-only: its pages come from the file cache as they are read,
// where a copy would first fill every page of a fresh buffer. Empty when nothing is mapped.
class MappedBytes {
 public:
  MappedBytes() = default;
  // The range [offset, offset + size) of the open file `fd`; empty when it cannot be mapped.
  static MappedBytes Map(int fd, uint64_t offset, uint64_t size);
  MappedBytes(MappedBytes&& other) noexcept { *this = std::move(other); }
  MappedBytes& operator=(MappedBytes&& other) noexcept;
  ~MappedBytes();

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  void* mapping_ = nullptr;
  size_t mappingSize_ = 0;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// Every resource of one module. Entries point into `bytes`, which never changes after parsing.
struct ResourceTable {
  MappedBytes bytes;
  std::vector<ResEntry> entries;

  const uint8_t* DataOf(const ResEntry& e) const { return bytes.data() + e.offset; }
};

// UTF-16 text of a resource in code page 936 (characters it lacks become '?'), and back.
std::string NarrowOf(std::u16string_view text);
std::u16string WideOf(std::string_view text);

// The named section of a 64-bit little-endian ELF file; empty when the file cannot be read, is not
// such a file, or has no such section.
MappedBytes MapElfSection(const std::string& hostPath, const char* section);

// Parses a .res stream. A malformed stream yields no entries at all.
ResourceTable ParseResources(MappedBytes bytes);

// The resources of a module file on disk (empty when it has none).
ResourceTable LoadResourceTable(const std::string& hostPath);

// A type or name argument of the resource calls ("#123" is the id 123) as a ResId; false when a
// string does not convert.
bool ResIdFromParam(LPCSTR param, ResId& out);
// True when the argument names the entry's type or name.
bool SameResId(const ResId& a, const ResId& b);

}  // namespace tarvo::kernel
