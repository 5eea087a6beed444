#include "gallery_theme.h"

#include "od_theme.h"
#include "windows.h"

namespace tarvo::odgallery {

namespace {

bool ReadWhole(const std::string& path, std::string* text) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  text->assign(size, '\0');
  DWORD read = 0;
  const bool whole = size == INVALID_FILE_SIZE ? false : ReadFile(file, text->data(), size, &read, nullptr) && read == size;
  CloseHandle(file);
  return whole;
}

bool WriteWhole(const std::string& path, const std::string& text) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool whole = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                     written == text.size();
  CloseHandle(file);
  return whole;
}

}  // namespace

GalleryTheme::GalleryTheme(std::string themes, std::string work) : themes_(std::move(themes)), work_(std::move(work)) {}

bool GalleryTheme::WriteConfigured(const std::string& name) {
  std::string ini;
  if (!ReadWhole(themes_ + "\\" + name + ".ini", &ini)) return false;
  // The configured INI lives apart from the library, so it names the library by its full path.
  const std::string bare = "ResFile=ODCtrlRes.dll";
  if (const size_t at = ini.find(bare); at != std::string::npos)
    ini.replace(at, bare.size(), "ResFile=" + themes_ + "\\ODCtrlRes.dll");
  return WriteWhole(work_ + "\\theme.ini", ini);
}

bool GalleryTheme::Start(const std::string& name, bool package) {
  package_ = package;
  if (package) {
    current_ = "blue";
    return ODInit((themes_ + "\\blue.pak").c_str(), 0) == 1;
  }
  if (!WriteConfigured(name)) return false;
  current_ = name;
  return ODInit((work_ + "\\theme.ini").c_str(), 1) == 1;
}

bool GalleryTheme::Switch(const std::string& name) {
  if (package_ || !WriteConfigured(name)) return false;
  current_ = name;
  // The theme windows reload the theme first, then every control hears of it; sent, so that all
  // has happened when this returns. Only the gallery's own windows: a message sent to another
  // program's window would wait on that program.
  OD_BROADCAST record = *ODThemeBroadcast();
  record.send = TRUE;
  EnumThreadWindows(GetCurrentThreadId(), ODThemeWndTopLevelProc, reinterpret_cast<LPARAM>(&record));
  EnumThreadWindows(GetCurrentThreadId(), ODBroadcastTopLevelProc, reinterpret_cast<LPARAM>(&record));
  return true;
}

}  // namespace tarvo::odgallery
