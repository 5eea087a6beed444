// The resources of a module: the ".tarvo_rsrc" section of its ELF file, parsed as a .res stream.
#include "res_format.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "bounded_reader.h"
#include "win_text.h"

namespace tarvo::kernel {
namespace {

// Caps both the section name table, which is copied into memory, and the section that gets mapped.
constexpr uint64_t kMaxSection = 256u << 20;  // no module of ours carries more resources

// Succeeds only when all `size` bytes arrive: a short pread continues where it stopped, and end of
// file is a failure. The buffer is sized before the first read, so callers bound `size` by the
// file first.
bool ReadAt(int fd, uint64_t offset, uint64_t size, std::vector<uint8_t>& out) {
  out.resize(size);
  size_t done = 0;
  while (done < size) {
    ssize_t n = pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// `name` is a byte offset into the section name table, not text.
struct SectionHeader {
  uint32_t name = 0, type = 0;
  uint64_t offset = 0, size = 0;
};

// Where the section headers of a 64-bit little-endian ELF file are.
struct ElfLayout {
  uint64_t shoff = 0;
  uint16_t shentsize = 0, shnum = 0, shstrndx = 0;
};

bool ReadLayout(int fd, uint64_t fileSize, ElfLayout& l) {
  std::vector<uint8_t> head;
  if (fileSize < 64 || !ReadAt(fd, 0, 64, head)) return false;
  // After the magic, 2 marks the 64-bit class and 1 little-endian data; the field offsets below
  // hold only for that form.
  if (head[0] != 0x7f || head[1] != 'E' || head[2] != 'L' || head[3] != 'F' || head[4] != 2 ||
      head[5] != 1)
    return false;
  BoundedReader h(head.data(), head.size());
  h.Seek(0x28);
  l.shoff = h.U64();
  h.Seek(0x3A);
  l.shentsize = h.U16();
  l.shnum = h.U16();
  l.shstrndx = h.U16();
  // Entries may be larger than 64 bytes, so the table is walked by `shentsize`. Subtracting
  // `shoff` after checking it keeps a huge offset from wrapping the sum.
  return l.shentsize >= 64 && l.shnum > 0 && l.shstrndx < l.shnum && l.shoff <= fileSize &&
         static_cast<uint64_t>(l.shentsize) * l.shnum <= fileSize - l.shoff;
}

// Reads the whole header table, uses `shstrndx` to find the name table, then looks for the wanted
// name. Only the matching section is mapped.
MappedBytes MapSection(int fd, uint64_t fileSize, const char* wanted) {
  ElfLayout l;
  std::vector<uint8_t> table;
  if (!ReadLayout(fd, fileSize, l) || !ReadAt(fd, l.shoff, uint64_t{l.shentsize} * l.shnum, table))
    return {};
  auto header = [&](size_t i) {
    BoundedReader r(table.data() + i * l.shentsize, l.shentsize);
    SectionHeader s;
    s.name = r.U32();
    s.type = r.U32();
    // Jumps over the flags and address fields, which lie between the type and the file offset.
    r.Seek(24);
    s.offset = r.U64();
    s.size = r.U64();
    return s;
  };
  auto fits = [&](const SectionHeader& s) {
    // A no-bits section occupies no file space, so its offset and size describe nothing to read.
    // The range test matters for mapping too: touching a mapped page wholly past the end of the
    // file raises SIGBUS.
    return s.type != 8 /* no bits */ && s.offset <= fileSize && s.size <= fileSize - s.offset && s.size <= kMaxSection;
  };
  const SectionHeader namesHeader = header(l.shstrndx);
  std::vector<uint8_t> names;
  if (!fits(namesHeader) || !ReadAt(fd, namesHeader.offset, namesHeader.size, names)) return {};
  for (size_t i = 0; i < l.shnum; ++i) {
    SectionHeader s = header(i);
    if (s.name >= names.size()) continue;
    const char* n = reinterpret_cast<const char*>(names.data() + s.name);
    // strnlen stops at the end of the table when the last name has no terminator.
    if (std::string_view(n, strnlen(n, names.size() - s.name)) != wanted) continue;
    // The first section with the name decides: if it does not fit, the result is empty and later
    // ones are not tried.
    return fits(s) ? MappedBytes::Map(fd, s.offset, s.size) : MappedBytes{};
  }
  return {};
}

// Works on UTF-16 units, so half of a double-byte character is never mistaken for a letter.
std::u16string UpperAscii(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return s;
}

// One type or name field of a record header: 0xFFFF and an id, or a zero-terminated string.
bool ReadResId(BoundedReader& r, ResId& out) {
  size_t at = r.Pos();
  if (r.U16() == 0xFFFF) {
    out.isId = true;
    out.id = r.U16();
    return !r.Failed();
  }
  // The unit just read was the first character of a string, so go back and read it again as text.
  r.Seek(at);
  std::u16string s = r.Utf16z();
  if (r.Failed()) return false;
  out.isId = false;
  // `text` is what callers are handed; `key` is what comparisons use.
  out.text = NarrowOf(s);
  out.key = UpperAscii(s);
  return true;
}

// Parses the record at the reader's position; false when it is malformed.
bool ReadRecord(BoundedReader& r, ResEntry& e, size_t& next) {
  size_t start = r.Pos();
  uint32_t dataSize = r.U32(), headerSize = r.U32();
  // The header is bounded first, so the subtraction in the data check cannot wrap.
  if (r.Failed() || headerSize < 16 || headerSize > r.Size() - start ||
      dataSize > r.Size() - start - headerSize)
    return false;
  if (!ReadResId(r, e.type) || !ReadResId(r, e.name)) return false;
  // Strings take any multiple of two bytes, so padding may precede the fixed fields.
  r.Align4();
  r.U32();  // data version
  r.U16();  // memory flags
  e.language = r.U16();
  r.U32();  // version
  r.U32();  // characteristics
  // The fields must end within the declared header. It may be longer, which is why the data offset
  // comes from `headerSize` and not from the reader's position.
  if (r.Failed() || r.Pos() - start > headerSize) return false;
  e.offset = static_cast<uint32_t>(start + headerSize);
  e.size = dataSize;
  // Records start on 4-byte boundaries: start 32, header 32 and data 5 end at 69, so the next one
  // is at 72. After an unpadded last record this can lie past the end.
  next = (start + headerSize + dataSize + 3) & ~static_cast<size_t>(3);
  return true;
}

}  // namespace

std::string NarrowOf(std::u16string_view text) {
  if (text.empty()) return {};
  int n = static_cast<int>(text.size());
  // Two bytes per UTF-16 unit is the most code page 936 needs, so one call is enough; the excess
  // is cut off below.
  std::string out(static_cast<size_t>(n) * 2, '\0');
  int got = WideCharToMultiByte(936, 0, text.data(), n, out.data(), static_cast<int>(out.size()),
                                nullptr, nullptr);
  out.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return out;
}

std::u16string WideOf(std::string_view text) {
  if (text.empty()) return {};
  int n = static_cast<int>(text.size());
  // Each byte gives at most one UTF-16 unit, so the input length is enough room.
  std::u16string out(text.size(), u'\0');
  int got = MultiByteToWideChar(936, 0, text.data(), n, out.data(), n);
  out.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return out;
}

MappedBytes MappedBytes::Map(int fd, uint64_t offset, uint64_t size) {
  MappedBytes m;
  // mmap refuses a zero length.
  if (size == 0) return m;
  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  // mmap needs a page-aligned offset, so the mapping starts earlier and `data_` skips the surplus.
  // With 4096-byte pages, offset 5000 and size 100 map 1004 bytes from 4096, and the data begins
  // 904 bytes in.
  const uint64_t start = offset - offset % page;
  const size_t length = static_cast<size_t>(offset + size - start);
  void* at = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(start));
  if (at == MAP_FAILED) return m;
  m.mapping_ = at;
  m.mappingSize_ = length;
  m.data_ = static_cast<const uint8_t*>(at) + (offset - start);
  m.size_ = static_cast<size_t>(size);
  return m;
}

MappedBytes& MappedBytes::operator=(MappedBytes&& other) noexcept {
  if (this == &other) return *this;
  // Frees the range held so far; the self-assignment test above keeps this from unmapping what is
  // about to be taken. The source is left empty, so its destructor unmaps nothing.
  if (mapping_) munmap(mapping_, mappingSize_);
  mapping_ = std::exchange(other.mapping_, nullptr);
  mappingSize_ = std::exchange(other.mappingSize_, 0);
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

MappedBytes::~MappedBytes() {
  if (mapping_) munmap(mapping_, mappingSize_);
}

MappedBytes MapElfSection(const std::string& hostPath, const char* section) {
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st;
  MappedBytes out;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) out = MapSection(fd, static_cast<uint64_t>(st.st_size), section);
  // A mapping outlives the descriptor it was made from.
  close(fd);
  return out;
}

ResourceTable ParseResources(MappedBytes bytes) {
  ResourceTable table;
  // The mapping moves into the table before the reader takes its address. Moving the table later
  // hands over the same mapping, so entry offsets stay good.
  table.bytes = std::move(bytes);
  BoundedReader r(table.bytes.data(), table.bytes.size());
  while (r.Pos() < r.Size()) {
    ResEntry e;
    size_t next = 0;
    if (!ReadRecord(r, e, next)) {
      // One bad record also discards the entries already read.
      table.entries.clear();
      return table;
    }
    // The stream opens with an empty record of type 0 that marks the format.
    if (!(e.type.isId && e.type.id == 0 && e.size == 0)) table.entries.push_back(std::move(e));
    // The last record may lack its padding, which puts `next` beyond the end.
    if (next >= r.Size()) break;
    r.Seek(next);
  }
  return table;
}

ResourceTable LoadResourceTable(const std::string& hostPath) {
  return ParseResources(MapElfSection(hostPath, ".tarvo_rsrc"));
}

bool ResIdFromParam(LPCSTR param, ResId& out) {
  // A pointer value below 65536 is itself the id. Null would become id 0, so callers that refuse
  // null test for it first.
  if (IS_INTRESOURCE(param)) {
    out.isId = true;
    out.id = static_cast<WORD>(reinterpret_cast<uintptr_t>(param));
    return true;
  }
  if (param[0] == '#') {
    char* end = nullptr;
    unsigned long v = std::strtoul(param + 1, &end, 10);
    // "#", "#12x" and "#70000" fail here and are taken as string names.
    if (*end == '\0' && end != param + 1 && v <= 0xFFFF) {
      out.isId = true;
      out.id = static_cast<WORD>(v);
      return true;
    }
  }
  out.isId = false;
  out.text = param;
  out.key = UpperAscii(WideOf(param));
  return true;
}

bool SameResId(const ResId& a, const ResId& b) {
  // An id never equals a string, and strings match regardless of ASCII case because only the keys
  // are compared.
  return a.isId == b.isId && (a.isId ? a.id == b.id : a.key == b.key);
}

}  // namespace tarvo::kernel
