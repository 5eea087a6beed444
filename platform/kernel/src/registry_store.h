// The process's copy of the registry tree, kept in step with the .reg file processes share.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "registry_tree.h"

namespace tarvo::kernel::reg {

// Which file a tree was read from: a rewrite makes a new file, so this changes with every write.
struct FileId {
  std::string path;
  uint64_t dev = 0, ino = 0, size = 0;
  int64_t mtimeNs = 0;
  bool operator==(const FileId&) const = default;
};

// The tree behind every registry call. Reads reload the file when another process replaced it;
// writes run under an exclusive lock on a lock file beside it, then replace the file whole
// (written to a temporary file and renamed), so that a reader never sees half a file.
class Store {
 public:
  static Store& Get();

  // Calls fn(const Tree&) with the current tree and returns its result.
  template <class Fn>
  LONG Read(Fn&& fn) {
    std::lock_guard<std::mutex> g(mu_);
    Refresh();
    return fn(static_cast<const Tree&>(tree_));
  }

  // Calls fn(Tree&, bool& changed) under the file lock; when it succeeds and says it changed the
  // tree, the file is rewritten. A failed write gives ERROR_CANTWRITE and the change is dropped.
  template <class Fn>
  LONG Write(Fn&& fn) {
    std::lock_guard<std::mutex> g(mu_);
    FileLock lock;
    if (!lock.held) return ERROR_CANTWRITE;
    Refresh();
    bool changed = false;
    LONG rc = fn(tree_, changed);
    if (rc == ERROR_SUCCESS && changed && !Save()) {
      loaded_ = false;  // the next call reloads the file as it is
      return ERROR_CANTWRITE;
    }
    return rc;
  }

  // Puts the file as last written, and its name, on the disk.
  bool Flush();

  // A fresh key identity.
  uint64_t NewSerial() { return ++lastSerial_; }

  // Test hook: the next save writes only this many bytes of the new file, then kills the process.
  static void CrashDuringNextSaveForTest(size_t bytes);

 private:
  struct FileLock {
    FileLock();
    ~FileLock();
    int fd = -1;
    bool held = false;
  };

  void Refresh();
  bool Save();
  void GiveSerials(Key& key, const Key* old);

  std::mutex mu_;
  Tree tree_;
  bool loaded_ = false;
  std::optional<FileId> seen_;  // the file the tree was read from or written to; none when missing
  std::string seenFolder_;
  uint64_t lastSerial_ = 0;
};

// The folder of the registry file: TARVO_HOME, else ~/.local/share/tarvo.
std::string HomeFolder();

}  // namespace tarvo::kernel::reg
