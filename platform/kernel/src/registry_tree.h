// The registry's tree of keys and values in memory, and its .reg text form on disk.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win_registry.h"

namespace tarvo::kernel::reg {

constexpr size_t kMaxDepth = 512;  // keys below this depth are refused
constexpr size_t kMaxKeyNameBytes = 255;
constexpr size_t kMaxValueNameBytes = 16383;

// A name as compared: ASCII letters lower-cased; both bytes of a double-byte character kept as
// they are, so a trail byte that looks like a letter is never folded.
std::string FoldName(std::string_view name);

struct Value {
  std::string name;  // as first written; "" is the default value
  DWORD type = 0;
  std::string data;  // the bytes as stored (strings with their terminator)
};

struct Key {
  std::string name;     // as first written
  uint64_t serial = 0;  // identity within this process, so that a handle notices its key is gone
  std::map<std::string, std::unique_ptr<Key>> subkeys;  // by folded name: the enumeration order
  std::vector<Value> values;                            // in the order first written

  Key* Subkey(std::string_view name) const;
  Value* FindValue(std::string_view name);
  const Value* FindValue(std::string_view name) const;
};

enum Root { kClassesRoot, kCurrentUser, kLocalMachine, kRootCount };

struct Tree {
  Key roots[kRootCount];
};

// The .reg text of a tree: UTF-8, one section per key, values in the standard forms.
std::string FormatRegFile(const Tree& tree);
// A tree from .reg text. Lines that cannot be read are skipped; unknown roots are ignored.
Tree ParseRegFile(std::string_view text);

}  // namespace tarvo::kernel::reg
