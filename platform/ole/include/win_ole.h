// Component objects of the platform stand-in: the calling thread's use of the component library.
#pragma once

#include "win_types.h"

// Starts the component library on the calling thread: S_OK the first time, S_FALSE when the
// thread had already started it (each success is matched by one CoUninitialize).
HRESULT WINAPI CoInitialize(LPVOID reserved);
// Ends one CoInitialize of the calling thread; nothing when none is left.
void WINAPI CoUninitialize();
