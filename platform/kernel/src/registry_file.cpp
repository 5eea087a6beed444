// The registry tree's names and lookups, and its .reg text form (UTF-8 on disk, CP936 inside).
#include <iconv.h>

#include <cstdio>
#include <cstring>

#include "registry_tree.h"

namespace tarvo::kernel::reg {
namespace {

const char* const kRootNames[kRootCount] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                            "HKEY_LOCAL_MACHINE"};
const char* const kRootShortNames[kRootCount] = {"HKCR", "HKCU", "HKLM"};

// In CP936 a byte in this range starts a two-byte character.
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Only ASCII letters are folded, whatever the locale: "hkcu" equals "HKCU", while other bytes must
// match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// One iconv direction, opened once per thread.
class Converter {
 public:
  // iconv_open reports failure as -1. Run then returns false each time, and callers fall back to
  // raw bytes or hexadecimal.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  // False when any byte does not convert.
  bool Run(std::string_view in, std::string& out) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
    // A failed run may leave the descriptor in the middle of a conversion, so its state is reset
    // before each use.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // Ten two-byte characters are 20 bytes of CP936 and 30 of UTF-8, within the 44 reserved here.
    // Running out of room counts as a failed conversion.
    out.assign(in.size() * 2 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    // On failure out holds a partial result that callers must not use.
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0)
      return false;
    out.resize(out.size() - dstLeft);
    return true;
  }

 private:
  iconv_t cd_;
};

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// CP936 text as UTF-8, only when it converts back to exactly the same bytes.
bool ToUtf8(std::string_view cp936, std::string& out) {
  // ASCII is the same in both encodings, so it needs no converter.
  if (IsAscii(cp936)) {
    out.assign(cp936);
    return true;
  }
  // An iconv descriptor carries state and must not be used by two threads at once, hence one pair
  // per thread.
  thread_local Converter to("UTF-8", "CP936"), back("CP936", "UTF-8");
  std::string again;
  return to.Run(cp936, out) && back.Run(out, again) && again == cp936;
}

// Names that are not valid CP936 keep their raw bytes in the file; a name read back is taken as
// UTF-8 when it converts, else as those raw bytes.
std::string NameToFile(std::string_view name) {
  std::string utf8;
  return ToUtf8(name, utf8) ? utf8 : std::string(name);
}

std::string FileToText(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  thread_local Converter from("CP936", "UTF-8");
  std::string out;
  return from.Run(text, out) ? out : std::string(text);
}

void AppendQuoted(std::string_view text, std::string& out) {
  out += '"';
  // ReadQuoted undoes this: C:\a is written as "C:\\a", so a quote inside the text cannot end it
  // early.
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

void AppendHex(std::string_view data, std::string& out) {
  static const char kDigits[] = "0123456789abcdef";
  for (size_t i = 0; i < data.size(); ++i) {
    if (i) out += ',';
    // A plain char may be negative, which would give an index outside the digit table.
    auto b = static_cast<unsigned char>(data[i]);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
}

// A REG_SZ value is written as text when it is one terminated line that converts exactly.
bool StringAsText(std::string_view data, std::string& text) {
  // ReadData adds exactly one terminator, so text without one must go out as hexadecimal to come
  // back the same. So must text with an inner zero or a line break, as the parser works line by
  // line.
  if (data.empty() || data.back() != '\0') return false;
  data.remove_suffix(1);
  // The length is given because the set itself starts with a zero byte, where a plain literal
  // would end.
  if (data.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos) return false;
  return ToUtf8(data, text);
}

void FormatValue(const Value& v, std::string& out) {
  if (v.name.empty())
    out += '@';
  else
    AppendQuoted(NameToFile(v.name), out);
  out += '=';
  std::string text;
  if (v.type == REG_SZ && StringAsText(v.data, text)) {
    AppendQuoted(text, out);
  } else if (v.type == REG_DWORD && v.data.size() == 4) {
    uint32_t n;
    std::memcpy(&n, v.data.data(), 4);
    char buf[16];
    std::snprintf(buf, sizeof buf, "dword:%08x", n);
    out += buf;
  } else {
    if (v.type == REG_BINARY) {
      out += "hex:";
    } else {
      char buf[24];
      std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
      out += buf;
    }
    AppendHex(v.data, out);
  }
  out += '\n';
}

void FormatKey(const Key& key, const std::string& path, bool isRoot, std::string& out) {
  // A root gets a section only when it has values, since it exists anyway. Other keys always get
  // one, so that an empty key survives a save and reload.
  if (!isRoot || !key.values.empty()) {
    out += "\n[" + path + "]\n";
    for (const Value& v : key.values) FormatValue(v, out);
  }
  for (const auto& entry : key.subkeys)
    FormatKey(*entry.second, path + "\\" + NameToFile(entry.second->name), false, out);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The section's key, created with its path; null for a removal section, an unknown root or a path
// too deep to keep.
Key* OpenSection(Tree& tree, std::string_view line) {
  // The last ']' ends the section, so a key name may itself contain one.
  size_t close = line.rfind(']');
  if (close == std::string_view::npos || close < 1) return nullptr;
  std::string_view path = line.substr(1, close - 1);
  if (path.empty() || path.front() == '-') return nullptr;
  size_t cut = path.find('\\');
  std::string_view rootName = path.substr(0, cut);
  Key* key = nullptr;
  for (int r = 0; r < kRootCount; ++r)
    if (EqualsNoCase(rootName, kRootNames[r]) || EqualsNoCase(rootName, kRootShortNames[r]))
      key = &tree.roots[r];
  size_t depth = 0;
  while (key && cut != std::string_view::npos) {
    // For HKCU\A\B the cut is 4, leaving "A\B"; the next part is "A", then "B" with no cut left,
    // which ends the loop. As path and cut move on first, skipping an empty name still makes
    // progress.
    path.remove_prefix(cut + 1);
    cut = path.find('\\');
    std::string_view part = path.substr(0, cut);
    if (part.empty()) continue;
    std::string name = FileToText(part);
    if (++depth > kMaxDepth || name.size() > kMaxKeyNameBytes) return nullptr;
    // A section that appears twice, or differs only in ASCII case, leads to the same key, which
    // keeps its first spelling.
    std::unique_ptr<Key>& slot = key->subkeys[FoldName(name)];
    if (!slot) {
      slot = std::make_unique<Key>();
      slot->name = std::move(name);
    }
    key = slot.get();
  }
  return key;
}

// A quoted text starting at s[0]; returns the length consumed, 0 when unterminated.
size_t ReadQuoted(std::string_view s, std::string& out) {
  out.clear();
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == '"') return i + 1;
    // The character after a '\' is taken as it is, so \" adds a quote instead of ending the text.
    if (s[i] == '\\' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = LowerAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool ReadHexList(std::string_view s, std::string& out) {
  out.clear();
  s = Trim(s);
  while (!s.empty()) {
    size_t comma = s.find(',');
    std::string_view item = Trim(s.substr(0, comma));
    // An empty item, as in "1,,2", fails the whole list. A trailing comma is accepted, and an
    // empty list gives empty data.
    if (item.empty() || item.size() > 2) return false;
    int value = 0;
    for (char c : item) {
      int d = HexDigit(c);
      if (d < 0) return false;
      value = value * 16 + d;
    }
    out += static_cast<char>(value);
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  return true;
}

bool ReadHexNumber(std::string_view s, uint32_t& out) {
  // Eight digits fill 32 bits exactly, so the sum below cannot overflow.
  if (s.empty() || s.size() > 8) return false;
  out = 0;
  for (char c : s) {
    int d = HexDigit(c);
    if (d < 0) return false;
    out = out * 16 + static_cast<uint32_t>(d);
  }
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

bool ReadData(std::string_view s, Value& v) {
  std::string text;
  if (!s.empty() && s.front() == '"') {
    // The closing quote must be the last character; anything after it makes the line invalid.
    if (ReadQuoted(s, text) != s.size()) return false;
    v.type = REG_SZ;
    v.data = FileToText(text);
    v.data += '\0';
    return true;
  }
  if (StartsWithNoCase(s, "dword:")) {
    uint32_t n;
    if (!ReadHexNumber(s.substr(6), n)) return false;
    v.type = REG_DWORD;
    // The number is copied in the machine's own byte order, matching how FormatValue reads it.
    v.data.assign(reinterpret_cast<const char*>(&n), 4);
    return true;
  }
  if (StartsWithNoCase(s, "hex:")) {
    v.type = REG_BINARY;
    return ReadHexList(s.substr(4), v.data);
  }
  if (StartsWithNoCase(s, "hex(")) {
    size_t close = s.find("):");
    return close != std::string_view::npos && ReadHexNumber(s.substr(4, close - 4), v.type) &&
           ReadHexList(s.substr(close + 2), v.data);
  }
  return false;
}

void ReadValueLine(Key& key, std::string_view line) {
  Value v;
  size_t used = 1;
  if (line.front() == '"') {
    std::string name;
    used = ReadQuoted(line, name);
    // The default value is written as '@', so an empty quoted name is refused.
    if (used == 0 || name.empty()) return;
    v.name = FileToText(name);
    if (v.name.size() > kMaxValueNameBytes) return;
  } else if (line.front() != '@') {
    return;
  }
  std::string_view rest = Trim(line.substr(used));
  if (rest.empty() || rest.front() != '=' || !ReadData(Trim(rest.substr(1)), v)) return;
  // When a name is repeated the last data wins, but the value keeps its first place and spelling.
  if (Value* old = key.FindValue(v.name)) {
    old->type = v.type;
    old->data = std::move(v.data);
  } else {
    key.values.push_back(std::move(v));
  }
}

}  // namespace

std::string FoldName(std::string_view name) {
  std::string out(name);
  for (size_t i = 0; i < out.size(); ++i) {
    // The second byte of a CP936 character may look like an ASCII capital: in 0x81 0x41 the 0x41
    // is not an 'A', and lowering it would turn the character into another. Folding never changes
    // the length.
    if (IsLeadByte(static_cast<unsigned char>(out[i])))
      ++i;
    else
      out[i] = LowerAscii(out[i]);
  }
  return out;
}

Key* Key::Subkey(std::string_view name) const {
  auto it = subkeys.find(FoldName(name));
  return it == subkeys.end() ? nullptr : it->second.get();
}

// Sizes are compared first, which is valid because folding keeps the length. The pointer leads
// into the vector and is good only until values are added or removed.
Value* Key::FindValue(std::string_view name) {
  std::string folded = FoldName(name);
  for (Value& v : values)
    if (v.name.size() == folded.size() && FoldName(v.name) == folded) return &v;
  return nullptr;
}

const Value* Key::FindValue(std::string_view name) const {
  // The cast is sound because the other overload does not modify the key, and the result becomes
  // const again.
  return const_cast<Key*>(this)->FindValue(name);
}

std::string FormatRegFile(const Tree& tree) {
  std::string out = "Windows Registry Editor Version 5.00\n";
  for (int r = 0; r < kRootCount; ++r) FormatKey(tree.roots[r], kRootNames[r], true, out);
  return out;
}

// Parsing never fails as a whole: a line that cannot be read is skipped. The heading is ignored
// because no section is open yet, and so are the values under a section that OpenSection refuses.
Tree ParseRegFile(std::string_view text) {
  Tree tree;
  Key* current = nullptr;
  std::string line;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view piece = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // A line ending in '\' goes on in the next (long hexadecimal lists).
    bool continued = !piece.empty() && piece.back() == '\\' && piece.front() != '[';
    // The '\' is dropped and the pieces are already trimmed, so "hex:01,\" followed by "  02"
    // becomes "hex:01,02".
    line.append(piece.data(), continued ? piece.size() - 1 : piece.size());
    // A '\' on the very last line has nothing to join, so the line is handled as it stands.
    if (continued && !text.empty()) continue;
    std::string_view l = Trim(line);
    if (!l.empty() && l.front() == '[')
      current = OpenSection(tree, l);
    else if (!l.empty() && current)
      ReadValueLine(*current, l);
    line.clear();
  }
  return tree;
}

}  // namespace tarvo::kernel::reg
