// Dialog data exchange: UpdateData, CDataExchange, the DDX_ transfers and DDV_ checks, and the
// framework's message box they complain through.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "afx_app.h"
#include "afx_dlg.h"

namespace {

// The platform's complaint about a refused value, with the dialog kept open.
[[noreturn]] void Refuse(CDataExchange* pDX, const std::string& text) {
  AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
  pDX->Fail();
}

// A decimal number with blanks around it, within [low, high]; false when the text is not one.
bool ParseNumber(const CString& text, long long low, long long high, long long* value) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (!*p) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(p, &end, 10);
  if (end == p || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end || v < low || v > high) return false;
  *value = v;
  return true;
}

}  // namespace

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT) {
  CWinApp* app = AfxGetApp();
  CWnd* main = AfxGetMainWnd();
  HWND owner = ::GetActiveWindow();
  if (!owner && main) owner = main->m_hWnd;
  return ::MessageBoxA(owner, lpszText, app ? app->m_pszAppName : nullptr, nType);
}

// ---- CWnd ----

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

int CWnd::GetDlgItemText(int nID, CString& text) const {
  HWND item = ::GetDlgItem(m_hWnd, nID);
  text.Empty();
  if (!item) return 0;
  FromHandle(item)->GetWindowText(text);
  return text.GetLength();
}

// ---- CDataExchange ----

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  if (!control) AfxThrowNotSupportedException();
  m_hWndLastControl = control;
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND control = PrepareCtrl(nIDC);
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_hWndLastControl) {
    // The focus goes back to the value that was refused, ready to be typed over.
    m_pDlgWnd->SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_hWndLastControl), 1);
    if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

// ---- DDX ----

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) CWnd::FromHandle(control)->GetWindowText(value);
  else ::SetWindowTextA(control, value);
}

namespace {

// A number in control nIDC: written in decimal, or read back within [low, high].
template <class Number>
void ExchangeNumber(CDataExchange* pDX, int nIDC, Number& value, long long low, long long high, const char* complaint) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (!pDX->m_bSaveAndValidate) {
    ::SetWindowTextA(control, std::to_string(value).c_str());
    return;
  }
  CString text;
  CWnd::FromHandle(control)->GetWindowText(text);
  long long parsed;
  if (!ParseNumber(text, low, high, &parsed)) Refuse(pDX, complaint);
  value = static_cast<Number>(parsed);
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  ExchangeNumber(pDX, nIDC, value, INT_MIN, INT_MAX, "Please enter an integer.");
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  ExchangeNumber(pDX, nIDC, value, 0, UINT_MAX, "Please enter a positive integer.");
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
    return;
  }
  if (value < 0 || value > 2) value = 0;  // not a state a check box has
  ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND control = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  // The group runs from the first button up to the next control that starts a group.
  do {
    if (::SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
      if (pDX->m_bSaveAndValidate) {
        if (::SendMessageA(control, BM_GETCHECK, 0, 0) != BST_UNCHECKED) value = index;
      } else {
        ::SendMessageA(control, BM_SETCHECK, index == value, 0);
      }
      ++index;
    }
    control = ::GetWindow(control, GW_HWNDNEXT);
  } while (control && !(::GetWindowLongA(control, GWL_STYLE) & WS_GROUP));
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.m_hWnd) return;
  HWND control = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(control)) AfxThrowNotSupportedException();
}

// ---- DDV ----

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (!pDX->m_bSaveAndValidate) {
    if (pDX->m_hWndLastControl && pDX->m_bEditLastControl)
      ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    return;
  }
  if (value.GetLength() > nChars)
    Refuse(pDX, "Please enter no more than " + std::to_string(nChars) + " characters.");
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  Refuse(pDX, "Please enter an integer between " + std::to_string(minVal) + " and " + std::to_string(maxVal) + ".");
}
