// CFile over the kernel stand-in's file handles.
#include "afx_file.h"

// Wraps a Win32 file handle with reading, writing, 64-bit seeking and a remembered full path. Open
// turns the open flags into CreateFileA arguments and reports failure by its result and an
// optional CFileException, filled through the error code mapping. The handle and its
// close-on-delete flag go together: a successful Open sets both, and Close resets both.
const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

int CFileException::OsErrorToException(LONG osError) {
  switch (osError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
  }
}

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// The handle stays the caller's to close: with the flag clear, neither the destructor nor a later
// Open closes it, though an explicit Close does.
CFile::CFile(HANDLE file) : m_hFile(file), m_bCloseOnDelete(FALSE) {}

CFile::~CFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) Close();
}

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error) {
  if (m_hFile != hFileNull && m_bCloseOnDelete) Close();
  UINT mode = openFlags & 3;
  DWORD access = mode == modeWrite ? GENERIC_WRITE : mode == modeReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  DWORD share;
  switch (openFlags & 0x70) {
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: share = 0; break;  // exclusive, and the compatibility mode that stands for it
  }
  // modeNoTruncate counts only beside modeCreate: together they keep an existing file's contents,
  // while modeCreate alone empties it. Without modeCreate a missing file is an error.
  DWORD disposition = !(openFlags & modeCreate) ? OPEN_EXISTING : (openFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

  char full[MAX_PATH];
  DWORD n = fileName ? GetFullPathNameA(fileName, MAX_PATH, full, nullptr) : 0;
  HANDLE h = n && n < MAX_PATH ? CreateFileA(fileName, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr)
                               : INVALID_HANDLE_VALUE;
  if (h == INVALID_HANDLE_VALUE) {
    // Read straight after CreateFileA, before another call can replace the code. A null name or an
    // overlong full path never reached CreateFileA, so it gets a fixed code.
    LONG code = static_cast<LONG>(n && n < MAX_PATH ? GetLastError() : ERROR_INVALID_NAME);
    if (error) {
      error->m_cause = CFileException::OsErrorToException(code);
      error->m_lOsError = code;
      error->m_strFileName = fileName;
    }
    return FALSE;
  }
  m_hFile = h;
  m_bCloseOnDelete = TRUE;
  m_strFileName = full;
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  DWORD read = 0;
  if (count == 0 || !ReadFile(m_hFile, buffer, count, &read, nullptr)) return 0;
  return read;
}

void CFile::Write(const void* buffer, UINT count) {
  DWORD written = 0;
  if (count) WriteFile(m_hFile, buffer, count, &written, nullptr);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  LONG high = static_cast<LONG>(offset >> 32);
  // The high half carries the sign: an offset of -1 is passed as high -1 and low 0xFFFFFFFF. On
  // return high holds the new position's upper half.
  DWORD low = SetFilePointer(m_hFile, static_cast<LONG>(offset), &high, from);
  // 0xFFFFFFFF is also a valid low half, as at position 0x1FFFFFFFF, so the last error must
  // confirm a failure.
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return GetPosition();
  return (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low;
}

void CFile::SeekToBegin() { Seek(0, begin); }

ULONGLONG CFile::SeekToEnd() { return Seek(0, end); }

ULONGLONG CFile::GetLength() const {
  DWORD high = 0;
  DWORD low = GetFileSize(m_hFile, &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return 0;
  return (static_cast<ULONGLONG>(high) << 32) | low;
}

// SetEndOfFile cuts or extends at the current position, so the position is left at the new end.
void CFile::SetLength(ULONGLONG newLength) {
  Seek(static_cast<LONGLONG>(newLength), begin);
  SetEndOfFile(m_hFile);
}

ULONGLONG CFile::GetPosition() const {
  LONG high = 0;
  DWORD low = SetFilePointer(m_hFile, 0, &high, FILE_CURRENT);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return 0;
  return (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low;
}

void CFile::Flush() {
  if (m_hFile != hFileNull) FlushFileBuffers(m_hFile);
}

void CFile::Close() {
  if (m_hFile != hFileNull) CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

void CFile::Abort() { Close(); }

CString CFile::GetFilePath() const { return m_strFileName; }

// Keeps the start of whatever follows the last separator: C:\dir\a.txt and C:a.txt both give
// a.txt, and a path ending in a separator gives an empty name.
CString CFile::GetFileName() const {
  const char* path = m_strFileName;
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) ++p;  // a trail byte is never a separator
    else if (*p == '\\' || *p == ':') name = p + 1;
  }
  return name;
}
