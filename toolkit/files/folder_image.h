// The folder image: a folder's files and subfolders packed into one block, and unpacked again.
#pragma once

#include "windows.h"

// Flag byte of an image whose records are stored plain; any other flag means compressed.
constexpr BYTE kFolderImagePlain = 0xFE;
constexpr BYTE kFolderImageCompressed = 0x01;

// Packs every file and subfolder of a folder into a new block (released with free), compressed when
// asked and the records are large enough to compress. Its length in *size; null on failure.
BYTE* PackFolder(const char* folder, BOOL compress, DWORD* size);
// Recreates an image's files and subfolders under a folder (created when missing). The whole image
// is checked before anything is written: a truncated image, or a name that is empty, "." or "..",
// holds a separator, a character file names may not hold or a control byte, is not valid
// double-byte text, or repeats a name of its list (case aside), fails and writes nothing.
BOOL UnpackFolder(const BYTE* image, DWORD size, const char* folder);
