// CPackFile: opening, listing and reading packages, and the writer operations.
#include "pack_file.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "compress.h"

static_assert(std::endian::native == std::endian::little, "package headers are read in place");

namespace {

constexpr LONG kHeaderOld = 136;     // bytes of the old form's header (no date)
constexpr DWORD kEntryHeaderSize = sizeof(PackEntryHeader);
// "未命名" in the system code page, written as bytes so every compiler gives the same text.
constexpr char kUntitled[] = "\xce\xb4\xc3\xfc\xc3\xfb";

// The lookup key of a name: every ASCII letter folded. Coarser than the comparison itself, so
// two names that compare equal always share a key; lstrcmpiA decides within the key.
std::string FoldKey(const char* name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

// The entry's name, cut at its NUL within the field and to kMaxEntryName bytes.
void DecodeName(const PackEntryHeader& header, char (&out)[MAX_PATH]) {
  const void* nul = std::memchr(header.name, 0, sizeof header.name);
  size_t length = nul ? static_cast<const char*>(nul) - header.name : sizeof header.name;
  length = std::min(length, kMaxEntryName);
  std::memcpy(out, header.name, length);
  out[length] = '\0';
}

int64_t FileLength(int fd) { return _lseek(fd, 0, SEEK_END); }

bool ReadAt(int fd, void* buffer, DWORD length, LONG offset) {
  if (offset >= 0 && _lseek(fd, offset, SEEK_SET) != offset) return false;
  auto* out = static_cast<BYTE*>(buffer);
  for (DWORD done = 0; done < length;) {
    int got = _read(fd, out + done, length - done);
    if (got <= 0) return false;
    done += static_cast<DWORD>(got);
  }
  return true;
}

DATE LocalNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  DATE date = 0;
  SystemTimeToVariantTime(&now, &date);
  return date;
}

int OpenReadWrite(LPCSTR path, bool create) {
  return create ? _open(path, _O_RDWR | _O_BINARY | _O_CREAT, _S_IREAD | _S_IWRITE)
                : _open(path, _O_RDWR | _O_BINARY);
}

}  // namespace

CPackFile::CPackFile() : m_busy(0), m_fd(-1), m_path{}, m_header{}, m_readOnly(TRUE), m_length(0) {
  ResetHeader();
}

CPackFile::~CPackFile() { Close(); }

void CPackFile::ResetHeader() {
  std::memset(&m_header, 0, sizeof m_header);
  std::memcpy(m_header.signature, "DUD", 4);
  std::memcpy(m_header.title, kUntitled, sizeof kUntitled);
  m_header.version = kPackVersion;
}

void CPackFile::Close() {
  m_readOnly = TRUE;
  m_path[0] = '\0';
  ResetHeader();
  if (m_fd != -1) _close(m_fd);
  m_fd = -1;
  m_busy = 0;
  m_length = 0;
  m_directory.clear();
  m_byName.clear();
}

BOOL CPackFile::Open(LPCSTR path, BOOL writable) {
  Close();
  if (!path || !*path || std::strlen(path) >= MAX_PATH) return FALSE;
  std::strcpy(m_path, path);
  // Whatever fails, the package is left closed rather than half open.
  if (OpenFile(path, writable) && ReadHeader()) return TRUE;
  Close();
  return FALSE;
}

bool CPackFile::OpenFile(LPCSTR path, BOOL writable) {
  m_readOnly = writable ? FALSE : TRUE;
  m_fd = writable ? OpenReadWrite(path, false) : _open(path, _O_RDONLY | _O_BINARY);
  if (m_fd != -1) return true;
  std::string bak = std::string(path) + ".bak";
  int probe = _open(bak.c_str(), _O_RDONLY | _O_BINARY);
  if (probe != -1) {
    _close(probe);
    if (rename(bak.c_str(), path) == 0) {
      // A package restored from its backup is always writable.
      m_readOnly = FALSE;
      m_fd = OpenReadWrite(path, false);
      return m_fd != -1;
    }
  }
  // Only a writable open creates a package: a reader of a missing one leaves nothing behind.
  if (!writable) return false;
  m_fd = OpenReadWrite(path, true);
  return m_fd != -1;
}

DWORD CPackFile::EntriesStart() const {
  return m_header.version == kPackVersionOld ? kHeaderOld + 1 : kPackBusyOffset + 1;
}

BOOL CPackFile::ReadHeader() {
  if (FileLength(m_fd) == 0) {
    m_header.date = LocalNow();
    if (m_readOnly) return FALSE;
    return WriteFileBlock(m_fd, &m_header, sizeof m_header, 0);
  }
  if (!ReadAt(m_fd, &m_header, kHeaderOld, 0) || std::memcmp(m_header.signature, "DUD", 4) != 0)
    return FALSE;
  m_header.title[sizeof m_header.title - 1] = '\0';
  if (m_header.version == kPackVersion) {
    if (!ReadAt(m_fd, &m_header.date, sizeof m_header.date, -1)) return FALSE;
  } else if (m_header.version == kPackVersionOld) {
    m_readOnly = TRUE;
    m_header.date = LocalNow();
  } else {
    return FALSE;
  }
  BYTE busy = 0;
  if (_read(m_fd, &busy, 1) != 1) return TRUE;
  m_busy = busy;
  return WalkEntries(EntriesStart());
}

// Computed in 64 bits, so no stored or extra size can overflow it.
int64_t CPackFile::EntryEnd(const PackEntryHeader& header, int64_t pos, int64_t fileLength) {
  if (header.storedSize <= 0) return -1;
  int64_t end = pos + kEntryHeaderSize + header.storedSize + std::max<LONG>(header.extraSize, 0);
  return end <= fileLength && end <= kPackMaxOffset ? end : -1;
}

BOOL CPackFile::WalkEntries(DWORD start) {
  const int64_t length = m_length = FileLength(m_fd);
  int64_t pos = start;
  PackEntryHeader header;
  while (ReadAt(m_fd, &header, kEntryHeaderSize, static_cast<LONG>(pos))) {
    int64_t end = EntryEnd(header, pos, length);
    if (end < 0) break;
    char name[MAX_PATH];
    DecodeName(header, name);
    AppendRecord(name, static_cast<DWORD>(pos), header.state);
    pos = end;
  }
  // A partly written last entry, or anything unreadable after the last whole one, is dropped.
  if (m_readOnly || pos >= length) return TRUE;
  m_length = pos;
  return _chsize(m_fd, static_cast<LONG>(pos)) == 0;
}

void CPackFile::AppendRecord(const char* name, DWORD offset, BYTE state) {
  DirRecord record;
  std::snprintf(record.name, sizeof record.name, "%s", name);
  record.offset = offset;
  record.state = state;
  m_directory.push_back(record);
  m_byName[FoldKey(record.name)].push_back(static_cast<int>(m_directory.size() - 1));
}

int CPackFile::FindRecord(LPCSTR name, bool live) const {
  auto it = m_byName.find(FoldKey(name));
  if (it == m_byName.end()) return -1;
  for (int i : it->second) {
    const DirRecord& record = m_directory[i];
    const bool wanted = live ? record.state == kEntryLive : record.state != kEntryDeleted;
    if (wanted && lstrcmpiA(record.name, name) == 0) return i;
  }
  return -1;
}

int CPackFile::FindLive(LPCSTR name) const {
  return FindRecord(name, true);
}

bool CPackFile::ReadEntryHeader(DWORD offset, PackEntryHeader* header) const {
  return ReadAt(m_fd, header, kEntryHeaderSize, static_cast<LONG>(offset));
}

BOOL CPackFile::HasEntry(LPCSTR name) const {
  return IsOpen() && name && FindLive(name) >= 0 ? TRUE : FALSE;
}

int CPackFile::GetEntryCount() const {
  if (!IsOpen()) return -1;
  auto counted = [](const DirRecord& r) { return r.state != kEntryDeleted; };
  return static_cast<int>(std::count_if(m_directory.begin(), m_directory.end(), counted));
}

BOOL CPackFile::ReadEntry(LPCSTR name, BYTE** data, DWORD* size, BYTE** extra, DWORD* extraSize) {
  if (!IsOpen() || !name || !data || !size) return FALSE;
  int index = FindLive(name);
  if (index < 0) return FALSE;
  const DWORD offset = m_directory[index].offset;
  PackEntryHeader header;
  // The header is read again and checked against the file's length before allocating; the data
  // and extra block follow it, so they are read from where the header read left off.
  if (!ReadEntryHeader(offset, &header) || EntryEnd(header, offset, m_length) < 0) return FALSE;
  DWORD length = static_cast<DWORD>(header.storedSize);
  BYTE* body = ReadFileBlock(m_fd, length, -1);
  if (!body) return FALSE;
  if (header.compressed) {
    BYTE* plain = UncompressBuffer(body, &length);
    delete[] body;
    if (!plain) return FALSE;
    body = plain;
  }
  if (extra && extraSize) {
    *extra = nullptr;
    *extraSize = 0;
    if (header.extraSize > 0) {
      *extra = ReadFileBlock(m_fd, static_cast<DWORD>(header.extraSize), -1);
      if (*extra) *extraSize = static_cast<DWORD>(header.extraSize);
    }
  }
  *data = body;
  *size = length;
  return TRUE;
}

BYTE* CPackFile::ReadFileBlock(int fd, DWORD length, LONG offset) {
  if (length == 0) {
    int64_t whole = FileLength(fd);
    if (whole <= 0 || whole > kPackMaxOffset) return nullptr;
    length = static_cast<DWORD>(whole);
    offset = 0;
  }
  BYTE* block = new (std::nothrow) BYTE[length];
  if (block && !ReadAt(fd, block, length, offset)) {
    delete[] block;
    block = nullptr;
  }
  return block;
}

BOOL CPackFile::WriteFileBlock(int fd, const void* data, DWORD length, LONG offset) {
  if (offset >= 0 && _lseek(fd, offset, SEEK_SET) != offset) return FALSE;
  const auto* in = static_cast<const BYTE*>(data);
  for (DWORD done = 0; done < length;) {
    int put = _write(fd, in + done, length - done);
    if (put <= 0) return FALSE;
    done += static_cast<DWORD>(put);
  }
  return TRUE;
}
