// CJumpDoc: the player's settings, read from the registry once and written back once, and the
// per-table values the game messages fill in for the views and dialogs.
#pragma once

#include "afx.h"
#include "tw_bitmap.h"

class CJumpDoc : public CDocument {
  DECLARE_DYNCREATE(CJumpDoc)
 public:
  CJumpDoc();
  ~CJumpDoc() override;

  /// The background picture from the skin's theme folder, else the install folder's; the
  /// picture flag drops to 0 when neither loads. Sets the global pointer.
  BOOL OnNewDocument() override;
  /// The table's kind and its players before the given text; left as it is until the board
  /// view has its cells.
  void SetTitle(LPCSTR title) override;

  /// Folder of the selected skin package (empty: none), set by the application at start-up.
  static CString s_strSkinFolder;

  BOOL m_bPaletteChanged = FALSE;
  CTWBitmap m_bmpBackground;
  CString m_strBackgroundFile;  // the picture chosen in the settings, for this session
  CString m_strPlatformPage;  // share "Path" + "\gg.htm"
  DWORD m_dwIdleSecond = 120;
  DWORD m_dwFlagShown[4] = {};
  DWORD m_dwOut[4] = {};
  CString m_strMidiFile;
  DWORD m_bMusicOn = 0;
  DWORD m_bMusicRepeat = 0;
  DWORD m_bSoundOn = 1;
  DWORD m_bBmpBackground = 1;  // background is the picture (else the colour)
  DWORD m_crBackColor = 0x808000;
  DWORD m_bClosing = 0;
  CString m_strArrayFile;
  DWORD m_bClockWise = 1;
  DWORD m_bGreenChg = 0;
  DWORD m_bAgreeLook = 1;
  DWORD m_bAgreeLookChanged = 0;
  DWORD m_bRuleA = 0;
  DWORD m_bRuleB = 0;
  DWORD m_dwLimit = 40;
  DWORD m_dwLimitNext = 0;
  DWORD m_bAutoSave = 0;
  DWORD m_bHintWin = 0;
  DWORD m_dwGameMode = 0;
  DWORD m_dwPlayers = 4;
  int m_nTotals[4] = {};
  int m_nGameValues[4] = {};
  int m_nSet1[4] = {};
  int m_nSet2[4] = {};
  CString m_strNames[4];
  CString m_strNames2[4];
  DWORD m_dwSeatValues[4] = {};
  DWORD m_dwMoveSeconds = 30;
  DWORD m_dwAutoStartSeconds = 180;
  CString m_strScrnShotPath;
  CString m_strVideoPath;

 private:
  DWORD m_bBmpChosen = 1;         // the choice as stored
  bool m_bPictureMissing = false;  // no background picture could be loaded

  void ReadSettings();
  void WriteSettings() const;

  DECLARE_MESSAGE_MAP()
};

/// The one document, once it has been opened; null before.
extern CJumpDoc* g_pJumpDoc;
