// The platform's tool component: a dual interface whose own methods are called by their place in
// it (7 onwards, after IUnknown's and IDispatch's), and the events it raises through a connection
// point. The meanings of its arguments belong to the component; the host knows only their order.
#pragma once

#include "win_message.h"
#include "win_olectl.h"

// The class, its interface and its event interface. Defined here so that the component's module
// needs nothing of the program that loads it for them.
inline const CLSID CLSID_TWToolComponent = {0x7D1425D4, 0xE2FC, 0x4A52, {0xBD, 0xA9, 0xB9, 0xDC, 0xAC, 0x5E, 0xF5, 0x74}};
inline const IID IID_ITWToolComponent = {0x86922E03, 0x9D70, 0x4574, {0x8A, 0x00, 0x9C, 0x0F, 0x80, 0xCA, 0x46, 0x9E}};
inline const IID DIID_ITWToolEvents = {0xEC9C5907, 0xADF1, 0x4446, {0x8B, 0x7B, 0xAD, 0x74, 0xC5, 0x41, 0x28, 0x08}};

// The component's interface. Methods 12, 14, 17 and 21 hold their places; no host calls them.
struct ITWToolComponent : IDispatch {
  virtual HRESULT WINAPI Method7(HWND host, LONG a, LONG b, LONG c, LONG d, LONG e) = 0;
  virtual HRESULT WINAPI Method8(LONG x, LONG y, LONG width, LONG height) = 0;
  virtual HRESULT WINAPI Method9(LONG value) = 0;
  virtual HRESULT WINAPI Method10(LONG a, BSTR word, ULONG b) = 0;
  virtual HRESULT WINAPI Method11() = 0;
  virtual HRESULT WINAPI Method12() = 0;
  virtual HRESULT WINAPI Method13() = 0;
  virtual HRESULT WINAPI Method14() = 0;
  virtual HRESULT WINAPI Method15(LONG popupId, HWND owner, LONG left, LONG top, LONG width, LONG height,
                                  LONG* result) = 0;
  virtual HRESULT WINAPI Method16(LONG a, ULONG x, ULONG y, LONG b) = 0;
  virtual HRESULT WINAPI Method17() = 0;
  virtual HRESULT WINAPI Method18(LONG value, LONG flag) = 0;
  virtual HRESULT WINAPI Method19(LONG mode) = 0;
  virtual HRESULT WINAPI Method20(LONG what, LONG a, LONG* result, LONG size) = 0;
  virtual HRESULT WINAPI Method21() = 0;
  virtual HRESULT WINAPI Method22(LONG value) = 0;
};

// Raises an event of the component on its window as the component raises it itself:
// wParam the dispatch id, lParam a DISPPARAMS* (the last argument first). Answers 1 when a sink
// took it. Tests and the component's own input use it.
#define TCM_RAISEEVENT (WM_USER + 0x0201)
