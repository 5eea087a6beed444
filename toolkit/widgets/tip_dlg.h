// CTWTipDlg: the server-driven tip window, a framed popup with its own caption and close button
// that shows a page in a web-browser control.
#pragma once

#include <functional>
#include <memory>

#include "resource_ids.h"
#include "widgets/round_dialog.h"

/// The browser control's id in the tip window.
enum : UINT { IDC_TW_TIP_BROWSER = 101 };

/// The web-browser control the tip window hosts: a child window that is sent addresses and tells
/// its host when the page asks to close the window (its WindowClosing event).
class CTWTipBrowser {
 public:
  virtual ~CTWTipBrowser() = default;
  /// Makes the control a visible child of `parent` with the id; `onClosing` runs on its event.
  virtual BOOL Create(CWnd* parent, UINT id, const RECT& rect, std::function<void()> onClosing) = 0;
  virtual void Navigate(LPCSTR url) = 0;
  virtual CWnd* GetWnd() = 0;
};

/// Makes the browser controls of tip windows: by default the platform's web-browser control.
using TipBrowserFactory = std::unique_ptr<CTWTipBrowser> (*)();
/// Sets the maker (null: the default); returns the one it replaces.
TipBrowserFactory SetTipBrowserFactory(TipBrowserFactory factory);

class CTWTipDlg : public CRoundDialog {
 public:
  static constexpr char kCaption[] = "温馨提示";

  CTWTipDlg();
  ~CTWTipDlg() override;

  /// (Re)makes the window with its frame pictures and browser, width x height, centred on its
  /// owner, hidden. False when the window, a picture or the browser cannot be made.
  BOOL CreatePopup(int width, int height);
  /// Resizes the window (not topmost), centres it and lets the browser fill the frame.
  void SetSize(int width, int height);
  /// Shows the page, and the window when it is hidden; false without the window or the browser.
  BOOL ShowUrl(LPCSTR url);
  /// The caption becomes "温馨提示 - " and the text; an empty text keeps it.
  void SetTitleText(LPCSTR text);
  CString GetCurrentUrl() const { return m_strUrl; }
  const CString& GetCaption() const { return m_strCaption; }
  CTWTipBrowser* GetBrowser() const { return m_pBrowser.get(); }

  void OnNcPaint() override;

 protected:
  void OnCancel() override;
  void OnSize(UINT type, int cx, int cy);
  void OnBrowserClosing(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  // The page asked to close: the window goes blank and hides.
  void Close();
  void BuildRegion();
  void DestroyPopup();

  CString m_strUrl;
  std::unique_ptr<CTWTipBrowser> m_pBrowser;
  CString m_strCaption = kCaption;
  CFont m_captionFont;
};
