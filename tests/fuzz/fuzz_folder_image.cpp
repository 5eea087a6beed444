// Fuzzes the folder image reader: any bytes either unpack inside the target folder or write nothing.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "folder_image.h"
#include "windows.h"

namespace fs = std::filesystem;

namespace {

const std::string& Root() {
  static const std::string root =
      (fs::temp_directory_path() / ("tarvo-fuzz-image-" + std::to_string(GetCurrentProcessId())))
          .string();
  return root;
}

std::string WinPath(std::string posix) {
  for (char& c : posix)
    if (c == '/') c = '\\';
  return posix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  const fs::path target = fs::path(Root()) / "out";
  fs::remove_all(Root(), ec);
  fs::create_directories(Root(), ec);
  const BOOL ok = UnpackFolder(data, static_cast<DWORD>(size), WinPath(target.string()).c_str());
  // Nothing may appear beside the target folder, and a refused image writes nothing at all.
  for (const auto& entry : fs::directory_iterator(Root(), ec))
    if (entry.path() != target) std::abort();
  if (!ok && fs::exists(target)) std::abort();
  fs::remove_all(Root(), ec);
  return 0;
}
