// The own message boxes' entries: the plain box, or the skinned one while the skinned-message-box
// switch is set, run modally; what was shown is recorded for tests.
#include "tw_msg_box.h"

#include <cstdlib>
#include <cstring>

#include "afx.h"
#include "widgets/tw_msg_box_dlg.h"
#include "widgets/tw_skin_env.h"

namespace {

// Runs the program's message boxes through one path: the entries end in Show, which builds the
// skinned or the plain dialog, and Run shows it modally, settles the answer, records it and hands
// back typed text. Entries that cancel modes first post WM_CANCELMODE to the main window's
// children. Because it is posted, those windows handle it only when messages are next pumped, for
// instance by the box's own modal loop.
BOOL CALLBACK CancelMode(HWND window, LPARAM) {
  PostMessageA(window, WM_CANCELMODE, 0, 0);
  return TRUE;
}

// The entered text for the caller: the first field followed by the second, or null.
char* EnteredText(const CTWMsgBoxCore& box) {
  size_t first = box.m_strField1.GetLength(), second = box.m_strField2.GetLength();
  if (first + second == 0) return nullptr;
  char* text = static_cast<char*>(std::malloc(first + second + 1));
  if (!text) return nullptr;
  std::memcpy(text, static_cast<LPCSTR>(box.m_strField1), first);
  std::memcpy(text + first, static_cast<LPCSTR>(box.m_strField2), second);
  text[first + second] = '\0';
  return text;
}

template <class Box>
int Run(Box& dlg, char** entered) {
  INT_PTR result = dlg.DoModal();
  CTWMsgBoxCore& box = dlg.m_box;
  // A box that never appeared leaves here, before anything is recorded and with *entered
  // untouched; TWMessageBoxText has already set it to null.
  if (result == -1 && !box.m_bShown) return -1;  // no template
  // -1 in m_nResult means the box holds no answer of its own, so the modal result counts; any
  // other value overrides it.
  int answer = box.m_nResult != -1 ? box.m_nResult : static_cast<int>(result);
  if (box.m_bShown) {
    box.m_shown.answer = answer;
    tarvo::user::RecordMessageBox(box.m_shown);
  }
  if (entered) *entered = EnteredText(box);
  return answer;
}

int Show(BOOL wantText, LPCSTR text, UINT style, UINT seconds, char** entered) {
  const int secs = static_cast<int>(seconds);
  if (g_bSkinnedMessageBox) {
    CTWMsgBox dlg(wantText, text, style, secs);
    return Run(dlg, entered);
  }
  CTWPlainMsgBox dlg(wantText, text, style, secs);
  return Run(dlg, entered);
}

}  // namespace

void CancelModesOfMainWindow() {
  CWnd* main = AfxGetMainWnd();
  if (main && main->GetSafeHwnd()) EnumChildWindows(main->GetSafeHwnd(), CancelMode, 0);
}

int TWMessageBoxEx(LPCSTR text, UINT style, UINT seconds) { return Show(FALSE, text, style, seconds, nullptr); }

int TWMessageBox(UINT id, UINT style, UINT seconds) {
  char text[1024] = "";
  // A missing string leaves the text empty, and one longer than 1023 characters is cut to fit.
  LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  return TWMessageBoxEx(text, style, seconds);
}

int TWMessageBoxText(LPCSTR text, UINT style, UINT seconds, char** entered) {
  CancelModesOfMainWindow();
  if (entered) *entered = nullptr;
  return Show(entered != nullptr, text, style, seconds, entered);
}

int TWMessageBoxExAfterEnum(LPCSTR text, UINT style, UINT seconds) {
  CancelModesOfMainWindow();
  return TWMessageBoxEx(text, style, seconds);
}

int TWMessageBoxAfterEnum(UINT id, UINT style, UINT seconds) {
  CancelModesOfMainWindow();
  return TWMessageBox(id, style, seconds);
}
