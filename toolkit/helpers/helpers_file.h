// File helpers: whole files, parts of files, moving, deleting and walking folder trees.
#pragma once

#include "windows.h"

// Deletes a folder with everything under it.
BOOL DeleteDirectoryTree(const char* folder);
// Deletes a file, or a folder with everything under it.
BOOL DeletePathTree(const char* path);
// The size of a named file, INVALID_FILE_SIZE when it cannot be opened.
DWORD GetFileSizeByName(const char* path);
// Reads `length` bytes at `offset` of a file (to its end when length is -1) into a new block
// (released with free) that has `before` spare bytes in front of the data and `after` behind it.
// Null when the file cannot be read or is shorter than asked.
BYTE* ReadFileRange(const char* path, DWORD offset, LONG length, DWORD before, DWORD after,
                    DWORD* read);
// Moves a file onto another name, replacing a file of that name.
BOOL MoveFileReplacing(const char* from, const char* to);
// Opens a file for reading and writing, creating it (and missing folders of its path) when needed.
HANDLE OpenOrCreateFile(const char* path);
// Called for each entry below a folder; `path` is the entry's full path.
typedef void (*FolderWalkCallback)(const char* path, const WIN32_FIND_DATAA& entry, void* context);
// Calls back for each entry of a folder and its subfolders (an entry before what lies under it);
// names starting with '.' are skipped. 0 when the folder cannot be read.
BOOL WalkFolderTree(const char* folder, FolderWalkCallback callback, void* context);
// The keyed 32-bit checksum (HashString) of a file's bytes; 0 when it cannot be read.
DWORD HashFile(const char* path);
// Writes a whole file, replacing one of that name.
BOOL WriteWholeFile(const char* path, const void* data, DWORD length);
// Appends to a file, creating it when missing.
BOOL AppendToFile(const char* path, const void* data, DWORD length);
// Keeps `count` numbered copies ("%s.%d"): each moved up one number, the oldest dropped and the
// file itself becoming copy 1.
BOOL RotateFileNames(const char* path, int count);
