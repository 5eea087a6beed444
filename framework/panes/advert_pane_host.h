// CVAReZoro: the window that hosts the platform's advert control, and the advert messages of the
// game server turned into calls of it.
#pragma once

#include <memory>
#include <span>

#include "afx.h"
#include "msg_wire.h"

// An advert as the control is handed it, built from an advert message.
struct TW_ADVERT_ENTRY {
  DWORD kind;
  DWORD number;
  WORD firstPageValue, secondPageValue;
  WORD popupType, popupSeconds;
  WORD popupX, popupY;
  char address1[256];
  char address2[256];
  char popupPage[256];
  char text[256];
};

// Members of the advert control.
constexpr DISPID kAdvertPosition = 2;     // method () -> I4
constexpr DISPID kAdvertShowPage = 9;     // method (I4, text, text, text, I4, I4)
constexpr DISPID kAdvertPopup = 10;       // method (I4, text, I4, I4, I4 ms)
constexpr DISPID kAdvertPopupAt = 11;     // method (I4, text, I4, I4 window, I4 x, I4 y, I4 ms, I4 flag)
constexpr DISPID kAdvertPopupPlace = 12;  // method (I4, text, I4 x, I4 y, I4, I4 ms, I4 flag)
constexpr DISPID kAdvertSetPage = 13;     // method (I4, I4, I4)

class CVAReZoro : public CWnd {
  DECLARE_DYNCREATE(CVAReZoro)

 public:
  /// Reads whether "VAReZoro.ocx" in the platform's shared folder is 2.2.0.0 or newer.
  CVAReZoro();
  ~CVAReZoro() override;

  /// Makes the advert control as this window; 0 when it is not registered or fails to start.
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;

  /// Shows a page: through the control's page member on a new control (1), else, with navigate,
  /// the local ".htm" beside it (0). 0 for a null or empty page. Like Navigate, it throws
  /// COleException* when the control refuses the call or was never made.
  BOOL ShowPage(LPCSTR page, BOOL navigate);
  /// The page with its extension replaced by ".htm", when that file exists.
  void ShowLocalPage(LPCSTR page);
  void Navigate(LPCSTR address);
  BOOL IsNewPageShown() const { return m_bPageShown && m_bNewControl; }
  BOOL CanShowAdverts() const { return m_bPageShown ? m_bNewControl : TRUE; }
  BOOL IsNewControl() const { return m_bNewControl; }

  /// Shows the advert message in every control whose position is the message's kind.
  static void DispatchAdvertMessage(const TW_MSG* message, LPCSTR userName, LPCSTR nickName,
                                    std::span<CVAReZoro* const> controls);
  /// Shows one advert message in the control (a page in the pane or a pop-up); a control that
  /// refuses it loses only that advert.
  static void ShowAdvertEntry(const TW_MSG* message, LPCSTR userName, LPCSTR nickName, CVAReZoro* control);
  /// The entry of an advert message with its addresses made into local pages or the fallback
  /// (null: the built-in pages) and the names filled in; null for a null or short message.
  static std::unique_ptr<TW_ADVERT_ENTRY> ResolveAdvertEntry(const TW_MSG* message, LPCSTR userName,
                                                             LPCSTR nickName, LPCSTR fallback);
  /// The built-in page of a page number in `folder` into `out` (MAX_PATH bytes).
  static void GetAdvertPageUrl(DWORD pageNumber, LPSTR out, LPCSTR folder);

 private:
  BOOL m_bNewControl = FALSE;
  BOOL m_bPageShown = FALSE;
};
