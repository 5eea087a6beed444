// The registry calls: key handles naming a key by its path, over the tree all processes share.
#include <cstring>
#include <iterator>
#include <vector>

#include "kobject.h"
#include "registry_store.h"
#include "win_registry.h"

namespace tarvo::kernel::reg {
namespace {

// What a key handle names.
struct Target {
  Root root = kCurrentUser;
  // Subkey folds names before matching, so the spelling kept here may differ in ASCII case from
  // the key's own name.
  std::vector<std::string> path;  // names below the root, as given
  // Tells a key apart from a later one made at the same path, since RegCreateKeyExA gives a new
  // key a new serial. A root is never removed, so 0 can safely mean "do not check".
  uint64_t serial = 0;            // the key's identity; 0 for a root
  // The rights recorded when the handle was opened; Allows compares them with what a call needs.
  REGSAM access = KEY_ALL_ACCESS;
};

// A handle holds a path and serial, not a pointer into the tree, so deleting the key cannot leave
// it dangling. The target is const: opening a subkey or asking for other rights makes a new
// handle.
class KeyHandle : public KObject {
 public:
  explicit KeyHandle(Target t) : target(std::move(t)) {}
  const Target target;
};

// Root keys are fixed numbers, not entries in the handle table: 0x80000000 plus the Root index, so
// 0x80000001 gives root 1. Values outside that range return false and leave root unset.
bool Predefined(HKEY key, Root& root) {
  auto value = reinterpret_cast<ULONG_PTR>(key);
  if (value < 0x80000000u || value >= 0x80000000u + kRootCount) return false;
  root = static_cast<Root>(value - 0x80000000u);
  return true;
}

// Gives a copy of the target, so the caller can go on using it after the handle is closed. A
// predefined key gets an empty path, serial 0 and full access. This checks the handle alone;
// whether the key still exists is left to Locate.
LONG Resolve(HKEY key, Target& out) {
  Root root;
  if (Predefined(key, root)) {
    out = Target{root, {}, 0, KEY_ALL_ACCESS};
    return ERROR_SUCCESS;
  }
  auto handle = LookupHandleAs<KeyHandle>(key);
  if (!handle) return ERROR_INVALID_HANDLE;
  out = handle->target;
  return ERROR_SUCCESS;
}

// With MAXIMUM_ALLOWED recorded in the handle the check passes for any need. Otherwise every
// needed bit must be present, so a need of 0 passes for every handle.
bool Allows(const Target& t, REGSAM need) {
  return (t.access & MAXIMUM_ALLOWED) != 0 || (t.access & need) == need;
}

// The key a target names; null when it has been deleted (or deleted and made again).
Key* Locate(Tree& tree, const Target& t) {
  Key* key = &tree.roots[t.root];
  // The path is walked afresh on each call because the tree may have changed since the handle was
  // opened. An empty path stays at the root.
  for (const std::string& name : t.path)
    if (!(key = key->Subkey(name))) return nullptr;
  return (t.serial == 0 || key->serial == t.serial) ? key : nullptr;
}

// Splits "a\b\c"; empty names (doubled or trailing '\') are skipped. False when a name is too long.
bool SplitPath(LPCSTR subKey, std::vector<std::string>& parts) {
  // A null path counts as empty and yields no names, so callers that must refuse null test for it
  // themselves.
  std::string_view rest = subKey ? subKey : "";
  while (!rest.empty()) {
    size_t cut = rest.find('\\');
    std::string_view part = rest.substr(0, cut);
    if (part.size() > kMaxKeyNameBytes) return false;
    if (!part.empty()) parts.emplace_back(part);
    // With no '\' left the rest is dropped and the loop ends. For "a\\b\" written with two
    // separators in the middle, the parts seen are "a", "" and "b", and the result is {a, b}.
    rest.remove_prefix(cut == std::string_view::npos ? rest.size() : cut + 1);
  }
  return true;
}

// Every call makes a separate handle object, even for a key that is already open, and RegCloseKey
// takes it out of the table again.
HKEY NewHandle(Target t) {
  return reinterpret_cast<HKEY>(AddHandle(std::make_shared<KeyHandle>(std::move(t))));
}

// Runs fn(tree, key, target) on the key behind a handle, reading.
template <class Fn>
LONG ReadKey(HKEY hKey, REGSAM need, Fn&& fn) {
  Target t;
  // A bad handle or a missing right is reported before the store is entered. The test relies on
  // ERROR_SUCCESS being 0.
  if (LONG rc = Resolve(hKey, t)) return rc;
  if (!Allows(t, need)) return ERROR_ACCESS_DENIED;
  return Store::Get().Read([&](const Tree& tree) -> LONG {
    // Locate serves readers and writers and so takes a mutable tree. The cast does not let fn
    // write, as the key is passed on as const.
    const Key* key = Locate(const_cast<Tree&>(tree), t);
    return key ? fn(tree, *key, t) : ERROR_KEY_DELETED;
  });
}

// Runs fn(tree, key, changed, target) on the key behind a handle, writing.
template <class Fn>
LONG WriteKey(HKEY hKey, REGSAM need, Fn&& fn) {
  Target t;
  if (LONG rc = Resolve(hKey, t)) return rc;
  if (!Allows(t, need)) return ERROR_ACCESS_DENIED;
  // The key must be looked up inside the callback, on the tree that Write supplies. fn sets
  // changed only when it has altered the tree, so a refused or needless write leaves it alone.
  return Store::Get().Write([&](Tree& tree, bool& changed) -> LONG {
    Key* key = Locate(tree, t);
    return key ? fn(tree, *key, changed, t) : ERROR_KEY_DELETED;
  });
}

// The platform's rules for handing out a value's data: the type when asked; with no buffer only
// the size; a buffer too small gives ERROR_MORE_DATA and the size needed.
LONG CopyData(const Value& v, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (type) *type = v.type;
  auto needed = static_cast<DWORD>(v.data.size());
  // Nothing is copied when the buffer is short: 5 stored bytes against a size of 4 set *size to 5.
  // The type has been written by then. A caller passing data must pass size too, which the public
  // calls check first.
  if (data && *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (data) std::memcpy(data, v.data.data(), needed);
  if (size) *size = needed;
  return ERROR_SUCCESS;
}

// Copies a name with its terminator; *chars is the buffer's size in, the name's length out.
LONG CopyName(const std::string& name, LPSTR out, LPDWORD chars) {
  // The buffer needs room for the terminator, but the length given back leaves it out: "abc" needs
  // 4 and reports 3. On ERROR_MORE_DATA *chars stays as it was, unlike the size in CopyData.
  if (name.size() + 1 > *chars) return ERROR_MORE_DATA;
  std::memcpy(out, name.c_str(), name.size() + 1);
  *chars = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// String data keeps its terminator even when the caller's size left it out.
std::string StoredBytes(DWORD type, const BYTE* data, DWORD size) {
  std::string bytes(reinterpret_cast<const char*>(data), data ? size : 0);
  bool text = type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
  // Text that already ends in a zero byte is left as it is, so "ab" with size 2 or size 3 is
  // stored as the same 3 bytes. Empty text becomes a single zero byte.
  if (text && (bytes.empty() || bytes.back() != '\0')) bytes += '\0';
  // A string list needs one more zero after its last string: "a" becomes 'a',0 above and 'a',0,0
  // here. A lone zero byte is an empty list and stays one byte long.
  if (type == REG_MULTI_SZ && bytes.size() > 1 && bytes[bytes.size() - 2] != '\0') bytes += '\0';
  return bytes;
}

// The target of an existing key below hKey.
LONG OpenExisting(HKEY hKey, const std::vector<std::string>& parts, REGSAM access, Target& out) {
  // No right is needed on the parent handle. A parent that is gone gives ERROR_KEY_DELETED, while
  // a missing name below it gives ERROR_FILE_NOT_FOUND; RegCreateKeyExA depends on that
  // difference.
  return ReadKey(hKey, 0, [&](const Tree&, const Key& key, const Target& t) -> LONG {
    const Key* k = &key;
    for (const std::string& name : parts)
      if (!(k = k->Subkey(name))) return ERROR_FILE_NOT_FOUND;
    out = t;
    // The new path starts at the root, not at hKey, so the opened handle does not depend on hKey
    // staying open.
    out.path.insert(out.path.end(), parts.begin(), parts.end());
    out.serial = out.path.empty() ? 0 : k->serial;
    // The rights are those asked for now, not those of the parent handle.
    out.access = access;
    return ERROR_SUCCESS;
  });
}

}  // namespace
}  // namespace tarvo::kernel::reg

using namespace tarvo::kernel::reg;

LONG WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  std::vector<std::string> parts;
  if (!SplitPath(lpSubKey, parts)) return ERROR_INVALID_PARAMETER;
  Target opened;
  // With a null or empty subkey there are no parts, and the result is a second handle to the same
  // key, with the rights asked for here.
  LONG rc = OpenExisting(hKey, parts, samDesired, opened);
  if (rc == ERROR_SUCCESS) *phkResult = NewHandle(std::move(opened));
  return rc;
}

LONG WINAPI RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  // Without a subkey the caller gets hKey itself back, not a new handle, so closing the result
  // closes hKey as well. Resolve is called just to refuse a bad handle.
  if (!lpSubKey || !*lpSubKey) {
    Target t;
    if (LONG rc = Resolve(hKey, t)) return rc;
    *phkResult = hKey;
    return ERROR_SUCCESS;
  }
  return RegOpenKeyExA(hKey, lpSubKey, 0, MAXIMUM_ALLOWED, phkResult);
}

LONG WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired,
                            const SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  std::vector<std::string> parts;
  if (!lpSubKey || !SplitPath(lpSubKey, parts)) return ERROR_INVALID_PARAMETER;
  Target opened;
  bool created = false;
  // An existing key is opened without taking the file lock.
  LONG rc = OpenExisting(hKey, parts, samDesired, opened);
  // Only a missing name leads on to creation; a bad handle or a deleted parent is returned as it
  // stands.
  if (rc != ERROR_FILE_NOT_FOUND) {
    if (rc == ERROR_SUCCESS) {
      *phkResult = NewHandle(std::move(opened));
      if (lpdwDisposition) *lpdwDisposition = REG_OPENED_EXISTING_KEY;
    }
    return rc;
  }
  // The walk starts again under Write, because another process may have made some or all of the
  // names since the first look. Those are then simply entered, and created stays false if none was
  // missing.
  rc = WriteKey(hKey, 0, [&](Tree&, Key& key, bool& changed, const Target& t) -> LONG {
    // Depth counts from the root, so the handle's own path is included. OpenSection applies the
    // same limit when the file is read back.
    if (t.path.size() + parts.size() > kMaxDepth) return ERROR_INVALID_PARAMETER;
    Key* k = &key;
    for (const std::string& name : parts) {
      std::unique_ptr<Key>& slot = k->subkeys[FoldName(name)];
      if (!slot) {
        // Indexing the map has already put an empty slot in it. It must be erased before refusing,
        // since lookups and enumeration would otherwise meet a null key. The right is needed only
        // when a name is really missing, and the first missing name decides, so a refusal leaves
        // no half-made path.
        if (!Allows(t, KEY_CREATE_SUB_KEY)) {
          k->subkeys.erase(FoldName(name));
          return ERROR_ACCESS_DENIED;
        }
        slot = std::make_unique<Key>();
        slot->name = name;
        slot->serial = Store::Get().NewSerial();
        created = changed = true;
      }
      k = slot.get();
    }
    opened = t;
    opened.path.insert(opened.path.end(), parts.begin(), parts.end());
    opened.serial = opened.path.empty() ? 0 : k->serial;
    opened.access = samDesired;
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) return rc;
  *phkResult = NewHandle(std::move(opened));
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

// RegCreateKeyExA refuses a null subkey, so null becomes "" here. Unlike RegOpenKeyA, this still
// gives a new handle for the key itself.
LONG WINAPI RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  return RegCreateKeyExA(hKey, lpSubKey ? lpSubKey : "", 0, nullptr, REG_OPTION_NON_VOLATILE,
                         MAXIMUM_ALLOWED, nullptr, phkResult, nullptr);
}

LONG WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                             LPDWORD lpcbData) {
  // Data and size may both be null, which tests whether the value exists or reads its type.
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  return ReadKey(hKey, KEY_QUERY_VALUE, [&](const Tree&, const Key& key, const Target&) -> LONG {
    // The default value is stored under the empty name, so null and "" mean the same value.
    const Value* v = key.FindValue(lpValueName ? lpValueName : "");
    return v ? CopyData(*v, lpType, lpData, lpcbData) : ERROR_FILE_NOT_FOUND;
  });
}

LONG WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                           DWORD cbData) {
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  std::string name = lpValueName ? lpValueName : "";
  if (name.size() > kMaxValueNameBytes) return ERROR_INVALID_PARAMETER;
  // The bytes are brought to their stored form first, so the comparison below sees text with and
  // without its terminator as equal.
  std::string bytes = StoredBytes(dwType, lpData, cbData);
  return WriteKey(hKey, KEY_SET_VALUE, [&](Tree&, Key& key, bool& changed, const Target&) -> LONG {
    Value* v = key.FindValue(name);
    if (v && v->type == dwType && v->data == bytes) return ERROR_SUCCESS;  // nothing to rewrite
    // A new value goes at the end, so the indexes of existing ones hold. An existing value keeps
    // its place and the spelling of its name.
    if (!v) v = &key.values.emplace_back(Value{std::move(name), 0, {}});
    v->type = dwType;
    v->data = std::move(bytes);
    changed = true;
    return ERROR_SUCCESS;
  });
}

// The length argument is ignored: the text is measured up to its terminator. The subkey is created
// when it does not exist.
LONG WINAPI RegSetValueA(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD) {
  if (dwType != REG_SZ || !lpData) return ERROR_INVALID_PARAMETER;
  HKEY key;
  if (LONG rc = RegCreateKeyA(hKey, lpSubKey, &key)) return rc;
  LONG rc = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpData),
                           static_cast<DWORD>(std::strlen(lpData) + 1));
  // RegCreateKeyA gave a handle of its own even for an empty subkey, so this never closes the
  // caller's hKey.
  RegCloseKey(key);
  return rc;
}

LONG WINAPI RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  HKEY key;
  // RegOpenKeyA would hand back hKey itself for an empty subkey, and the close below would then
  // close the caller's handle. A missing subkey returns here, so ERROR_FILE_NOT_FOUND further down
  // can only mean an unset value.
  if (LONG rc = RegOpenKeyExA(hKey, lpSubKey, 0, KEY_QUERY_VALUE, &key)) return rc;
  DWORD size = lpcbData ? static_cast<DWORD>(*lpcbData) : 0;
  LONG rc =
      RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<LPBYTE>(lpData), &size);
  RegCloseKey(key);
  if (rc == ERROR_FILE_NOT_FOUND) {  // an unset default value reads as empty text
    // The empty text is one zero byte, so the reported size is 1.
    static const Value kEmpty{"", REG_SZ, std::string(1, '\0')};
    size = lpcbData ? static_cast<DWORD>(*lpcbData) : 0;
    rc = CopyData(kEmpty, nullptr, reinterpret_cast<LPBYTE>(lpData), &size);
  }
  if (lpcbData && (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA))
    *lpcbData = static_cast<LONG>(size);
  return rc;
}

LONG WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  return WriteKey(hKey, KEY_SET_VALUE, [&](Tree&, Key& key, bool& changed, const Target&) -> LONG {
    Value* v = key.FindValue(lpValueName ? lpValueName : "");
    if (!v) return ERROR_FILE_NOT_FOUND;
    // FindValue points into the vector, so the difference is the index. Later values move down by
    // one, which shifts the indexes RegEnumValueA uses.
    key.values.erase(key.values.begin() + (v - key.values.data()));
    changed = true;
    return ERROR_SUCCESS;
  });
}

// A key with subkeys is refused, as on the NT platform; "" removes the handle's own key.
LONG WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
  std::vector<std::string> parts;
  if (!lpSubKey || !SplitPath(lpSubKey, parts)) return ERROR_INVALID_PARAMETER;
  return WriteKey(hKey, 0, [&](Tree& tree, Key&, bool& changed, const Target& t) -> LONG {
    // Removal happens in the parent's map, so the path is rebuilt from the root. For a handle on
    // A\B, "C" gives A, B, C and erases C from B; "" gives A, B and erases B from A.
    std::vector<std::string> full = t.path;
    full.insert(full.end(), parts.begin(), parts.end());
    if (full.empty()) return ERROR_ACCESS_DENIED;  // a root is never removed
    Key* parent = &tree.roots[t.root];
    for (size_t i = 0; i + 1 < full.size(); ++i)
      if (!(parent = parent->Subkey(full[i]))) return ERROR_FILE_NOT_FOUND;
    auto it = parent->subkeys.find(FoldName(full.back()));
    if (it == parent->subkeys.end()) return ERROR_FILE_NOT_FOUND;
    if (!it->second->subkeys.empty()) return ERROR_ACCESS_DENIED;
    // The map owns the key, so its values go with it. Handles still open on it get
    // ERROR_KEY_DELETED on their next read or write.
    parent->subkeys.erase(it);
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG WINAPI RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD,
                          LPSTR lpClass, LPDWORD lpcchClass, LPFILETIME lpftLastWriteTime) {
  if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
  return ReadKey(
      hKey, KEY_ENUMERATE_SUB_KEYS, [&](const Tree&, const Key& key, const Target&) -> LONG {
        if (dwIndex >= key.subkeys.size()) return ERROR_NO_MORE_ITEMS;
        // The index is a position in the map at the time of this call, so adding or removing keys
        // between calls can shift it. The name comes from the key itself because the map's own
        // entry is the folded form.
        LONG rc =
            CopyName(std::next(key.subkeys.begin(), dwIndex)->second->name, lpName, lpcchName);
        if (rc != ERROR_SUCCESS) return rc;
        // Classes and write times are not kept, so the class reads as empty and the time as zero.
        if (lpClass && lpcchClass && *lpcchClass) *lpClass = '\0';
        if (lpcchClass) *lpcchClass = 0;
        if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
        return ERROR_SUCCESS;
      });
}

// cchName is this function's own copy, so the name's length does not reach the caller.
LONG WINAPI RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
  return RegEnumKeyExA(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LONG WINAPI RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                          LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  return ReadKey(hKey, KEY_QUERY_VALUE, [&](const Tree&, const Key& key, const Target&) -> LONG {
    if (dwIndex >= key.values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& v = key.values[dwIndex];
    // The name is copied before the data. If the data buffer is too small, *lpcchValueName already
    // holds the name's length, so a caller must set it to the buffer size again before retrying.
    LONG rc = CopyName(v.name, lpValueName, lpcchValueName);
    return rc == ERROR_SUCCESS ? CopyData(v, lpType, lpData, lpcbData) : rc;
  });
}

LONG WINAPI RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD,
                             LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                             LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
                             LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                             LPFILETIME lpftLastWriteTime) {
  return ReadKey(hKey, KEY_QUERY_VALUE, [&](const Tree&, const Key& key, const Target&) -> LONG {
    // Name lengths leave out the terminator, so a caller adds 1 for its buffer. The data length
    // counts every stored byte, including a text's zero. All three stay 0 for an empty key.
    size_t maxSubKey = 0, maxName = 0, maxData = 0;
    for (const auto& entry : key.subkeys)
      maxSubKey = std::max(maxSubKey, entry.second->name.size());
    for (const Value& v : key.values) {
      maxName = std::max(maxName, v.name.size());
      maxData = std::max(maxData, v.data.size());
    }
    auto put = [](LPDWORD out, size_t n) {
      if (out) *out = static_cast<DWORD>(n);
    };
    if (lpClass && lpcchClass && *lpcchClass) *lpClass = '\0';
    put(lpcchClass, 0);
    put(lpcSubKeys, key.subkeys.size());
    put(lpcbMaxSubKeyLen, maxSubKey);
    put(lpcbMaxClassLen, 0);
    put(lpcValues, key.values.size());
    put(lpcbMaxValueNameLen, maxName);
    put(lpcbMaxValueLen, maxData);
    put(lpcbSecurityDescriptor, 0);
    if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
  });
}

LONG WINAPI RegCloseKey(HKEY hKey) {
  Root root;
  // Roots have no entry in the handle table, so closing one succeeds and does nothing.
  if (Predefined(hKey, root)) return ERROR_SUCCESS;
  // The typed lookup keeps handles to other kinds of kernel object from being closed here.
  if (!tarvo::kernel::LookupHandleAs<KeyHandle>(hKey)) return ERROR_INVALID_HANDLE;
  tarvo::kernel::RemoveHandle(hKey);
  return ERROR_SUCCESS;
}

// The handle is only checked for validity; the flush covers the whole store. A handle to a deleted
// key therefore still works here.
LONG WINAPI RegFlushKey(HKEY hKey) {
  Target t;
  if (LONG rc = Resolve(hKey, t); rc != ERROR_SUCCESS) return rc;
  return tarvo::kernel::reg::Store::Get().Flush() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}
