// CArchive: an object's values written to a CFile and read back in the framework's byte order
// (little-endian, strings with the framework's length prefix), and the exception of a failed read.
#pragma once

#include "afx_file.h"
#include "afx_obj.h"
#include "afx_string.h"

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
  explicit CArchiveException(int cause = none) : m_cause(cause) {}
  BOOL GetErrorMessage(LPSTR text, UINT max, UINT* helpContext = nullptr) override;
  int m_cause;
};

// Throws a new CArchiveException* with the cause.
[[noreturn]] void AfxThrowArchiveException(int cause);

class CArchive {
 public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

  // An archive over an open file; it neither opens nor closes the file.
  CArchive(CFile* file, UINT mode);
  // Flushes what was stored (unless bNoFlushOnDelete).
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  CFile* GetFile() const { return m_pFile; }

  // Reads up to `count` bytes; fewer at the end of the file.
  UINT Read(void* buffer, UINT count);
  // Throws CArchiveException(readOnly) on a loading archive.
  void Write(const void* buffer, UINT count);
  void Flush();
  // Flushes and lets go of the file; the archive is unusable after.
  void Close();
  // Lets go of the file without flushing.
  void Abort();

  CArchive& operator<<(BYTE v) { return Put(&v, sizeof v); }
  CArchive& operator<<(WORD v) { return Put(&v, sizeof v); }
  CArchive& operator<<(short v) { return Put(&v, sizeof v); }
  CArchive& operator<<(LONG v) { return Put(&v, sizeof v); }
  CArchive& operator<<(DWORD v) { return Put(&v, sizeof v); }
  CArchive& operator<<(const CString& text);
  CArchive& operator>>(BYTE& v) { return Get(&v, sizeof v); }
  CArchive& operator>>(WORD& v) { return Get(&v, sizeof v); }
  CArchive& operator>>(short& v) { return Get(&v, sizeof v); }
  CArchive& operator>>(LONG& v) { return Get(&v, sizeof v); }
  CArchive& operator>>(DWORD& v) { return Get(&v, sizeof v); }
  CArchive& operator>>(CString& text);

  UINT m_nMode;

 private:
  CArchive& Put(const void* bytes, UINT count);
  // Reads exactly `count` bytes or throws CArchiveException(endOfFile).
  CArchive& Get(void* bytes, UINT count);
  void Spill();

  CFile* m_pFile;
  BYTE m_buffer[4096];
  UINT m_used = 0;  // bytes stored in the buffer, not yet written
};
