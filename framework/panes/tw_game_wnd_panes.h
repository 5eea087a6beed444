// CTWPanes: the game window's chat, tool, advert and avatar panes and its cache of avatar pictures.
#pragma once

#include <memory>

#include "advert_pane_host.h"
#include "afx.h"
#include "chat_pane_host.h"
#include "tw_avatar_pane.h"
#include "tw_layout_file.h"
#include "tw_grid_host.h"
#include "tw_picture.h"

class CIniFile;
class CTWGameWnd;
class CTWNameGrid;

// What the game window hosts of the platform's outside controls, kept apart from its drawing.
class CTWPanes {
 public:
  explicit CTWPanes(CTWGameWnd* frame);
  ~CTWPanes();
  CTWPanes(const CTWPanes&) = delete;
  CTWPanes& operator=(const CTWPanes&) = delete;

  /// The panes [pack] asks for at load (`createchatwnd`, `createtoolwnd`, `createadvwnd`). 0 when
  /// the chat pane cannot be made (logged) or the advert pane cannot.
  int CreateAtLoad(const tw_layout::PackInfo& pack, const CString& folder);
  /// Docks the pane an area names ("chat", "tool", "adv") in its grid. 0 on failure.
  int OnCreateNameWnd(CTWNameGrid* grid, CIniFile& ini, LPCSTR section);
  /// The chat pane takes a text of a kind, or a line with mark-up; nothing without a chat pane.
  void ChatAddText(int kind, const char* text);
  void ChatAddLine(const char* text);
  /// Hands the chat pane the rich-text formatter's result.
  void ChatFormatResult(LONG* result);
  /// Shows a chat text in the balloon of the player at that table index (with the game grid).
  void ShowBalloon(int index, const char* text);
  /// The cached avatar picture of a player, or null (see the .cpp).
  CTWPicture* GetAvatarPicture(LPCSTR name);
  /// The advert control, made when missing and shown with `page` (none when empty); 0 when it
  /// cannot be made.
  int CreateAdvert(const CString& page);
  /// The layout's advert logo page ([pack] `advlogo` in the pack folder), empty without one.
  const CString& AdvertLogo() const { return m_strAdvLogo; }

  CVERaraDo m_wndChat;
  CTWAvatarPane m_wndAvatar;
  CVAReZoro m_wndAdv;

 private:
  int CreateChat(DWORD style);
  int DockChat(CTWNameGrid* grid, CIniFile& ini, LPCSTR section);
  int DockTool(CTWNameGrid* grid, CIniFile& ini, LPCSTR section);
  CWnd* MakeAvatarControl(LPCSTR name);

  CTWGameWnd* m_pFrame;
  CString m_strAdvLogo;
  CTWAvatarCache m_avatars;
};
