// A host path as the program names it: backslashes, on drive C.
#pragma once

#include <string>

namespace tarvo::test {

inline std::string Windows(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return "C:" + path;
}

}  // namespace tarvo::test
