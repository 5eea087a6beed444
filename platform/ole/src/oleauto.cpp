// Automation's strings and variants: BSTRs as one heap block of the length word, the characters
// and a terminator; variants that free the string they own.
#include <cstdlib>
#include <cstring>

#include "win_oleauto.h"
#include "comdef.h"

// Makes and frees BSTRs and clears the variants that own them. A BSTR points at its characters,
// just behind the length word where the heap block really begins, so it must be freed through
// SysFreeString and not with free.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_NULL = {0x00000000, 0x0000, 0x0000, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

DWORD* Header(BSTR text) { return reinterpret_cast<DWORD*>(text) - 1; }

}  // namespace

BSTR WINAPI SysAllocStringLen(LPCOLESTR text, UINT length) {
  // Keeps the byte count within 31 bits, so the size computed next cannot overflow.
  if (length > 0x7FFFFFF0u / sizeof(OLECHAR)) return nullptr;
  // With 2-byte characters "abc" takes 4 + 4 * 2 = 12 bytes; the length word says 6, without the
  // terminator.
  auto* block = static_cast<DWORD*>(std::malloc(sizeof(DWORD) + (length + 1) * sizeof(OLECHAR)));
  if (!block) return nullptr;
  *block = static_cast<DWORD>(length * sizeof(OLECHAR));
  BSTR chars = reinterpret_cast<BSTR>(block + 1);
  // Copies by count, so zeros inside the text survive. Without a text the characters are zeroed
  // for the caller to fill.
  if (text) std::memcpy(chars, text, length * sizeof(OLECHAR));
  else std::memset(chars, 0, length * sizeof(OLECHAR));
  chars[length] = 0;
  return chars;
}

BSTR WINAPI SysAllocString(LPCOLESTR text) {
  if (!text) return nullptr;
  UINT length = 0;
  while (text[length]) ++length;
  return SysAllocStringLen(text, length);
}

void WINAPI SysFreeString(BSTR text) {
  if (text) std::free(Header(text));
}

UINT WINAPI SysStringLen(BSTR text) { return text ? *Header(text) / sizeof(OLECHAR) : 0; }

void WINAPI VariantInit(VARIANTARG* value) {
  std::memset(value, 0, sizeof *value);
  value->vt = VT_EMPTY;
}

HRESULT WINAPI VariantClear(VARIANTARG* value) {
  if (!value) return E_INVALIDARG;
  // A type with VT_BYREF set does not match, so data the variant merely points at is left alone.
  if (value->vt == VT_BSTR) SysFreeString(value->bstrVal);
  VariantInit(value);
  return S_OK;
}

void _com_issue_errorex(HRESULT hr, IUnknown*, REFIID iid) { throw _com_error(hr, iid); }
