// Module records, the library search, reference counts and the test switches that hide modules.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "module_paths.h"
#include "module_table.h"
#include "win_files.h"
#include "win_modules.h"
#include "win_text.h"

namespace tarvo::kernel {
namespace {

struct Hidden {
  std::vector<std::string> modules;                          // file names, UTF-8
  std::vector<std::pair<std::string, std::string>> entries;  // file name, entry
};

struct ModuleList {
  std::recursive_mutex lock;
  ModuleRecord program;
  std::vector<ModuleRecord*> loaded;  // owned; never holds the program
  Hidden hidden;
  bool envRead = false;
};

std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

std::string LastComponent(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
}

void SetProgram(ModuleRecord& program, const std::string& path) {
  program.hostPath = RealPath(path);
  program.fileName = LastComponent(program.hostPath);
  program.resources.reset();
}

// The non-empty items of a list separated by `sep`.
std::vector<std::string> SplitList(const char* text, char sep) {
  std::vector<std::string> items;
  std::string all(text ? text : "");
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(sep, start);
    if (end == std::string::npos) end = all.size();
    if (end > start) items.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// TARVO_HIDE="a.dll,b.dll:Entry": modules and entries a test hides from a child process.
void ReadHideEnv(Hidden& hidden) {
  for (const std::string& item : SplitList(getenv("TARVO_HIDE"), ',')) {
    size_t colon = item.find(':');
    if (colon == std::string::npos) hidden.modules.push_back(item);
    else hidden.entries.emplace_back(item.substr(0, colon), item.substr(colon + 1));
  }
}

ModuleList& Modules() {
  static ModuleList* reg = [] {
    auto* r = new ModuleList;  // outlives static destructors that still free libraries
    r->program.program = true;
    r->program.library = dlopen(nullptr, RTLD_NOW);
    SetProgram(r->program, "/proc/self/exe");
    return r;
  }();
  std::lock_guard<std::recursive_mutex> g(reg->lock);
  if (!reg->envRead) {
    reg->envRead = true;
    ReadHideEnv(reg->hidden);
  }
  return *reg;
}

bool IsHidden(ModuleList& reg, const std::string& fileName) {
  return std::any_of(reg.hidden.modules.begin(), reg.hidden.modules.end(),
                     [&](const std::string& m) { return SameNameNoCase(m, fileName); });
}

// ".dll" is added to a name without an extension; a trailing dot means "no extension".
std::string WithDefaultExtension(std::string name) {
  size_t slash = name.find_last_of("\\/");
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + ".dll";
  if (dot == name.size() - 1) name.pop_back();
  return name;
}

bool HasFolder(const std::string& name) {
  return name.find_first_of("\\/") != std::string::npos ||
         (name.size() >= 2 && name[1] == ':');
}

std::string SearchModule(ModuleList& reg, const std::string& fileName) {
  std::vector<std::string> folders{FolderOf(reg.program.hostPath)};
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd)) folders.emplace_back(cwd);
  for (std::string& folder : SplitList(getenv("TARVO_PATH"), ':')) folders.push_back(std::move(folder));
  for (const std::string& folder : folders) {
    std::string found = FindFileInFolder(folder, fileName);
    if (!found.empty()) return found;
  }
  return {};
}

ModuleRecord* FindLoaded(ModuleList& reg, const std::string& hostPath, bool dataFile) {
  for (ModuleRecord* m : reg.loaded)
    if (m->hostPath == hostPath && (dataFile || !m->dataFile)) return m;
  return nullptr;
}

ModuleRecord* FindLoadedByName(ModuleList& reg, const std::string& fileName, bool dataFile) {
  if (SameNameNoCase(reg.program.fileName, fileName)) return &reg.program;
  for (ModuleRecord* m : reg.loaded)
    if (SameNameNoCase(m->fileName, fileName) && (dataFile || !m->dataFile)) return m;
  return nullptr;
}

HMODULE ToHandle(ModuleRecord* m) { return reinterpret_cast<HMODULE>(m); }

HMODULE Refused(DWORD error) {
  SetLastError(error);
  return nullptr;
}

HMODULE AddRef(ModuleRecord* m) {
  if (!m->program) ++m->refs;
  return ToHandle(m);
}

// The file name part of a requested module name, UTF-8, with the default extension.
std::string RequestedFileName(const std::string& name) {
  std::string utf8 = tarvo::text::Cp936ToUtf8(WithDefaultExtension(name));
  std::replace(utf8.begin(), utf8.end(), '\\', '/');
  return LastComponent(utf8);
}

using EntryPoint = BOOL (*)(HINSTANCE, DWORD, LPVOID);

// A library's entry point: its exported DllMain, if it has one.
EntryPoint EntryOf(void* library) {
  void* symbol = library ? dlsym(library, "DllMain") : nullptr;
  EntryPoint entry = nullptr;
  std::memcpy(&entry, &symbol, sizeof entry);  // an object pointer that holds a function's address
  return entry;
}

HMODULE OpenModule(ModuleList& reg, const std::string& path, bool dataFile) {
  void* library = nullptr;
  if (!dataFile) {
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return Refused(ERROR_BAD_EXE_FORMAT);
  }
  auto* m = new ModuleRecord;
  m->hostPath = path;
  m->fileName = LastComponent(path);
  m->dataFile = dataFile;
  m->library = library;
  reg.loaded.push_back(m);
  // A library whose entry point refuses the attach is not loaded.
  if (EntryPoint entry = EntryOf(library); entry && !entry(reinterpret_cast<HINSTANCE>(m), DLL_PROCESS_ATTACH, nullptr)) {
    reg.loaded.pop_back();
    dlclose(library);
    delete m;
    return Refused(ERROR_DLL_INIT_FAILED);
  }
  return ToHandle(m);
}

HMODULE LoadModule(ModuleList& reg, const std::string& name, bool dataFile) {
  std::string fileName = RequestedFileName(name);
  if (IsHidden(reg, fileName)) return Refused(ERROR_MOD_NOT_FOUND);
  std::string path;
  if (HasFolder(name)) {
    path = tarvo::path::ToHost(WithDefaultExtension(name).c_str());
    if (access(path.c_str(), R_OK) != 0) path.clear();
  } else {
    // A module already loaded under that name is used wherever it came from.
    if (ModuleRecord* m = FindLoadedByName(reg, fileName, dataFile)) return AddRef(m);
    path = SearchModule(reg, fileName);
  }
  if (path.empty()) return Refused(ERROR_MOD_NOT_FOUND);
  path = RealPath(path);
  if (path == reg.program.hostPath) return ToHandle(&reg.program);
  if (ModuleRecord* m = FindLoaded(reg, path, dataFile)) return AddRef(m);
  return OpenModule(reg, path, dataFile);
}

}  // namespace

ModuleRecord* ModuleFromHandle(HMODULE module) {
  ModuleList& reg = Modules();
  std::lock_guard<std::recursive_mutex> g(reg.lock);
  if (!module) return &reg.program;
  auto* m = reinterpret_cast<ModuleRecord*>(module);
  if (m == &reg.program) return m;
  return std::find(reg.loaded.begin(), reg.loaded.end(), m) != reg.loaded.end() ? m : nullptr;
}

const ResourceTable& ResourcesOf(ModuleRecord& module) {
  ModuleList& reg = Modules();
  std::lock_guard<std::recursive_mutex> g(reg.lock);
  if (!module.resources)
    module.resources = std::make_unique<ResourceTable>(LoadResourceTable(module.hostPath));
  return *module.resources;
}

bool ReadLoadedResources(const std::string& hostPath, const std::function<void(const ResourceTable&)>& read) {
  ModuleList& reg = Modules();
  std::lock_guard<std::recursive_mutex> g(reg.lock);
  const std::string real = RealPath(hostPath);
  ModuleRecord* m = real == reg.program.hostPath ? &reg.program : FindLoaded(reg, real, true);
  if (!m) return false;
  read(ResourcesOf(*m));
  return true;
}

}  // namespace tarvo::kernel

using namespace tarvo::kernel;

HMODULE WINAPI LoadLibraryA(LPCSTR fileName) { return LoadLibraryExA(fileName, nullptr, 0); }

HMODULE WINAPI LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags) {
  if (!fileName || !*fileName || file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ModuleList& reg = Modules();
  std::lock_guard<std::recursive_mutex> g(reg.lock);
  return LoadModule(reg, fileName, (flags & LOAD_LIBRARY_AS_DATAFILE) != 0);
}

static BOOL ReleaseModule(ModuleList& reg, ModuleRecord* m);

// The entry point's detach runs before the library is unloaded and outside both the module list's
// lock and the dynamic loader's, so that it may wait for the library's own threads to end.
BOOL WINAPI FreeLibrary(HMODULE module) {
  ModuleList& reg = Modules();
  EntryPoint entry = nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(reg.lock);
    ModuleRecord* m = module ? ModuleFromHandle(module) : nullptr;
    if (!m) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (m->program || m->resolve) return TRUE;
    if (m->refs > 1 || !(entry = EntryOf(m->library))) return ReleaseModule(reg, m);
  }
  entry(reinterpret_cast<HINSTANCE>(module), DLL_PROCESS_DETACH, nullptr);
  std::lock_guard<std::recursive_mutex> g(reg.lock);
  ModuleRecord* m = ModuleFromHandle(module);
  return m ? ReleaseModule(reg, m) : TRUE;
}

static BOOL ReleaseModule(ModuleList& reg, ModuleRecord* m) {
  if (--m->refs > 0) return TRUE;
  reg.loaded.erase(std::find(reg.loaded.begin(), reg.loaded.end(), m));
  if (m->library) dlclose(m->library);
  delete m;
  return TRUE;
}

// The loaded module of that name or path; null when none.
static ModuleRecord* FindModuleNamed(ModuleList& reg, const std::string& name) {
  if (HasFolder(name)) {
    std::string path = RealPath(tarvo::path::ToHost(name.c_str()));
    return path == reg.program.hostPath ? &reg.program : FindLoaded(reg, path, false);
  }
  return FindLoadedByName(reg, tarvo::text::Cp936ToUtf8(name), false);
}

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
  ModuleList& reg = Modules();
  std::lock_guard<std::recursive_mutex> g(reg.lock);
  if (!moduleName) return ToHandle(&reg.program);
  // The program's file has no extension here, so a name without one is first taken as it is.
  ModuleRecord* m = FindModuleNamed(reg, moduleName);
  if (!m || m->dataFile) m = FindModuleNamed(reg, WithDefaultExtension(moduleName));
  if (!m || IsHidden(reg, m->fileName)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return ToHandle(m);
}

// The loaded module whose file holds the address; null when none.
static ModuleRecord* FindModuleAt(ModuleList& reg, const void* address) {
  Dl_info info;
  if (!dladdr(address, &info) || !info.dli_fname) return nullptr;
  // The running executable is the program, whatever file a test made the program stand for.
  std::string path = RealPath(info.dli_fname);
  if (path == RealPath("/proc/self/exe")) return &reg.program;
  return FindLoaded(reg, path, false);
}

BOOL WINAPI GetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE* module) {
  if (!module) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ModuleList& reg = Modules();
  std::lock_guard<std::recursive_mutex> g(reg.lock);
  ModuleRecord* m = nullptr;
  if (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
    m = FindModuleAt(reg, name);
    if (!m) SetLastError(ERROR_MOD_NOT_FOUND);
  } else {
    HMODULE h = GetModuleHandleA(name);
    m = h ? ModuleFromHandle(h) : nullptr;
  }
  *module = ToHandle(m);
  if (!m) return FALSE;
  if (!(flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) && !m->program) ++m->refs;
  return TRUE;
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  ModuleList& reg = Modules();
  std::lock_guard<std::recursive_mutex> g(reg.lock);
  ModuleRecord* m = ModuleFromHandle(module);
  if (!m) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  std::string path = tarvo::path::FromHost(m->hostPath);
  if (size == 0 || !fileName) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() < size) {
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
  }
  std::memcpy(fileName, path.data(), size - 1);
  fileName[size - 1] = '\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

// The entry a module itself exports: dlsym also finds what the module's own libraries export.
static void* OwnEntry(ModuleList& reg, ModuleRecord& m, LPCSTR name) {
  bool hidden = std::any_of(reg.hidden.entries.begin(), reg.hidden.entries.end(), [&](auto& e) {
    return SameNameNoCase(e.first, m.fileName) && e.second == name;
  });
  if (m.resolve) {
    void* entry = nullptr;  // a function pointer held by its bytes, as dlsym gives it
    FARPROC fn = hidden ? nullptr : m.resolve(name);
    std::memcpy(&entry, &fn, sizeof entry);
    return entry;
  }
  void* sym = hidden || !m.library ? nullptr : dlsym(m.library, name);
  Dl_info info;
  if (!sym || m.program) return sym;
  return dladdr(sym, &info) && info.dli_fname && RealPath(info.dli_fname) == m.hostPath ? sym : nullptr;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
  ModuleList& reg = Modules();
  std::lock_guard<std::recursive_mutex> g(reg.lock);
  ModuleRecord* m = ModuleFromHandle(module);
  if (!m) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* sym = !procName || IS_INTRESOURCE(procName) ? nullptr : OwnEntry(reg, *m, procName);
  if (!sym) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  FARPROC entry;  // an object pointer becomes a function pointer by its bytes
  static_assert(sizeof entry == sizeof sym);
  std::memcpy(&entry, &sym, sizeof entry);
  return entry;
}

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info) {
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // The stand-in presents itself as the 32-bit NT release the system was written for.
  info->dwMajorVersion = 5;
  info->dwMinorVersion = 1;
  info->dwBuildNumber = 2600;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::strcpy(info->szCSDVersion, "Service Pack 3");
  return TRUE;
}

namespace tarvo::modules {

void RegisterSystemModule(const char* fileName, FARPROC (*resolve)(const char* name)) {
  ModuleList& reg = Modules();
  std::lock_guard<std::recursive_mutex> g(reg.lock);
  auto* m = new ModuleRecord;  // lives as long as the process, as the platform's own modules do
  m->fileName = tarvo::text::Cp936ToUtf8(fileName);
  m->resolve = resolve;
  reg.loaded.push_back(m);
}

void HideModule(const char* fileName) {
  ModuleList& reg = Modules();
  std::lock_guard<std::recursive_mutex> g(reg.lock);
  reg.hidden.modules.emplace_back(tarvo::text::Cp936ToUtf8(fileName));
}

void HideEntry(const char* fileName, const char* entry) {
  ModuleList& reg = Modules();
  std::lock_guard<std::recursive_mutex> g(reg.lock);
  reg.hidden.entries.emplace_back(tarvo::text::Cp936ToUtf8(fileName), entry);
}

void ResetHidden() {
  ModuleList& reg = Modules();
  std::lock_guard<std::recursive_mutex> g(reg.lock);
  reg.hidden = Hidden{};
}

void SetProgramPath(const char* hostPath) {
  ModuleList& reg = Modules();
  std::lock_guard<std::recursive_mutex> g(reg.lock);
  SetProgram(reg.program, hostPath ? hostPath : "/proc/self/exe");
}

}  // namespace tarvo::modules
