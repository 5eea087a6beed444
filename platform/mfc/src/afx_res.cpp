// The framework's module handles: the program's instance and the current resource module.
#include "afx_res.h"

#include <atomic>

namespace {

std::atomic<HINSTANCE> g_resource{nullptr};

}  // namespace

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleA(nullptr); }

HINSTANCE AfxGetResourceHandle() {
  HINSTANCE r = g_resource.load();
  return r ? r : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE resource) { g_resource.store(resource); }

HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type) {
  HINSTANCE current = AfxGetResourceHandle();
  if (FindResourceA(current, name, type)) return current;
  HINSTANCE program = AfxGetInstanceHandle();
  if (program != current && FindResourceA(program, name, type)) return program;
  return current;
}
