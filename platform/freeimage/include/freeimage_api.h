// The image library's declarations over the platform's own types (bitmap headers, colour quads).
#pragma once

#include <cstdio>

#include "windows.h"

// The library declares the platform's basic types and bitmap structures itself unless told they
// exist; ours have the same layout.
#ifndef _WINDOWS_
#define _WINDOWS_
#endif
#include <FreeImage.h>
