// A dialog's controls by id: texts, numbers, check states, messages; and the beep.
#include <atomic>
#include <cstdio>

#include "dialog_internal.h"

namespace tarvo::user {
namespace {

// Goes up by one for each MessageBeep call and is read through Beeps; being atomic, it needs no
// lock.
std::atomic<int> g_beeps{0};

// A missing control sets ERROR_CONTROL_ID_NOT_FOUND and gives null, which the callers below turn
// into 0 or FALSE.
HWND ItemOrFail(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return item;
}

}  // namespace

int Beeps() { return g_beeps.load(); }

}  // namespace tarvo::user

using namespace tarvo::user;

BOOL WINAPI MessageBeep(UINT) {
  ++g_beeps;
  return TRUE;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND item = ItemOrFail(dialog, id);
  return item ? SetWindowTextA(item, text) : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size) {
  // Emptied before the lookup, so a missing control still leaves the caller a terminated string.
  if (text && size > 0) text[0] = '\0';
  HWND item = ItemOrFail(dialog, id);
  return item ? static_cast<UINT>(GetWindowTextA(item, text, size)) : 0;
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The longest result, "-2147483648", takes 12 bytes with its terminator.
  char text[16];
  if (isSigned) std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  else std::snprintf(text, sizeof text, "%u", value);
  return SetDlgItemTextA(dialog, id, text);
}

UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  char text[64];
  if (!GetDlgItemTextA(dialog, id, text, sizeof text) && !GetDlgItem(dialog, id)) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  // Only a signed read accepts a minus; otherwise "-5" stops at the digit test and returns 0 with
  // `translated` FALSE.
  bool negative = isSigned && *p == '-';
  if (*p == '-' && isSigned) ++p;
  else if (*p == '+') ++p;
  if (*p < '0' || *p > '9') return 0;
  unsigned long long value = 0;
  // The negative limit is one higher, so a signed read takes "-2147483648" but refuses
  // "2147483648".
  unsigned long long limit = isSigned ? (negative ? 0x80000000ull : 0x7FFFFFFFull) : 0xFFFFFFFFull;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + static_cast<unsigned>(*p - '0');
    // Tested after each digit, so the 64-bit value cannot wrap however long the text is.
    if (value > limit) return 0;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return 0;  // trailing text: not a number
  if (translated) *translated = TRUE;
  // Negated in 64 bits, where 0x80000000 has a positive and a negative form; -5 comes back as
  // 0xFFFFFFFB.
  return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = ItemOrFail(dialog, id);
  return item ? Send(item, message, wParam, lParam) : 0;
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = ItemOrFail(dialog, id);
  if (!item) return FALSE;
  Send(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = ItemOrFail(dialog, id);
  return item ? static_cast<UINT>(Send(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (!FindOrFail(dialog)) return FALSE;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    int id = GetDlgCtrlID(c);
    // Both ends of the range count. A `check` outside it leaves every button in the range
    // unchecked.
    if (id >= first && id <= last) Send(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}
