// CString: the framework's 8-bit string in the system code page, a plain value type.
#pragma once

#include <concepts>
#include <cstdarg>
#include <string>
#include <utility>

#include "windows.h"

class CString {
 public:
  CString() = default;
  // A NULL text (or a resource-id pointer, which the string table work handles) is empty.
  CString(LPCSTR text);  // NOLINT: converts implicitly, as the platform's class does
  CString(const unsigned char* text);  // NOLINT
  CString(LPCSTR text, int length);
  CString(char ch, int repeat = 1);  // NOLINT

  int GetLength() const { return static_cast<int>(text_.size()); }
  BOOL IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  // Bytes by index; an index outside the text reads '\0' and writes nothing.
  char GetAt(int index) const;
  void SetAt(int index, char ch);
  // Any integer index, so that no index type makes the text pointer's subscript a rival.
  template <std::integral Index>
  char operator[](Index index) const {
    return std::in_range<int>(index) ? GetAt(static_cast<int>(index)) : '\0';
  }
  operator LPCSTR() const { return text_.c_str(); }  // NOLINT

  CString& operator=(LPCSTR text);
  CString& operator=(const unsigned char* text);
  CString& operator=(char ch);
  CString& operator+=(const CString& text);
  CString& operator+=(LPCSTR text);
  CString& operator+=(char ch);

  // -1, 0 or 1 by byte order; the no-case form folds ASCII letters only.
  int Compare(LPCSTR text) const;
  int CompareNoCase(LPCSTR text) const;

  // Parts by byte position, clamped to the text.
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;

  // Searches match whole characters only: never a trail byte, never from the middle of a
  // double-byte character. Results are byte positions, -1 when not found.
  int Find(char ch) const { return Find(ch, 0); }
  int Find(char ch, int start) const;
  int Find(LPCSTR sub) const { return Find(sub, 0); }
  int Find(LPCSTR sub, int start) const;
  int ReverseFind(char ch) const;
  int FindOneOf(LPCSTR set) const;

  // Case of ASCII letters; double-byte characters stay as they are.
  void MakeUpper();
  void MakeLower();

  // Trimming of leading or trailing white space, copies of one character, or characters of a set.
  void TrimLeft();
  void TrimLeft(char target);
  void TrimLeft(LPCSTR targets);
  void TrimRight();
  void TrimRight(char target);
  void TrimRight(LPCSTR targets);

  // Edits; each returns the count replaced or removed, or the new length.
  int Replace(char oldChar, char newChar);
  int Replace(LPCSTR oldText, LPCSTR newText);
  int Remove(char ch);
  int Insert(int index, char ch);
  int Insert(int index, LPCSTR text);
  int Delete(int index, int count = 1);

  // printf formatting with the runtime's rules (%s takes an LPCSTR: cast a CString argument).
  void Format(LPCSTR format, ...);
  void FormatV(LPCSTR format, va_list args);

  // Direct access: a writable buffer of at least minLength bytes plus a terminator, valid until
  // ReleaseBuffer sets the length (-1: up to the first NUL).
  LPSTR GetBuffer(int minLength);
  LPSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);
  void FreeExtra() { text_.shrink_to_fit(); }

  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, LPCSTR b);
  friend CString operator+(LPCSTR a, const CString& b);
  friend CString operator+(const CString& a, char b);
  friend CString operator+(char a, const CString& b);

 private:
  // Bytes of the character starting at byte i.
  size_t CharSize(size_t i) const;
  // True when the character at byte i (its CharSize bytes) is one of the characters of set.
  bool CharInSet(size_t i, LPCSTR set) const;
  // Drop leading or trailing characters while match(byte index) holds (defined where used).
  template <class Match>
  void TrimLeftWhile(Match match);
  template <class Match>
  void TrimRightWhile(Match match);

  std::string text_;
};

inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
inline bool operator!=(const CString& a, LPCSTR b) { return a.Compare(b) != 0; }
inline bool operator!=(LPCSTR a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
inline bool operator<(LPCSTR a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, LPCSTR b) { return a.Compare(b) > 0; }
inline bool operator>(LPCSTR a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, LPCSTR b) { return a.Compare(b) <= 0; }
inline bool operator<=(LPCSTR a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, LPCSTR b) { return a.Compare(b) >= 0; }
inline bool operator>=(LPCSTR a, const CString& b) { return b.Compare(a) <= 0; }
