// The document: settings under the maker's key read at construction and written at destruction.
#include "jump_doc.h"

#include <cstring>

#include "game_table.h"
#include "helpers_path.h"
#include "platform_env.h"
#include "registry_keys.h"
#include "registry_values.h"
#include "resource_ids.h"
#include "sound_player.h"
#include "table_session.h"
#include "up_view.h"

// Keeps the player's settings in step with the registry over the document's life: the constructor
// fills the members, views and dialogs may change them, and the destructor stores them.
// OnNewDocument then finds the background picture and publishes the document through g_pJumpDoc,
// so the pointer is set later than the settings are read. The stored background choice is held
// apart from the one in effect, because a missing picture changes only the latter.
CJumpDoc* g_pJumpDoc = nullptr;
CString CJumpDoc::s_strSkinFolder;

IMPLEMENT_DYNCREATE(CJumpDoc, CDocument)

BEGIN_MESSAGE_MAP(CJumpDoc, CDocument)
END_MESSAGE_MAP()

namespace {

const char kShare[] = "Game\\Share";
const DWORD kTextBuffer = 1024;
constexpr DWORD kColourHigh = 0xFFFFFF;

// Every number is read by its type and range: a flag is 0 or 1, anything else the default.
DWORD ReadNumber(LPCSTR subKey, LPCSTR name, DWORD defaultValue, DWORD high = 1, DWORD low = 0) {
  // The wrapper takes high before low so that flag calls can omit both; the registry helper wants
  // low first.
  return ReadTWRegistryNumber(subKey, name, defaultValue, low, high);
}

CString ReadText(LPCSTR subKey, LPCSTR name) {
  char buffer[kTextBuffer];
  // A value that cannot be read becomes an empty string.
  return ReadTWRegistryText(subKey, name, buffer, kTextBuffer) ? CString(buffer) : CString();
}

void WriteNumber(LPCSTR name, DWORD value) {
  WriteTWRegistryValue(kSettingsKey, name, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof value);
}

void WriteText(LPCSTR name, const CString& text) {
  WriteTWRegistryValue(kSettingsKey, name, REG_SZ, reinterpret_cast<const BYTE*>((LPCSTR)text),
                       static_cast<DWORD>(text.GetLength()));
}

}  // namespace

CJumpDoc::CJumpDoc() { ReadSettings(); }

CJumpDoc::~CJumpDoc() {
  WriteSettings();
  // Only the published document clears the pointer, so destroying another instance leaves it
  // alone.
  if (g_pJumpDoc == this) g_pJumpDoc = nullptr;
}

void CJumpDoc::ReadSettings() {
  m_strMidiFile = ReadText(kSettingsKey, "Midifile");
  m_bSoundOn = ReadNumber(kSettingsKey, "SoundOnOff", 1);
  // The sound player keeps its own flag, which has to be set from the stored one here.
  g_soundPlayer.m_bEnabled = m_bSoundOn != 0;
  m_bMusicOn = ReadNumber(kSettingsKey, "MusicOnOff", 0);
  m_bMusicRepeat = ReadNumber(kSettingsKey, "MusicRepeat", 0);
  m_bGreenChg = ReadNumber(kSettingsKey, "GreenChg", 0);
  // Both copies start equal; OnNewDocument may later drop m_bBmpBackground to 0 while m_bBmpChosen
  // keeps the stored value.
  m_bBmpBackground = m_bBmpChosen = ReadNumber(kSettingsKey, "BmpBackgound", 1);
  m_crBackColor = ReadNumber(kSettingsKey, "BackColor", 0x808000, kColourHigh);
  m_strArrayFile = ReadText(kSettingsKey, "Arrayfile");
  m_bAgreeLook = ReadNumber(kSettingsKey, "AgreeLook", 1);
  m_bAutoSave = ReadNumber(kSettingsKey, "AutoSave", 0);
  m_bHintWin = ReadNumber(kSettingsKey, "HintWin", 0);
  // The idle time and the platform path come from the shared key and are not written back by
  // WriteSettings.
  m_dwIdleSecond = ReadNumber(kShare, "IDleSecond", kIdleSecondsDefault, kIdleSecondsHigh, kIdleSecondsLow);
  m_strPlatformPage = ReadText(kShare, "Path") + "\\gg.htm";
  m_bClockWise = ReadNumber(kSettingsKey, "ClockWise", 1);
  m_strScrnShotPath = ReadText(kSettingsKey, "ScrnShotPath");
  m_strVideoPath = ReadText(kSettingsKey, "VideoPath");
}

// The picture-background choice is written too (under the name it is read by), so that a
// background colour the player chose survives the next start; a picture that failed to load this
// time does not overwrite the choice.
void CJumpDoc::WriteSettings() const {
  WriteText("Midifile", m_strMidiFile);
  WriteNumber("SoundOnOff", m_bSoundOn);
  WriteNumber("MusicOnOff", m_bMusicOn);
  WriteNumber("MusicRepeat", m_bMusicRepeat);
  WriteNumber("GreenChg", m_bGreenChg);
  WriteNumber("ClockWise", m_bClockWise);
  // Registry value names ignore case, so this is the value ReadSettings reads as "BackColor".
  WriteNumber("backColor", m_crBackColor);
  WriteNumber("BmpBackgound", m_bPictureMissing ? m_bBmpChosen : m_bBmpBackground);
  WriteText("Arrayfile", m_strArrayFile);
  // Stored only when the changed flag is 1; otherwise the registry keeps what it had.
  if (m_bAgreeLookChanged == 1) WriteNumber("AgreeLook", m_bAgreeLook);
  WriteNumber("AutoSave", m_bAutoSave);
  WriteNumber("HintWin", m_bHintWin);
  WriteText("ScrnShotPath", m_strScrnShotPath);
  WriteText("VideoPath", m_strVideoPath);
}

BOOL CJumpDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  CString path = s_strSkinFolder + "\\theme\\BK_0.bmp";
  if (s_strSkinFolder.IsEmpty() || !FileExists(path)) {
    CWinApp* app = AfxGetApp();
    path = (app ? app->GetProfileString("", "Path") : CString()) + "\\theme\\BK_0.bmp";
    // An empty path stands for "no picture found" and stops the load below from being tried.
    if (!FileExists(path)) path.Empty();
  }
  m_bPictureMissing = path.IsEmpty() || !m_bmpBackground.LoadFromFile(path, true, 0, 0);
  // The player's choice of a colour stands; a picture that is not there forces the colour.
  m_bBmpBackground = m_bPictureMissing ? 0 : m_bBmpChosen;
  m_bPaletteChanged = FALSE;
  g_pJumpDoc = this;
  return TRUE;
}

void CJumpDoc::SetTitle(LPCSTR title) {
  CTableSession* session = g_pUpView ? g_pUpView->Session() : nullptr;
  if (!session || !session->Table().Board().HasCellStore()) return;
  const CGameTable& table = session->Table();
  const int players = table.Doc().playerCount;
  // Any count other than 2, 3 or 4 gives id 0 and an empty players text.
  const UINT playersId = players == 2 ? IDS_TITLE_TWO : players == 3 ? IDS_TITLE_THREE : players == 4 ? IDS_TITLE_FOUR : 0;
  const CString playersText = playersId ? ResourceString(playersId) : CString();
  const LONG state = table.Board().TableState();
  CString text;
  // The resource string is itself the format, so it may hold no conversion but one for the players
  // text.
  text.Format(ResourceString(state == kTablePlaying ? IDS_TITLE_PLAYING : state == kTableLocal ? IDS_TITLE_LOCAL : IDS_TITLE_OTHER),
              static_cast<LPCSTR>(playersText));
  // The base class must be named: a plain SetTitle would call this override again without end.
  CDocument::SetTitle(text + " " + title);
}

