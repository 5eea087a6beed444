// The settings dialog: its values to and from the document, the controls that follow each other,
// and the file, colour and folder choosers.
#include "setting_dlg.h"

#include "afx_commdlg.h"
#include "afx_gdi.h"
#include "game_table.h"
#include "helpers_path.h"
#include "jump_doc.h"
#include "registry_keys.h"
#include "registry_values.h"
#include "sound_player.h"
#include "win_commdlg.h"

namespace {

// Each caption names the turning a click would switch to, so the button shows kToCounterClockwise
// while play runs clockwise.
constexpr char kToCounterClockwise[] = "变成逆时针走棋";
constexpr char kToClockwise[] = "变成顺时针走棋";

void WriteFolder(LPCSTR name, const CString& folder) {
  WriteTWRegistryValue(kSettingsKey, name, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(folder)),
                       static_cast<DWORD>(folder.GetLength()));
}

// Selects the folder the dialog starts from when the browser opens.
int CALLBACK SelectStartFolder(HWND window, UINT message, LPARAM, LPARAM start) {
  // The browser's window exists only from this message on, so the selection cannot be set earlier;
  // TRUE says that start is a path string, not an item list.
  if (message == BFFM_INITIALIZED) SendMessageA(window, BFFM_SETSELECTIONA, TRUE, start);
  return 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSettingDlg, CDialog)
  ON_BN_CLICKED(IDC_SETTINGS_MUSIC, OnMusic)
  ON_BN_CLICKED(IDC_SETTINGS_BACK_COLOUR, OnColourBackground)
  ON_BN_CLICKED(IDC_SETTINGS_BACK_PICTURE, OnPictureBackground)
  ON_BN_CLICKED(IDC_SETTINGS_MUSIC_BROWSE, OnBrowseMusic)
  ON_BN_CLICKED(IDC_SETTINGS_PICTURE_BROWSE, OnBrowsePicture)
  ON_BN_CLICKED(IDC_SETTINGS_COLOUR_BUTTON, OnChooseColour)
  ON_BN_CLICKED(IDC_SETTINGS_SHOT_BROWSE, OnBrowseShotFolder)
  ON_BN_CLICKED(IDC_SETTINGS_VIDEO_BROWSE, OnBrowseVideoFolder)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CSettingDlg::CSettingDlg(CJumpDoc* doc, const SettingsGameFacts& facts, CWnd* directionButton, CWnd* parent)
    : CDialog(IDD_SETTINGS, parent), m_pDoc(doc), m_facts(facts), m_pDirectionButton(directionButton) {
  // The members must be filled before the window exists, because the base's OnInitDialog copies
  // them into the controls.
  LoadFromDocument();
}

// Takes the rule values from m_facts and the rest from the document, which the dialog writes back
// only in OnOK. The turning is left out: OnInitDialog and OnOK use m_bClockWise directly.
void CSettingDlg::LoadFromDocument() {
  m_bMusicOn = m_pDoc->m_bMusicOn != 0;
  m_bMusicRepeat = m_pDoc->m_bMusicRepeat != 0;
  m_bSoundOn = m_pDoc->m_bSoundOn != 0;
  m_strMusicFile = m_pDoc->m_strMidiFile;
  m_strPictureFile = m_pDoc->m_strBackgroundFile;
  m_nBackKind = m_pDoc->m_bBmpBackground ? 1 : 0;
  m_bRuleA = m_facts.ruleA != 0;
  m_bRuleB = m_facts.ruleB != 0;
  m_nSeconds = m_facts.secondsPerMove;
  m_bGreenChg = m_pDoc->m_bGreenChg != 0;
  m_bAutoSave = m_pDoc->m_bAutoSave != 0;
  m_bHintWin = m_pDoc->m_bHintWin != 0;
  m_strShotFolder = m_pDoc->m_strScrnShotPath;
  m_strVideoFolder = m_pDoc->m_strVideoPath;
  m_bAgreeLook = m_pDoc->m_bAgreeLook;
  m_crBack = m_pDoc->m_crBackColor;
}

void CSettingDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, IDC_SETTINGS_MUSIC, m_bMusicOn);
  DDX_Check(pDX, IDC_SETTINGS_MUSIC_REPEAT, m_bMusicRepeat);
  DDX_Check(pDX, IDC_SETTINGS_SOUND, m_bSoundOn);
  DDX_Text(pDX, IDC_SETTINGS_MUSIC_FILE, m_strMusicFile);
  DDX_Text(pDX, IDC_SETTINGS_PICTURE_FILE, m_strPictureFile);
  // Exchanges the zero-based place of the checked button in its group, so the colour button must
  // come first to match m_nBackKind.
  DDX_Radio(pDX, IDC_SETTINGS_BACK_COLOUR, m_nBackKind);
  DDX_Check(pDX, IDC_SETTINGS_RULE_A, m_bRuleA);
  DDX_Check(pDX, IDC_SETTINGS_RULE_B, m_bRuleB);
  // The seconds are the table's while they cannot be proposed: a value the server set outside
  // the range the player may ask for is kept, not refused, so OK still takes the other changes.
  const CWnd* seconds = GetDlgItem(IDC_SETTINGS_SECONDS);
  // With a table value of 10 and the box disabled, OK leaves m_nSeconds at 10, and ApplySettings
  // sees no change in it.
  if (!pDX->m_bSaveAndValidate || !seconds || seconds->IsWindowEnabled()) {
    DDX_Text(pDX, IDC_SETTINGS_SECONDS, m_nSeconds);
    // Must directly follow its DDX_Text, as a failed check puts the focus on the control exchanged
    // last. 20 and 3600 themselves pass; a failure makes UpdateData return FALSE.
    DDV_MinMaxInt(pDX, m_nSeconds, kMinSeconds, kMaxSeconds);
  }
  DDX_Check(pDX, IDC_SETTINGS_GREEN, m_bGreenChg);
  DDX_Check(pDX, IDC_SETTINGS_AUTO_SAVE, m_bAutoSave);
  DDX_Check(pDX, IDC_SETTINGS_HINT_WIN, m_bHintWin);
  DDX_Text(pDX, IDC_SETTINGS_SHOT_FOLDER, m_strShotFolder);
  DDX_Text(pDX, IDC_SETTINGS_VIDEO_FOLDER, m_strVideoFolder);
}

BOOL CSettingDlg::OnInitDialog() {
  // Has to run first: it fills the controls from the members, and OnMusic below reads the music
  // check box.
  CDialog::OnInitDialog();
  EnableRuleControls();
  const BOOL clockwise = m_pDoc->m_bClockWise != 0;
  CheckRadioButton(IDC_SETTINGS_CLOCKWISE, IDC_SETTINGS_COUNTER_CLOCKWISE,
                   clockwise ? IDC_SETTINGS_CLOCKWISE : IDC_SETTINGS_COUNTER_CLOCKWISE);
  OnMusic();
  if (m_nBackKind == 0) OnColourBackground();
  else OnPictureBackground();
  return TRUE;
}

void CSettingDlg::EnableItems(std::initializer_list<int> ids, BOOL enable) {
  for (int id : ids)
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(enable);
}

// The rule values can be changed only on the player's own turn, in play, before the first move.
// One failed condition disables all three controls, which then keep the game's values.
void CSettingDlg::EnableRuleControls() {
  const bool proposable = m_facts.noMoveYet && m_facts.tableState == kTablePlaying && m_facts.inPlay && m_facts.ownTurn;
  EnableItems({IDC_SETTINGS_RULE_A, IDC_SETTINGS_RULE_B, IDC_SETTINGS_SECONDS}, proposable);
  // A watcher sends nothing, so the wait popup around sends means nothing to it.
  if (m_facts.tableState != kTablePlaying) EnableItems({IDC_SETTINGS_HINT_WIN}, FALSE);
}

// Asks the control, since m_bMusicOn keeps its old value until the next UpdateData. Called on each
// click and once from OnInitDialog.
void CSettingDlg::OnMusic() {
  EnableItems({IDC_SETTINGS_MUSIC_FILE, IDC_SETTINGS_MUSIC_BROWSE}, IsDlgButtonChecked(IDC_SETTINGS_MUSIC) == BST_CHECKED);
}

// Only switches which chooser is usable; m_nBackKind follows when OnOK reads the radio buttons.
// OnPictureBackground is the mirror image.
void CSettingDlg::OnColourBackground() {
  EnableItems({IDC_SETTINGS_PICTURE_FILE, IDC_SETTINGS_PICTURE_BROWSE}, FALSE);
  EnableItems({IDC_SETTINGS_COLOUR_BUTTON}, TRUE);
}

void CSettingDlg::OnPictureBackground() {
  EnableItems({IDC_SETTINGS_COLOUR_BUTTON}, FALSE);
  EnableItems({IDC_SETTINGS_PICTURE_FILE, IDC_SETTINGS_PICTURE_BROWSE}, TRUE);
}

// Puts the path in the control alone, so the member gets it at OK. Cancelling the chooser leaves
// the old text.
void CSettingDlg::BrowseFile(int textId, LPCSTR filter) {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, filter, this);
  if (dialog.DoModal() == IDOK) SetDlgItemText(textId, dialog.GetPathName());
}

void CSettingDlg::OnBrowseMusic() { BrowseFile(IDC_SETTINGS_MUSIC_FILE, "Midi files(*.mid/*.rmi)|*.mid; *.rmi||"); }

void CSettingDlg::OnBrowsePicture() {
  BrowseFile(IDC_SETTINGS_PICTURE_FILE, "Bitmap files(*.bmp/*.dib)|*.bmp; *.dib||");
}

// The colour has no control to hold it, so it goes straight into m_crBack; Invalidate makes
// OnPaint show it, and the document receives it only in OnOK.
void CSettingDlg::OnChooseColour() {
  CColorDialog dialog(m_crBack, 0, this);
  if (dialog.DoModal() != IDOK) return;
  m_crBack = dialog.GetColor();
  Invalidate();
}

void CSettingDlg::BrowseFolder(int textId, LPCSTR title) {
  CString start;
  GetDlgItemText(textId, start);
  char name[MAX_PATH] = "";
  BROWSEINFOA info{};
  info.hwndOwner = m_hWnd;
  info.pszDisplayName = name;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = SelectStartFolder;
  // The callback gets a pointer into start's own buffer, so start must stay alive and unchanged
  // until SHBrowseForFolderA returns.
  info.lParam = reinterpret_cast<LPARAM>(static_cast<LPCSTR>(start));
  LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
  if (!chosen) return;
  char path[MAX_PATH] = "";
  if (SHGetPathFromIDListA(chosen, path)) SetDlgItemText(textId, path);
  // The item list belongs to the caller and is freed whether or not it gave a path.
  ILFree(chosen);
}

void CSettingDlg::OnBrowseShotFolder() { BrowseFolder(IDC_SETTINGS_SHOT_FOLDER, "请选择截图保存目录:"); }

void CSettingDlg::OnBrowseVideoFolder() { BrowseFolder(IDC_SETTINGS_VIDEO_FOLDER, "请选择录像文件保存目录:"); }

void CSettingDlg::OnPaint() {
  // Needed even when there is no swatch: constructing it validates the window, without which
  // WM_PAINT would keep coming.
  CPaintDC dc(this);
  CWnd* swatch = GetDlgItem(IDC_SETTINGS_COLOUR_SWATCH);
  if (!swatch) return;
  swatch->UpdateWindow();  // its own frame first, then the colour inside it
  CClientDC swatchDC(swatch);
  CRect r;
  swatch->GetClientRect(&r);
  r.DeflateRect(2, 2);
  swatchDC.FillSolidRect(&r, m_crBack);
}

// A failed UpdateData returns before anything is stored, and the dialog stays open. The rule
// values are not written to the document; they stay in the members for ApplySettings.
void CSettingDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_pDoc->m_bMusicOn = m_bMusicOn;
  m_pDoc->m_bMusicRepeat = m_bMusicRepeat;
  m_pDoc->m_bSoundOn = m_bSoundOn;
  g_soundPlayer.m_bEnabled = m_bSoundOn != 0;
  m_pDoc->m_strMidiFile = m_strMusicFile;
  m_pDoc->m_bAutoSave = m_bAutoSave;
  m_pDoc->m_bHintWin = m_bHintWin;
  m_bChanged = FALSE;
  if (GetDlgItem(IDC_SETTINGS_CLOCKWISE)) {
    const DWORD clockwise = IsDlgButtonChecked(IDC_SETTINGS_CLOCKWISE) == BST_CHECKED;
    if (clockwise != m_pDoc->m_bClockWise) {
      m_pDoc->m_bClockWise = clockwise;
      m_bChanged = TRUE;
      if (m_pDirectionButton) m_pDirectionButton->SetWindowText(clockwise ? kToCounterClockwise : kToClockwise);
    }
  }
  // The comparison has to come before the assignments below, which would make both sides equal.
  // Music, sound, saving and folder changes do not set m_bChanged, as they need no redraw.
  if (m_strPictureFile != m_pDoc->m_strBackgroundFile || m_crBack != m_pDoc->m_crBackColor ||
      static_cast<DWORD>(m_bGreenChg) != m_pDoc->m_bGreenChg ||
      static_cast<DWORD>(m_nBackKind) != m_pDoc->m_bBmpBackground)
    m_bChanged = TRUE;
  m_pDoc->m_strBackgroundFile = m_strPictureFile;
  m_pDoc->m_crBackColor = m_crBack;
  m_pDoc->m_bGreenChg = m_bGreenChg;
  m_pDoc->m_bBmpBackground = m_nBackKind;
  m_pDoc->m_strScrnShotPath = m_strShotFolder;
  m_pDoc->m_strVideoPath = m_strVideoFolder;
  WriteFolder("ScrnShotPath", m_strShotFolder);
  WriteFolder("VideoPath", m_strVideoFolder);
  CDialog::OnOK();
}

namespace {

// Music already playing is started again from the document's file, which may have changed. If it
// is on but the file is missing, the current music plays on.
void ApplyMusic(const CJumpDoc& doc) {
  const bool file = !doc.m_strMidiFile.IsEmpty() && FileExists(doc.m_strMidiFile);
  if (!g_soundPlayer.m_bMusicPlaying) {
    if (doc.m_bMusicOn == 1 && file) g_soundPlayer.PlayMusic(doc.m_strMidiFile);
  } else if (!doc.m_bMusicOn) {
    g_soundPlayer.StopMusic();
  } else if (file) {
    g_soundPlayer.PlayMusic(doc.m_strMidiFile);
  }
}

// Loads the picture even when the colour is chosen. A failure sets m_bBmpBackground to 0, but
// success never sets it to 1, and the fallback path is not stored in the document.
void ApplyBackground(CJumpDoc& doc, LPCSTR installFolder) {
  CString path = doc.m_strBackgroundFile;
  if (path.IsEmpty() || !FileExists(path)) path = CString(installFolder ? installFolder : "") + "\\theme\\BK_0.bmp";
  if (!FileExists(path) || !doc.m_bmpBackground.LoadFromFile(path, true, 0, 0)) doc.m_bBmpBackground = 0;
}

}  // namespace

// Takes a snapshot: the dialog keeps a copy, and ApplySettings later compares the player's values
// with it, not with the table's state at that moment.
SettingsGameFacts SettingsFactsOf(CGameTable& table) {
  SettingsGameFacts f;
  f.noMoveYet = table.Record().GetMoveCount() == 0;
  f.tableState = table.Board().TableState();
  f.inPlay = table.InPlay();
  f.ownTurn = table.Turns().IsOwnTurn();
  f.ruleA = table.Doc().ruleA;
  f.ruleB = table.Doc().ruleB;
  f.secondsPerMove = table.Doc().secondsPerMove;
  return f;
}

// Call it only after the dialog's OK, since it relies on the document and m_bChanged as OnOK left
// them.
SettingsOutcome ApplySettings(CJumpDoc& doc, const CSettingDlg& dialog, LPCSTR installFolder) {
  const SettingsGameFacts& game = dialog.Facts();
  g_soundPlayer.m_bEnabled = doc.m_bSoundOn != 0;
  ApplyMusic(doc);
  ApplyBackground(doc, installFolder);
  SettingsOutcome out;
  out.redraw = dialog.m_bChanged != FALSE;
  out.ruleA = static_cast<DWORD>(dialog.m_bRuleA);
  out.ruleB = static_cast<DWORD>(dialog.m_bRuleB);
  out.seconds = dialog.m_nSeconds;
  // If the game runs at 30 seconds and the player enters 45, changed is true even with both rules
  // untouched, and a playing table gets a proposal.
  const bool changed = out.ruleA != game.ruleA || out.ruleB != game.ruleB || out.seconds != game.secondsPerMove;
  out.proposeRules = changed && game.tableState == kTablePlaying;
  return out;
}
