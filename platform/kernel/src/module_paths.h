// Finding module files in host folders.
#pragma once

#include <string>
#include <string_view>

namespace tarvo::kernel {

// The regular file `name` (UTF-8) in `folder`, matched without regard to case when the exact name
// is missing; empty when there is none.
std::string FindFileInFolder(const std::string& folder, const std::string& name);
// True when both names are equal without regard to ASCII case.
bool SameNameNoCase(std::string_view a, std::string_view b);

}  // namespace tarvo::kernel
