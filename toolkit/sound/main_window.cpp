// The application's main window as the toolkit's sounds see it.
#include "afx.h"
#include "wave_sound.h"

HWND TWMainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}
