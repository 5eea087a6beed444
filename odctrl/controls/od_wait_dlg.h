// CODWaitDlg: the library's modeless please-wait box, a skinned dialog from the theme's template with
// an animated picture, a text, an optional moving progress bar and an optional cancel button that
// tells the owner (message 1177).
#pragma once

#include <string>

#include "od_button.h"
#include "od_dialog.h"
#include "od_progress.h"
#include "od_static.h"

class CODWaitDlg : public CODDialog {
  DECLARE_DYNAMIC(CODWaitDlg)
 public:
  enum : UINT { kProgressTimer = 1000, kCancelledMessage = 1177 };
  enum { kSpecSize = 128, kImageDelay = 300 };  // the picture's milliseconds a frame
  enum Mode { kWrapUp = 0, kWrapDown = 1 };  // any other mode bounces

  /// Section "ODWaitDlg".
  struct Settings {
    int imageId = 0, textId = 0, dialogId = 0, buttonId = 2, progressId = 0;
    char image[kSpecSize] = {};
    int mode = 0;
  };
  static Settings s_look;
  static void LoadThemeSettings();

  CODWaitDlg();
  ~CODWaitDlg() override;

  /// The template the caller makes the window from.
  int GetDialogId() const { return m_look.dialogId; }
  /// Lays the box out and shows it; null arguments keep what was shown. Only once the window exists.
  void Show(LPCSTR text, LPCSTR buttonCaption = nullptr, UINT interval = 0, LPCSTR title = nullptr);
  void Hide();
  int SetProgressMode(int mode);
  int GetProgressMode() const { return m_look.mode; }
  CODProgressCtrl& GetProgress() { return m_progress; }
  CODButton& GetButton() { return m_button; }
  CODStatic& GetImage() { return m_image; }

  BOOL m_bCancelled = FALSE;
  /// 1: the window gets the full caption; 0: a plain border.
  BOOL m_bCaption = TRUE;
  /// The window told of a press on the button (else the parent).
  CWnd* m_pNotifyWnd = nullptr;

  void ApplyTheme() override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void LayOut();
  void StepProgress();
  void LoadImage();

  Settings m_look;
  BOOL m_bModeSet = FALSE;
  CODStatic m_image;
  CODStatic m_text;
  CODProgressCtrl m_progress;
  CODButton m_button;
  std::string m_strButton = "取消";
  std::string m_strTitle, m_strText;
  UINT m_nInterval = 0;
  BOOL m_bCentre = TRUE;
  BOOL m_bMissingControl = FALSE;  // the template lacks a control the theme names
};
