// Fuzzes the time-period lines of skin lists: any text is either a sound period or refused.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "time_period_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  CTimePeriodList list;
  list.SetWindowSeparator('&');
  if (!list.AddLine(line.c_str(), 1, FALSE)) {
    if (list.GetCount() != 0) std::abort();
    return 0;
  }
  const TimePeriod& p = *list.GetAt(0);
  for (const SYSTEMTIME* t : {&p.start, &p.end})
    if (t->wMonth < 1 || t->wMonth > 12 || t->wDay < 1 || t->wDay > 31 || t->wYear > 10000 ||
        t->wHour > 24 || t->wMinute > 60 || t->wSecond > 60)
      std::abort();
  const SYSTEMTIME moment{2006, 5, 0, 1, 12, 0, 0, 0};
  DWORD value = 0;
  list.Find(&moment, &value);
  return 0;
}
