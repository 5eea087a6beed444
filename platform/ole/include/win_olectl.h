// In-process component classes by class id (the class registry, class factories, CoCreateInstance)
// and the controls made from them: windows whose members are called through their dispatch
// interface, with a record of those calls for tests.
#pragma once

#include <string>
#include <vector>

#include "win_oleauto.h"

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLASS_E_NOAGGREGATION static_cast<HRESULT>(0x80040110)
#define CLASS_E_CLASSNOTAVAILABLE static_cast<HRESULT>(0x80040111)
#define REGDB_E_CLASSNOTREG static_cast<HRESULT>(0x80040154)
#define CO_E_DLLNOTFOUND static_cast<HRESULT>(0x8004F002)
#define CO_E_ERRORINDLL static_cast<HRESULT>(0x800401F9)
#define SELFREG_E_CLASS static_cast<HRESULT>(0x80040201)
#define CHARS_IN_GUID 39

extern const IID IID_IClassFactory;
extern const IID IID_IOleControlWindow;
extern const IID IID_IConnectionPointContainer;
extern const IID IID_IConnectionPoint;

#define CONNECT_E_NOCONNECTION static_cast<HRESULT>(0x80040200)
#define CONNECT_E_ADVISELIMIT static_cast<HRESULT>(0x80040201)

struct IConnectionPointContainer;
struct IEnumConnections;
struct IEnumConnectionPoints;

// One outgoing interface of an object: the sinks it calls back, each known by its cookie.
struct IConnectionPoint : IUnknown {
  virtual HRESULT WINAPI GetConnectionInterface(IID* iid) = 0;
  virtual HRESULT WINAPI GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
  virtual HRESULT WINAPI Advise(IUnknown* sink, DWORD* cookie) = 0;
  virtual HRESULT WINAPI Unadvise(DWORD cookie) = 0;
  virtual HRESULT WINAPI EnumConnections(IEnumConnections** connections) = 0;
};

// An object's outgoing interfaces, found by their ids.
struct IConnectionPointContainer : IUnknown {
  virtual HRESULT WINAPI EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
  virtual HRESULT WINAPI FindConnectionPoint(REFIID riid, IConnectionPoint** point) = 0;
};

// Makes the objects of one class.
struct IClassFactory : IUnknown {
  virtual HRESULT WINAPI CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  virtual HRESULT WINAPI LockServer(BOOL lock) = 0;
};

// A control's window in its host: the control makes it as a child of the host's window, and the
// host then takes it as its own window (CWnd::CreateControl).
struct IOleControlWindow : IUnknown {
  virtual HRESULT WINAPI CreateInPlace(HWND parent, const RECT* rect, DWORD style, UINT id,
                                       HWND* window) = 0;
};

// The entries of a module that serves classes.
typedef HRESULT(WINAPI* LPFNGETCLASSOBJECT)(REFCLSID clsid, REFIID riid, LPVOID* object);
typedef HRESULT(WINAPI* LPFNREGISTERSERVER)();

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with the terminator; the characters written, 0 when the
// buffer is short.
int WINAPI StringFromGUID2(REFGUID guid, LPOLESTR text, int size);
// The id of that text (braces required); CO_E_CLASSSTRING when it is none.
#define CO_E_CLASSSTRING static_cast<HRESULT>(0x800401F3)
HRESULT WINAPI CLSIDFromString(LPCOLESTR text, CLSID* clsid);
// An object of the class registered under HKCR "CLSID\{id}\InprocServer32" (its default value
// names the module), asked for `riid`. REGDB_E_CLASSNOTREG when the class is not registered,
// CO_E_DLLNOTFOUND when its module does not load, CO_E_ERRORINDLL when it has no DllGetClassObject.
HRESULT WINAPI CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid, LPVOID* object);
// Puts an object into its running state. Objects of this platform run from their creation, so
// this only checks that there is one: E_INVALIDARG for none.
HRESULT WINAPI OleRun(LPUNKNOWN object);

namespace tarvo::ole {

// Writes HKCR "CLSID\{id}\InprocServer32" = the path of the module that holds `address`, with
// "ThreadingModel" "Apartment": what a module's DllRegisterServer does.
HRESULT RegisterInprocServer(REFCLSID clsid, const void* address);
// Removes the class's key.
HRESULT UnregisterInprocServer(REFCLSID clsid);
// Loads a module and runs its DllRegisterServer, as the platform's installer registers its
// controls. CO_E_DLLNOTFOUND / CO_E_ERRORINDLL when the module or the entry is missing.
HRESULT RegisterServerModule(const char* path);

// One call a control received: its member, how it was called, and its arguments as text (numbers
// in decimal, texts in quotes, what a control made of a block in its own words).
struct ControlCall {
  DISPID id;
  WORD flags;
  std::string args;
};
// Controls record what they are called with, per control window, until the window is gone.
void RecordControlCall(HWND control, ControlCall call);
std::vector<ControlCall> ControlCalls(HWND control);
void ForgetControlCalls(HWND control);
// A control fails every call of a refused member (E_FAIL), as a control in a broken state does.
void RefuseControlMember(DISPID id, bool refuse);
bool IsControlMemberRefused(DISPID id);

}  // namespace tarvo::ole
