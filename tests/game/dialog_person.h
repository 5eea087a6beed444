// A person at a modal dialog the game opens itself: on each tick of a thread timer that finds the
// dialog (by its caption) up, the next step, its input entering at the top of the window system.
#pragma once

#include <functional>
#include <vector>

#include "list_view_reader.h"
#include "scripted_dialog.h"
#include "windows.h"

namespace gametest {

class DialogPerson {
 public:
  using Step = std::function<void(HWND dialog)>;

  DialogPerson(const char* caption, std::vector<Step> steps) : caption_(caption), steps_(std::move(steps)) {
    Current() = this;
    timer_ = SetTimer(nullptr, 0, 50, Tick);
  }
  ~DialogPerson() {
    KillTimer(nullptr, timer_);
    Current() = nullptr;
  }
  DialogPerson(const DialogPerson&) = delete;
  DialogPerson& operator=(const DialogPerson&) = delete;

  /// A click on a control of the dialog.
  static Step Click(int id) {
    return [id](HWND dialog) { tarvo::test::ClickItem(dialog, id); };
  }
  /// A click on each control in turn, one a tick.
  static std::vector<Step> Clicks(const std::vector<int>& ids) {
    std::vector<Step> steps;
    for (int id : ids) steps.push_back(Click(id));
    return steps;
  }

  int shown = 0;  // ticks that found the dialog up

 private:
  static DialogPerson*& Current() {
    static DialogPerson* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    DialogPerson* self = Current();
    HWND box = self ? FindWindowA(WC_DIALOG_NAME, self->caption_) : nullptr;
    if (!box || !IsWindowVisible(box)) return;
    ++self->shown;
    if (self->next_ < self->steps_.size()) self->steps_[self->next_++](box);
  }

  const char* caption_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  UINT_PTR timer_ = 0;
};

}  // namespace gametest
