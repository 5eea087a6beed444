// Path helpers: folders of modules and paths, path texts, and checks and creation of folders.
#pragma once

#include "windows.h"

// The folder of a module's file, with its trailing backslash, into buffer (MAX_PATH bytes). 1.
BOOL GetModuleFolder(char* buffer, HMODULE module);
// The running program's folder without a trailing backslash (empty when the name has no
// backslash) into buffer (MAX_PATH bytes).
void GetExeFolder(char* buffer);
// 1 when the file can be opened for reading.
BOOL FileExists(const char* path);
// 1 when the path names an existing folder.
BOOL DirectoryExists(const char* path);
// Creates every missing folder of the path, from the left, the whole path last. 0 for an empty
// path or when a creation fails.
BOOL MakeDirectories(const char* path);
// Creates every folder of a file's path in turn (not the last component). 0 when one fails.
BOOL CreatePathFolders(const char* path);

// Ends the text at its last '\' or ':' (the separator removed); a text with neither becomes empty. 1.
BOOL CutPathToFolder(char* path);
// Keeps the text after the last '\' or ':'; returns path.
char* CutPathToFileName(char* path);
// Ends the text at its last backslash (removed); returns path.
char* CutAtLastBackslash(char* path);
// The file name part of a path: after its last '\' or ':'.
const char* FileNameOfPath(const char* path);
// Adds a backslash unless the text is empty or ends in one and there is room; returns path.
char* AddTrailingBackslash(char* path, int size);
// Removes one trailing backslash; returns path.
char* RemoveTrailingBackslash(char* path);
// A path that starts neither with '\' nor with a drive, put after the program's folder; other paths
// as they are. 0 when the result does not fit in size bytes.
BOOL MakeAbsolutePath(const char* path, char* out, int size);
// Makes the folder of a file's path (of the program, when path is null or empty) the current folder.
BOOL ChangeToFolder(const char* path);
// Inserts the local year mod 100 and month ("%02d%02d") before the first '.' of the file name, or
// at its end. 0 when the result does not fit in size bytes.
BOOL InsertDateStamp(char* name, int size);
// As InsertDateStamp, with the day as well ("%02d%02d%02d").
BOOL InsertDateTimeStamp(char* name, int size);
