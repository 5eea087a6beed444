// Fuzzes the shared skin list: any bytes as the list file, from which the skin manager chooses the
// game's packages; each line of them cut into its fields; and the same lines handed over as the
// server's section, written into the list and read back. Two packages are installed at known
// versions, so that lines naming them set the paths.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "run_folder.h"
#include "tw_skin_manager.h"
#include "windows.h"

namespace fs = std::filesystem;

namespace {

constexpr char kGame[] = "Tarvo";
constexpr char kIdentify[] = "mine";
constexpr size_t kMostSection = 1 << 16;

void SetPath(const char* key, const std::string& hostFolder) {
  HKEY handle = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) != 0)
    std::abort();
  const std::string path = tarvo::path::FromHost(hostFolder);
  RegSetValueExA(handle, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                 static_cast<DWORD>(path.size() + 1));
  RegCloseKey(handle);
}

// The share and the game's install folder in the registry, the installed packages "a" (version
// 1.0) and "b" (2.3.4); the list file's host path.
const std::string& ListFile() {
  // Never destroyed: the removal at exit runs after static destructors.
  static const std::string& file = *new std::string([] {
    const std::string& folder = tarvo::fuzz::RunFolder("skins");
    const fs::path skins = fs::path(folder) / "share" / "skin";
    for (const auto& [package, version] : {std::pair{"a", "1.0"}, std::pair{"b", "2.3.4"}}) {
      fs::create_directories(skins / kGame / package);
      std::ofstream(skins / kGame / package / "version.ini") << "[Version]\nVersion=" << version << "\n";
    }
    fs::create_directories(fs::path(folder) / "game");
    SetPath("Software\\Tessarwind\\Game\\share", folder + "/share");
    SetPath((std::string("Software\\Tessarwind\\Game\\") + kGame).c_str(), folder + "/game");
    return (skins / "GameClientSkin.ini").string();
  }());
  return file;
}

// The input's lines as a profile section: NUL-separated, ended by an empty one.
std::string AsSection(const uint8_t* data, size_t size) {
  std::string section;
  for (size_t i = 0; i < size && section.size() < kMostSection; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n' || c == '\0') {
      if (!section.empty() && section.back() != '\0') section += '\0';
    } else if (c != '\r') {
      section += c;
    }
  }
  if (!section.empty() && section.back() != '\0') section += '\0';
  return section + '\0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& file = ListFile();
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  CTWSkinManager manager;
  if (!manager.Init(kGame, kIdentify)) std::abort();
  const BOOL chosen = manager.LoadSkins();
  // A line sets a path only to an installed package's folder; without one each is the install folder.
  const std::string installed = tarvo::path::FromHost(fs::path(file).parent_path().string()) + "\\" + kGame + "\\";
  for (LPCSTR path : {manager.GetPath1(), manager.GetPath2(), manager.GetPath3(), manager.GetPath4()}) {
    const bool package = std::strncmp(path, installed.c_str(), installed.size()) == 0;
    if (package && !chosen) std::abort();
  }

  const std::string section = AsSection(data, size);
  for (const char* line = section.c_str(); *line; line += std::strlen(line) + 1) {
    TWSkinLine record;
    if (manager.ParseIniLine(line, &record) && (record.flags & ~kSkinFlagMask)) std::abort();
  }
  manager.HandleNetSkinData(section.c_str());
  manager.LoadSkins();
  return 0;
}
