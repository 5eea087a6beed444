// Fuzz targets' helper: a 64-bit ELF module file whose ".tarvo_rsrc" section holds given bytes,
// written where the resource calls can load it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace tarvo::fuzz {

inline void Put(std::string& b, size_t at, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 64-bit ELF file whose ".tarvo_rsrc" section holds `data`.
inline std::string ModuleAround(const uint8_t* data, size_t size) {
  const std::string names("\0.shstrtab\0.tarvo_rsrc\0", 23);
  std::string b(64, '\0');
  b[0] = 0x7f, b[1] = 'E', b[2] = 'L', b[3] = 'F', b[4] = 2, b[5] = 1, b[6] = 1;
  b += names;
  size_t dataAt = b.size();
  b.append(reinterpret_cast<const char*>(data), size);
  size_t table = b.size();
  b.append(3 * 64, '\0');
  Put(b, 0x28, table, 8);
  Put(b, 0x3A, 64, 2);
  Put(b, 0x3C, 3, 2);
  Put(b, 0x3E, 1, 2);
  auto section = [&](int i, uint32_t name, uint32_t type, size_t offset, size_t length) {
    size_t at = table + 64 * i;
    Put(b, at, name, 4);
    Put(b, at + 4, type, 4);
    Put(b, at + 24, offset, 8);
    Put(b, at + 32, length, 8);
  };
  section(1, 1, 3, 64, names.size());
  section(2, 11, 1, dataAt, size);
  return b;
}

// Writes the module to a per-process file (removed at exit); its path, or empty on failure.
inline std::string WriteModule(const char* stem, const std::string& file) {
  static std::string path;
  if (path.empty()) {
    path = std::string("/tmp/") + stem + "_" + std::to_string(getpid()) + ".dll";
    std::atexit([] { unlink(path.c_str()); });
  }
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return "";
  bool written = write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size());
  close(fd);
  return written ? path : "";
}

}  // namespace tarvo::fuzz
