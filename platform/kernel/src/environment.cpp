// The process environment as the platform's calls see it: %NAME% references expanded.
#include <cstdlib>
#include <cstring>
#include <string>

#include "win_process.h"

namespace {

// A variable's value: its name as written, else upper-cased (the platform's names ignore case).
const char* Variable(const std::string& name) {
  if (const char* value = std::getenv(name.c_str())) return value;
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::getenv(upper.c_str());
}

}  // namespace

DWORD WINAPI ExpandEnvironmentStringsA(LPCSTR source, LPSTR target, DWORD size) {
  if (!source) return 0;
  std::string out;
  for (const char* p = source; *p;) {
    const char* close = *p == '%' ? std::strchr(p + 1, '%') : nullptr;
    const char* value = close && close > p + 1 ? Variable(std::string(p + 1, close)) : nullptr;
    if (value) {
      out += value;
      p = close + 1;
    } else {
      out += *p++;  // not a known reference: kept as written
    }
  }
  const DWORD needed = static_cast<DWORD>(out.size() + 1);
  if (target && size >= needed) std::memcpy(target, out.c_str(), needed);
  return needed;
}
