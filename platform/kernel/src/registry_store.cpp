// The registry file: reloaded when another process replaced it, replaced whole under a file lock.
#include "registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <limits>

namespace tarvo::kernel::reg {
namespace {

constexpr off_t kMaxFileBytes = 64 << 20;  // a larger file is not read
size_t g_crashAfterBytes = std::numeric_limits<size_t>::max();

std::string FilePath(const std::string& folder) { return folder + "/registry.reg"; }

FileId IdOf(const std::string& path, const struct stat& st) {
  return FileId{path, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                static_cast<uint64_t>(st.st_size),
                static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool MakeFolders(const std::string& path) {
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos < path.size() && path[pos] != '/') continue;
    std::string prefix = path.substr(0, pos);
    if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool ReadAll(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > static_cast<size_t>(kMaxFileBytes)) return false;
  }
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string HomeFolder() {
  const char* home = std::getenv("TARVO_HOME");
  if (home && *home) return home;
  const char* user = std::getenv("HOME");
  return std::string(user && *user ? user : "/tmp") + "/.local/share/tarvo";
}

Store& Store::Get() {
  static Store* store = new Store;  // handles may be closed by static destructors
  return *store;
}

void Store::CrashDuringNextSaveForTest(size_t bytes) { g_crashAfterBytes = bytes; }

Store::FileLock::FileLock() {
  std::string folder = HomeFolder();
  if (!MakeFolders(folder)) return;
  fd = open((folder + "/registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  int rc;
  while ((rc = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  held = rc == 0;
}

Store::FileLock::~FileLock() {
  if (fd >= 0) close(fd);
}

void Store::Refresh() {
  std::string folder = HomeFolder();
  std::string path = FilePath(folder);
  struct stat st;
  std::optional<FileId> now;
  if (stat(path.c_str(), &st) == 0) now = IdOf(path, st);
  if (loaded_ && now == seen_ && folder == seenFolder_) return;

  Tree fresh;
  std::optional<FileId> read;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    std::string text;
    if (fstat(fd, &st) == 0 && st.st_size <= kMaxFileBytes && ReadAll(fd, text)) {
      fresh = ParseRegFile(text);
      read = IdOf(path, st);
    }
    close(fd);
  }
  bool sameFolder = loaded_ && folder == seenFolder_;
  for (int r = 0; r < kRootCount; ++r)
    GiveSerials(fresh.roots[r], sameFolder ? &tree_.roots[r] : nullptr);
  tree_ = std::move(fresh);
  seen_ = read;
  seenFolder_ = folder;
  loaded_ = true;
}

// Keys that were there before the reload keep their identity, so open handles stay valid.
void Store::GiveSerials(Key& key, const Key* old) {
  key.serial = old ? old->serial : NewSerial();
  for (auto& [folded, sub] : key.subkeys) {
    const Key* before = nullptr;
    if (old) {
      auto it = old->subkeys.find(folded);
      if (it != old->subkeys.end()) before = it->second.get();
    }
    GiveSerials(*sub, before);
  }
}

bool Store::Save() {
  std::string folder = HomeFolder();
  std::string path = FilePath(folder);
  std::string temp = path + ".tmp";  // one writer at a time holds the lock, so one name serves
  std::string text = FormatRegFile(tree_);
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (g_crashAfterBytes < text.size()) {
    WriteAll(fd, text.data(), g_crashAfterBytes);
    raise(SIGKILL);
  }
  struct stat st;
  // No fsync: the rename already keeps a reader or a crashed writer from a half file, and a sync
  // on every value written stalls the window thread; RegFlushKey asks for the disk.
  bool ok = WriteAll(fd, text.data(), text.size()) && fstat(fd, &st) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  seen_ = IdOf(path, st);
  seenFolder_ = folder;
  return true;
}

bool Store::Flush() {
  std::lock_guard<std::mutex> g(mu_);
  std::string folder = HomeFolder();
  bool ok = true;
  for (const std::string& path : {FilePath(folder), folder}) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;  // nothing written yet
    ok = fsync(fd) == 0 && ok;
    close(fd);
  }
  return ok;
}

}  // namespace tarvo::kernel::reg
