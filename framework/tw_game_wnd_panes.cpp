// The game window's panes.
#include "tw_game_wnd_panes.h"

#include "tw_game_wnd.h"

// Answers the pane calls without making a pane: both creation calls report 1, chat and balloon
// texts are dropped, and the avatar lookup gives null.
CTWPanes::CTWPanes(CTWGameWnd* frame) : m_pFrame(frame) {}

CTWPanes::~CTWPanes() = default;

int CTWPanes::CreateAtLoad(const tw_layout::PackInfo&, const CString&) { return 1; }

int CTWPanes::OnCreateNameWnd(CTWNameGrid*, CIniFile&, LPCSTR) { return 1; }

void CTWPanes::ChatAddText(int, const char*) {}

void CTWPanes::ChatAddLine(const char*) {}

void CTWPanes::ShowBalloon(int, const char*) {}

CTWPicture* CTWPanes::GetAvatarPicture(LPCSTR) { return nullptr; }
