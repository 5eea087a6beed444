// The resource library tests load, and a string of the resources in use as a window or box shows it.
#pragma once

#include <string>

#include "afx.h"
#include "test_env.h"

namespace tarvo::test {

inline const std::string kResDll = InstallDir() + "/Tarvo_Res.dll";

inline std::string Res(UINT id) {
  char text[1024] = "";
  LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  return text;
}

}  // namespace tarvo::test
