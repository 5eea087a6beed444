// CVERaraDo: the window that hosts the platform's chat control, its members by dispatch id, the
// newer members gated by the control file's version, and the program-wide chat pane.
#pragma once

#include "afx.h"
#include "resource_check.h"

// Members of the chat control that the framework and the game call (the login's and the score
// list's are in chat_login.h).
constexpr DISPID kChatSecureDisplay = 41;   // method ()
constexpr DISPID kChatAddText = 52;         // method (I4 kind, text)
constexpr DISPID kChatVerticalLayout = 53;  // method ()
constexpr DISPID kChatOtherLayout = 54;     // method ()
constexpr DISPID kChatMayClose = 56;        // method () -> I4, 0 while it may not close
constexpr DISPID kChatMemberValue = 68;     // method (name, label, value)
constexpr DISPID kChatNameButton = 70;      // method (BOOL)
constexpr DISPID kChatMemberWidth = 72;     // method (I4)
constexpr DISPID kChatAddLine = 75;         // method (text with mark-up)
constexpr DISPID kChatNotifyWindow = 76;    // method (I4 window, I4 text message, I4 format message)
constexpr DISPID kChatFormatResult = 77;    // method (pointer to I4)

// The chat pane: a window that is the chat control itself once Create has made it.
class CVERaraDo : public CWnd {
  DECLARE_DYNCREATE(CVERaraDo)

 public:
  /// Reads the version of "VERaraDo.dll" in the platform's shared folder (0.0.0.0 when it cannot).
  CVERaraDo();
  /// Clears the program-wide chat pane when it is this one, then destroys the window.
  ~CVERaraDo() override;

  /// Makes the chat control as this window; 0 when it is not registered or fails to start.
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;

  /// The chat login of the launch record (chat_login.h) on this control.
  BOOL InitFromLaunchInfo(UINT roomColumnId, UINT numberColumnId, LPCSTR extraText);

  // Members that every version of the control has; a failure throws COleException*.
  void SecureDisplay();
  void AddText(LONG kind, LPCSTR text);
  void SetVerticalLayout();
  void SetOtherLayout();
  LONG MayClose();
  void SetMemberValue(LPCSTR name, LPCSTR label, LPCSTR value);
  void SetNameButton(BOOL show);
  void SetMemberWidth(LONG width);
  void AddLine(LPCSTR text);
  void SetNotifyWindow(HWND window, UINT textMessage, UINT formatMessage);
  void SetFormatResult(LONG* result);

  // Newer members: 0 without a call when the control file is older than the member.
  LONG Invoke81(LONG value);
  LONG Invoke82(LPCSTR text);
  LONG Invoke83(LONG value);
  LONG Invoke84();
  LONG Invoke85(BOOL value);
  LONG Invoke86(BOOL value);
  LONG Invoke87(BOOL value);
  LONG Invoke88(LONG a, LONG b);
  LONG Invoke89(LPCSTR text);

  /// The control file's version as it was read at construction.
  const VersionInfo& GetControlVersion() const { return m_version; }

 private:
  VersionInfo m_version;
};

// The chat pane of the game window once it is logged in; null until then and after start-up.
extern CVERaraDo* g_pChatPane;
/// Sets (or, with null, clears) the program-wide chat pane and the game socket's chat control
/// together, so that what the server sends for the chat control reaches this pane.
void SetChatPane(CVERaraDo* pane);
