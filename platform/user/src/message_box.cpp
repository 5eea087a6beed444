// The headless message box: scripted answers, a record of what was shown, text on stderr.
#include <cstdio>
#include <deque>
#include <mutex>

#include "win_text.h"
#include "win_user.h"

namespace tarvo::user {
namespace {

struct Boxes {
  std::mutex lock;
  std::deque<int> answers;
  std::vector<ShownMessageBox> shown;
};

Boxes& State() {
  static Boxes* boxes = new Boxes;  // message boxes may come from static destructors
  return *boxes;
}

int FirstButton(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}

}  // namespace

void ScriptMessageBoxAnswer(int answer) {
  std::lock_guard<std::mutex> g(State().lock);
  State().answers.push_back(answer);
}

std::vector<ShownMessageBox> ShownMessageBoxes() {
  std::lock_guard<std::mutex> g(State().lock);
  return State().shown;
}

void ResetMessageBoxes() {
  std::lock_guard<std::mutex> g(State().lock);
  State().answers.clear();
  State().shown.clear();
}

}  // namespace tarvo::user

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  using namespace tarvo::user;
  Boxes& s = State();
  std::lock_guard<std::mutex> g(s.lock);
  // The platform shows "Error" when a box has no caption.
  s.shown.push_back({text ? text : "", caption ? caption : "Error", type});
  if (!s.answers.empty()) {
    int answer = s.answers.front();
    s.answers.pop_front();
    return answer;
  }
  std::string line = tarvo::text::Cp936ToUtf8(s.shown.back().caption) + ": " +
                     tarvo::text::Cp936ToUtf8(s.shown.back().text) + "\n";
  std::fputs(line.c_str(), stderr);
  return FirstButton(type);
}
