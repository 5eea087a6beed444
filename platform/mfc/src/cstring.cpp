// CString operations: searches and edits walk whole characters of the system code page.
#include <algorithm>
#include <cstring>

#include "afx_string.h"
#include "text_internal.h"

namespace {

using tarvo::text::CharBytes;

// Clamps a caller's int position or count to [0, limit].
size_t Clamp(int value, size_t limit) {
  // The sign is tested before the cast, since a negative int turned into size_t would be huge and
  // clamp to the limit. With a limit of 5, -3 gives 0 and 9 gives 5.
  return value <= 0 ? 0 : std::min(static_cast<size_t>(value), limit);
}

int Sign(int value) { return (value > 0) - (value < 0); }

// Only the text a pointer names, not a resource id standing in for one.
bool IsText(LPCSTR text) { return text != nullptr && !IS_INTRESOURCE(text); }

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

CString::CString(LPCSTR text) {
  if (IsText(text)) text_ = text;
}

CString::CString(const unsigned char* text) : CString(reinterpret_cast<LPCSTR>(text)) {}

// Takes length bytes without stopping at a null, so the caller must have that many readable.
CString::CString(LPCSTR text, int length) {
  if (IsText(text) && length > 0) text_.assign(text, static_cast<size_t>(length));
}

CString::CString(char ch, int repeat) {
  if (repeat > 0) text_.assign(static_cast<size_t>(repeat), ch);
}

char CString::GetAt(int index) const {
  return index >= 0 && static_cast<size_t>(index) < text_.size() ? text_[index] : '\0';
}

void CString::SetAt(int index, char ch) {
  if (index >= 0 && static_cast<size_t>(index) < text_.size()) text_[index] = ch;
}

CString& CString::operator=(LPCSTR text) {
  // Copied first: the text may be a part of this string.
  std::string copy(IsText(text) ? text : "");
  text_.swap(copy);
  return *this;
}

CString& CString::operator=(const unsigned char* text) {
  return *this = reinterpret_cast<LPCSTR>(text);
}

CString& CString::operator=(char ch) {
  text_.assign(1, ch);
  return *this;
}

CString& CString::operator+=(const CString& text) {
  text_ += text.text_;
  return *this;
}

CString& CString::operator+=(LPCSTR text) {
  if (IsText(text)) text_ += std::string(text);
  return *this;
}

CString& CString::operator+=(char ch) {
  text_ += ch;
  return *this;
}

CString operator+(const CString& a, const CString& b) {
  CString out(a);
  return out += b;
}

CString operator+(const CString& a, LPCSTR b) {
  CString out(a);
  return out += b;
}

CString operator+(LPCSTR a, const CString& b) {
  CString out(a);
  return out += b;
}

CString operator+(const CString& a, char b) {
  CString out(a);
  return out += b;
}

CString operator+(char a, const CString& b) {
  CString out(a);
  return out += b;
}

// Null or a resource id compares as the empty string. Callers should rely on the sign alone;
// CompareNoCase narrows its result to -1, 0 or 1.
int CString::Compare(LPCSTR text) const {
  return lstrcmpA(text_.c_str(), IsText(text) ? text : "");
}

int CString::CompareNoCase(LPCSTR text) const {
  return Sign(_stricmp(text_.c_str(), IsText(text) ? text : ""));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// Positions and counts are in bytes. The count is clamped to what is left after start, so Mid(2,
// 10) on "abcd" gives start 2, length 2 and "cd"; a start past the end gives an empty string.
CString CString::Mid(int first, int count) const {
  const size_t start = Clamp(first, text_.size());
  const size_t length = Clamp(count, text_.size() - start);
  return CString(text_.data() + start, static_cast<int>(length));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  const size_t length = Clamp(count, text_.size());
  return CString(text_.data() + text_.size() - length, static_cast<int>(length));
}

size_t CString::CharSize(size_t i) const { return CharBytes(text_.data(), i, text_.size()); }

// Sizes must agree before the bytes are compared, so one half of a two-byte character does not
// match a single-byte one. i must be the start of a character inside the text; an empty set
// matches nothing.
bool CString::CharInSet(size_t i, LPCSTR set) const {
  const size_t size = CharSize(i);
  const size_t setLength = std::strlen(set);
  for (size_t j = 0; j < setLength; j += CharBytes(set, j, setLength)) {
    if (CharBytes(set, j, setLength) == size && std::memcmp(set + j, &text_[i], size) == 0) {
      return true;
    }
  }
  return false;
}

// Stepping by CharSize skips trail bytes, and the size test rejects a lead byte equal to ch. Under
// code page 932 a search for 0x5C thus passes over two-byte characters that end in 0x5C.
int CString::Find(char ch, int start) const {
  for (size_t i = Clamp(start, text_.size()); i < text_.size(); i += CharSize(i)) {
    if (text_[i] == ch && CharSize(i) == 1) return static_cast<int>(i);
  }
  return -1;
}

int CString::Find(LPCSTR sub, int start) const {
  // A start past the end fails here, before Clamp would pull it back to the end, where an empty
  // sub matches.
  if (!IsText(sub) || start > GetLength()) return -1;
  const size_t length = std::strlen(sub);
  // Written as a sum because subtracting length from the size would wrap when sub is the longer.
  for (size_t i = Clamp(start, text_.size()); i + length <= text_.size(); i += CharSize(i)) {
    if (text_.compare(i, length, sub) == 0) return static_cast<int>(i);
  }
  return -1;
}

// Scans from the front and keeps the last hit, because a byte met from the back could be a
// character or the tail of one.
int CString::ReverseFind(char ch) const {
  int found = -1;
  for (size_t i = 0; i < text_.size(); i += CharSize(i)) {
    if (text_[i] == ch && CharSize(i) == 1) found = static_cast<int>(i);
  }
  return found;
}

int CString::FindOneOf(LPCSTR set) const {
  if (!IsText(set)) return -1;
  for (size_t i = 0; i < text_.size(); i += CharSize(i)) {
    if (CharInSet(i, set)) return static_cast<int>(i);
  }
  return -1;
}

void CString::MakeUpper() { tarvo::text::FoldAscii(text_.data(), text_.size(), true); }

void CString::MakeLower() { tarvo::text::FoldAscii(text_.data(), text_.size(), false); }

// match receives the byte position where a character starts. The erase waits until the scan ends,
// so those positions hold while match reads the text.
template <class Match>
void CString::TrimLeftWhile(Match match) {
  size_t i = 0;
  while (i < text_.size() && match(i)) i += CharSize(i);
  text_.erase(0, i);
}

template <class Match>
void CString::TrimRightWhile(Match match) {
  // Characters are only known from the front, so remember where the trailing run began.
  size_t runStart = text_.size();
  // A runStart equal to the size means no trailing run is open. For "a b " it becomes 1 at the
  // first blank, 4 again at b and 3 at the last blank, so the resize leaves "a b".
  for (size_t i = 0; i < text_.size(); i += CharSize(i)) {
    if (!match(i)) runStart = text_.size();
    else if (runStart == text_.size()) runStart = i;
  }
  text_.resize(runStart);
}

void CString::TrimLeft() {
  TrimLeftWhile([this](size_t i) { return CharSize(i) == 1 && IsSpace(text_[i]); });
}

void CString::TrimLeft(char target) {
  TrimLeftWhile([this, target](size_t i) { return CharSize(i) == 1 && text_[i] == target; });
}

void CString::TrimLeft(LPCSTR targets) {
  if (IsText(targets)) TrimLeftWhile([this, targets](size_t i) { return CharInSet(i, targets); });
}

void CString::TrimRight() {
  TrimRightWhile([this](size_t i) { return CharSize(i) == 1 && IsSpace(text_[i]); });
}

void CString::TrimRight(char target) {
  TrimRightWhile([this, target](size_t i) { return CharSize(i) == 1 && text_[i] == target; });
}

void CString::TrimRight(LPCSTR targets) {
  if (IsText(targets)) TrimRightWhile([this, targets](size_t i) { return CharInSet(i, targets); });
}

int CString::Replace(char oldChar, char newChar) {
  int count = 0;
  for (size_t i = 0; i < text_.size(); i += CharSize(i)) {
    if (text_[i] == oldChar && CharSize(i) == 1) {
      text_[i] = newChar;
      ++count;
    }
  }
  return count;
}

// Matches are taken from left to right and skipped whole, and replacements are not searched again:
// "aaa" with "aa" to "b" becomes "ba" and returns 1. A null newText deletes the matches.
int CString::Replace(LPCSTR oldText, LPCSTR newText) {
  // An empty oldText would match and advance by zero, so the loop would not end.
  if (!IsText(oldText) || *oldText == '\0') return 0;
  const std::string_view from(oldText);
  const std::string to = IsText(newText) ? newText : "";
  std::string out;
  int count = 0;
  for (size_t i = 0; i < text_.size();) {
    if (text_.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
      ++count;
    } else {
      out.append(text_, i, CharSize(i));
      i += CharSize(i);
    }
  }
  if (count > 0) text_ = std::move(out);
  return count;
}

int CString::Remove(char ch) {
  std::string out;
  int count = 0;
  for (size_t i = 0; i < text_.size(); i += CharSize(i)) {
    if (text_[i] == ch && CharSize(i) == 1) ++count;
    else out.append(text_, i, CharSize(i));
  }
  text_ = std::move(out);
  return count;
}

int CString::Insert(int index, char ch) {
  text_.insert(Clamp(index, text_.size()), 1, ch);
  return GetLength();
}

int CString::Insert(int index, LPCSTR text) {
  if (IsText(text)) text_.insert(Clamp(index, text_.size()), std::string(text));
  return GetLength();
}

// Delete(4, 5) on "abcdef" clamps the count to the 2 bytes left and returns 4.
int CString::Delete(int index, int count) {
  const size_t start = Clamp(index, text_.size());
  text_.erase(start, Clamp(count, text_.size() - start));
  return GetLength();
}

void CString::Format(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

// Formats into a separate string first, so an argument may point at this string's current text.
void CString::FormatV(LPCSTR format, va_list args) {
  std::string out;
  tarvo::text::AppendFormatV(out, tarvo::text::FormatRules::kRuntime, format, args);
  text_ = std::move(out);
}

// Growing pads the text with nulls, and the padded length stands until ReleaseBuffer cuts it back.
LPSTR CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) text_.resize(static_cast<size_t>(minLength));
  return text_.data();
}

LPSTR CString::GetBufferSetLength(int length) {
  text_.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return text_.data();
}

void CString::ReleaseBuffer(int newLength) {
  // A negative length means the text ends at its first null, looked for within the current size. A
  // newLength beyond that size is cut to it, so this call cannot extend the text.
  const size_t length = newLength < 0 ? strnlen(text_.data(), text_.size())
                                      : std::min(static_cast<size_t>(newLength), text_.size());
  text_.resize(length);
}
