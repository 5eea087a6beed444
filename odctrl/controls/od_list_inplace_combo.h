// CODListInPlaceCombo: a combo box an application may open over a list cell in place of the edit
// (it hands it to the list through -2057); it ends as the in-place edit does, once, with -2058.
#pragma once

#include "afx_ctrl.h"

class CODListInPlaceCombo : public CComboBox {
 public:
  CODListInPlaceCombo(int item, int column);

  /// A drop-down combo takes every key but the mouse (1) and Enter as its first character.
  void StartWithKey(UINT key);
  BOOL PreTranslateMessage(MSG* msg) override;
  UINT GetLastKey() const { return m_lastKey; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void PostNcDestroy() override { delete this; }

 private:
  void SendEnd();

  BOOL m_ended = FALSE;
  int m_item;
  int m_column;
  UINT m_lastKey = VK_RETURN;
};
