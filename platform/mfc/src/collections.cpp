// The framework's collection classes, instantiated once here for every user.
#include "afx_coll.h"

template class tarvo::afx::Array<void*, void*>;
template class tarvo::afx::Array<DWORD, DWORD>;
template class tarvo::afx::Array<BYTE, BYTE>;
template class tarvo::afx::Array<CString, const CString&>;
template class tarvo::afx::List<void*, void*>;
template class tarvo::afx::List<CString, const CString&>;
template class tarvo::afx::Map<CString, LPCSTR, void*, void*>;
template class tarvo::afx::Map<CString, LPCSTR, CString, LPCSTR>;
template class tarvo::afx::Map<void*, void*, void*, void*>;
template class tarvo::afx::Map<WORD, WORD, void*, void*>;
