// The game window's creation and its load chain: layout file, picture packs, caption buttons and
// the area tree.
#include "tw_game_wnd.h"

#include "tw_game_grid.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ini_file.h"
#include "launch_record.h"
#include "tw_button_item.h"
#include "tw_game_app.h"
#include "tw_game_wnd_panes.h"
#include "tw_layout_file.h"
#include "tw_splitter_grid.h"

UINT g_nLobbyFindGameMsg = 0;
int g_nSecondCount = 0;
int g_bExitOnClose = 0;

namespace {

constexpr DWORD kFrameStyle =
    WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;

// One log line with one text filled in.
void LogWith(CTWGridHost* host, const char* format, const char* text) {
  char line[400];
  std::snprintf(line, sizeof line, format, text);
  host->WriteLog(line);
}

// A layout nests a few splitters; a file that names a section again below itself, or branches
// without end, is refused at these bounds before it exhausts the stack or the memory.
constexpr int kMaxAreaDepth = 32;
constexpr int kMaxAreas = 256;

// The folder of a path, up to and including its last "\".
CString FolderOf(const CString& path) {
  const int slash = path.ReverseFind('\\');
  return slash < 0 ? CString() : path.Left(slash + 1);
}

}  // namespace

IMPLEMENT_DYNCREATE(CTWGameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CTWGameWnd, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_CLOSE()
  ON_WM_SIZE()
  ON_WM_CAPTURECHANGED()
  ON_WM_NCHITTEST()
  ON_WM_NCLBUTTONDBLCLK()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_NCLBUTTONUP()
  ON_WM_GETMINMAXINFO()
  ON_WM_ACTIVATEAPP()
  ON_WM_ACTIVATE()
  ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
  ON_WM_SYSCOMMAND()
  ON_WM_NCRBUTTONDOWN()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_MESSAGE(WM_NCPAINT, OnNcPaint)
  ON_MESSAGE(WM_TW_CHATTEXT, OnChatTextMsg)
  ON_MESSAGE(WM_TW_RICHTEXT, OnRichTextMsg)
  ON_REGISTERED_MESSAGE(g_nLobbyFindGameMsg, OnLobbyFindGame)
END_MESSAGE_MAP()

CTWGameWnd::CTWGameWnd() : m_pPanes(std::make_unique<CTWPanes>(this)) {}

CTWGameWnd::~CTWGameWnd() {
  DropLayout();
  m_pPanes.reset();
  if (g_pGridHost == this) g_pGridHost = nullptr;
}

BOOL CTWGameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.hMenu = nullptr;
  cs.lpszName = TWGetApp()->m_strTitle;
  cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
  // Asked for at the default place, it is made (hidden) where PlaceFrame will show it: its
  // pictures are then built once, at the size it opens with, not at a default size first.
  if (cs.x == CW_USEDEFAULT && cs.cx == CW_USEDEFAULT) {
    CalcFrameSizes();
    const FramePlace p = OpeningPlace();
    cs.x = p.at.x;
    cs.y = p.at.y;
    cs.cx = p.size.cx;
    cs.cy = p.size.cy;
  }
  return TRUE;
}

int CTWGameWnd::FailCreate(LPCSTR line) {
  WriteLog(line);
  return -1;
}

int CTWGameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
  SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(kFrameStyle));
  if (!m_wndTool.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 20, 20), this, kToolPaneId))
    return FailCreate("OnCreateNameWnd create item wnd fail!");
  g_pGridHost = this;
  if (m_tip.Create(this)) {
    m_tip.Activate(TRUE);
    const CRect none(0, 0, 0, 0);
    if (m_tip.GetToolCount() == 0) m_tip.AddTool(this, "", &none, kFrameToolId);
    m_tip.SetDelayTime(TTDT_AUTOMATIC, 0);
  }
  SetClassLongA(m_hWnd, GCL_STYLE, GetClassLongA(m_hWnd, GCL_STYLE) | CS_DBLCLKS);
  if (!LoadGameInfo()) return FailCreate("[OnCreate] LoadGameInfo failed!");
  InitFrameCursors();
  SetTimer(kTickTimer, 30, nullptr);
  SetTimer(kSecondTimer, 1000, nullptr);
  g_nLobbyFindGameMsg = RegisterWindowMessageA("TW_LOBBYFINDGAME_MESSAGE_ID");
  SetWindowLongA(m_hWnd, GWL_USERDATA, kLobbyGameWindowData);
  return 0;
}

void CTWGameWnd::OnDestroy() {
  CFrameWnd::OnDestroy();
  if (g_bExitOnClose) TWGetApp()->ExitInstance();
}

void CTWGameWnd::RequestClose() {
  g_bExitOnClose = 1;
  PostMessage(WM_CLOSE);
}

CString CTWGameWnd::GetGameInfoFile() { return TWGetApp()->m_strPath + TWGetApp()->m_strGameName + "_bk.bgd"; }

void CTWGameWnd::InitFrameCursors() {
  CalcFrameSizes();
  m_hArrow = LoadCursorA(nullptr, IDC_ARROW);
  m_hSizeNS = LoadCursorA(nullptr, IDC_SIZENS);
  m_hSizeWE = LoadCursorA(nullptr, IDC_SIZEWE);
  CWinApp* app = AfxGetApp();
  m_memory.custom.cx = static_cast<int>(app->GetProfileInt("MainFrame", "resizeX", 0));
  m_memory.custom.cy = static_cast<int>(app->GetProfileInt("MainFrame", "resizeY", 0));
  // The custom position's vertical value shares the custom width's key.
  m_memory.custom_at.x = static_cast<int>(app->GetProfileInt("MainFrame", "resizeL", 0));
  m_memory.custom_at.y = static_cast<int>(app->GetProfileInt("MainFrame", "resizeX", 0));
}

// Old state: caption buttons, the grid tree, and every child window hidden.
void CTWGameWnd::DropLayout() {
  m_arrTitleBtns.DeleteAll();
  if (m_pRoot) {
    m_pRoot->DeleteChildren();
    delete m_pRoot;
    m_pRoot = nullptr;
  }
  m_pGameGrid = nullptr;
  m_pPressedItem = nullptr;
  m_pActiveGrid = nullptr;
  m_pCaptureGrid = nullptr;
  m_bCapture = 0;
  m_wndTool.SetSeats(nullptr);  // the seats were the game grid's
  m_wndTool.ForgetBackground();  // its pictures were the persistent pack's
  HideChildren();
  OnTreeDropped();
}

void CTWGameWnd::HideChildren() {
  if (!m_hWnd) return;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    ::ShowWindow(child, SW_HIDE);
}

int CTWGameWnd::OpenPacks(CIniFile& ini, const CString& folder, CTWPicturePack& temp) {
  const tw_layout::PackInfo pack = tw_layout::ReadPackInfo(ini);
  const CString persistent = folder + pack.PersistentPack().c_str();
  if (m_pack.Open(persistent) != CTWPicturePack::kOpened) {
    LogWith(this, "[LoadGameInfo] load neverclose packfile %s failed!", persistent);
    return 0;
  }
  if (!m_pPanes->CreateAtLoad(pack, folder)) return 0;
  m_crTrans = pack.transColor;
  const CString bk = folder + pack.bk.c_str();
  if (temp.Open(bk) != CTWPicturePack::kOpened) {
    LogWith(this, "[LoadGameInfo] load bk packfile %s failed!", bk);
    return 0;
  }
  return 1;
}

int CTWGameWnd::LoadGameInfo() {
  const CString file = GetGameInfoFile();
  CIniFile ini;
  if (!ini.LoadFile(file)) {
    LogWith(this, "[LoadGameInfo] load inifile %s failed!", file);
    return 0;
  }
  // The old tree and the tool pane draw from the persistent pack that OpenPacks reopens: they go
  // first, so that no step that fails below leaves them drawing from freed pictures.
  DropLayout();
  auto temp = std::make_unique<CTWPicturePack>();
  if (!OpenPacks(ini, FolderOf(file), *temp)) return 0;
  HideChildren();  // a pane made at load shows where an area docks it
  // The caption buttons draw from this pack's pictures: it stays open until the next load.
  m_pButtonPack = std::move(temp);
  m_strTitlePack.Empty();
  LoadTitleButtons(ini, *m_pButtonPack);
  m_nAreas = 0;
  m_pRoot = LoadAreaInfo(ini, tw_layout::kRootSection, nullptr);
  if (!m_pRoot) {
    // The failed tree deleted the grids it had made, a game grid among them.
    m_pGameGrid = nullptr;
    m_wndTool.SetSeats(nullptr);
    OnTreeDropped();
    WriteLog("[LoadGameInfo] LoadAreaInfo failed!");
    return 0;
  }
  if (!OnLoadGameInfo(ini, *m_pButtonPack)) {
    WriteLog("[LoadGameInfo] OnLoadGameInfo failed!");
    return 0;
  }
  m_pPressedItem = nullptr;
  m_pActiveGrid = nullptr;
  if (m_pGameGrid) m_pGameGrid->m_pPressedButton = nullptr, m_pGameGrid->m_dwPressTime = 0;
  return 1;
}

void CTWGameWnd::LoadTitleButtons(CIniFile& ini, CTWPicturePack& pack) {
  const tw_layout::TitleInfo title = tw_layout::ReadTitleInfo(ini);
  for (const tw_layout::ButtonKeys& keys : title.buttons) {
    CTWButtonItem* button = CTWButtonItem::Parse(keys.declaration.c_str(), pack);
    if (!button) continue;  // a broken declaration leaves that button out
    if (!keys.channel.empty()) button->SetChannelPicture(pack.GetPicture(keys.channel.c_str()));
    if (!keys.other.empty()) button->SetOtherPicture(pack.GetPicture(keys.other.c_str()));
    button->SetTips(keys.tip.c_str(), keys.otherTip.c_str());
    m_arrTitleBtns.Add(button);
  }
}

bool CTWGameWnd::MayLoadArea(LPCSTR section, const CTWGrid* parent) {
  int depth = 1;
  for (const CTWGrid* up = parent; up; up = up->m_pParent, ++depth)
    if (_stricmp(up->m_strSection, section) == 0) return LogWith(this, "[LoadAreaInfo] AREA(%s) LOOP!", section), false;
  if (depth > kMaxAreaDepth) return LogWith(this, "[LoadAreaInfo] AREA(%s) TOO DEEP!", section), false;
  if (++m_nAreas > kMaxAreas) return LogWith(this, "[LoadAreaInfo] AREA(%s) TOO MANY!", section), false;
  return true;
}

CTWGrid* CTWGameWnd::LoadAreaInfo(CIniFile& ini, LPCSTR section, CTWGrid* parent) {
  if (!MayLoadArea(section, parent)) return nullptr;
  const tw_layout::AreaInfo area = tw_layout::ReadAreaInfo(ini, section);
  CTWGrid* grid = nullptr;
  if (!area.isWindow) {
    if (area.name.empty()) return LogWith(this, "[LoadAreaInfo] SPLITE(%s) NONAME!", section), nullptr;
    if (!(grid = CreateSplite(ini, section, area.name.c_str(), parent)))
      return WriteLog("[LoadAreaInfo] CreateSplite failed!"), nullptr;
  } else {
    if (area.name.empty()) return LogWith(this, "[LoadAreaInfo] AREA(%s) NONAME!", section), nullptr;
    if (area.name[0] != '_') return LogWith(this, "[LoadAreaInfo] AREA(%s) NAME ERROR!", section), nullptr;
    if (!(grid = CreateArea(ini, section, area.name.c_str() + 1, parent)))
      return WriteLog("[LoadAreaInfo] CreateArea failed!"), nullptr;
  }
  grid->m_rcBorder = area.border;
  grid->LoadBackground(ini, m_pack);
  grid->SetVisible(area.show);
  return grid;
}

CTWGrid* CTWGameWnd::CreateSplite(CIniFile& ini, LPCSTR section, LPCSTR name, CTWGrid* parent) {
  CTWSpliteGrid* grid = NewSpliteGrid();
  if (!grid) return WriteLog("[CreateSplite] New Grid failed!"), nullptr;
  auto fail = [&](LPCSTR line) -> CTWGrid* {
    WriteLog(line);
    delete grid;
    return nullptr;
  };
  if (!grid->Create(section, name, parent)) return fail("[CreateSplite] Create Grid failed!");
  const tw_layout::AreaInfo area = tw_layout::ReadAreaInfo(ini, section);
  // The splitter owns its children from the moment each is made.
  CTWGrid* left = LoadAreaInfo(ini, area.left.c_str(), grid);
  if (!left) return fail("[CreateSplite] Load Left Child failed!");
  grid->SetChildren(left, nullptr);
  CTWGrid* right = LoadAreaInfo(ini, area.right.c_str(), grid);
  if (!right) return fail("[CreateSplite] Load Right Child failed!");
  grid->SetChildren(left, right);
  if (!grid->LoadInfo(ini, m_pack)) return fail("[CreateSplite] LoadInfo failed!");
  if (!OnCreateSpliteGrid(grid, ini, section)) return fail("[CreateSplite] OnCreateSpliteGrid failed!");
  return grid;
}

CTWGrid* CTWGameWnd::CreateGameArea(CIniFile& ini, LPCSTR section, LPCSTR name, CTWGrid* parent) {
  CTWGameGrid* grid = NewGameGrid();
  if (!grid) return LogWith(this, "[CreateArea] New Grid(%s) failed!", name), nullptr;
  if (!grid->Create(section, name, parent)) {
    delete grid;
    return LogWith(this, "[CreateArea] Create Grid(%s) failed!", name), nullptr;
  }
  if (!grid->ReadSceneInfo(ini, section)) {
    delete grid;
    return WriteLog("[CreateArea] ReadSceneInfo failed!"), nullptr;
  }
  if (!OnCreateGameWnd(grid, ini, section)) {
    if (m_pGameGrid == grid) m_pGameGrid = nullptr;
    delete grid;
    return LogWith(this, "[CreateArea] OnCreateGameWnd(%s) failed!", name), nullptr;
  }
  return grid;
}

CTWGrid* CTWGameWnd::CreateArea(CIniFile& ini, LPCSTR section, LPCSTR name, CTWGrid* parent) {
  if (name && _stricmp(name, "game") == 0) return CreateGameArea(ini, section, name, parent);
  CTWNameGrid* grid = NewNameGrid(name);
  if (!grid) return LogWith(this, "[CreateArea] New Grid(%s) failed!", name), nullptr;
  if (!grid->Create(section, name, parent)) {
    delete grid;
    return LogWith(this, "[CreateArea] Create Grid(%s) failed!", name), nullptr;
  }
  if (!OnCreateNameWnd(grid, ini, section)) {
    delete grid;
    return LogWith(this, "[CreateArea] OnCreateNameWnd(%s) failed!", name), nullptr;
  }
  return grid;
}

CTWNameGrid* CTWGameWnd::NewNameGrid(LPCSTR) { return new CTWNameGrid; }

CTWSpliteGrid* CTWGameWnd::NewSpliteGrid() { return new CTWSpliteGrid; }

int CTWGameWnd::OnCreateGameWnd(CTWGameGrid* grid, CIniFile& ini, LPCSTR) {
  CTWGameApp* app = TWGetApp();
  for (int i = 0; i < app->m_arrPlayers.GetCount(); ++i) GetAvatarPicture(app->m_arrPlayers.GetAt(i)->m_pszName);
  if (app->m_bWatcher) GetAvatarPicture(app->m_pszUserName);
  m_pGameGrid = grid;
  m_wndTool.SetSeats(grid);
  // A scene list leaves the choice of scene to whoever offers it; without one the layout is the scene.
  if (grid->m_scenes.empty() && !grid->LoadScene(&ini, nullptr)) return 0;
  return 1;
}

CTWGameGrid* CTWGameWnd::NewGameGrid() { return new CTWGameGrid; }

int CTWGameWnd::OnCreateNameWnd(CTWNameGrid* grid, CIniFile& ini, LPCSTR section) {
  return m_pPanes->OnCreateNameWnd(grid, ini, section);
}

CString CTWGameWnd::GetPath() { return TWGetApp()->m_strPath; }

void CTWGameWnd::WriteLog(LPCSTR text) { TWGetApp()->WriteLog(text); }

CTWPlayer* CTWGameWnd::GetPlayer(int index) { return TWGetApp()->GetPlayer(index); }

CTWPicture* CTWGameWnd::GetAvatarPicture(LPCSTR name) { return m_pPanes->GetAvatarPicture(name); }
