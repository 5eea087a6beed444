// Calls by dispatch id: the argument list built from a parameter string and the caller's values,
// the result taken back in the caller's type, and CWnd's calls of the control it hosts.
#include <cstdio>
#include <cstring>
#include <vector>

#include "afx_disp.h"
#include "afx_string.h"
#include "afx_wnd.h"
#include "win_olectl.h"

IMPLEMENT_DYNAMIC(COleException, CException)

BOOL COleException::GetErrorMessage(LPSTR text, UINT max, UINT* helpContext) {
  if (helpContext) *helpContext = 0;
  if (text && max) std::snprintf(text, max, "The call failed (0x%08X).", static_cast<unsigned>(m_sc));
  return TRUE;
}

void AfxThrowOleException(HRESULT sc) { throw new COleException(sc); }

namespace {

// The parameter-string byte of a by-reference type.
constexpr BYTE kByRef = 0x40;

// Ends a variable argument list however the call that reads it ends.
struct ArgsEnd {
  va_list& args;
  ~ArgsEnd() { va_end(args); }
};

// The arguments of one call, freed however the call ends.
class ArgumentList {
 public:
  // VariantInit marks the values empty, which lets the destructor clear the whole list even if
  // filling it stopped half way.
  explicit ArgumentList(size_t count) : m_values(count) {
    for (VARIANT& v : m_values) VariantInit(&v);
  }
  ~ArgumentList() {
    for (VARIANT& v : m_values) VariantClear(&v);
  }
  ArgumentList(const ArgumentList&) = delete;
  ArgumentList& operator=(const ArgumentList&) = delete;
  // The argument at the caller's position `i`: the list holds them last first.
  VARIANT& operator[](size_t i) { return m_values[m_values.size() - 1 - i]; }
  VARIANT* data() { return m_values.data(); }
  UINT size() const { return static_cast<UINT>(m_values.size()); }

 private:
  std::vector<VARIANT> m_values;
};

// units counts the terminator, so "abc" gives 4 and a string of 3; SysAllocStringLen adds the room
// for the null that the second conversion writes. The caller owns the result, which is null for
// null text.
BSTR ToBstr(LPCSTR text) {
  if (!text) return nullptr;
  const int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  BSTR bstr = SysAllocStringLen(nullptr, units > 0 ? static_cast<UINT>(units - 1) : 0);
  if (!bstr) AfxThrowMemoryException();
  if (units > 1) MultiByteToWideChar(CP_ACP, 0, text, -1, bstr, units);
  return bstr;
}

// Goes by the stored length rather than a terminator, so embedded nulls are kept; a null BSTR has
// length 0. The caller still owns text.
CString FromBstr(BSTR text) {
  const int units = static_cast<int>(SysStringLen(text));
  if (units == 0) return CString();
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, units, nullptr, 0, nullptr, nullptr);
  CString narrow;
  LPSTR buffer = narrow.GetBufferSetLength(bytes);
  WideCharToMultiByte(CP_ACP, 0, text, units, buffer, bytes, nullptr, nullptr);
  narrow.ReleaseBuffer(bytes);
  return narrow;
}

// Reads one argument and moves args on, so calls must follow the order of the parameter string. A
// SHORT passed through an ellipsis arrives widened, hence the read as int.
void TakeArgument(VARIANT& v, BYTE type, va_list& args) {
  switch (type) {
    case VT_I2:
      v.vt = VT_I2;
      v.iVal = static_cast<SHORT>(va_arg(args, int));
      break;
    case VT_I4:
      v.vt = VT_I4;
      v.lVal = va_arg(args, LONG);
      break;
    case VT_BSTR:
      // ToBstr may throw, so the type is set after it: until then the variant is still empty and
      // its cleanup frees nothing.
      v.bstrVal = ToBstr(va_arg(args, LPCSTR));
      v.vt = VT_BSTR;
      break;
    case VT_BOOL:
      v.vt = VT_BOOL;
      v.boolVal = va_arg(args, BOOL) ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    // By-reference values carry the caller's pointer, so the called object writes straight into
    // that variable and VariantClear leaves it alone.
    case VT_I1 | kByRef:
      v.vt = VT_BYREF | VT_I1;
      v.pcVal = va_arg(args, CHAR*);
      break;
    case VT_I2 | kByRef:
      v.vt = VT_BYREF | VT_I2;
      v.piVal = va_arg(args, SHORT*);
      break;
    case VT_I4 | kByRef:
      v.vt = VT_BYREF | VT_I4;
      v.plVal = va_arg(args, LONG*);
      break;
    default:
      // A parameter string of our own code names a type no caller passes.
      AfxThrowOleException(E_INVALIDARG);
  }
}

// Stores the call's value in the caller's type; integers of either width are taken.
void StoreResult(const VARIANT& value, VARTYPE vtRet, void* result) {
  // number has a meaning when integer is true, which the numeric cases check first. result must
  // point to what vtRet names: a SHORT, LONG, BOOL or constructed CString.
  const bool integer = value.vt == VT_I2 || value.vt == VT_I4 || value.vt == VT_BOOL;
  const LONG number = value.vt == VT_I2 ? value.iVal : value.vt == VT_BOOL ? value.boolVal : value.lVal;
  switch (vtRet) {
    case VT_I2:
      if (!integer) AfxThrowOleException(DISP_E_TYPEMISMATCH);
      *static_cast<SHORT*>(result) = static_cast<SHORT>(number);
      return;
    case VT_I4:
      if (!integer) AfxThrowOleException(DISP_E_TYPEMISMATCH);
      *static_cast<LONG*>(result) = number;
      return;
    // VARIANT_TRUE arrives as -1 and is stored as 1.
    case VT_BOOL:
      if (!integer) AfxThrowOleException(DISP_E_TYPEMISMATCH);
      *static_cast<BOOL*>(result) = number != 0;
      return;
    case VT_BSTR:
      if (value.vt != VT_BSTR) AfxThrowOleException(DISP_E_TYPEMISMATCH);
      *static_cast<CString*>(result) = FromBstr(value.bstrVal);
      return;
    default:
      AfxThrowOleException(E_INVALIDARG);
  }
}

// The parameter string of one value of a property's type.
struct PropertyParams {
  explicit PropertyParams(VARTYPE vtProp) : bytes{static_cast<BYTE>(vtProp), 0} {}
  BYTE bytes[2];
};

// A call's result variant, freed however the call ends.
struct ResultValue {
  ResultValue() { VariantInit(&value); }
  ~ResultValue() { VariantClear(&value); }
  VARIANT value;
};

}  // namespace

// Adds no reference: with autoRelease set, the driver takes over the caller's. The old dispatch
// goes first, while m_bAutoRelease still describes it.
void COleDispatchDriver::AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease) {
  ReleaseDispatch();
  m_lpDispatch = dispatch;
  m_bAutoRelease = autoRelease;
}

// Gives up the pointer without releasing it, so a reference the driver held passes to the caller.
LPDISPATCH COleDispatchDriver::DetachDispatch() {
  LPDISPATCH dispatch = m_lpDispatch;
  m_lpDispatch = nullptr;
  return dispatch;
}

void COleDispatchDriver::ReleaseDispatch() {
  if (m_lpDispatch && m_bAutoRelease) m_lpDispatch->Release();
  m_lpDispatch = nullptr;
}

// Converts the arguments, makes the call and stores the result. The locals own what was allocated,
// so a throw at a later stage still frees the arguments and the result variant.
void COleDispatchDriver::InvokeHelperV(DISPID id, WORD flags, VARTYPE vtRet, void* result,
                                       const BYTE* params, va_list args) {
  if (!m_lpDispatch) AfxThrowOleException(E_UNEXPECTED);
  const char* types = params ? reinterpret_cast<const char*>(params) : "";
  ArgumentList list(std::strlen(types));
  va_list rest;
  // The arguments are read from a copy, so args stays where the caller left it and the caller
  // still ends its own list.
  va_copy(rest, args);
  {
    ArgsEnd end{rest};
    for (UINT i = 0; i < list.size(); ++i) TakeArgument(list[i], static_cast<BYTE>(types[i]), rest);
  }

  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS dispParams{list.data(), nullptr, list.size(), 0};
  // A property put must name its new value DISPID_PROPERTYPUT. Named arguments come first in the
  // array, and the reversed order puts the caller's last argument, the value, there.
  if (flags & DISPATCH_PROPERTYPUT) {
    dispParams.rgdispidNamedArgs = &named;
    dispParams.cNamedArgs = 1;
  }
  ResultValue value;
  EXCEPINFO exception{};
  UINT argError = 0;
  HRESULT hr = m_lpDispatch->Invoke(id, IID_NULL, 0, flags, &dispParams,
                                    vtRet != VT_EMPTY ? &value.value : nullptr, &exception, &argError);
  // The callee hands over these strings, so they are freed before the throw below. Those it did
  // not set are null from the zeroed structure, which SysFreeString ignores.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  // A failing scode says more than DISP_E_EXCEPTION and is thrown in its place; otherwise hr
  // itself is thrown.
  if (FAILED(hr)) AfxThrowOleException(hr == DISP_E_EXCEPTION && FAILED(exception.scode) ? exception.scode : hr);
  // The call has already run here, so a type mismatch thrown now does not undo its effects.
  if (vtRet != VT_EMPTY && result) StoreResult(value.value, vtRet, result);
}

void COleDispatchDriver::InvokeHelper(DISPID id, WORD flags, VARTYPE vtRet, void* result,
                                      const BYTE* params, ...) {
  va_list args;
  va_start(args, params);
  ArgsEnd end{args};
  InvokeHelperV(id, flags, vtRet, result, params, args);
}

// start serves va_start alone and its value is not read. vtProp could not serve, since default
// argument promotion changes an unsigned short, which va_start does not allow in the last named
// parameter.
void COleDispatchDriver::SetPropertyAfter(DISPID id, VARTYPE vtProp, int start, ...) {
  va_list args;
  va_start(args, start);
  ArgsEnd end{args};
  SetPropertyV(id, vtProp, args);
}

void COleDispatchDriver::SetPropertyV(DISPID id, VARTYPE vtProp, va_list args) {
  PropertyParams params(vtProp);
  InvokeHelperV(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params.bytes, args);
}

void COleDispatchDriver::GetProperty(DISPID id, VARTYPE vtProp, void* value) const {
  const_cast<COleDispatchDriver*>(this)->InvokeHelper(id, DISPATCH_PROPERTYGET, vtProp, value,
                                                     reinterpret_cast<const BYTE*>(VTS_NONE));
}

// ---- The control a window hosts ----

void CWnd::SetControlDispatch(LPDISPATCH dispatch) {
  // The new reference is taken before the old one is dropped, so setting the same dispatch again
  // cannot destroy it in between. Null just lets go of the current one.
  if (dispatch) dispatch->AddRef();
  if (m_pCtrlDispatch) m_pCtrlDispatch->Release();
  m_pCtrlDispatch = dispatch;
}

// The driver borrows the window's dispatch for one call, with autoRelease off so the window keeps
// its reference. Without a control the call throws E_UNEXPECTED.
void CWnd::InvokeHelper(DISPID id, WORD flags, VARTYPE vtRet, void* result, const BYTE* params, ...) {
  COleDispatchDriver driver(m_pCtrlDispatch, FALSE);
  va_list args;
  va_start(args, params);
  ArgsEnd end{args};
  driver.InvokeHelperV(id, flags, vtRet, result, params, args);
}

void CWnd::SetPropertyAfter(DISPID id, VARTYPE vtProp, int start, ...) {
  COleDispatchDriver driver(m_pCtrlDispatch, FALSE);
  va_list args;
  va_start(args, start);
  ArgsEnd end{args};
  driver.SetPropertyV(id, vtProp, args);
}

void CWnd::GetProperty(DISPID id, VARTYPE vtProp, void* value) const {
  COleDispatchDriver driver(m_pCtrlDispatch, FALSE);
  driver.GetProperty(id, vtProp, value);
}

// Creates the control in process, has it make its window under the parent, then subclasses that
// window into this object, which must not have one yet.
BOOL CWnd::CreateControl(REFCLSID clsid, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID) {
  if (m_hWnd) return FALSE;
  LPDISPATCH dispatch = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              reinterpret_cast<LPVOID*>(&dispatch))))
    return FALSE;
  IOleControlWindow* place = nullptr;
  HWND window = nullptr;
  HRESULT hr = dispatch->QueryInterface(IID_IOleControlWindow, reinterpret_cast<void**>(&place));
  if (SUCCEEDED(hr)) {
    hr = place->CreateInPlace(pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, &rect, dwStyle, nID, &window);
    place->Release();
  }
  // hr covers both a control without IOleControlWindow and a failed creation. The dispatch is not
  // stored yet, so the local reference has to be released here.
  if (FAILED(hr) || !window || !SubclassWindow(window)) {
    if (window) ::DestroyWindow(window);
    dispatch->Release();
    return FALSE;
  }
  if (lpszWindowName) ::SetWindowTextA(window, lpszWindowName);
  SetControlDispatch(dispatch);
  // SetControlDispatch took its own reference, so the one from CoCreateInstance is given back.
  dispatch->Release();
  return TRUE;
}
