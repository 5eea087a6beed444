// The classes the window system offers every program: the dialog class and the controls.
#include "dialog_internal.h"

namespace tarvo::user {

// Under the window system's lock (recursive: registering takes it again), so a thread that holds
// it never waits on another thread's first registration.
void EnsureSystemClasses() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  static bool done = false;
  if (done) return;
  done = true;
  RegisterDialogClass();
  RegisterButtonClass();
  RegisterStaticClass();
  RegisterEditClass();
  RegisterHeaderClass();
  RegisterListViewClass();
  RegisterListBoxClass();
  RegisterComboBoxClass();
  RegisterToolTipClass();
  RegisterProgressClass();
  RegisterUpDownClass();
  RegisterTabClass();
  RegisterMenuClass();
}

}  // namespace tarvo::user
