// The head shared by layout and history files.
#include "file_head.h"

#include <cstring>
#include <ctime>

// Builds the fixed head of saved files: FillFileHead zeroes it, then has LocalTimeText write the
// time and CopyTextCut fit the text.
void LocalTimeText(CHAR (&text)[26]) {
  std::memset(text, 0, sizeof text);
  const time_t now = time(nullptr);
  struct tm local;
  if (!localtime_r(&now, &local) || !asctime_r(&local, text)) text[0] = '\0';
}

void CopyTextCut(CHAR* field, size_t size, LPCSTR text) {
  std::memset(field, 0, size);
  if (!text || size == 0) return;
  size_t n = 0;
  while (text[n]) {
    const size_t width = (IsDBCSLeadByte(static_cast<BYTE>(text[n])) && text[n + 1]) ? 2 : 1;
    // One byte stays for the NUL: in an 8-byte field with 6 bytes taken, a double-byte character
    // is dropped whole.
    if (n + width > size - 1) break;
    n += width;
  }
  std::memcpy(field, text, n);
}

void FillFileHead(TW_FILE_HEAD* head, WORD kind, WORD version, LPCSTR text) {
  std::memset(head, 0, sizeof *head);
  head->Mark[0] = 'T';
  head->Mark[1] = 'W';
  head->Kind = kind;
  head->Year = kFileYear;
  head->Version = version;
  LocalTimeText(head->Time);
  CopyTextCut(head->Text, sizeof head->Text, text);
}
