// Dialogs driven by a script: each step runs on one tick of a timer while the dialog's modal loop
// runs, and input enters at the top of the window system, as a person's would.
#pragma once

#include <functional>
#include <vector>

#include "afx.h"
#include "user_events.h"

namespace tarvo::test {

inline POINT CentreOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
inline POINT WindowCentre(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return CentreOf(r);
}
inline void PressKey(int key) {
  tarvo::user::InjectKey(key, true);
  tarvo::user::InjectKey(key, false);
}
// A click at the centre of a dialog's control.
inline void ClickItem(HWND dialog, int id) {
  POINT p = WindowCentre(GetDlgItem(dialog, id));
  tarvo::user::InjectClick(p.x, p.y);
}

// Runs a dialog class modally with a script: each step runs on one tick of a timer (the modal
// loop runs between steps); the run ends with -99 when the script does not end it.
template <class Base>
class Scripted : public Base {
 public:
  using Base::Base;
  std::vector<std::function<void(Scripted&)>> steps;

  BOOL OnInitDialog() override {
    BOOL result = Base::OnInitDialog();
    ::SetTimer(this->m_hWnd, kTimer, 100, Tick);
    Current() = this;
    return result;
  }

 private:
  static constexpr UINT_PTR kTimer = 0x5C1;
  size_t next_ = 0;
  int idle_ = 0;
  static Scripted*& Current() {
    static Scripted* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND window, UINT, UINT_PTR, DWORD) {
    Scripted* self = Current();
    if (!self || self->m_hWnd != window) return;
    if (self->next_ < self->steps.size()) self->steps[self->next_++](*self);
    else if (++self->idle_ > 20) self->EndDialog(-99);
  }
};

}  // namespace tarvo::test
