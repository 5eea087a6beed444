// The application's main window as the toolkit's sounds see it.
#include "wave_sound.h"

// The framework has no main window yet: music ends unannounced and wave objects find no window
// to cooperate with until it has.
HWND TWMainWindow() { return nullptr; }
