// CMainFrame: creation, the layout's areas and splitters, the caption commands, size, palette,
// music and the screenshot.
#include "main_frame.h"

#include <cstdio>
#include <memory>

#include "adv_area.h"
#include "advert_pane_host.h"
#include "callback_socket.h"
#include "chat_pane_host.h"
#include "down_view.h"
#include "control_call.h"
#include "currency_dlg.h"
#include "game_app.h"
#include "jump_doc.h"
#include "launch_record.h"
#include "mmsystem.h"
#include "platform_env.h"
#include "resource_ids.h"
#include "sound_player.h"
#include "tw_button_item.h"
#include "tw_game_wnd_panes.h"
#include "tw_msg_box.h"
#include "tw_splitter_grid.h"
#include "up_view.h"
#include "widgets/about_dlg.h"

// Runs the game window from creation to destruction and places its views in the areas a layout
// file names. Each layout load drops the old area pointers, takes the new ones as the grids are
// made, finds the video button again and docks the board and lower views; later size changes move
// the views after the areas. Caption commands arrive as ids in OnItemCommand and go to one handler
// each. The application object holds pointers to the frame, the views and the currency dialog, and
// OnDestroy frees the dialog and the lower view. While m_bRecording is set, sizing, minimizing and
// maximizing are refused.
IMPLEMENT_DYNCREATE(CMainFrame, CTWGameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CTWGameWnd)
  ON_WM_CREATE()
  ON_WM_PALETTECHANGED()
  ON_WM_QUERYNEWPALETTE()
  ON_MESSAGE(MM_MCINOTIFY, OnMciNotify)
  ON_WM_SIZE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_SYSCOMMAND()
  ON_WM_TIMER()
  ON_COMMAND(ID_CLOSE_REQUEST, OnCloseRequest)
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
  ON_MESSAGE(WM_CLOSE_RETRY, OnCloseRetry)
  ON_MESSAGE(WM_RECORD_EVENT, OnRecordResult)
END_MESSAGE_MAP()

namespace {

// The system menu's about entry.
constexpr int kAboutCommand = 0x0010;
// The advert pane's key with the platform.
constexpr int kAdvertKey = 0x8004;
// The advert pane's profile values and what they must hold.
constexpr struct {
  const char* name;
  int value;
} kAdvertKeys[] = {{"KeyValue1", 0x108000}, {"KeyValue2", 0x8000}, {"KeyValue3", 0x8001}};
// Screens this short give the board more room: the side columns keep less of it.
constexpr int kSmallScreenHeight = 800;
// The video button carries the mute command's id, so OnItemCommand starts a video on kCmdMute.
constexpr int kVideoCommand = kCmdMute;
constexpr int kScreenshotQuality = 80;

CGameApp* App() { return GetGameApp(); }

}  // namespace

CMainFrame::CMainFrame() { m_nAdvertKey = kAdvertKey; }

CMainFrame::~CMainFrame() {
  // Cleared only if it still names this frame, so a pointer to another frame survives.
  if (App() && App()->m_pMainFrame == this) App()->m_pMainFrame = nullptr;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  cs.hMenu = nullptr;
  return CTWGameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CTWGameWnd::OnCreate(lpcs) == -1) return -1;
  // Set early, since code reached through the application object finds the frame here.
  App()->m_pMainFrame = this;
  AddAboutMenu(kAboutCommand);
  CreateCurrencyDialog();
  SetTitleFromLaunch();
  bool keysRight = true;
  // One wrong value is enough: the flag then stays false, the rest are not read, and all the
  // values are written again below.
  for (const auto& key : kAdvertKeys)
    keysRight = keysRight && static_cast<int>(App()->GetProfileInt("", key.name, 0)) == key.value;
  if (!keysRight)
    for (const auto& key : kAdvertKeys) App()->WriteProfileInt("", key.name, key.value);
  // The handle may be null. The frame still opens; the video button is then disabled and
  // StartVideo answers with a chat line.
  m_hRecorder = LoadLibraryA(".\\Rekkam.dll");  // relative to the working folder
  LoadButtonPicture(m_picStopVideo, "btn_stopVid.png");
  LoadButtonPicture(m_picVideo, "btn_video.png");
  SetUpVideoButton();
  SaveSize();
  return 0;
}

// Searches the title buttons by command id, and the last match wins. It must run again after each
// layout load, because the buttons may be new ones.
void CMainFrame::SetUpVideoButton() {
  m_pVideoButton = nullptr;
  for (int i = 0; i < m_arrTitleBtns.GetCount(); ++i)
    if (m_arrTitleBtns.GetAt(i)->GetCommand() == kVideoCommand) m_pVideoButton = m_arrTitleBtns.GetAt(i);
  if (!m_pVideoButton) return;
  m_pVideoButton->SetEnabled(m_hRecorder ? 1 : 0, 1);
  m_pVideoButton->SetOtherPicture(&m_picStopVideo);
  m_pVideoButton->SetTips(m_pVideoButton->GetTip(), "结束录像");
  // A layout loaded during a recording brings a button in its normal state, so the stop picture is
  // put back.
  if (m_bRecording) m_pVideoButton->SetUseOther(1, 1);
}

// The areas go with the tree; the next tree's areas are taken as they are made (OnCreateNameWnd).
void CMainFrame::OnTreeDropped() {
  // Cleared so that DockViews and FitInto, which skip null areas, cannot reach a grid that is
  // gone.
  m_pGameArea = nullptr;
  m_pChatArea = nullptr;
}

int CMainFrame::OnLoadGameInfo(CIniFile& ini, CTWPicturePack& pack) {
  // The base load comes first, as the button search and the docking work on what it has built.
  if (!CTWGameWnd::OnLoadGameInfo(ini, pack)) return 0;
  SetUpVideoButton();
  DockViews();
  return 1;
}

void CMainFrame::DockViews() {
  CWnd* board = App()->m_pUpView;
  if (board && ::IsWindow(board->m_hWnd)) {
    if (m_pGameArea) m_pGameArea->AddChild(board, CTWNameGrid::kDockFill, &m_pGameArea->m_rect);
    board->ShowWindow(m_pGameArea ? SW_SHOW : SW_HIDE);
  }
  CWnd* lower = App()->m_pDownView;
  if (lower && ::IsWindow(lower->m_hWnd)) {
    if (m_pChatArea) m_pChatArea->AddChild(lower, CTWNameGrid::kDockFill, &m_pChatArea->m_rect);
    // Unlike the board, this view is shown even when the layout has no chat area.
    lower->ShowWindow(SW_SHOW);
  }
}

// Made once for the program, hidden until the board view's show-pane button asks for it.
void CMainFrame::CreateCurrencyDialog() {
  if (App()->m_pCurrencyDlg) return;
  auto dialog = std::make_unique<CCurrencyDlg>();
  // If creation fails, the unique_ptr frees the dialog and the application's pointer stays null,
  // so a later call may try again.
  if (!dialog->Create(this)) return;
  dialog->CenterWindow(this);
  dialog->ShowWindow(SW_HIDE);
  // Ownership passes to the application's pointer, and OnDestroy deletes the dialog.
  App()->m_pCurrencyDlg = dialog.release();
}

void CMainFrame::ShowAdvert(const BYTE* data, size_t size) {
  // Two size checks in this order: the fixed part must be there before its id and length can be
  // read, and then the whole record they describe must fit in `size`.
  if (!data || size < sizeof(TW_MSG)) return;
  const auto* record = reinterpret_cast<const TW_MSG*>(data);
  if (MsgTotalSize(record->id, record->length) > size) return;
  CVAReZoro* pane = &m_pPanes->m_wndAdv;
  if (!::IsWindow(pane->m_hWnd)) return;
  CVAReZoro* const panes[] = {pane};
  CVAReZoro::DispatchAdvertMessage(record, FieldText(g_LaunchRecord.UserName), FieldText(g_LaunchRecord.NickName),
                                   panes);
}

void CMainFrame::SetTitleFromLaunch() {
  const CGameApp* app = App();
  CString title;
  // The nickname comes first and the user name stands in brackets; a watcher's title has a suffix.
  // Null names become empty text, because %s needs a valid pointer.
  title.Format(app->m_bWatcher ? "Tarvo %s [%s]（旁观）" : "Tarvo %s [%s]",
               app->m_pszNickName ? app->m_pszNickName : "", app->m_pszUserName ? app->m_pszUserName : "");
  SetWindowText(title);
}

// The pictures are the install folder's: a program started from another working folder would
// otherwise stop at a message box for each picture it has.
void CMainFrame::LoadButtonPicture(CTWPicture& picture, LPCSTR file) {
  if (picture.LoadFile(App()->m_strPath + "picture\\" + file)) return;
  CString text;
  text.Format("按钮图片\"%s\"未找到!", file);
  TWMessageBoxEx(text, MB_OK, 0);
  // A blank picture takes the place of the missing one, so the button still has something to draw.
  picture.Allocate(92, 23, 24);
}

void CMainFrame::SaveSize() {
  CRect r;
  GetWindowRect(&r);
  m_dwWidth = static_cast<DWORD>(r.Width());
  m_dwHeight = static_cast<DWORD>(r.Height());
}

CString CMainFrame::GetGameInfoFile() {
  const CString& folder = App()->m_strSkinFolder;
  if (folder.IsEmpty()) return CTWGameWnd::GetGameInfoFile();
  CString file;
  // With the folder C:\skins\a and the game name demo this gives C:\skins\a\demo_bk.bgd.
  file.Format("%s\\%s_bk.bgd", static_cast<LPCSTR>(folder), static_cast<LPCSTR>(App()->m_strGameName));
  return file;
}

CTWNameGrid* CMainFrame::NewNameGrid(LPCSTR name) {
  if (name && _stricmp(name, "area_adv") == 0) return new CAdvArea;
  return CTWGameWnd::NewNameGrid(name);
}

int CMainFrame::OnCreateNameWnd(CTWNameGrid* grid, CIniFile& ini, LPCSTR section) {
  // When the base refuses the grid, nothing is docked in it and no area pointer is taken.
  if (!CTWGameWnd::OnCreateNameWnd(grid, ini, section)) return 0;
  // The advert area holds the advert control, its first window; without the control the area
  // shows its own picture.
  if (grid->m_strName.CompareNoCase("area_adv") == 0 && m_pPanes->CreateAdvert(m_pPanes->AdvertLogo()))
    grid->AddChild(&m_pPanes->m_wndAdv, CTWNameGrid::kDockFill, &grid->m_rect);
  if (grid->m_strName.CompareNoCase("area_game") == 0) m_pGameArea = grid;
  else if (grid->m_strName.CompareNoCase("area_chat") == 0) m_pChatArea = grid;
  return 1;
}

int CMainFrame::OnCreateSpliteGrid(CTWSpliteGrid* grid, CIniFile&, LPCSTR) {
  // SM_CYFULLSCREEN is the height left for a full-screen window's client area, without caption and
  // taskbar, so a screen somewhat taller than 800 can count as small too.
  if (GetSystemMetrics(SM_CYFULLSCREEN) > kSmallScreenHeight) return 1;
  const short size = grid->m_bStacked ? 120 : 160;
  // The side column lies right of the splitter in one grid and left of it in the other, so the
  // same minimum goes to different sides: 120 when stacked, otherwise 160.
  if (grid->m_strName == "area") grid->m_nMinRight = size;
  else if (grid->m_strName == "area_advchat") grid->m_nMinLeft = size;
  return 1;
}

void CMainFrame::OnItemCommand(int id) {
  switch (id) {
    case kCmdExit: OnCloseButton(); break;
    case kCmdMax: OnMaxRestore(); break;
    case kCmdMin: OnMinimize(); break;
    case kCmdHelp: OpenHomePage(); break;
    case kCmdSetting: ShowSettings(); break;
    case kCmdPhoto: TakeScreenshot(); break;
    case kCmdMute: StartVideo(); break;
    default: break;
  }
}

void CMainFrame::ShowAbout() {
  // Kept in a local so that the pointers given to the box stay valid until DoModal returns.
  const AboutTexts texts = GetAboutTexts();
  CTWAboutDlg box(IDR_MAINFRAME, this);
  box.SetTexts(texts.first.c_str(), texts.second.c_str(), texts.product.c_str());
  box.DoModal();
}

// While recording the frame keeps its place and size, so that the recorded rectangle stays.
void CMainFrame::OnMaxRestore() {
  if (m_bRecording) return;
  CTWGameWnd::OnMaxRestore();
  SaveSize();
}

void CMainFrame::OnMinimize() {
  if (m_bRecording) return;
  ShowWindow(SW_MINIMIZE);
}

void CMainFrame::OnSysCommand(UINT id, LPARAM lParam) {
  // Windows uses the low four bits of the id itself, so they are masked off before comparing:
  // 0xF012, a drag by the caption, becomes 0xF010, SC_MOVE. The base still gets the full id.
  const UINT command = id & 0xFFF0;
  if (m_bRecording && (command == SC_MOVE || command == SC_SIZE || command == SC_RESTORE)) return;
  CTWGameWnd::OnSysCommand(id, lParam);
}

void CMainFrame::OpenHomePage() {
  CString address = GetLangString("Tarvo");
  // The language text has priority; the resource string is the fallback.
  if (address.IsEmpty()) address = ResourceString(IDS_HOME_PAGE);
  ShellExecuteA(m_hWnd, "open", address, nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void CMainFrame::ShowSettings() {
  // The cast gives null for a missing view or one of another class, and the command then does
  // nothing.
  if (auto* view = dynamic_cast<CUpView*>(App()->m_pUpView)) view->ShowSettings();
}

void CMainFrame::TakeScreenshot() {
  char name[MAX_PATH] = {};
  // On success `name` holds the path that the chat line shows.
  if (!App()->SaveWindowShot(name, kScreenshotQuality)) {
    AddChatLine("截图失败，请稍候再试。");
    return;
  }
  CString line;
  line.Format("截图保存在%s。", name);
  AddChatLine(line);
}

void CMainFrame::AddChatLine(LPCSTR text) {
  if (!g_pChatPane) return;
  const CString line = CString("\r\n<s=10,c=#0#0#FF,b>") + text;
  TryControlCall([&] { g_pChatPane->AddLine(line); });
}

void CMainFrame::OnSize(UINT type, int cx, int cy) {
  if (m_bRecording) return;
  CTWGameWnd::OnSize(type, cx, cy);
  // The base call must come first: FitInto reads the area rectangles, which have to match the new
  // size.
  FitInto(m_pGameArea, App()->m_pUpView);
  FitInto(m_pChatArea, App()->m_pDownView);
  SaveSize();
}

void CMainFrame::FitInto(const CTWNameGrid* area, CWnd* view) {
  // Size messages can arrive while the window is still being built, before areas or views exist.
  if (!area || !view || !::IsWindow(view->m_hWnd)) return;
  const RECT& r = area->m_rect;
  // MoveWindow wants a width and height, not corners: left 10 and right 210 give 200.
  view->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void CMainFrame::OnPaletteChanged(CWnd* focus) {
  // The window that changed the palette gets this message as well, and answering its own change
  // could repeat without end.
  if (focus == this) return;
  Invalidate();
  // Only noted here; OnQueryNewPalette realizes the palette and clears the flag.
  if (g_pJumpDoc) g_pJumpDoc->m_bPaletteChanged = TRUE;
}

BOOL CMainFrame::OnQueryNewPalette() {
  CJumpDoc* doc = static_cast<CJumpDoc*>(GetActiveDocument());
  if (!doc) return FALSE;
  // Nothing changed since the last time, so the palette is not realized again.
  if (!doc->m_bPaletteChanged) return TRUE;
  HDC dc = ::GetDC(m_hWnd);
  doc->m_bmpBackground.RealizePalette(m_hWnd, dc, FALSE);
  ::ReleaseDC(m_hWnd, dc);
  Invalidate();
  doc->m_bPaletteChanged = FALSE;
  return TRUE;
}

LRESULT CMainFrame::OnMciNotify(WPARAM wParam, LPARAM) {
  // MCI also notifies for aborted, superseded and failed playback. Only a tune played to its end
  // may repeat; otherwise stopping the music would start it again.
  if (wParam != MCI_NOTIFY_SUCCESSFUL) return 0;
  g_soundPlayer.m_bMusicPlaying = FALSE;
  CJumpDoc* doc = static_cast<CJumpDoc*>(GetActiveDocument());
  if (doc && doc->m_bMusicRepeat) g_soundPlayer.PlayMusic(doc->m_strMidiFile);
  return 0;
}

void CMainFrame::OnDestroy() {
  // A reference to the application's own pointer, so setting it to null below clears it for
  // everyone. The window is destroyed before the object is deleted.
  if (CDialog*& currency = App()->m_pCurrencyDlg) {
    if (::IsWindow(currency->m_hWnd)) currency->DestroyWindow();
    delete currency;
    currency = nullptr;
  }
  if (CDownView*& lower = App()->m_pDownView) {
    delete lower;
    lower = nullptr;
  }
  if (m_hRecorder) FreeLibrary(m_hRecorder);
  // Null tells StartVideo and StopVideo that there is no recorder to call.
  m_hRecorder = nullptr;
  KillTimer(kCloseRetryTimer);
  // The base goes last, after the frame has let go of its own things.
  CTWGameWnd::OnDestroy();
}
