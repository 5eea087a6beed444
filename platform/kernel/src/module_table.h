// The records behind HMODULE values, shared by the module, resource and version calls.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "res_format.h"
#include "win_types.h"

namespace tarvo::kernel {

// One loaded module (or the program). HMODULE values point at these records.
struct ModuleRecord {
  std::string hostPath;  // real path of the file, UTF-8
  std::string fileName;  // its last component, UTF-8
  void* library = nullptr;  // dlopen handle; null for a module loaded as a data file
  bool dataFile = false;
  bool program = false;
  // A module of the platform itself (no file): its entries come from this resolver, and it is
  // never unloaded.
  FARPROC (*resolve)(const char* name) = nullptr;
  int refs = 1;
  std::unique_ptr<ResourceTable> resources;  // read from the file on first use
};

// The record behind a handle (NULL is the program); null when the handle names no loaded module.
ModuleRecord* ModuleFromHandle(HMODULE module);
// The module's resources, read once from its file. The table lives as long as the module.
const ResourceTable& ResourcesOf(ModuleRecord& module);
// Runs `read` on the resources of the loaded module (or the program) whose file is `hostPath`,
// under the module lock, so that it stays loaded meanwhile; false when no loaded module has that
// file.
bool ReadLoadedResources(const std::string& hostPath, const std::function<void(const ResourceTable&)>& read);

}  // namespace tarvo::kernel
