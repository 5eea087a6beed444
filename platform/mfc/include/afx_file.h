// CFile: the framework's file object over a Win32 file handle, and the record of a failed open.
#pragma once

#include "afx_coll.h"
#include "afx_string.h"
#include "windows.h"

// Why an open failed, in the framework's terms, with the platform's error code beside it.
class CFileException {
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };
  explicit CFileException(int cause = none, LONG osError = -1) : m_cause(cause), m_lOsError(osError) {}
  // The cause for a platform error code (genericException for codes without one of their own).
  static int OsErrorToException(LONG osError);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class CFile : public CObject {
 public:
  enum OpenFlags {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000
  };
  enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };
  static const HANDLE hFileNull;

  CFile();
  // Wraps a handle opened elsewhere; only Close closes it, not the destructor.
  explicit CFile(HANDLE file);
  virtual ~CFile();

  // Opens a file by a Windows path. FALSE on failure, with the cause in *error when given; no
  // exception is thrown.
  virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = NULL);
  // Reads up to count bytes; fewer (or 0) at the end of the file.
  virtual UINT Read(void* buffer, UINT count);
  // Writes the bytes at the file position; a failed write leaves the position after what was written.
  virtual void Write(const void* buffer, UINT count);
  // Moves the position and returns the new one (unchanged when the move fails).
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin();
  ULONGLONG SeekToEnd();
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG newLength);
  virtual ULONGLONG GetPosition() const;
  virtual void Flush();
  virtual void Close();
  // Closes without reporting anything.
  virtual void Abort();
  // The full path the file was opened by, and its last component.
  virtual CString GetFilePath() const;
  virtual CString GetFileName() const;

  HANDLE m_hFile;

 protected:
  BOOL m_bCloseOnDelete;
  CString m_strFileName;
};
