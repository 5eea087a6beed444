// The framework's module handles (the program's instance and the module resources come from) and
// its loading of toolbar pictures.
#pragma once

#include "windows.h"

// The program's module.
HINSTANCE AfxGetInstanceHandle();
// The module that strings, dialogs and bitmaps by id come from (the program until set).
HINSTANCE AfxGetResourceHandle();
// Makes another module the source of resources.
void AfxSetResourceHandle(HINSTANCE resource);
// The module that holds the resource: the current resource module when it has it, else the
// program when it has it, else the current resource module.
HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type);
// A screen bitmap of the RT_BITMAP resource, its colour table's black, dark grey, light grey and
// white replaced by the current button text, shadow, face and highlight colours; NULL when the
// resource is not a readable bitmap. The caller deletes it.
HBITMAP AfxLoadSysColorBitmap(HINSTANCE instance, HRSRC resource);
