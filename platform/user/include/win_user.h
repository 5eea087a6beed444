// The window system's calls of the stand-in: messages, windows, input.
#pragma once

#include "win_types.h"
#include "win_message.h"
#include "win_window.h"
#include "win_input.h"
