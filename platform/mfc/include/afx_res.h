// (filled by the work that builds this part of the stand-in)
#pragma once

#include "windows.h"
