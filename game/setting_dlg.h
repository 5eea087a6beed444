// The settings dialog: sound and music, the background, the board's turning, the rule values to
// propose, history saving, the wait popup and the screenshot and video folders.
#pragma once

#include "afx_dlg.h"
#include "board.h"
#include "resource_ids.h"

class CGameTable;
class CJumpDoc;

/// What the board view tells the dialog of the game: whether the rules may be proposed, and the
/// rule values the game runs by.
struct SettingsGameFacts {
  bool noMoveYet = true;  // no move made in this game yet
  int tableState = kTablePlaying;  // or kTableWatching
  bool inPlay = false;
  bool ownTurn = false;
  DWORD ruleA = 0, ruleB = 0;
  int secondsPerMove = 30;
};
SettingsGameFacts SettingsFactsOf(CGameTable& table);

class CSettingDlg : public CDialog {
 public:
  static constexpr int kMinSeconds = 20, kMaxSeconds = 3600;

  /// `doc` is the document it edits; `directionButton` (may be null) is the board view's turning
  /// button, whose text follows a changed turning.
  CSettingDlg(CJumpDoc* doc, const SettingsGameFacts& facts, CWnd* directionButton = nullptr,
              CWnd* parent = nullptr);

  /// Set when something that needs the board redrawn changed (read after OK).
  BOOL m_bChanged = FALSE;
  // The rule values, from the game's, read back after OK.
  int m_bRuleA = 0, m_bRuleB = 0;
  int m_nSeconds = 30;

  COLORREF GetBackColor() const { return m_crBack; }
  const SettingsGameFacts& Facts() const { return m_facts; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnMusic();
  void OnColourBackground();
  void OnPictureBackground();
  void OnBrowseMusic();
  void OnBrowsePicture();
  void OnChooseColour();
  void OnBrowseShotFolder();
  void OnBrowseVideoFolder();
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  void LoadFromDocument();
  void EnableRuleControls();
  void EnableItems(std::initializer_list<int> ids, BOOL enable);
  /// The file a file dialog chose, into the text control; the filter in the file dialog's form.
  void BrowseFile(int textId, LPCSTR filter);
  void BrowseFolder(int textId, LPCSTR title);

  CJumpDoc* m_pDoc;
  SettingsGameFacts m_facts;
  CWnd* m_pDirectionButton;
  int m_bMusicOn = 0, m_bMusicRepeat = 0, m_bSoundOn = 0;
  CString m_strMusicFile, m_strPictureFile;
  int m_nBackKind = 0;  // 0 the colour, 1 the picture
  int m_bGreenChg = 0, m_bAutoSave = 0, m_bHintWin = 0;
  CString m_strShotFolder, m_strVideoFolder;
  DWORD m_bAgreeLook = 1;
  COLORREF m_crBack = 0;
};

/// What is left to the board view after the settings were taken: a redraw of the board, and a rule
/// change to propose to the table.
struct SettingsOutcome {
  bool redraw = false;
  bool proposeRules = false;
  DWORD ruleA = 0, ruleB = 0;
  int seconds = 0;
};

/// After the dialog's OK: the sound player follows the sound setting; music starts or stops as
/// the setting and the file say; the background picture (the chosen file, else the install
/// folder's "\theme\BK_0.bmp") is loaded, and without one the background becomes the colour. A rule
/// change is proposed only at a table the player plays at (kTablePlaying).
SettingsOutcome ApplySettings(CJumpDoc& doc, const CSettingDlg& dialog, LPCSTR installFolder);
