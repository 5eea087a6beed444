// The code-page state and the binding of the platform's converter "codecvt.dll".
#include <cstdlib>
#include <cstring>

#include "platform_env.h"
#include "resource_ids.h"

// Reads the client's code page from a string resource, binds three entries of the converter
// library and converts text through one of them. ConvertCodePage fills the module handle and the
// pointers. ConvertTextCodePage looks only at its own pointer, so it also works before any
// binding, by copying the text. FreeCodePageLibrary returns the handle and pointers to null, after
// which ConvertCodePage can load again.
int g_nClientCodePage = 936;
HMODULE g_hCodeCvtModule = nullptr;
TranCodePageProc g_pfnTranCodePage = nullptr;
TranDatCodePageProc g_pfnTranDatCodePage = nullptr;
TranStrCodePageProc g_pfnTranStrCodePage = nullptr;
int g_nServerValue = 2;

namespace {

template <class Fn>
Fn Entry(HMODULE module, LPCSTR name) {
  return tarvo::modules::EntryAs<Fn>(GetProcAddress(module, name));
}

}  // namespace

int ConvertCodePage() {
  char text[32] = {};
  LoadStringA(AfxGetResourceHandle(), IDS_CODE_PAGE, text, sizeof text);
  if (!text[0]) return 0;
  g_nClientCodePage = std::atoi(text);
  // A repeated call reuses the loaded module, so one FreeLibrary still balances the load.
  if (!g_hCodeCvtModule) g_hCodeCvtModule = LoadLibraryA("codecvt.dll");
  if (!g_hCodeCvtModule) return 0;
  g_pfnTranCodePage = Entry<TranCodePageProc>(g_hCodeCvtModule, "TranCodePage");
  g_pfnTranDatCodePage = Entry<TranDatCodePageProc>(g_hCodeCvtModule, "TranDatCodePage");
  g_pfnTranStrCodePage = Entry<TranStrCodePageProc>(g_hCodeCvtModule, "TranStrCodePage");
  // A converter with an entry missing is not used at all.
  if (!g_pfnTranCodePage || !g_pfnTranDatCodePage || !g_pfnTranStrCodePage) {
    FreeCodePageLibrary();
    return 0;
  }
  return 1;
}

int ConvertTextCodePage(LPSTR destination, LPCSTR source, int toCodePage, int fromCodePage,
                        WORD defaultChar) {
  if (!destination || !source) return 0;
  if (g_pfnTranStrCodePage &&
      g_pfnTranStrCodePage(source, destination, fromCodePage, toCodePage, defaultChar) >= 0)
    return 1;
  // Without a converter, or on its negative result, the text goes over unchanged and 0 says so;
  // memmove allows converting in place.
  std::memmove(destination, source, std::strlen(source) + 1);
  return 0;
}

void FreeCodePageLibrary() {
  if (g_hCodeCvtModule) FreeLibrary(g_hCodeCvtModule);
  g_hCodeCvtModule = nullptr;
  g_pfnTranCodePage = nullptr;
  g_pfnTranDatCodePage = nullptr;
  g_pfnTranStrCodePage = nullptr;
}
