// A dispatch interface that records every call made to it (the member, how it was called, the
// arguments in the caller's order, read while the call runs) and answers from a script.
#pragma once

#include <string>
#include <vector>

#include "afx.h"

namespace tarvo::test {

class RecordingDispatch : public IDispatch {
 public:
  struct Arg {
    VARTYPE vt = VT_EMPTY;
    LONG number = 0;    // VT_I2, VT_I4, VT_BOOL; the characters of a VT_BSTR; what a VT_I2 or
                        // VT_I4 by reference points at
    std::string text;   // VT_BSTR, in the code page
    std::string bytes;  // VT_BYREF | VT_I1 followed by a VT_I4 count: that many bytes
    bool operator==(const Arg&) const = default;

    static Arg I2(LONG n) { return {VT_I2, n, {}, {}}; }
    static Arg I4(LONG n) { return {VT_I4, n, {}, {}}; }
    static Arg Text(std::string t) {
      const int units = MultiByteToWideChar(CP_ACP, 0, t.c_str(), -1, nullptr, 0) - 1;
      return {VT_BSTR, units, std::move(t), {}};
    }
    static Arg Bytes(std::string b) { return {VT_BYREF | VT_I1, 0, {}, std::move(b)}; }
  };
  struct Call {
    DISPID id = 0;
    WORD flags = 0;
    std::vector<Arg> args;
    std::vector<DISPID> named;
    bool wantsResult = false;
  };

  std::vector<Call> calls;
  // What the next calls answer: a failure code, else S_OK and this value.
  HRESULT answer = S_OK;
  VARTYPE resultType = VT_EMPTY;
  LONG resultNumber = 0;
  std::u16string resultText;
  LONG refs = 1;

  // The ids called, in order.
  std::vector<DISPID> Ids() const {
    std::vector<DISPID> ids;
    for (const Call& c : calls) ids.push_back(c.id);
    return ids;
  }

  HRESULT WINAPI QueryInterface(REFIID riid, void** object) override {
    if (riid != IID_IUnknown && riid != IID_IDispatch) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG WINAPI AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG WINAPI Release() override { return static_cast<ULONG>(--refs); }
  HRESULT WINAPI GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT WINAPI GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT WINAPI GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }

  HRESULT WINAPI Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO*, UINT*) override {
    Call call{id, flags, {}, {}, result != nullptr};
    for (UINT i = 0; i < params->cNamedArgs; ++i) call.named.push_back(params->rgdispidNamedArgs[i]);
    for (UINT i = params->cArgs; i-- > 0;) call.args.push_back(Read(params->rgvarg[i]));
    // A buffer by reference is as long as the count that follows it.
    for (size_t i = 0; i + 1 < call.args.size(); ++i) {
      const VARIANT& buffer = params->rgvarg[params->cArgs - 1 - i];
      if (call.args[i].vt == (VT_BYREF | VT_I1) && call.args[i + 1].vt == VT_I4 &&
          call.args[i + 1].number > 0 && buffer.pcVal)
        call.args[i].bytes.assign(buffer.pcVal, static_cast<size_t>(call.args[i + 1].number));
    }
    calls.push_back(std::move(call));
    if (FAILED(answer)) return answer;
    if (result) {
      VariantInit(result);
      result->vt = resultType;
      if (resultType == VT_I2) result->iVal = static_cast<SHORT>(resultNumber);
      if (resultType == VT_I4) result->lVal = resultNumber;
      if (resultType == VT_BOOL) result->boolVal = resultNumber ? VARIANT_TRUE : VARIANT_FALSE;
      if (resultType == VT_BSTR)
        result->bstrVal = SysAllocStringLen(resultText.data(),
                                            static_cast<UINT>(resultText.size()));
    }
    return S_OK;
  }

 private:
  static Arg Read(const VARIANT& v) {
    Arg a;
    a.vt = v.vt;
    if (v.vt == VT_I2) a.number = v.iVal;
    if (v.vt == VT_I4) a.number = v.lVal;
    if (v.vt == VT_BOOL) a.number = v.boolVal;
    if (v.vt == (VT_BYREF | VT_I4) && v.plVal) a.number = *v.plVal;
    if (v.vt == (VT_BYREF | VT_I2) && v.piVal) a.number = *v.piVal;
    if (v.vt == VT_BSTR) {
      a.number = static_cast<LONG>(SysStringLen(v.bstrVal));
      a.text = Narrow(v.bstrVal);
    }
    return a;
  }
  static std::string Narrow(BSTR text) {
    const int units = static_cast<int>(SysStringLen(text));
    std::string narrow(static_cast<size_t>(units) * 2, '\0');
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, units, narrow.data(),
                                          static_cast<int>(narrow.size()), nullptr, nullptr);
    narrow.resize(static_cast<size_t>(bytes > 0 ? bytes : 0));
    return narrow;
  }
};

}  // namespace tarvo::test
