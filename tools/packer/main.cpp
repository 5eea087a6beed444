// tarvo-pack PACKAGE TITLE FILE...: writes the files, by their names without folder, into a new package.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pack_file.h"

namespace {

bool ReadWhole(const std::string& path, std::vector<BYTE>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !bytes.empty();
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: tarvo-pack PACKAGE TITLE FILE...\n");
    return 2;
  }
  // A new package each time: an old one would refuse the names it already holds.
  std::remove(argv[1]);
  CPackFile pack;
  if (!pack.Open(argv[1], TRUE) || !pack.SetTitle(argv[2])) {
    std::fprintf(stderr, "tarvo-pack: cannot write %s\n", argv[1]);
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    std::vector<BYTE> bytes;
    const std::string name = BaseName(argv[i]);
    if (!ReadWhole(argv[i], bytes) ||
        !pack.AddEntry(name.c_str(), bytes.data(), static_cast<DWORD>(bytes.size()), 0, nullptr, 0,
                       FALSE)) {
      std::fprintf(stderr, "tarvo-pack: cannot add %s\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
