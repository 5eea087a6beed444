// CODListInPlaceEdit: the edit a list opens over one cell, with an optional "..." button beside
// it; it ends on Enter, Tab, Escape or a lost focus by telling its owner (code -2058) once, and
// deletes itself when its window goes.
#pragma once

#include "afx_ctrl.h"
#include "afx_gdi.h"
#include "windows.h"

class CODListInPlaceEdit : public CEdit {
 public:
  CODListInPlaceEdit(int item, int column, BOOL withButton);

  /// Starts as the key that opened it asks: 1 (mouse) or Enter put the caret at the end, Backspace
  /// removes the last character, Tab, Space and the navigation keys select the whole text, any
  /// other key replaces the text.
  void StartWithKey(UINT key);
  void SetEditFont(const LOGFONTA& font);
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  UINT GetLastKey() const { return m_lastKey; }
  BOOL HasButton() const { return m_withButton; }
  CButton& GetButton() { return m_button; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  void SendEnd();
  // The "..." button right of the edit, as tall and as wide as the edit is high.
  void CreateButton();
  // The button took the focus: the list's parent may give the edit a new text.
  void AskForText();

  BOOL m_ended = FALSE;
  int m_item;
  int m_column;
  BOOL m_withButton;
  UINT m_lastKey = VK_RETURN;
  CFont m_font;
  CButton m_button;
};

/// The end of an in-place editor: -2058 with its text to its owner (else its parent), then a
/// posted WM_CLOSE to the editor.
void ODListSendEditEnd(HWND editor, int item, int column, BOOL withButton, UINT key);
/// An in-place editor's keys: Tab, Enter and Escape end the edit (`lastKey` keeps which, and the
/// parent takes the focus back); an Alt+letter does nothing. True when the message is taken.
bool ODListTakeEditKey(CWnd& editor, const MSG& msg, UINT& lastKey);

/// ODLCN_EDITBUTTON: the "..." button of an in-place edit was pressed; answer 1 takes `text`.
struct NM_ODLCEDITBUTTON {
  NMHDR hdr;
  int item;
  int column;
  BOOL withButton;
  HWND editor;
  char text[256];
};
