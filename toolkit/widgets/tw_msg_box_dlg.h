// The own message boxes: CTWPlainMsgBox (an ordinary dialog) and CTWMsgBox (the same box on the
// skinned dialog kit). Icon, text with links, one to three buttons by the MB_ style, a default
// button, an optional countdown that closes the box, and an optional line of text to enter.
#pragma once

#include <string>
#include <vector>

#include "afx.h"
#include "resource_ids.h"
#include "widgets/cool_button.h"
#include "widgets/hyperlink_static.h"
#include "widgets/tw_skin_dialog.h"
#include "win_user.h"

/// Style bit 31: ask for the text in the second input field (cleared before the box sees it).
inline constexpr UINT kTWMsgBoxSecondField = 0x80000000u;

/// The lines a message is shown in: breaks at CR, at LF, at a CR/LF pair in either order (once)
/// and at the two characters backslash and "n" (never inside a double-byte character).
std::vector<std::string> TWMsgBoxLines(const char* text);

/// What both boxes are made of besides their controls, and every step they share.
class CTWMsgBoxCore {
 public:
  CTWMsgBoxCore(BOOL wantText, LPCSTR text, UINT style, int seconds);

  CString m_strText;
  CString m_strField1;
  CString m_strField2;
  UINT m_nStyle;            // bit 31 cleared
  int m_nSeconds;           // 0: never closes itself
  int m_nButtons = 1;
  int m_nResults[3] = {IDOK, 0, 0};
  int m_nTimeoutResult = IDOK;
  CFont* m_pFont = nullptr;  // borrowed: the dialog's font
  BOOL m_bSecondField;      // bit 31 of the style given
  BOOL m_bWantText;
  int m_nResult = -1;
  // What tests read of the box once it has shown (see tarvo::user::ShownMessageBoxes).
  tarvo::user::ShownMessageBox m_shown;
  bool m_bShown = false;

  void Exchange(CDataExchange* pDX, CHyperLinkStatic& text);
  /// The skin keys of the buttons of the style, left to right (null beyond the count).
  static void ButtonSkinKeys(UINT style, const char* keys[3]);
  /// Button count, results and captions by the style; shows buttons 1 to the count.
  void SetUpButtons(CDialog& dlg, CWnd* const buttons[3]);
  /// The system icon of the style (exclamation for styles without a known icon).
  static HICON SystemIcon(UINT style);
  /// Default button and focus; fixes the time-out result.
  void SetDefaultButton(CDialog& dlg, CWnd* const buttons[3]);
  /// Places the controls: the client area starts at `origin` (the skinned box's border and
  /// caption); returns the client size the controls need.
  SIZE Layout(CDialog& dlg, bool hasIcon, POINT origin, CWnd* const buttons[3]);
  /// Starts the countdown when the box closes itself.
  void StartCountdown(CDialog& dlg);
  /// Records the box for tests and takes the answer given at once (0: none).
  int Shown(CDialog& dlg);
  /// Button `index` (0 to 2) was pressed.
  void Press(CDialog& dlg, int index);
  /// One second of the countdown passed.
  void Tick(CDialog& dlg);
  /// The answer given at once: the button of that result is pressed, else the box ends with it.
  void Answer(CDialog& dlg, int answer);
};

class CTWPlainMsgBox : public CDialog {
  DECLARE_DYNAMIC(CTWPlainMsgBox)
 public:
  CTWPlainMsgBox(BOOL wantText, LPCSTR text, UINT style, int seconds);
  CTWPlainMsgBox(LPCSTR text, UINT style, int seconds);
  CTWPlainMsgBox(UINT stringId, UINT style, int seconds);

  /// The handler of button 2.
  virtual void EndWithResult();

  CStatic m_icon;
  CStatic m_countdown;
  CHyperLinkStatic m_text;
  CButton m_button1, m_button2, m_button3;
  CTWMsgBoxCore m_box;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSetFont(CFont* pFont) override;
  void OnCancel() override {}
  void OnButton1();
  void OnButton3();
  void OnTimer(UINT_PTR id);
  LRESULT OnAnswerNow(WPARAM wParam, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  CWnd* const m_buttons[3] = {&m_button1, &m_button2, &m_button3};
};

class CTWMsgBox : public CTWSkinDialog {
  DECLARE_DYNAMIC(CTWMsgBox)
 public:
  CTWMsgBox(BOOL wantText, LPCSTR text, UINT style, int seconds);
  CTWMsgBox(LPCSTR text, UINT style, int seconds);
  CTWMsgBox(UINT stringId, UINT style, int seconds);
  ~CTWMsgBox() override;

  /// The handler of button 2.
  virtual void EndWithResult();
  void OnDrawForeground(CDC* dc) override;

  CStatic m_icon;
  CStatic m_countdown;
  CHyperLinkStatic m_text;
  CCoolButton m_button1, m_button2, m_button3;
  HICON m_hIcon = nullptr;  // from the skin, owned
  CTWMsgBoxCore m_box;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSetFont(CFont* pFont) override;
  void OnCancel() override {}
  void OnButton1();
  void OnButton3();
  void OnTimer(UINT_PTR id);
  LRESULT OnAnswerNow(WPARAM wParam, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadSkinIcon();
  CWnd* const m_buttons[3] = {&m_button1, &m_button2, &m_button3};
};
