// A string of the resources in use, as tests compare what a window or box shows.
#pragma once

#include <string>

#include "afx.h"

namespace tarvo::test {

inline std::string Res(UINT id) {
  char text[1024] = "";
  LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  return text;
}

}  // namespace tarvo::test
