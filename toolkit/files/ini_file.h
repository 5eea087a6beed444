// The INI document: sections of key/value pairs held in memory, read from and written back to a
// plain or enciphered file, answered under the document's own lock.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "windows.h"

// A key and its value. The value is missing only after an over-long value was set.
class CIniPair {
 public:
  explicit CIniPair(std::string key) : m_key(std::move(key)) {}
  virtual ~CIniPair() = default;

  // The name a look-up matches, as first spelled.
  const std::string* IndexName() const { return &m_key; }

  std::string m_key;
  std::string m_value;
  bool m_hasValue = false;
};

// Records of one kind in file order, found by name without regard to ASCII case. A few records
// are scanned; past that an open-addressed hash index keeps large documents linear to load.
template <class T>
class CIniList {
 public:
  using ItemVector = std::vector<std::unique_ptr<T>>;

  const ItemVector& Items() const { return m_items; }
  size_t Size() const { return m_items.size(); }
  bool Empty() const { return m_items.empty(); }

  // The record of that name, or null. Records without a name are never found here.
  T* Find(const char* name) const;
  // Adds a record at the end, or at the front; returns it.
  T* Append(std::unique_ptr<T> item) { return Insert(m_items.size(), std::move(item)); }
  T* Prepend(std::unique_ptr<T> item) { return Insert(0, std::move(item)); }
  // Removes and frees the record.
  void Remove(const T* item);
  void Clear();

 private:
  // A slot of the index: the folded hash of a record's name, and the record (null when empty).
  struct Slot {
    size_t hash = 0;
    T* item = nullptr;
  };
  static constexpr size_t kIndexFrom = 16;

  T* Insert(size_t at, std::unique_ptr<T> item);
  void Rehash(size_t capacity);
  void IndexAdd(size_t hash, T* item);
  void Unindex(const T* item);

  ItemVector m_items;
  // Empty while the records are few; else a power of two of slots, at most half of them used.
  std::vector<Slot> m_slots;
  size_t m_indexed = 0;
};

// A section: its name (none for the nameless section, which holds the keys that stand before
// any section line) and its pairs in file order.
class CIniSection {
 public:
  explicit CIniSection(std::optional<std::string> name) : m_name(std::move(name)) {}
  virtual ~CIniSection() = default;

  const std::string* IndexName() const { return m_name ? &*m_name : nullptr; }

  std::optional<std::string> m_name;
  CIniList<CIniPair> m_pairs;
};

// The document. Every public operation is safe to call from any thread; loads are expected to
// happen before the document is shared. A section argument of NULL names the nameless section;
// names and keys match without regard to ASCII case.
class CIniFile {
 public:
  // The first four bytes of the enciphered form, little-endian.
  static constexpr DWORD kMagic = 0xED02BE01u;
  // A line of this many characters or more is refused by the reader.
  static constexpr size_t kMaxLineChars = 8191;
  // Save's override argument when the document's own form and key decide.
  static constexpr int kDocumentForm = -1;

  CIniFile();
  virtual ~CIniFile();
  CIniFile(const CIniFile&) = delete;
  CIniFile& operator=(const CIniFile&) = delete;

  // Reads the file whole and parses it; keeps the path for writing back. Without a key the
  // default key deciphers and enciphers. 1 on success; 0 leaves the document as it was when the
  // file cannot be opened or read.
  BOOL LoadFile(LPCSTR path, BOOL encipherOnSave = FALSE, LPCSTR key = nullptr,
                BOOL createIfMissing = FALSE);
  // Parses a text held in memory (plain, or the magic and the enciphered text); drops the previous
  // content without writing it. The document has no path and is never written back.
  BOOL LoadBuffer(const void* data, DWORD size, BOOL encipherOnSave = FALSE, LPCSTR key = nullptr);
  // Writes the document back when it is modified and loaded, then empties it.
  void Clear();
  // Writes the document to the path (or its own) when it is modified and loaded. The override,
  // when not kDocumentForm, decides the form (and the key given, or the document's, enciphers).
  BOOL Save(LPCSTR path = nullptr, int encipherOverride = kDocumentForm, LPCSTR key = nullptr);
  // The file the document was loaded from; empty for a buffer.
  LPCSTR GetPath() const { return m_path; }

  // Copies the value (or the default when the section or key is missing) cut to size - 1
  // characters; returns the characters copied, 0 when nothing was copied. A pair left without a
  // value by an over-long SetString reads as an empty text with the result 1.
  DWORD GetString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size);
  // atoi of the value, or the default when the key is missing or has no value.
  int GetInt(LPCSTR section, LPCSTR key, int def);
  // Writes the section's key names as a list of NUL-terminated names closed by an empty name;
  // returns the bytes written, 0 for a missing or empty section.
  DWORD EnumKeys(LPCSTR section, LPSTR buffer, DWORD size);
  // The same list of the named sections' names.
  DWORD EnumSections(LPSTR buffer, DWORD size);

  // Sets a value, creating its section and pair as needed.
  void SetString(LPCSTR section, LPCSTR key, LPCSTR value);
  void SetInt(LPCSTR section, LPCSTR key, int number);
  // Removes a pair; 0 only when no key is given.
  BOOL DeleteKey(LPCSTR section, LPCSTR key);
  // Removes a section with its pairs; 1 also when there is no such section.
  BOOL DeleteSection(LPCSTR section);

 private:
  class Lock;

  BOOL LoadText(std::vector<char>& text, DWORD size, BOOL encipherOnSave, LPCSTR key);
  BOOL ParseLines(char* text, size_t size);
  void AddLine(char* line, CIniSection*& current);
  CIniSection* FindSection(LPCSTR name) const;
  CIniSection* AddSection(LPCSTR name);
  // Finds or appends the pair; a value, when given, replaces the pair's.
  CIniPair* AddPair(CIniSection* section, const char* key, const char* value);
  const CIniPair* FindPair(LPCSTR section, LPCSTR key) const;
  void BuildText(bool encipher, LPCSTR key, std::string& out) const;
  BOOL WriteWhole(LPCSTR path, const std::string& bytes) const;

  BOOL m_bModified;
  CRITICAL_SECTION m_lock;
  CIniList<CIniSection> m_sections;
  char m_path[MAX_PATH];
  BOOL m_bEncipher;
  std::optional<std::string> m_key;
  BOOL m_bLoaded;
};
