// CPackFile: one file of named entries, each optionally compressed and followed by an extra block.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "windows.h"

// The package header as it lies at offset 0 (little-endian); the busy flag byte follows it.
struct PackHeader {
  char signature[4];  // "DUD"
  char title[128];    // NUL-terminated, system code page
  DWORD version;      // kPackVersion, or kPackVersionOld (no date; busy flag at 136)
  DATE date;          // creation date; absent in the old form
};
static_assert(sizeof(PackHeader) == 144, "package header is 144 bytes");

// The header in front of each entry's data and extra block (little-endian).
struct PackEntryHeader {
  BYTE state;       // kEntryLive, kEntryDeleted, or another value (listed, not readable)
  char name[263];   // NUL-terminated, at most kMaxEntryName bytes
  LONG storedSize;  // bytes of data that follow; greater than 0
  LONG compressed;  // nonzero: the data is in the compressed-buffer form
  LONG extraSize;   // bytes of the extra block after the data; 0 or less means none
};
static_assert(sizeof(PackEntryHeader) == 276, "entry header is 276 bytes");

constexpr DWORD kPackVersion = 257;
constexpr DWORD kPackVersionOld = 1;
constexpr BYTE kEntryLive = 0;
constexpr BYTE kEntryDeleted = 3;
constexpr size_t kMaxEntryName = 259;
constexpr LONG kPackBusyOffset = 144;  // the busy flag of the current form, after its header
// Offsets are 32-bit in the directory and for the runtime's seek.
constexpr int64_t kPackMaxOffset = 0x7fffffff;

// What GetNextEntry reports about one entry; the caller deletes it.
struct PackEntryInfo {
  char name[MAX_PATH];
  LONG storedSize;
  LONG compressed;
  LONG extraSize;
};

// A place in the directory for GetNextEntry; 0 is past the end.
using PackPosition = uintptr_t;

class CPackFile {
 public:
  CPackFile();
  ~CPackFile();
  CPackFile(const CPackFile&) = delete;
  CPackFile& operator=(const CPackFile&) = delete;

  // Opens (creating when missing and writable, or restoring "<path>.bak") and lists the entries.
  // A read-only open of a missing package fails and creates nothing. TRUE on success.
  BOOL Open(LPCSTR path, BOOL writable);
  // Closes the file, forgets the entries and resets the header image.
  void Close();
  BOOL IsOpen() const { return m_fd != -1; }

  // Reads the first live entry of that name (case-insensitive) into a new buffer (delete[]),
  // decompressed when stored compressed; with extra/extraSize, also its extra block (NULL and 0
  // when it has none). TRUE on success; nothing is changed on failure.
  BOOL ReadEntry(LPCSTR name, BYTE** data, DWORD* size, BYTE** extra = nullptr,
                 DWORD* extraSize = nullptr);
  // TRUE when a live entry of that name is listed.
  BOOL HasEntry(LPCSTR name) const;
  // Entries not marked deleted, or -1 when closed.
  int GetEntryCount() const;
  // The title of the header image.
  LPCSTR GetTitle() const { return m_header.title; }

  // Writes a new title (cut to 127 bytes). FALSE when read-only or without a title.
  BOOL SetTitle(LPCSTR title);
  // Appends an entry. replaceState nonzero first marks the old entry of that name deleted;
  // otherwise a live entry of that name refuses. compress stores the compressed form when smaller.
  BOOL AddEntry(LPCSTR name, const BYTE* data, DWORD size, BYTE replaceState, const BYTE* extra,
                DWORD extraSize, BOOL compress);
  // Marks the first not-deleted entry of that name deleted; state must be 1 to 3.
  BOOL MarkDeleted(LPCSTR name, BYTE state);
  // Writes the package without its deleted entries to path, in the current form, and continues
  // on that copy, writable.
  BOOL SaveCopyAs(LPCSTR path);
  // TRUE when the package is in the old form.
  BOOL NeedsUpgrade() const { return m_header.version < kPackVersion; }
  // Rewrites an old-form package in the current form at its own path.
  BOOL Upgrade();
  // Walks the entries not marked deleted, reading each header from the file.
  PackPosition GetFirstEntryPosition() const;
  // The entry at position (a new record, delete it) and the position after it; NULL at the end
  // or when its header cannot be read.
  PackEntryInfo* GetNextEntry(PackPosition* position) const;
  // target (MAX_PATH bytes) = source with the text after its last '.' replaced by "bak".
  static void MakeBakFileName(LPCSTR source, LPSTR target);

  // A new buffer (delete[]) of exactly length bytes read at offset (the current position when
  // offset is negative); length 0 reads the whole file. NULL on a short read or an empty file.
  static BYTE* ReadFileBlock(int fd, DWORD length, LONG offset);
  // Writes length bytes at offset (the current position when negative). TRUE when all were written.
  static BOOL WriteFileBlock(int fd, const void* data, DWORD length, LONG offset);

 private:
  struct DirRecord {
    char name[MAX_PATH];
    DWORD offset;  // of the entry header
    BYTE state;
  };

  bool OpenFile(LPCSTR path, BOOL writable);
  BOOL ReadHeader();
  BOOL WalkEntries(DWORD start);
  void AppendRecord(const char* name, DWORD offset, BYTE state);
  // Index of the first record of that name that is live (or, with live false, not deleted), or -1.
  int FindRecord(LPCSTR name, bool live) const;
  int FindLive(LPCSTR name) const;
  bool ReadEntryHeader(DWORD offset, PackEntryHeader* header) const;
  bool WriteBusy(BYTE busy);
  void ResetHeader();
  DWORD EntriesStart() const;
  bool CopyEntries(int target, DWORD start) const;
  // Writes the entry at the end of the file and lists it; false when any of it failed.
  bool AppendEntry(const PackEntryHeader& header, const BYTE* data, const BYTE* extra);
  // Where the entry at pos ends, or -1 when its sizes are not positive or run past the file.
  static int64_t EntryEnd(const PackEntryHeader& header, int64_t pos, int64_t fileLength);

  BYTE m_busy;
  int m_fd;
  char m_path[MAX_PATH];
  PackHeader m_header;
  std::vector<DirRecord> m_directory;
  BOOL m_readOnly;
  // Length of the file as last walked or written: the bound on every size read from it.
  int64_t m_length;
  // Records by name with ASCII case folded, each list in file order, so a lookup among many
  // entries touches only the records that can match.
  std::unordered_map<std::string, std::vector<int>> m_byName;
};
