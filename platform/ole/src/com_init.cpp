// The calling thread's count of component-library start-ups.
#include "win_ole.h"

namespace {

thread_local int t_started = 0;

}  // namespace

HRESULT WINAPI CoInitialize(LPVOID) { return t_started++ == 0 ? S_OK : S_FALSE; }

void WINAPI CoUninitialize() {
  if (t_started > 0) --t_started;
}
