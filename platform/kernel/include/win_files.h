// Paths, files, folders, the runtime's low-level file calls and private-profile files of the stand-in.
#pragma once

#include <cstdio>
#include <string>

#include "win_types.h"

#ifndef ERROR_NOT_SAME_DEVICE
#define ERROR_NOT_SAME_DEVICE 17L
#endif
#ifndef ERROR_DISK_FULL
#define ERROR_DISK_FULL 112L
#endif
#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131L
#endif
#ifndef ERROR_FILENAME_EXCED_RANGE
#define ERROR_FILENAME_EXCED_RANGE 206L
#endif

// Access rights, share modes, dispositions and attributes of CreateFileA.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_ALL 0x10000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u
#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u

struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;
typedef WIN32_FIND_DATAA WIN32_FIND_DATA;
typedef LPWIN32_FIND_DATAA LPWIN32_FIND_DATA;

// --- File handles ---------------------------------------------------------------------------------

// Opens or creates a file. A folder cannot be opened (ERROR_ACCESS_DENIED). CREATE_ALWAYS and
// OPEN_ALWAYS on an existing file succeed with ERROR_ALREADY_EXISTS as the last error.
HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Reads up to toRead bytes at the file position; TRUE with 0 bytes at the end of the file.
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
// Writes all bytes at the file position.
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped);
// Moves the file position; with distanceHigh the distance is 64 bits and the new high part is returned
// there. INVALID_SET_FILE_POINTER on failure (check GetLastError when distanceHigh is given).
DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
// Cuts or extends the file at the current position.
BOOL WINAPI SetEndOfFile(HANDLE file);
// The file's size: low part returned, high part through sizeHigh when given.
DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh);
// Forces written data to the disk.
BOOL WINAPI FlushFileBuffers(HANDLE file);
// The file's times (any argument may be NULL).
BOOL WINAPI GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite);
// -1, 0 or 1 as the first time is earlier than, equal to or later than the second.
LONG WINAPI CompareFileTime(const FILETIME* first, const FILETIME* second);

// --- Names in the file system ---------------------------------------------------------------------

// FILE_ATTRIBUTE_* of a file or folder, or INVALID_FILE_ATTRIBUTES.
DWORD WINAPI GetFileAttributesA(LPCSTR fileName);
// Only FILE_ATTRIBUTE_READONLY has an effect; the others are accepted.
BOOL WINAPI SetFileAttributesA(LPCSTR fileName, DWORD attributes);
// Starts a search of one folder for names matching the last component ('*' and '?', without case).
HANDLE WINAPI FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData);
// The next entry; FALSE with ERROR_NO_MORE_FILES after the last.
BOOL WINAPI FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA findData);
BOOL WINAPI FindClose(HANDLE find);
// ERROR_ALREADY_EXISTS when the name exists, ERROR_PATH_NOT_FOUND when its parent does not.
BOOL WINAPI CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES security);
// Removes an empty folder: ERROR_DIR_NOT_EMPTY otherwise, ERROR_DIRECTORY for a file.
BOOL WINAPI RemoveDirectoryA(LPCSTR pathName);
// ERROR_ACCESS_DENIED for a folder or a read-only file, ERROR_SHARING_VIOLATION for a file open
// without FILE_SHARE_DELETE.
BOOL WINAPI DeleteFileA(LPCSTR fileName);
// Copies a file's bytes and read-only attribute; with failIfExists an existing target is an error.
BOOL WINAPI CopyFileA(LPCSTR existing, LPCSTR newName, BOOL failIfExists);
// Renames or moves a file or folder; fails when the target exists.
BOOL WINAPI MoveFileA(LPCSTR existing, LPCSTR newName);
// As MoveFileA; MOVEFILE_REPLACE_EXISTING replaces an existing target file.
BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags);

// --- Folders --------------------------------------------------------------------------------------
// Each returns the length copied (without NUL), or the size needed (with NUL) when the buffer is too
// small, or 0 on failure.

// The full Windows form of a path, worked out from the text alone ("." and ".." folded, nothing
// looked up); *filePart points at the last component, or is NULL when the path ends in '\'.
DWORD WINAPI GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
DWORD WINAPI GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
// ERROR_FILE_NOT_FOUND for a missing folder, ERROR_DIRECTORY for a file.
BOOL WINAPI SetCurrentDirectoryA(LPCSTR pathName);
// The Windows folder, $TARVO_HOME/windows (created on first use).
UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size);
// The system folder, $TARVO_HOME/windows/system32 (created on first use).
UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size);
// The temporary folder, $TARVO_HOME/temp, with a trailing backslash (created on first use).
DWORD WINAPI GetTempPathA(DWORD bufferLength, LPSTR buffer);
// Builds "<folder>\<prefix, 3 chars><hex>.tmp"; with unique 0 a new empty file of a free number is
// created and its number returned.
UINT WINAPI GetTempFileNameA(LPCSTR pathName, LPCSTR prefix, UINT unique, LPSTR tempFileName);

// --- Private-profile (INI) files -------------------------------------------------------------------
// A file name without a folder names a file in the Windows folder.

// The value of a key (quotes around it removed), or the default without its trailing blanks. With a
// NULL section the section names, with a NULL key the section's key names, as a list of texts ended
// by an empty one. Returns the characters copied: size - 1 when a value was cut, size - 2 when a
// list was cut.
DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                      DWORD size, LPCSTR fileName);
// The decimal number at the start of the value; the default when the key is missing or empty; 0 for
// a negative value.
UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// Sets a key (creating the file and section as needed); a NULL value deletes the key, a NULL key the
// whole section.
BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// Every "key=value" line of a section as a list of texts ended by an empty one.
DWORD WINAPI GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);
// Replaces a section's lines with the given list of "key=value" texts (ended by an empty one).
BOOL WINAPI WritePrivateProfileSectionA(LPCSTR section, LPCSTR lines, LPCSTR fileName);
// Every section name as a list of texts ended by an empty one.
DWORD WINAPI GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName);

// --- The runtime's low-level file calls (paths are Windows paths) ---------------------------------

#define _O_RDONLY 0x0000
#define _O_WRONLY 0x0001
#define _O_RDWR 0x0002
#define _O_APPEND 0x0008
#define _O_CREAT 0x0100
#define _O_TRUNC 0x0200
#define _O_EXCL 0x0400
#define _O_TEXT 0x4000
#define _O_BINARY 0x8000
#define _S_IREAD 0x0100
#define _S_IWRITE 0x0080

// Opens a file as a descriptor; with _O_CREAT a third argument gives _S_IREAD/_S_IWRITE. _O_TEXT is
// read and written as _O_BINARY. -1 with errno on failure (EACCES for a folder).
int _open(const char* fileName, int flags, ...);
// Closes a descriptor from _open; -1 (EBADF) for any other.
int _close(int fd);
// Bytes read (0 at the end of the file), or -1.
int _read(int fd, void* buffer, unsigned int count);
// Writes all bytes; their count, or -1.
int _write(int fd, const void* buffer, unsigned int count);
// The new position, or -1 (EINVAL for a position that a LONG cannot hold; the position stays).
LONG _lseek(int fd, LONG offset, int origin);
// The position, as _lseek(fd, 0, SEEK_CUR).
LONG _tell(int fd);
// Cuts or extends (with zero bytes) the file to size.
int _chsize(int fd, LONG size);
// The file's length, or -1.
LONG _filelength(int fd);
// 0 when the path exists and allows the mode (0 exists, 2 write, 4 read, 6 both), else -1.
int _access(const char* path, int mode);
// Deletes a file: EACCES for a folder, a read-only file or a file open without FILE_SHARE_DELETE.
int _unlink(const char* fileName);
// Creates a folder: EEXIST when the name exists, ENOENT when its parent does not.
int _mkdir(const char* dirName);
// Removes an empty folder: ENOTEMPTY otherwise, ENOTDIR for a file.
int _rmdir(const char* dirName);

// The 16-bit-era calls over file handles.
typedef int HFILE;
#define HFILE_ERROR (static_cast<HFILE>(-1))
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040

#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_CREATE 0x1000
#define OF_EXIST 0x4000
#define OFS_MAXPATHNAME 128

struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  WORD nErrCode;
  WORD Reserved1;
  WORD Reserved2;
  CHAR szPathName[OFS_MAXPATHNAME];
};
typedef OFSTRUCT* LPOFSTRUCT;

// Opens (OF_READ, OF_WRITE, OF_READWRITE with the OF_SHARE_* modes), creates or truncates
// (OF_CREATE), tests (OF_EXIST: opened and closed again), deletes (OF_DELETE) or only names
// (OF_PARSE) a file. The full path and the error code go to the record.
HFILE WINAPI OpenFile(LPCSTR fileName, LPOFSTRUCT record, UINT style);
HFILE WINAPI _lopen(LPCSTR pathName, int readWrite);
// Creates or truncates a file for reading and writing (attribute 1: read-only).
HFILE WINAPI _lcreat(LPCSTR pathName, int attribute);
// 0, or HFILE_ERROR for a file that is not open.
HFILE WINAPI _lclose(HFILE file);
// Bytes read, or HFILE_ERROR cast to UINT.
UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT bytes);
UINT WINAPI _lwrite(HFILE file, LPCSTR buffer, UINT bytes);
// The new position, or HFILE_ERROR.
LONG WINAPI _llseek(HFILE file, LONG offset, int origin);

// C stdio over Windows paths: a folder is not a file (NULL, errno EACCES); 't' in the mode reads and
// writes as binary.
FILE* tw_fopen(const char* fileName, const char* mode);
// Renames a file or folder; fails (errno EACCES) when the new name exists, as the platform's runtime.
int tw_rename(const char* oldName, const char* newName);

// The system's code calls fopen and rename with Windows paths. The macros take any arguments so that
// standard headers included later still compile; a file that needs the host's own calls (or
// std::filesystem::rename) defines TARVO_HOST_CRT before including this header.
#ifndef TARVO_HOST_CRT
#define fopen(...) tw_fopen(__VA_ARGS__)
#define rename(...) tw_rename(__VA_ARGS__)
#endif

// --- The path mapping, for the stand-in's own code -------------------------------------------------

namespace tarvo::path {

// The host path (UTF-8, absolute) of a Windows path (code page 936): '\' and '/' separate, a drive
// letter and a leading '\' both mean the root, a relative path starts at the current folder, "." and
// ".." are folded, and each component that does not exist as written is matched without regard to
// ASCII case. Components that match nothing are kept as written.
std::string ToHost(const char* winPath);
// The Windows form (code page 936, "C:\..." with backslashes) of a host path.
std::string FromHost(const std::string& hostPath);
// The host folders behind the Windows, system and temporary folders (created on first use).
std::string WindowsFolder();
std::string SystemFolder();
std::string TempFolder();

}  // namespace tarvo::path
