// The shared part of the control modules: reference counting, the dispatch entry that records
// each call, the control's own window, and the readers of a call's arguments.
#include "control_object.h"

#include <cstdio>

namespace tarvo::controls {

// COM passes arguments last first, so the index is turned round: with three arguments, position 0
// reads rgvarg[2]. The bounds check must come first, as the unsigned subtraction would wrap for a
// position past the end.
const VARIANT* Arguments::At(UINT i) const {
  if (i >= Count()) return nullptr;
  return &m_params->rgvarg[m_params->cArgs - 1 - i];
}

// Only these three types are read. Any other, a by-reference number included, gives 0, so a caller
// cannot tell a missing argument from a real zero. VARIANT_TRUE, which is -1, comes back as 1.
LONG Arguments::Long(UINT i) const {
  const VARIANT* v = At(i);
  if (!v) return 0;
  switch (v->vt) {
    case VT_I2: return v->iVal;
    case VT_I4: return v->lVal;
    case VT_BOOL: return v->boolVal ? 1 : 0;
    default: return 0;
  }
}

std::string Arguments::Text(UINT i) const {
  const VARIANT* v = At(i);
  if (!v || v->vt != VT_BSTR || !v->bstrVal) return {};
  const int units = static_cast<int>(SysStringLen(v->bstrVal));
  // The first call only measures. The length is passed explicitly, so zeros inside the text
  // survive and no terminator is counted.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, v->bstrVal, units, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_ACP, 0, v->bstrVal, units, text.data(), bytes, nullptr, nullptr);
  return text;
}

CHAR* Arguments::Bytes(UINT i) const {
  const VARIANT* v = At(i);
  return v && v->vt == (VT_BYREF | VT_I1) ? v->pcVal : nullptr;
}

SHORT* Arguments::ShortRef(UINT i) const {
  const VARIANT* v = At(i);
  return v && v->vt == (VT_BYREF | VT_I2) ? v->piVal : nullptr;
}

// The pointer leads to the caller's own variable, so writing through it hands a value back. The
// type must match exactly.
LONG* Arguments::LongRef(UINT i) const {
  const VARIANT* v = At(i);
  return v && v->vt == (VT_BYREF | VT_I4) ? v->plVal : nullptr;
}

std::string Arguments::Describe() const {
  std::string text;
  for (UINT i = 0; i < Count(); ++i) {
    if (i) text += ",";
    const VARIANT* v = At(i);
    // A text, a reference and a 5 come out as "abc",&,5. Types that Long does not read are written
    // as 0.
    if (v->vt == VT_BSTR) text += v->bstrVal ? "\"" + Text(i) + "\"" : "null";
    else if (v->vt & VT_BYREF) text += v->pcVal ? "&" : "null";
    else text += std::to_string(Long(i));
  }
  return text;
}

void SetLong(VARIANT* result, LONG value) {
  if (!result) return;
  // Clearing releases what the variant held before, so it must arrive initialised.
  VariantClear(result);
  result->vt = VT_I4;
  result->lVal = value;
}

void SetBool(VARIANT* result, bool value) {
  if (!result) return;
  VariantClear(result);
  result->vt = VT_BOOL;
  result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void SetText(VARIANT* result, const std::string& text) {
  if (!result) return;
  VariantClear(result);
  const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  // The allocation adds room for a terminator, and the variant then owns the string. Empty text
  // yields a zero-length string.
  BSTR bstr = SysAllocStringLen(nullptr, static_cast<UINT>(units > 0 ? units : 0));
  if (units > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bstr, units);
  result->vt = VT_BSTR;
  result->bstrVal = bstr;
}

int DrawRun(HDC dc, int x, int y, const std::string& text, COLORREF colour, bool bold) {
  SetTextColor(dc, colour);
  SetBkMode(dc, TRANSPARENT);
  const int length = static_cast<int>(text.size());
  TextOutA(dc, x, y, text.data(), length);
  SIZE size{};
  GetTextExtentPoint32A(dc, text.data(), length, &size);
  // A second pass one pixel on stands in for a bold face.
  if (bold) TextOutA(dc, x + 1, y, text.data(), length);
  // The smeared second pass widens the run by its one pixel: an extent of 40 returns 41 when bold.
  return size.cx + (bold ? 1 : 0);
}

HRESULT WINAPI ControlObject::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // IUnknown is answered through the IDispatch base, since the object has two interface bases and
  // must show one identity.
  if (riid == IID_IUnknown || riid == IID_IDispatch) *object = static_cast<IDispatch*>(this);
  else if (riid == IID_IOleControlWindow) *object = static_cast<IOleControlWindow*>(this);
  else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG WINAPI ControlObject::AddRef() { return static_cast<ULONG>(++m_references); }

ULONG WINAPI ControlObject::Release() {
  // The count is kept in a local because the member is gone after the delete.
  const LONG left = --m_references;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT WINAPI ControlObject::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return S_OK;
}

HRESULT WINAPI ControlObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT WINAPI ControlObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT WINAPI ControlObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT*) {
  if (tarvo::ole::IsControlMemberRefused(id)) return E_FAIL;
  Arguments args(params);
  // Described before the call, so that Call can replace the text.
  std::string note = args.Describe();
  HRESULT hr = Call(id, flags, args, result, &note);
  // Failed calls are recorded too, except those to unknown members.
  if (hr != DISP_E_MEMBERNOTFOUND) tarvo::ole::RecordControlCall(m_window, {id, flags, note});
  return hr;
}

HRESULT WINAPI ControlObject::CreateInPlace(HWND parent, const RECT* rect, DWORD style, UINT id, HWND* window) {
  if (!window) return E_POINTER;
  *window = nullptr;
  // One window at a time; WM_NCDESTROY clears the field, after which another can be made.
  if (m_window) return E_UNEXPECTED;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  if (!GetClassInfoExA(nullptr, ClassName(), &wc)) {
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = WindowProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = ClassName();
    if (!RegisterClassExA(&wc)) return E_FAIL;
  }
  const RECT r = rect ? *rect : RECT{0, 0, 0, 0};
  // WS_POPUP cannot be combined with WS_CHILD, so it is removed. For a child window the menu
  // parameter carries its id, and the last argument brings this object to WindowProc.
  HWND made = CreateWindowExA(0, ClassName(), "", (style & ~WS_POPUP) | WS_CHILD, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr,
                              this);
  if (!made) return E_FAIL;
  *window = made;
  return S_OK;
}

void ControlObject::Redraw() const {
  if (m_window) InvalidateRect(m_window, nullptr, TRUE);
}

LRESULT CALLBACK ControlObject::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ControlObject*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE: {
      self = static_cast<ControlObject*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      self->m_window = window;
      // The window's own reference, given back in WM_NCDESTROY.
      self->AddRef();
      break;
    }
    default: break;
  }
  // A derived control that answers a message here skips everything below, so it must let
  // WM_NCDESTROY through or the window's reference is never released.
  if (LRESULT answer = 0; self && self->HandleMessage(message, wParam, lParam, &answer)) return answer;
  switch (message) {
    // Claims the background is erased, which leaves Paint to cover the whole client area.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT client;
      GetClientRect(window, &client);
      if (self) self->Paint(dc, client);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_SIZE:
      InvalidateRect(window, nullptr, TRUE);
      break;
    case WM_NCDESTROY:
      tarvo::ole::ForgetControlCalls(window);
      // The link is cut before Release, which may delete the object; self must not be used
      // afterwards.
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      if (self) {
        self->m_window = nullptr;
        self->Release();
      }
      break;
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace tarvo::controls
