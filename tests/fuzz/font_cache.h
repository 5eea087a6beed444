// Fuzz targets' helper for targets that render texts of their input. The font library keeps a cache
// entry for each new text it is asked to render, which the leak checker cannot see it holding.
// (One file of a target includes this header.)
#pragma once

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
