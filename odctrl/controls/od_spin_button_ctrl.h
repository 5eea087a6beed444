// CODSpinButtonCtrl: an up-down control with an owner-drawn face of two library buttons, whose
// clicks the system control still counts; it refuses steps that would not move the position.
#pragma once

#include "afx_ctrl.h"
#include "od_button.h"

class CODSpinButtonCtrl : public CSpinButtonCtrl {
  DECLARE_DYNAMIC(CODSpinButtonCtrl)

 public:
  enum : UINT { kFirstButtonId = 100, kSecondButtonId = 101 };

  CODSpinButtonCtrl();
  ~CODSpinButtonCtrl() override;

  /// Made by us rather than subclassed: the window becomes the library's here.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
  /// Reads the buddy, the range and the position again from the control.
  virtual void Init();
  /// 0 the first button (top or left), 1 the second; anything else null.
  CODButton* GetButton(int index);
  /// Puts the position bookkeeping in force (or out of it) and reads the control again.
  void Enable(BOOL on);

  int GetMinimum() const { return m_minimum; }
  int GetMaximum() const { return m_maximum; }
  int GetPosition() const { return m_position; }
  BOOL IsActive() const { return m_active; }
  BOOL IsBuddyEdit() const { return m_buddyIsEdit; }

 protected:
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnButton(UINT id);
  BOOL OnDeltaPos(NMHDR* header, LRESULT* result);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMove(int x, int y);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()

 private:
  // The two halves of the client rectangle: left and right with UDS_HORZ, else top and bottom.
  void ButtonRects(RECT* first, RECT* second);

  CODButton m_buttons[2];
  HWND m_buddy = nullptr;
  BYTE m_active = 1;
  BYTE m_buddyIsEdit = 0;
  int m_position = 0;
  int m_minimum = 0;
  int m_maximum = 0;

  static HHOOK s_hook;
};
