// What the framework's own sources share: the frame-and-view window class, resource lines and
// dynamic creation of an expected kind.
#pragma once

#include "afx_obj.h"
#include "afx_string.h"
#include "windows.h"

// The name of the window class of frames and views.
inline constexpr char kAfxFrameClass[] = "AfxFrameOrView";
// Registers the frame-and-view class (double clicks, redrawn when sized, the arrow, the window
// colour) under the name with the icon, unless it exists; FALSE when registering fails.
BOOL AfxRegisterFrameClass(LPCSTR name, HICON icon);
// Line `line` of resource string `id` ("frame title\ndocument name"), or empty.
CString AfxResourceLine(UINT id, int line);
// A new object of class `cls` when it is creatable and of kind `kind`, else NULL (nothing kept).
CObject* AfxCreateObjectOf(const CRuntimeClass* cls, const CRuntimeClass* kind);
