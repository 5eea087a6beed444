// CODMsgDlg: the library's message box, a skinned dialog from the theme's template with an icon, a
// text and up to four buttons named by the style's button group (or by the theme), an optional
// countdown in the caption that closes it, and the platform message box's result codes.
#pragma once

#include <string>

#include "od_button.h"
#include "od_dialog.h"
#include "od_static.h"

class CODMsgDlg : public CODDialog {
  DECLARE_DYNAMIC(CODMsgDlg)
 public:
  enum : UINT { kCountdownTimer = 1001 };
  enum { kButtons = 4, kFieldSize = 16, kSpecSize = 128, kImageDelay = 300 };  // the icon's milliseconds a frame
  // The theme strings: icon pictures, then caption lists of the button groups.
  enum String {
    kIconWarning, kIconInformation, kIconQuestion, kIconStop, kAbortRetryIgnore, kOkCancel, kRetryCancel,
    kYesNo, kYesNoCancel, kOk, kStrings
  };

  /// Section "ODMsgDlg".
  struct Settings {
    int imageId = 0, textId = 0, dialogId = 0;
    int buttonIds[kButtons] = {1, 2, 6, 7};
    char strings[kStrings][kSpecSize] = {};
  };
  static Settings s_look;
  static void LoadThemeSettings();

  CODMsgDlg(LPCSTR text, LPCSTR title, UINT style, int countdown, BOOL movingText, CWnd* parent);
  ~CODMsgDlg() override;

  /// Builds a message dialog, runs it modally and answers the button's result (-1: the countdown
  /// ran out or there is no template).
  static INT_PTR Show(LPCSTR text, LPCSTR title, UINT style, int countdown = 0, BOOL movingText = FALSE,
                      CWnd* parent = nullptr);

  std::string SetButtonCaption(int index, LPCSTR text);
  std::string GetButtonCaption(int index) const;
  int GetButtonCount() const { return m_nButtons; }
  int GetButtonResult(int index) const;
  CODButton& GetButton(int index) { return m_buttons[index]; }
  int GetRemainingSeconds() const { return m_nRemaining; }

  INT_PTR DoModal() override;

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ChooseButtons();
  void PlaceButtons(int width, int top, int total);
  SIZE LayOut();
  void ShowCountdown();
  std::string CountdownText() const;
  std::string Title() const;

  Settings m_look;
  CODStatic m_image;
  CODStatic m_text;
  CODButton m_buttons[kButtons];
  int m_results[kButtons] = {0, 1, 2, 3};
  std::string m_captions[kButtons];
  std::string m_strTitle, m_strText;
  UINT m_nStyle = 0;
  int m_nButtons = 1;
  int m_nCountdown = 0;
  BOOL m_bCentre = TRUE;
  int m_nRemaining = 0;
  BOOL m_bMovingText = FALSE;
  BYTE* m_pTemplate = nullptr;
  BOOL m_bMissingControl = FALSE;  // the template lacks a control the theme names
};
