// OutputDebugStringA: there is no debugger, so the text goes to standard error and the last few
// are kept for tests.
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "win_process.h"
#include "win_text.h"

namespace tarvo::process {
namespace {

struct DebugLog {
  std::mutex lock;
  std::deque<std::string> texts;
};

DebugLog& Log() {
  static DebugLog* log = new DebugLog;  // never destroyed: written to until the process ends
  return *log;
}

}  // namespace

std::vector<std::string> DebugStrings() {
  DebugLog& log = Log();
  std::lock_guard<std::mutex> g(log.lock);
  return {log.texts.begin(), log.texts.end()};
}

void ClearDebugStrings() {
  DebugLog& log = Log();
  std::lock_guard<std::mutex> g(log.lock);
  log.texts.clear();
}

}  // namespace tarvo::process

void WINAPI OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  const std::string utf8 = tarvo::text::Cp936ToUtf8(text);
  std::fputs(utf8.c_str(), stderr);
  tarvo::process::DebugLog& log = tarvo::process::Log();
  std::lock_guard<std::mutex> g(log.lock);
  log.texts.emplace_back(text);
  while (log.texts.size() > tarvo::process::kDebugStringsKept) log.texts.pop_front();
}
