// The game window's panes: the chat pane with its login, the advert pane, the tool pane's dock,
// and the avatar pictures the scenes draw.
#include "tw_game_wnd_panes.h"

#include "control_call.h"
#include "ini_file.h"
#include "tw_game_app.h"
#include "tw_game_grid.h"
#include "tw_game_wnd.h"
#include "tw_grid.h"
#include "tw_grid_host.h"

namespace {

// Panes fill their area, down to 10 x 20 pixels.
const RECT kPaneLimits{0, 0, 10, 20};

}  // namespace

// The cache gets two callbacks: one makes a hidden control for a name, the other paints such a
// control into a device context. The cast in the second holds because MakeAvatarControl hands back
// nothing but CTWAvatarPane objects or null; another kind of control made there would break it.
CTWPanes::CTWPanes(CTWGameWnd* frame)
    : m_pFrame(frame),
      m_avatars([this](LPCSTR name) { return MakeAvatarControl(name); },
                [](CWnd* control, HDC dc, const RECT& rc) {
                  // RenderToHandle takes a width and a height where the cache supplies a
                  // rectangle, hence the subtractions.
                  static_cast<CTWAvatarPane*>(control)->RenderToHandle(dc, rc.left, rc.top, rc.right - rc.left,
                                                                       rc.bottom - rc.top);
                }) {}

CTWPanes::~CTWPanes() {
  m_avatars.RemoveAll();
  // The global must not outlive the member it points to. A different registered chat pane is left
  // alone.
  if (g_pChatPane == &m_wndChat) SetChatPane(nullptr);
}

// An existing window counts as success and keeps its style, so `style` matters just for the call
// that makes the pane.
int CTWPanes::CreateChat(DWORD style) {
  if (m_wndChat.m_hWnd) return 1;
  if (m_wndChat.Create(AfxRegisterWndClass(0), nullptr, style, CRect(0, 0, 20, 20), m_pFrame, kChatPaneId)) return 1;
  m_pFrame->WriteLog("OnCreateNameWnd create chat wnd fail!");
  return 0;
}

int CTWPanes::CreateAdvert(const CString& page) {
  if (!m_wndAdv.m_hWnd &&
      !m_wndAdv.Create(nullptr, nullptr, WS_VISIBLE | WS_CHILD, CRect(0, 0, 20, 20), m_pFrame, kAdvertPaneId))
    return 0;
  // A control that refuses the page still stands; the window loads without it.
  if (!page.IsEmpty() && !TryControlCall([&] { m_wndAdv.ShowPage(page, TRUE); }))
    m_pFrame->WriteLog("CreateAdvert show page fail!");
  return 1;
}

int CTWPanes::CreateAtLoad(const tw_layout::PackInfo& pack, const CString& folder) {
  // Stored before any pane is made, because OnCreateNameWnd shows the same page again when it
  // docks the advert area.
  m_strAdvLogo = pack.advLogo.empty() ? CString() : folder + pack.advLogo.c_str();
  if (pack.createChat && !CreateChat(WS_CHILD)) return 0;
  // The tool component's result is not looked at: loading goes on without it, while a missing chat
  // or advert pane stops it.
  if (pack.createTool) m_pFrame->m_wndTool.CreateComponent();
  if (pack.createAdv && !CreateAdvert(m_strAdvLogo)) return 0;
  return 1;
}

// Outside platform mode no chat is docked, yet the area counts as handled and the result is 1.
int CTWPanes::DockChat(CTWNameGrid* grid, CIniFile& ini, LPCSTR section) {
  if (!TWGetApp()->m_bPlatform) return 1;
  // Has to be read before CreateChat, after which the window exists either way.
  const bool made = !m_wndChat.m_hWnd;
  if (!CreateChat(WS_CHILD | WS_VISIBLE)) return 0;
  grid->AddChild(&m_wndChat, CTWNameGrid::kDockFill, &kPaneLimits);
  TryControlCall([&] {
    // With the keys absent from the section, the pane gets the vertical layout, no name button and
    // the secure display.
    if (ini.GetInt(section, "ChatVerLayout", 1) != 0) m_wndChat.SetVerticalLayout();
    else m_wndChat.SetOtherLayout();
    if (ini.GetInt(section, "ChatNameBtn", 0) == 0) m_wndChat.SetNameButton(FALSE);
    if (ini.GetInt(section, "ChatDisSecure", 1) != 0) m_wndChat.SecureDisplay();
  });
  // Only a pane made by this call, with no other chat pane registered, goes on to the launch data,
  // the registration and the balloon settings.
  if (!made || g_pChatPane) return 1;
  // A watcher's chat shows the watched player's name.
  const CTWPlayer* first = TWGetApp()->GetPlayer(0);
  const char* name = TWGetApp()->m_bWatcher && first ? first->m_pszName : "";
  m_wndChat.InitFromLaunchInfo(TWGetApp()->m_nChatResId1, TWGetApp()->m_nChatResId2, name);
  SetChatPane(&m_wndChat);
  m_pFrame->m_bBalloon = ini.GetInt(section, "ChatBooloon", 1);
  if (m_pFrame->m_bBalloon) {
    // The setting is in seconds and the field in milliseconds: the default 10 becomes 10000.
    m_pFrame->m_nBalloonTime = ini.GetInt(section, "BooloonTime", 10) * 1000;
    TryControlCall([&] { m_wndChat.SetNotifyWindow(m_pFrame->m_hWnd, WM_TW_CHATTEXT, WM_TW_RICHTEXT); });
  }
  return 1;
}

int CTWPanes::DockTool(CTWNameGrid* grid, CIniFile& ini, LPCSTR section) {
  CTWToolWnd& tool = m_pFrame->m_wndTool;
  if (!tool.m_hWnd &&
      !tool.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), m_pFrame, kToolPaneId)) {
    m_pFrame->WriteLog("OnCreateNameWnd create item wnd fail!");
    return 0;
  }
  tool.LoadBackground(ini, section, m_pFrame->m_pack);
  // Comes after Create because starting the component passes it this pane's window handle. The
  // pane is docked even if the component fails.
  tool.CreateComponent();
  grid->AddChild(&tool, CTWNameGrid::kDockFill, &kPaneLimits);
  return 1;
}

// An area with an unknown name gets no pane and still returns 1, so 0 is left to mean that a pane
// could not be made.
int CTWPanes::OnCreateNameWnd(CTWNameGrid* grid, CIniFile& ini, LPCSTR section) {
  const CString& name = grid->m_strName;
  if (name == "chat") return DockChat(grid, ini, section);
  if (name == "tool") return DockTool(grid, ini, section);
  if (name == "adv") {
    if (!CreateAdvert(m_strAdvLogo)) return 0;
    grid->AddChild(&m_wndAdv, CTWNameGrid::kDockFill, &kPaneLimits);
  }
  return 1;
}

void CTWPanes::ChatAddText(int kind, const char* text) {
  if (m_wndChat.m_hWnd) TryControlCall([&] { m_wndChat.AddText(kind, text); });
}

void CTWPanes::ChatAddLine(const char* text) {
  if (m_wndChat.m_hWnd) TryControlCall([&] { m_wndChat.AddLine(text); });
}

void CTWPanes::ChatFormatResult(LONG* result) {
  if (m_wndChat.m_hWnd) TryControlCall([&] { m_wndChat.SetFormatResult(result); });
}

void CTWPanes::ShowBalloon(int index, const char* text) {
  if (m_pFrame->m_pGameGrid) m_pFrame->m_pGameGrid->ShowSeatText(text, index);
}

CTWPicture* CTWPanes::GetAvatarPicture(LPCSTR name) {
  // The window's DC is borrowed for the cache's drawing and given back before returning; the
  // picture stays the cache's.
  HDC windowDC = ::GetDC(m_pFrame->m_hWnd);
  CTWPicture* picture = m_avatars.GetPicture(name, windowDC, m_pFrame->m_crTrans);
  ::ReleaseDC(m_pFrame->m_hWnd, windowDC);
  return picture;
}

// Until Create succeeds the unique_ptr owns the control, so a failure deletes it and gives null.
// On success ownership passes to the caller.
CWnd* CTWPanes::MakeAvatarControl(LPCSTR name) {
  auto control = std::make_unique<CTWAvatarPane>();
  if (!control->Create(name, 0, m_pFrame, TWGetApp()->m_nResId3, CTWAvatarPane::GetBorderWidth())) return nullptr;
  control->ShowWindow(SW_HIDE);
  return control.release();
}
