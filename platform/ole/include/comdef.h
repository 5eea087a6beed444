// The COM support's error: a failed call of an interface raised as a C++ exception.
#pragma once

#include "win_olectl.h"

// What a checked call throws: the failing result and the interface it came from.
class _com_error {
 public:
  explicit _com_error(HRESULT hr, const IID& iid = IID_NULL) : m_hr(hr), m_iid(iid) {}
  HRESULT Error() const { return m_hr; }
  const IID& Interface() const { return m_iid; }

 private:
  HRESULT m_hr;
  IID m_iid;
};

// Throws _com_error for `hr`; `object` may name the failing object (not kept).
[[noreturn]] void _com_issue_errorex(HRESULT hr, IUnknown* object, REFIID iid);
