// Windows paths of module and resource calls mapped onto the host's files.
#pragma once

#include <string>
#include <string_view>

namespace tarvo::kernel {

// Maps a Windows path (code page 936) to a host path (UTF-8): `\` becomes `/`, a drive "X:" is
// the root, and each component missing under its exact name is looked up without regard to case.
// A relative path stays relative to the current folder.
std::string HostPathOf(std::string_view windowsPath);
// The host path written the Windows way: `/` becomes `\`, UTF-8 becomes code page 936.
std::string WindowsPathOf(std::string_view hostPath);
// The regular file `name` (UTF-8) in `folder`, matched without regard to case when the exact name
// is missing; empty when there is none.
std::string FindFileInFolder(const std::string& folder, const std::string& name);
// True when both names are equal without regard to ASCII case.
bool SameNameNoCase(std::string_view a, std::string_view b);

}  // namespace tarvo::kernel
