// What the platform's control modules share: an object called by dispatch id that makes its own
// child window in a host, its class factory and registration, and readers of a call's arguments.
#pragma once

#include <string>

#include "win_olectl.h"
#include "windows.h"

namespace tarvo::controls {

// The arguments of one call in the caller's order.
class Arguments {
 public:
  explicit Arguments(const DISPPARAMS* params) : m_params(params) {}
  UINT Count() const { return m_params ? m_params->cArgs : 0; }
  // The argument at the caller's position, or null past the end.
  const VARIANT* At(UINT i) const;
  // Numbers of any integer type; 0 for anything else.
  LONG Long(UINT i) const;
  // A text argument in the code page ("" for none).
  std::string Text(UINT i) const;
  // By-reference arguments (null when the argument is of another type).
  CHAR* Bytes(UINT i) const;
  SHORT* ShortRef(UINT i) const;
  LONG* LongRef(UINT i) const;
  // How the call is recorded: numbers, texts in quotes, references as "&".
  std::string Describe() const;

 private:
  const DISPPARAMS* m_params;
};

// A control: reference counted, answering IDispatch and IOleControlWindow. Its window holds a
// reference until it is destroyed. Derived controls answer their members and paint.
class ControlObject : public IDispatch, public IOleControlWindow {
 public:
  ControlObject() = default;
  virtual ~ControlObject() = default;

  HRESULT WINAPI QueryInterface(REFIID riid, void** object) override;
  ULONG WINAPI AddRef() override;
  ULONG WINAPI Release() override;
  HRESULT WINAPI GetTypeInfoCount(UINT* count) override;
  HRESULT WINAPI GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT WINAPI GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT WINAPI Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override;
  HRESULT WINAPI CreateInPlace(HWND parent, const RECT* rect, DWORD style, UINT id, HWND* window) override;

  HWND Window() const { return m_window; }

 protected:
  // The window class the control registers (once per process).
  virtual LPCSTR ClassName() const = 0;
  // Answers a member: S_OK with `result` filled (it may be null), DISP_E_MEMBERNOTFOUND for an
  // unknown member, DISP_E_BADPARAMCOUNT / DISP_E_TYPEMISMATCH for wrong arguments. `note` may
  // replace the recorded description of the arguments.
  virtual HRESULT Call(DISPID id, WORD flags, const Arguments& args, VARIANT* result, std::string* note) = 0;
  virtual void Paint(HDC dc, const RECT& client) = 0;
  // Answers a message of the control's window before the shared handling (its own children, its
  // sockets): true when handled, with `result` the window procedure's answer.
  virtual bool HandleMessage(UINT, WPARAM, LPARAM, LRESULT*) { return false; }
  // Asks for a repaint of the whole control.
  void Redraw() const;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LONG m_references = 1;
  HWND m_window = nullptr;
};

// Result helpers.
void SetLong(VARIANT* result, LONG value);
void SetBool(VARIANT* result, bool value);
void SetText(VARIANT* result, const std::string& text);

// Fails the call unless it has exactly `count` arguments.
inline HRESULT Need(const Arguments& args, UINT count) { return args.Count() == count ? S_OK : DISP_E_BADPARAMCOUNT; }

// A text of the code page drawn in the control's font at (x, y), in `colour`; its width.
int DrawRun(HDC dc, int x, int y, const std::string& text, COLORREF colour, bool bold);

// The class factory of one control class.
template <class Control>
class Factory : public IClassFactory {
 public:
  HRESULT WINAPI QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG WINAPI AddRef() override { return 1; }
  ULONG WINAPI Release() override { return 1; }
  HRESULT WINAPI CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* control = new Control();
    HRESULT hr = control->QueryInterface(riid, object);
    control->Release();
    return hr;
  }
  HRESULT WINAPI LockServer(BOOL) override { return S_OK; }
};

// DllGetClassObject of a module that serves one class.
template <class Control>
HRESULT GetClassObject(REFCLSID asked, REFCLSID served, REFIID riid, LPVOID* object) {
  static Factory<Control> factory;
  if (!object) return E_POINTER;
  *object = nullptr;
  if (asked != served) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(riid, object);
}

}  // namespace tarvo::controls

// The three entries of a module that serves one control class: its class object and its
// registration as an installer would make it.
#define TARVO_CONTROL_MODULE(Control, clsid)                                                        \
  extern "C" __attribute__((visibility("default"))) HRESULT WINAPI DllGetClassObject(              \
      REFCLSID asked, REFIID riid, LPVOID* object) {                                              \
    return tarvo::controls::GetClassObject<Control>(asked, clsid, riid, object);                  \
  }                                                                                               \
  extern "C" __attribute__((visibility("default"))) HRESULT WINAPI DllRegisterServer() {          \
    return tarvo::ole::RegisterInprocServer(clsid, &clsid);                                       \
  }                                                                                               \
  extern "C" __attribute__((visibility("default"))) HRESULT WINAPI DllUnregisterServer() {        \
    return tarvo::ole::UnregisterInprocServer(clsid);                                             \
  }
