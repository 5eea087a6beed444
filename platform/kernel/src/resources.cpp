// Finding, loading and enumerating the resources of a module, and its string tables.
#include <algorithm>
#include <cstring>
#include <vector>

#include "bounded_reader.h"
#include "module_table.h"
#include "win_modules.h"

using namespace tarvo::kernel;

namespace {

// The program's locale: resources written for it come first when the caller names no language.
constexpr WORD kProgramLanguage = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

// Sets the last error itself when the handle is unknown, so callers just return their failure
// value.
const ResourceTable* TableOf(HMODULE module) {
  ModuleRecord* m = ModuleFromHandle(module);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &ResourcesOf(*m);
}

const ResEntry* FindEntry(const ResourceTable& table, LPCSTR type, LPCSTR name, WORD language) {
  ResId t, n;
  // Null is refused before conversion, which would read it as id 0.
  if (!type || !name || !ResIdFromParam(type, t) || !ResIdFromParam(name, n)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // One pass keeps the first match of each rank. Asked for 0x0804 with entries in 0x0409 and 0,
  // the neutral one is chosen; with 0x0409 alone, that one is.
  const ResEntry* exact = nullptr;
  const ResEntry* neutral = nullptr;
  const ResEntry* any = nullptr;
  bool typeSeen = false;
  for (const ResEntry& e : table.entries) {
    if (!SameResId(e.type, t)) continue;
    typeSeen = true;
    if (!SameResId(e.name, n)) continue;
    if (e.language == language && !exact) exact = &e;
    // Only the primary language is tested, so a neutral entry counts whatever its sublanguage.
    if (PRIMARYLANGID(e.language) == LANG_NEUTRAL && !neutral) neutral = &e;
    if (!any) any = &e;
  }
  const ResEntry* found = exact ? exact : neutral ? neutral : any;
  // The error tells a missing type from a type that lacks this name.
  if (!found)
    SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return found;
}

// The entry behind an HRSRC, checked against the module's own table.
const ResEntry* EntryOf(const ResourceTable& table, HRSRC resource) {
  // An HRSRC is the address of a ResEntry in the module's `entries`, so it stays usable only while
  // that vector is not reallocated. The range test turns away a handle that belongs to another
  // module's table.
  auto* e = reinterpret_cast<const ResEntry*>(resource);
  const ResEntry* first = table.entries.data();
  if (!e || table.entries.empty() || e < first || e >= first + table.entries.size()) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return e;
}

// String names first (in order of their upper-case form), then ids ascending.
bool ResIdLess(const ResId& a, const ResId& b) {
  if (a.isId != b.isId) return !a.isId;
  return a.isId ? a.id < b.id : a.key < b.key;
}

std::vector<ResId> Distinct(std::vector<ResId> ids) {
  // Sorting brings equal ids together, as std::unique needs; both functions compare by id or key,
  // so they agree on what is equal. Repeats come from one name stored in several languages.
  std::sort(ids.begin(), ids.end(), ResIdLess);
  ids.erase(std::unique(ids.begin(), ids.end(), SameResId), ids.end());
  return ids;
}

// Counted UTF-16 string `index` (0-15) of a string-table block; empty when absent or malformed.
std::u16string StringOfBlock(const uint8_t* data, size_t size, UINT index) {
  BoundedReader r(data, size);
  // Each string is a 16-bit length followed by that many units, so earlier ones must be stepped
  // over to reach `index`.
  for (UINT i = 0; i < index; ++i) r.Skip(static_cast<size_t>(r.U16()) * 2);
  size_t length = r.U16();
  std::u16string out;
  // Stopping on failure keeps an overlong length from filling the string with units that are not
  // there.
  for (size_t i = 0; i < length && !r.Failed(); ++i) out.push_back(static_cast<char16_t>(r.U16()));
  return r.Failed() ? std::u16string() : out;
}

// The length of the longest prefix of at most `limit` bytes that ends on a character boundary.
size_t CutAtCharacter(const std::string& text, size_t limit) {
  // Scans from the start because a trail byte can look like a lead byte. For bytes 41 B0 A1 and
  // limit 2 the result is 1: the double-byte character would end at 3.
  size_t pos = 0;
  while (pos < text.size()) {
    size_t step = static_cast<unsigned char>(text[pos]) >= 0x81 && pos + 1 < text.size() ? 2 : 1;
    if (pos + step > limit) break;
    pos += step;
  }
  return pos;
}

}  // namespace

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  // The two calls take type and name in opposite order.
  return FindResourceExA(module, type, name, kProgramLanguage);
}

HRSRC WINAPI FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
  const ResourceTable* table = TableOf(module);
  if (!table) return nullptr;
  const ResEntry* e = FindEntry(*table, type, name, language);
  return reinterpret_cast<HRSRC>(const_cast<ResEntry*>(e));
}

HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
  const ResourceTable* table = TableOf(module);
  const ResEntry* e = table ? EntryOf(*table, resource) : nullptr;
  // Points straight into the read-only mapping: nothing is allocated, and writing through the
  // pointer faults.
  return e ? const_cast<uint8_t*>(table->DataOf(*e)) : nullptr;
}

// LoadResource already returned the address of the data.
LPVOID WINAPI LockResource(HGLOBAL data) { return data; }

DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource) {
  const ResourceTable* table = TableOf(module);
  const ResEntry* e = table ? EntryOf(*table, resource) : nullptr;
  // Zero means either a failure or a resource with no data; only the failure sets the last error.
  return e ? e->size : 0;
}

// Loading allocates nothing, so there is nothing to free; FALSE is this call's success value on
// the platform.
BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }

BOOL WINAPI EnumResourceNamesA(HMODULE module, LPCSTR type, ENUMRESNAMEPROCA proc, LONG_PTR param) {
  const ResourceTable* table = TableOf(module);
  ResId t;
  if (!table || !type || !proc || !ResIdFromParam(type, t)) return FALSE;
  std::vector<ResId> names;
  for (const ResEntry& e : table->entries)
    if (SameResId(e.type, t)) names.push_back(e.name);
  if (names.empty()) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  // The list lives until the loop ends, so a callback that wants to keep a string name must copy
  // it.
  for (ResId& n : Distinct(std::move(names))) {
    if (!proc(module, type, const_cast<LPSTR>(n.AsParam()), param)) {
      SetLastError(ERROR_RESOURCE_ENUM_USER_STOP);
      return FALSE;
    }
  }
  return TRUE;
}

BOOL WINAPI EnumResourceTypesA(HMODULE module, ENUMRESTYPEPROCA proc, LONG_PTR param) {
  const ResourceTable* table = TableOf(module);
  if (!table || !proc) return FALSE;
  std::vector<ResId> types;
  for (const ResEntry& e : table->entries) types.push_back(e.type);
  // Without a type to look for, an empty list means the module has no resources, hence a different
  // error from the one for names.
  if (types.empty()) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return FALSE;
  }
  for (ResId& t : Distinct(std::move(types))) {
    if (!proc(module, const_cast<LPSTR>(t.AsParam()), param)) {
      SetLastError(ERROR_RESOURCE_ENUM_USER_STOP);
      return FALSE;
    }
  }
  return TRUE;
}

int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Done before the lookup, so a failure further down leaves an empty string in the buffer.
  buffer[0] = '\0';
  // Strings are stored in blocks of 16, numbered from 1: id 37 is in block 3 at index 5.
  HRSRC block = FindResourceA(instance, MAKEINTRESOURCEA(id / 16 + 1), RT_STRING);
  if (!block) return 0;
  auto* data = static_cast<const uint8_t*>(LoadResource(instance, block));
  std::string text = NarrowOf(StringOfBlock(data, SizeofResource(instance, block), id % 16));
  // An empty slot in a block that exists counts as a missing string.
  if (text.empty()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  // One byte is kept for the terminator, so a buffer of size 1 gets an empty string and the call
  // returns 0.
  size_t n = CutAtCharacter(text, static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
