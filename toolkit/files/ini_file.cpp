// The INI document: parsing, look-ups, edits, and writing back in the plain or enciphered form.
#include "ini_file.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rc6_cipher.h"

namespace {

// The key used whenever a load is given none.
const char kDefaultKey[] = "PRUDAVEK";
// The longest key or section name, and the longest value, that SetString accepts.
constexpr size_t kMaxSetNameChars = 8192;
constexpr size_t kMaxSetValueChars = 8191;
// Spare bytes after a loaded text: room for the terminator of its last line.
constexpr size_t kSpare = 4;

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// Removes blanks (the space character only) at both ends; terminates at the new end.
char* TrimBlanks(char* begin, char* end) {
  while (begin < end && *begin == ' ') ++begin;
  while (end > begin && end[-1] == ' ') --end;
  *end = '\0';
  return begin;
}

DWORD LoadLE32(const char* p) {
  const auto* b = reinterpret_cast<const BYTE*>(p);
  return static_cast<DWORD>(b[0]) | static_cast<DWORD>(b[1]) << 8 | static_cast<DWORD>(b[2]) << 16 |
         static_cast<DWORD>(b[3]) << 24;
}

// Enciphers or deciphers in place with the key's whole 4-byte words.
void ApplyCipher(char* data, size_t size, const char* key, bool encipher) {
  CRC6Cipher rc6;
  // Only the first eight words can take part; bounding the length keeps the bit count in range.
  const size_t chars = std::min<size_t>(std::strlen(key), 4 * CRC6Cipher::kMaxKeyWords);
  rc6.SetKey(key, static_cast<UINT>(chars * 8));
  auto* bytes = reinterpret_cast<BYTE*>(data);
  if (encipher)
    rc6.Encrypt(bytes, static_cast<DWORD>(size));
  else
    rc6.Decrypt(bytes, static_cast<DWORD>(size));
}

// The runtime's atoi as the platform has it: leading digits count, out-of-range values saturate.
int ParseInt(const char* text) {
  const long long v = std::strtoll(text, nullptr, 10);
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Copies text cut to size - 1 characters and a NUL; returns the characters copied.
DWORD CopyCut(LPSTR buffer, LPCSTR text, DWORD size) {
  lstrcpynA(buffer, text, static_cast<int>(std::min<DWORD>(size, INT_MAX)));
  return static_cast<DWORD>(std::strlen(buffer));
}

// Writes a list of NUL-terminated names closed by an empty name, never past its size (at least 2).
// A name is written only when its own NUL and the closing one fit after it; a list cut short
// ends in what fits of two NULs.
class NameListWriter {
 public:
  NameListWriter(LPSTR buffer, DWORD size) : m_buffer(buffer), m_size(size) {}

  // False when the name does not fit with its NUL and the list's closing NUL: the list ends there.
  bool Add(const std::string& name) {
    if (name.size() + 2 > m_size - m_used) {
      m_cut = true;
      return false;
    }
    std::memcpy(m_buffer + m_used, name.c_str(), name.size() + 1);
    m_used += name.size() + 1;
    return true;
  }

  // Closes the list (two NULs when it was cut) and returns the bytes written.
  DWORD Finish() {
    const size_t closing = std::min<size_t>(m_cut ? 2 : 1, m_size - m_used);
    std::memset(m_buffer + m_used, 0, closing);
    return static_cast<DWORD>(m_used + closing);
  }

 private:
  LPSTR m_buffer;
  size_t m_size;
  size_t m_used = 0;
  bool m_cut = false;
};

}  // namespace

// ---- CIniList ----

namespace {

// Folding every ASCII letter is coarser than the comparison, so names that compare equal hash
// alike.
size_t FoldHash(const char* name) {
  size_t h = 14695981039346656037ull;
  for (const char* p = name; *p; ++p)
    h = (h ^ static_cast<unsigned char>(FoldAscii(*p))) * 1099511628211ull;
  return h;
}

}  // namespace

template <class T>
T* CIniList<T>::Find(const char* name) const {
  if (m_slots.empty()) {
    for (const auto& item : m_items) {
      const std::string* n = item->IndexName();
      if (n && _stricmp(n->c_str(), name) == 0) return item.get();
    }
    return nullptr;
  }
  const size_t hash = FoldHash(name), mask = m_slots.size() - 1;
  for (size_t i = hash & mask; m_slots[i].item; i = (i + 1) & mask) {
    const Slot& slot = m_slots[i];
    if (slot.hash == hash && _stricmp(slot.item->IndexName()->c_str(), name) == 0) return slot.item;
  }
  return nullptr;
}

template <class T>
T* CIniList<T>::Insert(size_t at, std::unique_ptr<T> item) {
  T* raw = item.get();
  const std::string* name = raw->IndexName();
  // Room first: once the record is in the list, indexing it cannot fail.
  if (name && !m_slots.empty() && (m_indexed + 1) * 2 > m_slots.size()) Rehash(m_slots.size() * 2);
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  if (!m_slots.empty()) {
    if (name) IndexAdd(FoldHash(name->c_str()), raw);
  } else if (m_items.size() >= kIndexFrom) {
    Rehash(std::bit_ceil(m_items.size() * 4));  // on failure the list is still scanned
  }
  return raw;
}

template <class T>
void CIniList<T>::Rehash(size_t capacity) {
  std::vector<Slot> slots(capacity);
  slots.swap(m_slots);
  m_indexed = 0;
  for (const auto& item : m_items)
    if (const std::string* n = item->IndexName()) IndexAdd(FoldHash(n->c_str()), item.get());
}

template <class T>
void CIniList<T>::IndexAdd(size_t hash, T* item) {
  const size_t mask = m_slots.size() - 1;
  size_t i = hash & mask;
  while (m_slots[i].item) i = (i + 1) & mask;
  m_slots[i] = Slot{hash, item};
  ++m_indexed;
}

template <class T>
void CIniList<T>::Unindex(const T* item) {
  const size_t mask = m_slots.size() - 1;
  size_t hole = FoldHash(item->IndexName()->c_str()) & mask;
  while (m_slots[hole].item != item) {
    assert(m_slots[hole].item && "every named record is indexed");
    hole = (hole + 1) & mask;
  }
  // Backward-shift deletion: later entries of the probe run move into the hole unless their home
  // slot lies cyclically in (hole, j], so every run stays unbroken without tombstones.
  for (size_t j = (hole + 1) & mask; m_slots[j].item; j = (j + 1) & mask) {
    const size_t home = m_slots[j].hash & mask;
    const bool stays = hole < j ? (home > hole && home <= j) : (home > hole || home <= j);
    if (!stays) {
      m_slots[hole] = m_slots[j];
      hole = j;
    }
  }
  m_slots[hole] = Slot{};
  --m_indexed;
}

template <class T>
void CIniList<T>::Remove(const T* item) {
  const auto it = std::find_if(m_items.begin(), m_items.end(),
                               [item](const std::unique_ptr<T>& p) { return p.get() == item; });
  if (it == m_items.end()) return;
  if (!m_slots.empty() && item->IndexName()) Unindex(item);
  m_items.erase(it);
}

template <class T>
void CIniList<T>::Clear() {
  m_slots.clear();
  m_indexed = 0;
  m_items.clear();
}

template class CIniList<CIniPair>;
template class CIniList<CIniSection>;

// ---- CIniFile ----

class CIniFile::Lock {
 public:
  explicit Lock(CRITICAL_SECTION& cs) : m_cs(cs) { EnterCriticalSection(&m_cs); }
  ~Lock() { LeaveCriticalSection(&m_cs); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  CRITICAL_SECTION& m_cs;
};

CIniFile::CIniFile() : m_bModified(FALSE), m_path{}, m_bEncipher(FALSE), m_bLoaded(FALSE) {
  InitializeCriticalSection(&m_lock);
}

CIniFile::~CIniFile() {
  Clear();
  DeleteCriticalSection(&m_lock);
}

BOOL CIniFile::LoadFile(LPCSTR path, BOOL encipherOnSave, LPCSTR key, BOOL createIfMissing) {
  // The path is kept for writing back; one that does not fit would write elsewhere.
  if (!path || std::strlen(path) >= MAX_PATH) return FALSE;
  HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                  createIfMissing ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  std::vector<char> text;
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  bool read = size != INVALID_FILE_SIZE && high == 0;
  if (read) {
    try {
      text.resize(size_t{size} + kSpare);
    } catch (const std::bad_alloc&) {
      read = false;
    }
  }
  DWORD got = 0;
  read = read && ReadFile(file, text.data(), size, &got, nullptr) && got == size;
  CloseHandle(file);
  if (!read || !LoadText(text, size, encipherOnSave, key)) return FALSE;
  Lock lock(m_lock);
  lstrcpynA(m_path, path, MAX_PATH);
  return TRUE;
}

BOOL CIniFile::LoadBuffer(const void* data, DWORD size, BOOL encipherOnSave, LPCSTR key) {
  if (!data) size = 0;
  std::vector<char> text;
  try {
    text.resize(size_t{size} + kSpare);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  if (size) std::memcpy(text.data(), data, size);
  return LoadText(text, size, encipherOnSave, key);
}

// Parses the text in place; text holds size bytes and the spare bytes after them.
BOOL CIniFile::LoadText(std::vector<char>& text, DWORD size, BOOL encipherOnSave, LPCSTR key) {
  Lock lock(m_lock);
  m_bLoaded = FALSE;
  Clear();  // with loaded clear this drops unsaved changes instead of writing them
  m_bModified = FALSE;

  char* body = text.data();
  const bool enciphered = size >= 4 && LoadLE32(body) == kMagic;
  if (enciphered) body += 4, size -= 4;
  // A stored form other than the requested one is converted at the next write-back.
  if (enciphered != (encipherOnSave != FALSE)) m_bModified = TRUE;
  try {
    m_key = key ? key : kDefaultKey;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  if (enciphered) ApplyCipher(body, size, m_key->c_str(), false);
  m_bEncipher = encipherOnSave ? TRUE : FALSE;
  if (std::memchr(body, '\0', size)) return FALSE;
  body[size] = '\0';
  return ParseLines(body, size);
}

BOOL CIniFile::ParseLines(char* text, size_t size) {
  m_bLoaded = TRUE;
  CIniSection* current = nullptr;
  char* const end = text + size;
  for (char* line = text; line < end;) {
    // The text is NUL-terminated and holds no other NUL, so the scan stops at its end.
    const size_t length = std::strcspn(line, "\r\n");
    if (length >= kMaxLineChars) {
      m_bLoaded = FALSE;
      return FALSE;
    }
    line[length] = '\0';
    AddLine(line, current);
    line += length + 1;
  }
  return TRUE;
}

void CIniFile::AddLine(char* line, CIniSection*& current) {
  while (*line == ' ' || *line == '\r' || *line == '\n') ++line;
  if (*line == '\0' || *line == ';') return;
  try {
    if (*line == '[') {
      char* close = std::strchr(line + 1, ']');
      if (!close) return;
      const char* name = TrimBlanks(line + 1, close);
      if (*name) current = AddSection(name);
      return;
    }
    char* equals = std::strchr(line, '=');
    if (!equals) return;
    char* value = equals + 1;
    char* valueEnd = value;
    while (*valueEnd && *valueEnd != ';') ++valueEnd;
    const char* key = TrimBlanks(line, equals);
    value = TrimBlanks(value, valueEnd);
    if (!*key || !*value) return;
    if (!current) current = AddSection(nullptr);
    AddPair(current, key, value);
  } catch (const std::bad_alloc&) {
    // Memory shortage drops the line.
  }
}

CIniSection* CIniFile::FindSection(LPCSTR name) const {
  if (name) return m_sections.Find(name);
  // The nameless section, when present, is always first.
  const auto& items = m_sections.Items();
  return !items.empty() && !items.front()->m_name ? items.front().get() : nullptr;
}

CIniSection* CIniFile::AddSection(LPCSTR name) {
  if (CIniSection* found = FindSection(name)) return found;
  if (!name) return m_sections.Prepend(std::make_unique<CIniSection>(std::nullopt));
  return m_sections.Append(std::make_unique<CIniSection>(std::string(name)));
}

CIniPair* CIniFile::AddPair(CIniSection* section, const char* key, const char* value) {
  CIniPair* pair = section->m_pairs.Find(key);
  if (!pair) pair = section->m_pairs.Append(std::make_unique<CIniPair>(std::string(key)));
  if (value) {
    pair->m_value = value;
    pair->m_hasValue = true;
  }
  return pair;
}

const CIniPair* CIniFile::FindPair(LPCSTR section, LPCSTR key) const {
  const CIniSection* found = FindSection(section);
  return found ? found->m_pairs.Find(key) : nullptr;
}

void CIniFile::Clear() {
  Lock lock(m_lock);
  if (m_bModified && m_bLoaded) Save();
  m_sections.Clear();
  m_key.reset();
  m_path[0] = '\0';
  m_bLoaded = FALSE;
  m_bModified = FALSE;
}

BOOL CIniFile::Save(LPCSTR path, int encipherOverride, LPCSTR key) {
  Lock lock(m_lock);
  if (!m_bModified || !m_bLoaded) {
    m_bModified = FALSE;
    return TRUE;
  }
  LPCSTR target = path && *path ? path : m_path;
  if (!*target) return FALSE;
  const bool given = encipherOverride != kDocumentForm;
  const bool encipher = given ? encipherOverride != 0 : m_bEncipher != FALSE;
  LPCSTR useKey = given && key ? key : m_key ? m_key->c_str() : kDefaultKey;
  std::string bytes;
  try {
    BuildText(encipher, useKey, bytes);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  if (!WriteWhole(target, bytes)) return FALSE;
  m_bModified = FALSE;
  return TRUE;
}

void CIniFile::BuildText(bool encipher, LPCSTR key, std::string& out) const {
  out.clear();
  if (encipher) {
    const DWORD magic = kMagic;
    out.append({static_cast<char>(magic), static_cast<char>(magic >> 8),
                static_cast<char>(magic >> 16), static_cast<char>(magic >> 24)});
  }
  for (const auto& section : m_sections.Items()) {
    if (section->m_name) {
      // A header the reader would refuse is left out with its pairs, which would otherwise
      // land in the section before it.
      if (section->m_name->size() + 2 >= kMaxLineChars) continue;
      out.append("\r\n[").append(*section->m_name).append("]\r\n");
    }
    for (const auto& pair : section->m_pairs.Items()) {
      // A line the reader would refuse would stop the whole file from loading.
      if (!pair->m_hasValue || pair->m_key.size() + 1 + pair->m_value.size() >= kMaxLineChars)
        continue;
      out.append(pair->m_key).append(1, '=').append(pair->m_value).append("\r\n");
    }
  }
  if (encipher) ApplyCipher(out.data() + 4, out.size() - 4, key, true);
}

BOOL CIniFile::WriteWhole(LPCSTR path, const std::string& bytes) const {
  // Written beside the file and moved over it, so a failed write never loses the old content.
  const std::string temp = std::string(path) + ".new";
  HANDLE file = CreateFileA(temp.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD written = 0;
  BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  ok = FlushFileBuffers(file) && ok;
  CloseHandle(file);
  ok = ok && MoveFileExA(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING);
  if (!ok) DeleteFileA(temp.c_str());
  return ok;
}

DWORD CIniFile::GetString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0 || !key) return 0;
  Lock lock(m_lock);
  if (const CIniPair* pair = FindPair(section, key)) {
    if (pair->m_hasValue) return CopyCut(buffer, pair->m_value.c_str(), size);
    // A pair whose value was refused as too long reads as an empty text that was found.
    buffer[0] = '\0';
    return 1;
  }
  return def ? CopyCut(buffer, def, size) : 0;
}

int CIniFile::GetInt(LPCSTR section, LPCSTR key, int def) {
  if (!key) return def;
  Lock lock(m_lock);
  const CIniPair* pair = FindPair(section, key);
  return pair && pair->m_hasValue ? ParseInt(pair->m_value.c_str()) : def;
}

DWORD CIniFile::EnumKeys(LPCSTR section, LPSTR buffer, DWORD size) {
  if (!buffer || size < 2) return 0;
  Lock lock(m_lock);
  const CIniSection* found = FindSection(section);
  if (!found || found->m_pairs.Empty()) return 0;
  NameListWriter list(buffer, size);
  for (const auto& pair : found->m_pairs.Items())
    if (!list.Add(pair->m_key)) break;
  return list.Finish();
}

DWORD CIniFile::EnumSections(LPSTR buffer, DWORD size) {
  if (!buffer || size < 2) return 0;
  Lock lock(m_lock);
  NameListWriter list(buffer, size);
  bool any = false;
  for (const auto& section : m_sections.Items()) {
    if (!section->m_name) continue;
    any = true;
    if (!list.Add(*section->m_name)) break;
  }
  return any ? list.Finish() : 0;
}

void CIniFile::SetString(LPCSTR section, LPCSTR key, LPCSTR value) {
  if (!key || !value || std::strlen(key) > kMaxSetNameChars) return;
  Lock lock(m_lock);
  m_bModified = TRUE;
  if (section && std::strlen(section) > kMaxSetNameChars) return;
  try {
    CIniPair* pair = AddPair(AddSection(section), key, nullptr);
    if (std::strlen(value) > kMaxSetValueChars) {
      pair->m_value.clear();
      pair->m_hasValue = false;
    } else {
      pair->m_value = value;
      pair->m_hasValue = true;
    }
  } catch (const std::bad_alloc&) {
    // Memory shortage leaves the document without the value.
  }
}

void CIniFile::SetInt(LPCSTR section, LPCSTR key, int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%0d", number);
  SetString(section, key, text);
}

BOOL CIniFile::DeleteKey(LPCSTR section, LPCSTR key) {
  if (!key) return FALSE;
  Lock lock(m_lock);
  if (CIniSection* found = FindSection(section))
    if (const CIniPair* pair = found->m_pairs.Find(key)) found->m_pairs.Remove(pair);
  m_bModified = TRUE;
  return TRUE;
}

BOOL CIniFile::DeleteSection(LPCSTR section) {
  Lock lock(m_lock);
  const CIniSection* found = FindSection(section);
  if (!found) return TRUE;
  m_sections.Remove(found);
  m_bModified = TRUE;
  return TRUE;
}
