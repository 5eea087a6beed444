// The gallery's themes: which theme of ours is in place, and putting another one in its place the
// way a theme tool does (the new INI at the configured path, then the theme-change broadcast).
#pragma once

#include <string>

namespace tarvo::odgallery {

class GalleryTheme {
 public:
  /// `themes` is the folder holding ODCtrlRes.dll, the theme INIs and the package; `work` the
  /// folder where the configured INI is kept (both Windows paths).
  GalleryTheme(std::string themes, std::string work);

  /// Starts the library with theme `name` ("blue", "green"), or with the package when `package`.
  bool Start(const std::string& name, bool package);
  /// Puts theme `name` in place and broadcasts the change; false when it cannot be read.
  bool Switch(const std::string& name);
  const std::string& Current() const { return current_; }
  /// A file of the themes' folder (a Windows path).
  std::string File(const char* name) const { return themes_ + "\\" + name; }
  /// The other theme of ours.
  std::string Next() const { return current_ == "blue" ? "green" : "blue"; }

 private:
  bool WriteConfigured(const std::string& name);

  std::string themes_;
  std::string work_;
  std::string current_;
  bool package_ = false;
};

}  // namespace tarvo::odgallery
