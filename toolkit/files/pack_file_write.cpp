// CPackFile's writer operations: titles, appending, marking deleted, copying and upgrading.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "compress.h"
#include "pack_file.h"

namespace {

// The title follows the 4-byte signature, so SetTitle can overwrite it without touching the rest
// of the header.
constexpr LONG kTitleOffset = 4;
constexpr DWORD kCopyChunk = 1u << 20;

// Copies length bytes from offset of source to the current position of target, a chunk at a time.
bool CopyBlock(int source, int target, int64_t offset, int64_t length) {
  while (length > 0) {
    // Chunks keep the buffer at 1 MiB or less however large the entry is: 2.5 MiB goes over as 1,
    // 1 and 0.5 MiB. The loop condition keeps a chunk above 0, which ReadFileBlock would take as a
    // request for the whole file.
    const DWORD chunk = static_cast<DWORD>(std::min<int64_t>(length, kCopyChunk));
    const LONG at = static_cast<LONG>(offset);
    std::unique_ptr<BYTE[]> block(CPackFile::ReadFileBlock(source, chunk, at));
    // Offset -1 writes where the last write ended, so successive chunks and entries land back to
    // back.
    if (!block || !CPackFile::WriteFileBlock(target, block.get(), chunk, -1)) return false;
    offset += chunk;
    length -= chunk;
  }
  return true;
}

}  // namespace

bool CPackFile::WriteBusy(BYTE busy) {
  if (!WriteFileBlock(m_fd, &busy, 1, kPackBusyOffset)) return false;
  m_busy = busy;
  return true;
}

BOOL CPackFile::SetTitle(LPCSTR title) {
  if (!IsOpen() || m_readOnly || !title) return FALSE;
  // The zeroed field clears what is left of a longer old title and keeps byte 127 as the NUL: a
  // 200-byte title is stored as its first 127 bytes.
  char field[sizeof m_header.title] = {};
  std::memcpy(field, title, std::min(std::strlen(title), sizeof field - 1));
  // The header image changes only after the file has, so a failed write leaves GetTitle as it was.
  if (!WriteFileBlock(m_fd, field, sizeof field, kTitleOffset)) return FALSE;
  std::memcpy(m_header.title, field, sizeof field);
  return TRUE;
}

BOOL CPackFile::MarkDeleted(LPCSTR name, BYTE state) {
  if (!IsOpen() || m_readOnly || !name || state < 1 || state > kEntryDeleted) return FALSE;
  // Passing false also finds entries in states other than live, as long as they are not deleted.
  int index = FindRecord(name, false);
  if (index < 0) return FALSE;
  // Whatever state was asked for, a marked entry is deleted.
  const BYTE deleted = kEntryDeleted;
  WriteBusy(1);
  // The state is the first byte of the entry header, so one byte at the record's offset marks the
  // entry. Its data keeps its space until SaveCopyAs leaves it out.
  bool written = WriteFileBlock(m_fd, &deleted, 1, static_cast<LONG>(m_directory[index].offset));
  if (written) m_directory[index].state = kEntryDeleted;
  return WriteBusy(0) && written;
}

BOOL CPackFile::AddEntry(LPCSTR name, const BYTE* data, DWORD size, BYTE replaceState,
                         const BYTE* extra, DWORD extraSize, BOOL compress) {
  if (!IsOpen() || m_readOnly || !name || !*name || !data || size == 0) return FALSE;
  // Sizes are signed 32-bit in the entry header; names must fit their field with the NUL.
  const LONG extraLength = extra && extraSize > 0 ? static_cast<LONG>(extraSize) : 0;
  // An extra size above 0x7fffffff has turned negative in the cast and is refused here.
  if (std::strlen(name) > kMaxEntryName || size > kPackMaxOffset || extraLength < 0) return FALSE;
  // The result of MarkDeleted is not checked, so replacing a name that is not in the package
  // simply adds it.
  if (replaceState)
    MarkDeleted(name, replaceState);
  else if (FindLive(name) >= 0)
    return FALSE;

  std::unique_ptr<BYTE[]> packed;
  const BYTE* stored = data;
  DWORD storedSize = size;
  if (compress) {
    DWORD packedSize = size;
    packed.reset(CompressBuffer(data, &packedSize, -1, 0));
    // The compressed form has to be strictly smaller: 1000 bytes that pack to 1000 are stored as
    // they came. The stored pointer then refers into packed, which must live until AppendEntry
    // returns.
    if (packed && packedSize < size) {
      stored = packed.get();
      storedSize = packedSize;
    }
  }
  PackEntryHeader header{};
  header.state = kEntryLive;
  std::memcpy(header.name, name, std::strlen(name));
  header.storedSize = static_cast<LONG>(storedSize);
  // The pointer tells which form was chosen, since it still equals data only when nothing was
  // packed.
  header.compressed = stored == data ? 0 : 1;
  header.extraSize = extraLength;
  return AppendEntry(header, stored, extra) ? TRUE : FALSE;
}

bool CPackFile::AppendEntry(const PackEntryHeader& header, const BYTE* data, const BYTE* extra) {
  // The flag is set before the file grows and cleared at the end, so an interrupted append leaves
  // it set in the file.
  if (!WriteBusy(1)) return false;
  const int64_t at = _lseek(m_fd, 0, SEEK_END);
  // The sum is 64-bit, so it cannot wrap before the limit test: at offset 2147483000, a 276-byte
  // header and 1000 bytes of data end at 2147484276, above 2147483647, and the entry is refused.
  const int64_t end = at + sizeof header + header.storedSize + header.extraSize;
  bool written = at >= 0 && end <= kPackMaxOffset &&
                 WriteFileBlock(m_fd, &header, sizeof header, -1) &&
                 WriteFileBlock(m_fd, data, static_cast<DWORD>(header.storedSize), -1) &&
                 WriteFileBlock(m_fd, extra, static_cast<DWORD>(header.extraSize), -1);
  // A failed entry is cut off again, so the package never lists what was not written whole.
  if (at >= 0) {
    m_length = written ? end : at;
    // The file is resized before written is tested, so the cut also happens after a failure. After
    // a success the length is already right and the call changes nothing.
    written = _chsize(m_fd, static_cast<LONG>(m_length)) == 0 && written;
  }
  if (written) {
    char name[MAX_PATH];
    std::snprintf(name, sizeof name, "%.259s", header.name);
    AppendRecord(name, static_cast<DWORD>(at), kEntryLive);
  }
  return WriteBusy(0) && written;
}

bool CPackFile::CopyEntries(int target, DWORD start) const {
  const int64_t length = _lseek(m_fd, 0, SEEK_END);
  int64_t pos = start;
  PackEntryHeader header;
  // Stops where the walk that lists entries stops, so the copy holds exactly the listed ones.
  while (ReadEntryHeader(static_cast<DWORD>(pos), &header)) {
    int64_t end = EntryEnd(header, pos, length);
    if (end < 0) break;
    // The entry is copied raw, header and extra block included, so compressed data is never
    // unpacked. A deleted entry is skipped, but pos still moves past it.
    if (header.state != kEntryDeleted && !CopyBlock(m_fd, target, pos, end - pos)) return false;
    pos = end;
  }
  return true;
}

BOOL CPackFile::SaveCopyAs(LPCSTR path) {
  if (!IsOpen() || !path || !*path) return FALSE;
  // Saving onto the open package must stop here, because the target is cut to zero length below,
  // before any entry is read from the source.
  if (lstrcmpiA(path, m_path) == 0) return TRUE;
  if (std::strlen(path) >= MAX_PATH) return FALSE;
  int target = _open(path, _O_RDWR | _O_BINARY);
  if (target == -1) target = _open(path, _O_RDWR | _O_BINARY | _O_CREAT, _S_IREAD | _S_IWRITE);
  if (target == -1) return FALSE;
  SYSTEMTIME now;
  GetLocalTime(&now);
  SystemTimeToVariantTime(&now, &m_header.date);
  // Only the copy's header gets the new version; m_header keeps the source's while entries are
  // still read from the source.
  PackHeader image = m_header;
  image.version = kPackVersion;
  const BYTE busy = 1, idle = 0;
  // The order matters: the flag goes in at 144 and leaves the position at 145, where CopyEntries
  // starts writing. The idle flag comes last, so a copy that breaks off stays marked busy.
  bool copied = _chsize(target, 0) == 0 && WriteFileBlock(target, &image, sizeof image, 0) &&
                WriteFileBlock(target, &busy, 1, kPackBusyOffset) &&
                CopyEntries(target, EntriesStart()) &&
                WriteFileBlock(target, &idle, 1, kPackBusyOffset);
  // The object's descriptor and directory are still untouched here, so after a failure it goes on
  // with the source.
  if (!copied) {
    _close(target);
    return FALSE;
  }
  _close(m_fd);
  m_fd = target;
  std::strcpy(m_path, path);
  m_readOnly = FALSE;
  m_busy = idle;
  // The old offsets belong to the source. Dropping deleted entries moves the later ones, so the
  // directory is rebuilt from the copy.
  m_directory.clear();
  m_byName.clear();
  // The copy is in the current form whatever the source was, so its entries start after the flag.
  return WalkEntries(kPackBusyOffset + 1);
}

BOOL CPackFile::Upgrade() {
  if (!NeedsUpgrade()) return TRUE;
  // The path is saved first because SaveCopyAs replaces m_path with the path of the copy.
  const std::string path = m_path;
  const std::string bak = path + ".bak";
  if (!SaveCopyAs(bak.c_str())) return FALSE;
  Close();
  const std::string idx = path + ".idx";
  // An .idx file that cannot be removed stops the replacement, and the original package is opened
  // again.
  if (GetFileAttributesA(idx.c_str()) != INVALID_FILE_ATTRIBUTES && !DeleteFileA(idx.c_str()))
    return Open(path.c_str(), TRUE);
  // The old file must be gone first, since rename does not replace an existing file on Windows. If
  // the rename fails, the complete copy remains as the .bak that Open can restore.
  if (DeleteFileA(path.c_str())) rename(bak.c_str(), path.c_str());
  return Open(path.c_str(), TRUE);
}

// A position is the record index plus one, which leaves 0 free to mean the end.
PackPosition CPackFile::GetFirstEntryPosition() const { return m_directory.empty() ? 0 : 1; }

PackEntryInfo* CPackFile::GetNextEntry(PackPosition* position) const {
  if (!position || !IsOpen()) return nullptr;
  size_t index = *position;
  // With three records and the second deleted, position 1 yields the first and becomes 2; the next
  // call skips to 3, yields the third and sets 0.
  while (index != 0 && index <= m_directory.size() &&
         m_directory[index - 1].state == kEntryDeleted)
    ++index;
  if (index == 0 || index > m_directory.size()) {
    *position = 0;
    return nullptr;
  }
  // Advance even when the header cannot be read, so a caller's walk always ends.
  *position = index < m_directory.size() ? index + 1 : 0;
  PackEntryHeader header;
  // NULL with a nonzero position means one unreadable header, not the end, so a caller should loop
  // on the position.
  if (!ReadEntryHeader(m_directory[index - 1].offset, &header)) return nullptr;
  auto* info = new PackEntryInfo{};
  std::snprintf(info->name, sizeof info->name, "%s", m_directory[index - 1].name);
  info->storedSize = header.storedSize;
  info->compressed = header.compressed;
  info->extraSize = header.extraSize;
  return info;
}

void CPackFile::MakeBakFileName(LPCSTR source, LPSTR target) {
  if (!source || !target) return;
  char copy[MAX_PATH];
  // Working from a copy lets source and target be the same buffer.
  std::snprintf(copy, sizeof copy, "%s", source);
  // For "data.pak" the dot is at index 4, so 5 characters are kept and the result is "data.bak"; a
  // name without a dot becomes just "bak".
  const char* dot = std::strrchr(copy, '.');
  if (!dot)
    std::snprintf(target, MAX_PATH, "bak");
  else
    std::snprintf(target, MAX_PATH, "%.*sbak", static_cast<int>(dot - copy + 1), copy);
}
