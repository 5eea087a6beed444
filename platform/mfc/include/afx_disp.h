// Calling a dispatch interface by id with typed arguments (COleDispatchDriver, and CWnd's calls
// of the control it hosts), the parameter-type strings those calls take, and COleException.
#pragma once

#include <cstdarg>

#include "afx_obj.h"
#include "win_oleauto.h"

// Parameter types, one byte each, concatenated into a call's parameter string. What the caller
// passes for each: VTS_I2 a short, VTS_I4 a LONG, VTS_BSTR a LPCSTR (code-page text, handed on as
// a BSTR), VTS_BOOL a BOOL, VTS_PI1 a CHAR*, VTS_PI2 a SHORT*, VTS_PI4 a LONG* (these three handed
// on by reference).
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_BSTR "\x08"
#define VTS_BOOL "\x0B"
#define VTS_PI1 "\x50"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"

// A failed call: the result code of the object (or of the call's preparation).
class COleException : public CException {
  DECLARE_DYNAMIC(COleException)
 public:
  explicit COleException(HRESULT sc = E_FAIL) : m_sc(sc) {}
  BOOL GetErrorMessage(LPSTR text, UINT max, UINT* helpContext = nullptr) override;
  HRESULT m_sc;
};
// Throws a new COleException* with the code.
[[noreturn]] void AfxThrowOleException(HRESULT sc);

// Calls the members of a dispatch interface. Results of the types VT_I2 (short*), VT_I4
// (LONG*), VT_BOOL (BOOL*) and VT_BSTR (CString*, the text in the code page) are stored at the result address;
// VT_EMPTY wants none. A failed call, or one without an interface, throws COleException*.
class COleDispatchDriver {
 public:
  COleDispatchDriver() = default;
  // Holds the interface as it is (no reference is added); released at the end when autoRelease.
  explicit COleDispatchDriver(LPDISPATCH dispatch, BOOL autoRelease = TRUE)
      : m_lpDispatch(dispatch), m_bAutoRelease(autoRelease) {}
  ~COleDispatchDriver() { ReleaseDispatch(); }
  COleDispatchDriver(const COleDispatchDriver&) = delete;
  COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;

  void AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease = TRUE);
  LPDISPATCH DetachDispatch();
  void ReleaseDispatch();

  // Calls member `id` with the arguments described by `params` (a VTS_ string) that follow it.
  void InvokeHelper(DISPID id, WORD flags, VARTYPE vtRet, void* result, const BYTE* params, ...);
  void InvokeHelperV(DISPID id, WORD flags, VARTYPE vtRet, void* result, const BYTE* params,
                     va_list args);
  // Puts the property: one value of the type vtProp (as a VTS_ of that type is passed).
  template <typename... Values>
  void SetProperty(DISPID id, VARTYPE vtProp, Values... values) {
    SetPropertyAfter(id, vtProp, 0, values...);
  }
  void SetPropertyV(DISPID id, VARTYPE vtProp, va_list args);
  // The value follows an int of its own: va_start cannot start after vtProp, which is promoted.
  void SetPropertyAfter(DISPID id, VARTYPE vtProp, int start, ...);
  void GetProperty(DISPID id, VARTYPE vtProp, void* value) const;

  LPDISPATCH m_lpDispatch = nullptr;
  BOOL m_bAutoRelease = TRUE;
};
