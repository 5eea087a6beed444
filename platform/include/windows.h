// The platform stand-in's umbrella header: what the system's code includes for the Win32 API.
#pragma once

#include "win_types.h"
#include "win_text.h"
#include "win_files.h"
#include "win_registry.h"
#include "win_modules.h"
#include "win_threads.h"
#include "win_time.h"
#include "win_memory.h"
#include "win_process.h"
#include "win_sysinfo.h"
#include "win_user.h"
#include "win_gdi.h"
#include "win_gdi_text.h"
#include "win_shellapi.h"
#include "mmsystem.h"
