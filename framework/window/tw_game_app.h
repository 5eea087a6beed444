// CTWGameApp: the framework's application base (start-up, run log, player table); CTWPlayer.
#pragma once

#include "afx.h"
#include "enter_table.h"
#include "tw_ptr_array.h"

// One player of the table. The names point into the enter reply (or at demonstration literals)
// and are not owned.
class CTWPlayer {
 public:
  CTWPlayer() = default;
  virtual ~CTWPlayer() = default;

  LPCSTR m_pszName = nullptr;      // account name
  LPCSTR m_pszNickName = nullptr;  // nickname
  int m_nSeat = 0;                 // 0-based seat
  int m_nValue = 0;                // the reply entry's value (demonstration: the seat)
  BYTE m_byChair = 0;              // position in the reply + 1; 0 marks a record scenes skip
};

class CVERaraDo;
// The chat pane of the game window, once created; start-up clears it.
extern CVERaraDo* g_pChatPane;
// The enter reply's player entries, kept for the game's board view (null without a platform).
extern const TW_PLAYER_ENTRY* g_pPlayerEntries;

// The application base every game of the platform derives from. The derived constructor names
// the game (m_strGameName) and its table; its InitInstance calls this one first and stops when it
// returns 0. Every failure is one line of the run log "<path><game>.log".
class CTWGameApp : public CWinApp {
 public:
  CTWGameApp();
  ~CTWGameApp() override;

  /// COM, registry root, install folder, run log, resource library, sockets, screen size and the
  /// player table, in that order. 0 stops the start-up.
  BOOL InitInstance() override;
  /// Deletes the players, writes the run log's end line, then the framework's own end.
  int ExitInstance() override;

  /// The player at the index of the table, or null outside it.
  virtual CTWPlayer* GetPlayer(int index);
  /// Index of the first player whose account name equals name (case ignored), else -1.
  virtual int FindPlayerIndex(LPCSTR name);
  /// The player whose seat is (own seat + offset) modulo the chair count, or null.
  virtual CTWPlayer* GetPlayerBySeat(int offset);
  /// Creates the main frame (m_pMainWnd, a CTWGameWnd the caller made), then places and shows
  /// it. 1, or 0 (logged) when it cannot be created.
  virtual int ShowGameWindow();
  /// Hook called once after a successful platform start-up with the launch mode and the enter
  /// reply's two blocks.
  virtual void OnEnterGameData(int launchMode, const void* blob1, const void* blob2) {}
  /// As OnEnterGameData, with the blocks' lengths; the game keeps the four values.
  virtual void OnEnterGameDataEx(int launchMode, const void* blob1, const void* blob2, int length1,
                                 int length2) {}

  /// Appends one line to the run log; lost silently when the log is not there.
  void WriteLog(LPCSTR text);
  /// WriteLog of a string of the current resource module.
  void WriteLogId(UINT id);
  /// Starts the run log anew with an empty line and the start line.
  void OpenLog();
  /// Appends the end line to the run log.
  void CloseLog();
  /// Fills the player table: from the enter reply when a launch record exists, else the
  /// demonstration table. 1 on success, 0 (logged) on failure.
  int ReadPlayerList();
  /// Starts the owner-drawn control library with the game's skin under the shared folder.
  int LoadControlSkin();
  /// The player with that account name, or null.
  CTWPlayer* FindPlayer(LPCSTR name);

  /// A point of the game grid of width x height by anchor code (see docs/architecture.md):
  /// 0 and below the centre, 1-8 corners and edge middles clockwise from the top-left, 16 + n
  /// the nth avatar point, 48 + n the nth name point; anything else (-10000, -10000).
  static POINT AnchorPoint(int index, int width, int height, const POINT* avatarPoints,
                           int avatarCount, const POINT* namePoints, int nameCount);
  /// AnchorPoint on the main frame's game grid (its size and seat points); (-10000, -10000)
  /// without one.
  POINT GetAnchorPoint(int index);

  CString m_strTitle;
  CString m_strGameName = "Demo";
  CString m_strPath;
  CString m_strCtrlSkin;
  int m_nChairCount = 4;
  int m_nNoEmptyChair = 0;
  int m_bUseODCtrl = 0;
  int m_bPlatform = 0;
  int m_bWatcher = 0;
  int m_nScreenWidth = 0;
  int m_nScreenHeight = 0;
  int m_nChatResId1 = 0;
  int m_nChatResId2 = 0;
  int m_nResId3 = 0;
  LPCSTR m_pszUserName = "aaa";
  LPCSTR m_pszNickName = "bbb";
  CTWPtrArray<CTWPlayer> m_arrPlayers{10};
  CString m_strLogFile;

 protected:
  /// The install folder: the profile's "Path", else the program's folder; always ends in "\".
  /// FALSE when the program's path has no folder.
  BOOL FindInstallFolder();
  /// The platform's part of ReadPlayerList once the table is entered: the own seat (a watcher's
  /// seat less the chair count), the own names, the table, then the two hooks. 1 or 0 (logged).
  int TakeEnterReply(const TW_LAUNCH_REC& record, const TW_ENTER_RESULT& reply);
  /// The table from the enter reply's entries, the own record first (see the .cpp).
  int TakePlayerEntries(const TW_PLAYER_ENTRY* entries, int count, int ownSeat);
  /// The demonstration table: one player per chair, as far as its rows go.
  int TakeDemonstrationTable();
  void DeletePlayers();

  DECLARE_MESSAGE_MAP()
};

/// The running application, as the game framework's.
inline CTWGameApp* TWGetApp() { return static_cast<CTWGameApp*>(AfxGetApp()); }
