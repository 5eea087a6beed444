// CArchive: stored values gather in a buffer written to the file on flush; loaded values are read
// from the file as asked, and a short read is the end of the archive.
#include <algorithm>
#include <cstring>
#include <string>

#include "afx.h"
#include "afx_internal.h"

IMPLEMENT_DYNAMIC(CArchiveException, CException)

BOOL CArchiveException::GetErrorMessage(LPSTR text, UINT max, UINT* helpContext) {
  if (helpContext) *helpContext = 0;
  if (!text || max == 0) return FALSE;
  const char* why = m_cause == endOfFile ? "An attempt was made to read past the end of the archive."
                    : m_cause == readOnly ? "An attempt was made to write to an archive opened for loading."
                                          : "An unexpected archive error occurred.";
  std::strncpy(text, why, max - 1);
  text[max - 1] = '\0';
  return TRUE;
}

void AfxThrowArchiveException(int cause) { throw new CArchiveException(cause); }

CArchive::CArchive(CFile* file, UINT mode) : m_nMode(mode), m_pFile(file) {}

CArchive::~CArchive() {
  if (m_pFile && !(m_nMode & bNoFlushOnDelete)) Close();
}

UINT CArchive::Read(void* buffer, UINT count) {
  if (!m_pFile || IsStoring()) AfxThrowArchiveException(CArchiveException::writeOnly);
  return m_pFile->Read(buffer, count);
}

void CArchive::Write(const void* buffer, UINT count) { Put(buffer, count); }

void CArchive::Spill() {
  if (m_used && m_pFile) m_pFile->Write(m_buffer, m_used);
  m_used = 0;
}

void CArchive::Flush() {
  if (IsStoring()) Spill();
}

void CArchive::Close() {
  Flush();
  m_pFile = nullptr;
}

void CArchive::Abort() {
  m_used = 0;
  m_pFile = nullptr;
}

CArchive& CArchive::Put(const void* bytes, UINT count) {
  if (!m_pFile || IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly);
  if (m_used + count > sizeof m_buffer) Spill();
  if (count >= sizeof m_buffer) {
    m_pFile->Write(bytes, count);
    return *this;
  }
  std::memcpy(m_buffer + m_used, bytes, count);
  m_used += count;
  return *this;
}

CArchive& CArchive::Get(void* bytes, UINT count) {
  if (Read(bytes, count) != count) AfxThrowArchiveException(CArchiveException::endOfFile);
  return *this;
}

// A length below 0xFF is one byte; longer ones escape to a word, then to a double word.
CArchive& CArchive::operator<<(const CString& text) {
  DWORD length = static_cast<DWORD>(text.GetLength());
  if (length < 0xFF) {
    *this << static_cast<BYTE>(length);
  } else if (length < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
  } else {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << length;
  }
  return Put(static_cast<LPCSTR>(text), length);
}

CArchive& CArchive::operator>>(CString& text) {
  BYTE small = 0;
  *this >> small;
  DWORD length = small;
  if (small == 0xFF) {
    WORD word = 0;
    *this >> word;
    length = word;
    if (word == 0xFFFF) *this >> length;
  }
  // Read in pieces so a corrupt length cannot claim more memory than the file holds.
  std::string bytes;
  char piece[4096];
  while (bytes.size() < length) {
    UINT part = static_cast<UINT>(std::min<size_t>(sizeof piece, length - bytes.size()));
    Get(piece, part);
    bytes.append(piece, part);
  }
  text = CString(bytes.c_str(), static_cast<int>(bytes.size()));
  return *this;
}
