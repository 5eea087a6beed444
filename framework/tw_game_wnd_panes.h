// CTWPanes: the game window's chat, advert and avatar panes and its cache of avatar pictures.
#pragma once

#include "afx.h"
#include "tw_layout_file.h"

class CIniFile;
class CTWGameWnd;
class CTWNameGrid;
class CTWPicture;

// What the game window hosts of the platform's outside controls, kept apart from its drawing.
class CTWPanes {
 public:
  explicit CTWPanes(CTWGameWnd* frame);
  ~CTWPanes();
  CTWPanes(const CTWPanes&) = delete;
  CTWPanes& operator=(const CTWPanes&) = delete;

  /// The panes [pack] asks for at load (`createchatwnd`, `createtoolwnd`, `createadvwnd`). 0 when
  /// the chat pane cannot be made (logged).
  int CreateAtLoad(const tw_layout::PackInfo& pack, const CString& folder);
  /// Docks the pane an area names ("chat", "tool", "adv") in its grid. 0 on failure.
  int OnCreateNameWnd(CTWNameGrid* grid, CIniFile& ini, LPCSTR section);
  /// The chat pane takes a text of a kind, or a line with mark-up; nothing without a chat pane.
  void ChatAddText(int kind, const char* text);
  void ChatAddLine(const char* text);
  /// Shows a chat text in the balloon of the player at that table index (with the game grid).
  void ShowBalloon(int index, const char* text);
  /// The cached avatar picture of a player, or null.
  CTWPicture* GetAvatarPicture(LPCSTR name);

 private:
  CTWGameWnd* m_pFrame;
};
