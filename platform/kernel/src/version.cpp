// Version records: the file-version block of a module file, handed out with texts in code page 936.
//
// The block in a module is the wide form (UTF-16 keys and texts). Callers of the narrow calls get
// our narrow form of the same tree: every node is
//   u16 length (of the node, children included)  u16 value length (bytes, text with terminator)
//   u16 type (1 text, 0 binary)  key (code page 936, terminated)  pad to 4  value  pad to 4  children
// so VerQueryValueA can hand back a pointer to narrow text inside the caller's block.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bounded_reader.h"
#include "module_paths.h"
#include "module_table.h"
#include "res_format.h"
#include "win_files.h"
#include "win_modules.h"

using namespace tarvo::kernel;

namespace {

constexpr int kMaxDepth = 8;

struct VerNode {
  std::string key;  // code page 936
  bool text = false;
  std::string value;  // narrow text without terminator, or the binary bytes
  std::vector<VerNode> children;
};

size_t Align4(size_t n) { return (n + 3) & ~static_cast<size_t>(3); }

bool ReadWideValue(BoundedReader& r, size_t bytes, VerNode& out) {
  if (!out.text) {
    out.value.resize(bytes);
    return r.Bytes(out.value.data(), bytes);
  }
  std::u16string wide;
  for (size_t i = 0; i < bytes / 2; ++i) {
    char16_t c = static_cast<char16_t>(r.U16());
    if (c == 0) break;
    wide.push_back(c);
  }
  out.value = NarrowOf(wide);
  return !r.Failed();
}

// One node of the wide form, ending no later than `end` of the reader's span.
bool ParseWide(BoundedReader& r, size_t end, int depth, VerNode& out) {
  size_t start = r.Pos();
  size_t length = r.U16(), valueLength = r.U16(), type = r.U16();
  if (r.Failed() || depth > kMaxDepth || length < 6 || length > end - start) return false;
  size_t nodeEnd = start + length;
  out.key = NarrowOf(r.Utf16z());
  r.Align4();
  if (r.Failed() || r.Pos() > nodeEnd) return false;
  out.text = type == 1;
  // Text lengths count UTF-16 characters; a value never reaches past its node.
  size_t valueStart = r.Pos();
  size_t valueBytes = std::min(out.text ? valueLength * 2 : valueLength, nodeEnd - valueStart);
  if (!ReadWideValue(r, valueBytes, out)) return false;
  r.Seek(std::min(Align4(valueStart + valueBytes), nodeEnd));
  while (!r.Failed() && r.Pos() + 6 <= nodeEnd) {
    VerNode child;
    if (!ParseWide(r, nodeEnd, depth + 1, child)) return false;
    out.children.push_back(std::move(child));
    r.Seek(std::min(Align4(r.Pos()), nodeEnd));
  }
  r.Seek(nodeEnd);
  return !r.Failed();
}

void PutU16(std::string& out, size_t at, size_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void Pad4(std::string& out) { out.resize(Align4(out.size()), '\0'); }

void WriteNarrow(const VerNode& n, std::string& out) {
  Pad4(out);
  size_t start = out.size();
  out.append(6, '\0');
  out += n.key;
  out += '\0';
  Pad4(out);
  out += n.value;
  if (n.text) out += '\0';
  size_t valueLength = n.value.size() + (n.text ? 1 : 0);
  for (const VerNode& c : n.children) WriteNarrow(c, out);
  PutU16(out, start, out.size() - start);
  PutU16(out, start + 2, valueLength);
  PutU16(out, start + 4, n.text ? 1 : 0);
}

// The narrow block of a module's resources; nothing (and the error set) when it has none.
std::optional<std::string> NarrowBlockIn(const ResourceTable& table) {
  auto it = std::find_if(table.entries.begin(), table.entries.end(), [](const ResEntry& e) {
    return e.type.isId && e.type.id == 16 && e.name.isId && e.name.id == 1;
  });
  if (it == table.entries.end()) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return std::nullopt;
  }
  BoundedReader r(table.DataOf(*it), it->size);
  VerNode root;
  if (!ParseWide(r, it->size, 0, root) || root.value.size() != sizeof(VS_FIXEDFILEINFO)) {
    SetLastError(ERROR_INVALID_DATA);
    return std::nullopt;
  }
  std::string out;
  WriteNarrow(root, out);
  if (out.size() > 0xFFFF) {
    SetLastError(ERROR_INVALID_DATA);
    return std::nullopt;
  }
  return out;
}

// The narrow block of a module file; nothing (and the error set) when it has none.
std::optional<std::string> NarrowBlockOf(LPCSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  std::string path = tarvo::path::ToHost(fileName);
  if (access(path.c_str(), R_OK) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  // A loaded module's resources are read already: on the platform its file cannot change while
  // it is loaded.
  std::optional<std::string> block;
  if (ReadLoadedResources(path, [&block](const ResourceTable& table) { block = NarrowBlockIn(table); })) return block;
  return NarrowBlockIn(LoadResourceTable(path));
}

// A node of the narrow form inside the caller's block.
struct NodeView {
  size_t end = 0;
  std::string_view key;
  size_t valueAt = 0, valueLength = 0, childrenAt = 0;
};

bool ViewNode(const uint8_t* base, size_t limit, size_t start, NodeView& v) {
  BoundedReader r(base, limit);
  r.Seek(start);
  size_t length = r.U16(), valueLength = r.U16();
  r.U16();
  if (r.Failed() || length < 6 || length > limit - start) return false;
  v.end = start + length;
  const char* key = reinterpret_cast<const char*>(base + r.Pos());
  size_t keyLength = strnlen(key, v.end - r.Pos());
  if (r.Pos() + keyLength >= v.end) return false;
  v.key = std::string_view(key, keyLength);
  v.valueAt = Align4(r.Pos() + keyLength + 1);
  if (v.valueAt > v.end || valueLength > v.end - v.valueAt) return false;
  v.valueLength = valueLength;
  v.childrenAt = Align4(v.valueAt + valueLength);
  return true;
}

// Keys compare without regard to ASCII case; the second byte of a double-byte character is exact.
bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 0x81 && i + 1 < a.size()) {
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

}  // namespace

DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle) {
  if (handle) *handle = 0;
  auto block = NarrowBlockOf(fileName);
  return block ? static_cast<DWORD>(block->size()) : 0;
}

BOOL WINAPI GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD size, LPVOID data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto block = NarrowBlockOf(fileName);
  if (!block) return FALSE;
  size_t n = std::min<size_t>(size, block->size());
  // A cut block says so in its length, so a later query never reads past what was copied.
  if (n < block->size() && n >= 2) PutU16(*block, 0, n);
  std::memcpy(data, block->data(), n);
  return TRUE;
}

BOOL WINAPI VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length) {
  if (!block || !subBlock || !value) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* base = static_cast<const uint8_t*>(block);
  size_t limit = static_cast<size_t>(base[0]) | (static_cast<size_t>(base[1]) << 8);
  NodeView node;
  if (!ViewNode(base, limit, 0, node)) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  std::string_view path(subBlock);
  while (!path.empty()) {
    size_t sep = path.find('\\');
    std::string_view part = path.substr(0, sep);
    path = sep == std::string_view::npos ? std::string_view() : path.substr(sep + 1);
    if (part.empty()) continue;
    bool found = false;
    for (size_t at = node.childrenAt; at + 6 <= node.end && !found;) {
      NodeView child;
      if (!ViewNode(base, node.end, at, child)) break;
      if (SameKey(child.key, part)) node = child, found = true;
      at = Align4(child.end);
    }
    if (!found) {
      SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
      return FALSE;
    }
  }
  *value = const_cast<uint8_t*>(base + node.valueAt);
  if (length) *length = static_cast<UINT>(node.valueLength);
  return TRUE;
}
