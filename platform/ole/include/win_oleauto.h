// Automation: calls by dispatch id (IDispatch) with their argument lists, the variants that carry
// the arguments and results, and the length-prefixed wide strings (BSTR) they hold.
#pragma once

#include "win_ole.h"

typedef LONG DISPID;
// True is all bits set.
typedef SHORT VARIANT_BOOL;
#define VARIANT_TRUE static_cast<VARIANT_BOOL>(-1)
#define VARIANT_FALSE static_cast<VARIANT_BOOL>(0)
typedef WORD VARTYPE;
typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
// Wide text whose length in bytes stands in the 32-bit word before it; made and freed only by
// the Sys*String calls.
typedef OLECHAR* BSTR;

// Variant types, plain and (with VT_BYREF) by reference.
#define VT_EMPTY 0
#define VT_I2 2
#define VT_I4 3
#define VT_R8 5
#define VT_BSTR 8
#define VT_BOOL 11
#define VT_I1 16
#define VT_UI1 17
#define VT_BYREF 0x4000

// A typed value: the type in vt, the value in the member that type names.
struct VARIANT {
  VARTYPE vt;
  WORD wReserved1, wReserved2, wReserved3;
  union {
    LONG lVal;     // VT_I4
    SHORT iVal;    // VT_I2
    double dblVal; // VT_R8
    BSTR bstrVal;  // VT_BSTR
    VARIANT_BOOL boolVal;  // VT_BOOL
    CHAR* pcVal;   // VT_BYREF | VT_I1
    SHORT* piVal;  // VT_BYREF | VT_I2
    LONG* plVal;   // VT_BYREF | VT_I4
    BYTE* pbVal;   // VT_BYREF | VT_UI1
  };
};
typedef VARIANT VARIANTARG;

// The arguments of a call, the last one first; named arguments first of all, their ids in
// rgdispidNamedArgs.
struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

// What a member that failed with DISP_E_EXCEPTION tells of its failure.
struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT(WINAPI* pfnDeferredFillIn)(EXCEPINFO*);
  HRESULT scode;
};

// How a member is called.
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
// The named argument that carries the value of a property put.
#define DISPID_PROPERTYPUT (-3)

#define E_UNEXPECTED static_cast<HRESULT>(0x8000FFFF)
#define DISP_E_MEMBERNOTFOUND static_cast<HRESULT>(0x80020003)
#define DISP_E_TYPEMISMATCH static_cast<HRESULT>(0x80020005)
#define DISP_E_EXCEPTION static_cast<HRESULT>(0x80020009)
#define DISP_E_BADPARAMCOUNT static_cast<HRESULT>(0x8002000E)

extern const IID IID_NULL;
extern const IID IID_IDispatch;

struct ITypeInfo;

// An object whose members are called by dispatch id.
struct IDispatch : IUnknown {
  virtual HRESULT WINAPI GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT WINAPI GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
  virtual HRESULT WINAPI GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                       DISPID* ids) = 0;
  // Calls member `id` as `flags` says with `params`; its value goes to `result` (may be NULL).
  virtual HRESULT WINAPI Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                                VARIANT* result, EXCEPINFO* exception, UINT* argError) = 0;
};
typedef IDispatch* LPDISPATCH;

// A new BSTR of the text up to its terminator (NULL for NULL), or of `length` characters.
BSTR WINAPI SysAllocString(LPCOLESTR text);
BSTR WINAPI SysAllocStringLen(LPCOLESTR text, UINT length);
// Frees a BSTR (NULL is allowed).
void WINAPI SysFreeString(BSTR text);
// The characters of a BSTR (0 for NULL).
UINT WINAPI SysStringLen(BSTR text);

void WINAPI VariantInit(VARIANTARG* value);
// Frees what the variant owns (its BSTR) and makes it VT_EMPTY.
HRESULT WINAPI VariantClear(VARIANTARG* value);
