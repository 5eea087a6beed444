// The video calls as the program sees them: each goes to the video library (AVI files and audio
// compression over FFmpeg), loaded at the first call. FFmpeg pulls in about a hundred libraries,
// which cost a program that never records a fifth of its memory and half of its start-up.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "vfw.h"

namespace {

constexpr char kLibrary[] = "libplatform_vfw.so";

// The library on the program's own search path, its run path first. The path is walked here: the
// loader takes the run path of whoever calls dlopen, and under the sanitizers that is their runtime.
void* OpenOnProgramPath() {
  void* program = dlopen(nullptr, RTLD_NOW);
  Dl_serinfo counts;
  if (!program || dlinfo(program, RTLD_DI_SERINFOSIZE, &counts) != 0) return nullptr;
  std::unique_ptr<Dl_serinfo, decltype(&std::free)> paths(static_cast<Dl_serinfo*>(std::malloc(counts.dls_size)),
                                                           &std::free);
  if (!paths) return nullptr;
  *paths = counts;  // the loader fills the paths into the room the counts describe
  if (dlinfo(program, RTLD_DI_SERINFO, paths.get()) != 0) return nullptr;
  for (unsigned i = 0; i < paths->dls_cnt; ++i) {
    const std::string file = std::string(paths->dls_serpath[i].dls_name) + "/" + kLibrary;
    if (void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
  }
  return nullptr;
}

void* Library() {
  static void* library = [] {
    void* handle = OpenOnProgramPath();
    if (!handle) std::fprintf(stderr, "platform: the video library %s is not on the program's path\n", kLibrary);
    return handle;
  }();
  return library;
}

// The library's own definition of `name` (its search starts at the library, not the program).
template <typename F>
F Entry(const char* name) {
  void* library = Library();
  void* symbol = library ? dlsym(library, name) : nullptr;
  F entry = nullptr;
  std::memcpy(&entry, &symbol, sizeof entry);  // an object pointer that holds a function's address
  return entry;
}

}  // namespace

// Each call: its result type, name, parameters, arguments, and its answer when there is no library.
#define TARVO_VFW_CALLS(X)                                                                                    \
  X(void, AVIFileInit, (), (), )                                                                              \
  X(void, AVIFileExit, (), (), )                                                                              \
  X(HRESULT, AVIFileOpenA, (PAVIFILE * f, LPCSTR p, UINT m, const CLSID* h), (f, p, m, h), AVIERR_INTERNAL)    \
  X(ULONG, AVIFileRelease, (PAVIFILE f), (f), 0)                                                              \
  X(HRESULT, AVIFileCreateStreamA, (PAVIFILE f, PAVISTREAM * s, LPAVISTREAMINFOA i), (f, s, i), AVIERR_INTERNAL) \
  X(HRESULT, AVIFileGetStream, (PAVIFILE f, PAVISTREAM * s, DWORD t, LONG i), (f, s, t, i), AVIERR_INTERNAL)  \
  X(HRESULT, AVIStreamOpenFromFileA, (PAVISTREAM * s, LPCSTR p, DWORD t, LONG i, UINT m, const CLSID* h),     \
    (s, p, t, i, m, h), AVIERR_INTERNAL)                                                                      \
  X(ULONG, AVIStreamAddRef, (PAVISTREAM s), (s), 0)                                                           \
  X(ULONG, AVIStreamRelease, (PAVISTREAM s), (s), 0)                                                          \
  X(HRESULT, AVIStreamInfoA, (PAVISTREAM s, LPAVISTREAMINFOA i, LONG n), (s, i, n), AVIERR_INTERNAL)          \
  X(HRESULT, AVIStreamReadFormat, (PAVISTREAM s, LONG at, LPVOID f, LONG * n), (s, at, f, n), AVIERR_INTERNAL) \
  X(HRESULT, AVIStreamSetFormat, (PAVISTREAM s, LONG at, LPVOID f, LONG n), (s, at, f, n), AVIERR_INTERNAL)   \
  X(HRESULT, AVIStreamWrite,                                                                                  \
    (PAVISTREAM s, LONG at, LONG count, LPVOID b, LONG n, DWORD fl, LONG * written, LONG * bytes),            \
    (s, at, count, b, n, fl, written, bytes), AVIERR_INTERNAL)                                                \
  X(HRESULT, AVIMakeCompressedStream, (PAVISTREAM * c, PAVISTREAM s, LPAVICOMPRESSOPTIONS o, const CLSID* h), \
    (c, s, o, h), AVIERR_INTERNAL)                                                                            \
  X(LONG, AVISaveOptionsFree, (int n, LPAVICOMPRESSOPTIONS * o), (n, o), 0)                                   \
  X(HRESULT, CreateEditableStream, (PAVISTREAM * e, PAVISTREAM s), (e, s), AVIERR_INTERNAL)                   \
  X(HRESULT, AVISaveVA,                                                                                       \
    (LPCSTR p, const CLSID* h, AVISAVECALLBACK cb, int n, PAVISTREAM* s, LPAVICOMPRESSOPTIONS* o),            \
    (p, h, cb, n, s, o), AVIERR_INTERNAL)                                                                     \
  X(MMRESULT, acmMetrics, (HACMOBJ o, UINT m, LPVOID v), (o, m, v), MMSYSERR_ERROR)                           \
  X(MMRESULT, acmFormatSuggest, (HACMDRIVER d, LPWAVEFORMATEX s, LPWAVEFORMATEX t, DWORD n, DWORD f),         \
    (d, s, t, n, f), MMSYSERR_ERROR)

#define TARVO_VFW_FORWARD(result, name, params, args, missing)                  \
  result WINAPI name params {                                                    \
    static const auto entry = Entry<decltype(&name)>(#name);                  \
    if (!entry) return missing;                                                  \
    return entry args;                                                           \
  }
TARVO_VFW_CALLS(TARVO_VFW_FORWARD)
