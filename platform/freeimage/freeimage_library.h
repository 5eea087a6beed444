// FreeImage as the pictures use it, loaded off the start's path rather than with the program:
// FreeImage brings about twenty-five libraries (OpenEXR, LibRaw, TIFF, WebP, JPEG-XR and more)
// whose loading and relocation took about ten milliseconds before `main`. The program's calls
// stay plain FreeImage calls: each is defined here and goes to the library's own entry.
#pragma once

namespace tarvo::freeimage {

// Starts loading the library on a thread of its own; the first call waits for it to end. Once.
void Preload();

}  // namespace tarvo::freeimage
