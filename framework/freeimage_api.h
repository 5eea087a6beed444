// The image library's declarations, included after the platform's own types.
#pragma once

#include "windows.h"

#include <FreeImage.h>
