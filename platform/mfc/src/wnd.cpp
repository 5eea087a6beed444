// CWnd's handle maps, the creation hook that attaches a window object before its first message,
// AfxWndProc and the routing of messages, commands, notifications and reflections.
#include <cassert>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "afx_app.h"
#include "afx_menu.h"
#include "afx_wnd.h"
#include "user_events.h"

namespace {

// Window objects attached to windows, for all threads.
struct PermanentMap {
  std::mutex lock;
  std::unordered_map<HWND, CWnd*> windows;
};

PermanentMap& PermanentWindows() {
  static auto* map = new PermanentMap;  // outlives static window objects destroyed at exit
  return *map;
}

// This thread's temporary objects for windows nobody attached.
std::unordered_map<HWND, std::unique_ptr<CWnd>>& TemporaryWindows() {
  thread_local std::unordered_map<HWND, std::unique_ptr<CWnd>> map;
  return map;
}

// The message being handled on this thread (Default() repeats it).
thread_local MSG t_current{};
// The window object that the next window created on this thread belongs to, and the window
// system's hook that was there before.
thread_local CWnd* t_creating = nullptr;
thread_local bool t_hooked = false;
thread_local tarvo::user::CreationHook t_previousHook = nullptr;

// Messages a parent hands back to the control they came from, besides commands, notifications
// and colours.
bool IsReflectedMessage(UINT message) {
  switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case 0x002Bu:  // WM_DRAWITEM
    case 0x002Cu:  // WM_MEASUREITEM
    case 0x002Du:  // WM_DELETEITEM
    case 0x002Eu:  // WM_VKEYTOITEM
    case 0x002Fu:  // WM_CHARTOITEM
    case 0x0039u:  // WM_COMPAREITEM
      return true;
    default:
      return false;
  }
}

bool IsCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

// The control an owner-draw or scroll message of a parent is about, which gets it back first;
// null for menus and the window's own scroll bars.
HWND NotifyingControl(HWND parent, UINT message, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      return draw->CtlType == ODT_MENU ? nullptr : draw->hwndItem;
    }
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      return measure->CtlType == ODT_MENU ? nullptr : ::GetDlgItem(parent, static_cast<int>(measure->CtlID));
    }
    case WM_COMPAREITEM: return reinterpret_cast<COMPAREITEMSTRUCT*>(lParam)->hwndItem;
    case WM_DELETEITEM: return reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->hwndItem;
    case WM_HSCROLL:
    case WM_VSCROLL: return reinterpret_cast<HWND>(lParam);
    default: return nullptr;
  }
}

}  // namespace

// Called by the window system with each new window of this thread; attaches the object that is
// creating it, so that the object sees WM_GETMINMAXINFO, WM_NCCREATE and everything after.
void AfxHookAttach(HWND hWnd) {
  CWnd* wnd = t_creating;
  if (!wnd) return;
  t_creating = nullptr;
  wnd->Attach(hWnd);
  auto old = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
  if (old != AfxWndProc) {
    wnd->m_pfnSuper = old;
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
  }
}

void AfxHookWindowCreate(CWnd* pWnd) {
  assert(!t_creating && "one window object is being created at a time");
  t_creating = pWnd;
  if (!t_hooked) t_previousHook = tarvo::user::SetCreationHook(AfxHookAttach);
  t_hooked = true;
}

BOOL AfxUnhookWindowCreate() {
  bool attached = t_creating == nullptr;
  t_creating = nullptr;
  if (t_hooked) tarvo::user::SetCreationHook(t_previousHook);
  t_hooked = false;
  return attached;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
  if (!wnd) return ::DefWindowProcA(hWnd, message, wParam, lParam);
  MSG saved = t_current;
  t_current = MSG{hWnd, message, wParam, lParam, 0, {0, 0}};
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  t_current = saved;
  return result;
}

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_NCDESTROY()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CWnd::~CWnd() {
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    // Only this object's part is left: the window goes without it.
    HWND hWnd = Detach();
    if (m_pfnSuper && ::IsWindow(hWnd)) ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    if (::IsWindow(hWnd)) ::DestroyWindow(hWnd);
  }
  SetControlDispatch(nullptr);
}

// ---- Handle maps ----

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  if (!hWnd) return nullptr;
  PermanentMap& map = PermanentWindows();
  std::lock_guard<std::mutex> guard(map.lock);
  auto it = map.windows.find(hWnd);
  return it == map.windows.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  if (!hWnd) return nullptr;
  if (CWnd* wnd = FromHandlePermanent(hWnd)) return wnd;
  auto& slot = TemporaryWindows()[hWnd];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    slot->m_hWnd = hWnd;  // not attached: a temporary never owns its window
  }
  return slot.get();
}

void CWnd::DeleteTempMap() {
  auto& temp = TemporaryWindows();
  for (auto& [hWnd, wnd] : temp) wnd->m_hWnd = nullptr;
  temp.clear();
}

BOOL CWnd::Attach(HWND hWnd) {
  if (m_hWnd || !hWnd) return FALSE;
  PermanentMap& map = PermanentWindows();
  {
    std::lock_guard<std::mutex> guard(map.lock);
    if (!map.windows.emplace(hWnd, this).second) return FALSE;
  }
  m_hWnd = hWnd;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  if (hWnd) {
    PermanentMap& map = PermanentWindows();
    std::lock_guard<std::mutex> guard(map.lock);
    auto it = map.windows.find(hWnd);
    if (it != map.windows.end() && it->second == this) map.windows.erase(it);
  }
  m_hWnd = nullptr;
  return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  auto old = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (old != AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND item = ::GetDlgItem(AfxSafeHwnd(pParent), static_cast<int>(nID));
  return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (m_pfnSuper && m_hWnd) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

// ---- Creation ----

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  CREATESTRUCT cs{lpParam, AfxGetInstanceHandle(), nIDorHMenu, hWndParent, nHeight, nWidth, y, x,
                  static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  AfxHookWindowCreate(this);
  HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style),
                                cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance,
                                cs.lpCreateParams);
  // A window that never existed sent no WM_NCDESTROY: the object cleans up here instead. (When
  // it was attached, `this` may be gone already: a failed creation ran PostNcDestroy.)
  if (!AfxUnhookWindowCreate()) PostNcDestroy();
  return hWnd != nullptr;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // Computed modulo 2^32, so that rectDefault (CW_USEDEFAULT, CW_USEDEFAULT, 0, 0) asks for the
  // default size too.
  auto extent = [](LONG from, LONG to) { return static_cast<int>(static_cast<UINT>(to) - static_cast<UINT>(from)); };
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                  extent(rect.left, rect.right), extent(rect.top, rect.bottom), AfxSafeHwnd(pParentWnd),
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

void CWnd::OnNcDestroy() {
  // The main window going ends the application's message loop.
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  Default();
  HWND hWnd = m_hWnd;
  if (m_pfnSuper && reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) == AfxWndProc)
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  Detach();
  // The hosted control went with its window.
  SetControlDispatch(nullptr);
  PostNcDestroy();
}

// ---- Routing ----

const MSG* CWnd::GetCurrentMessage() { return t_current.hwnd || t_current.message ? &t_current : nullptr; }

UINT AfxCtlColorType() {
  UINT message = t_current.message;
  return IsCtlColor(message) ? message - WM_CTLCOLORMSGBOX : CTLCOLOR_MSGBOX;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
    CWnd* wnd = FromHandlePermanent(hWnd);
    if (wnd && wnd->PreTranslateMessage(pMsg)) return TRUE;
    if (hWnd == hWndStop) break;
  }
  return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    result = 1;
  } else if (message == WM_NOTIFY) {
    if (!lParam || !OnNotify(wParam, lParam, &result)) return FALSE;
  } else if (!DispatchWindowMessage(message, wParam, lParam, &result) &&
             !(IsCtlColor(message) && DispatchWindowMessage(WM_CTLCOLOR, wParam, lParam, &result))) {
    if (lParam && AfxOwnerDrawMenu(m_hWnd, message, lParam)) {
      result = TRUE;
    } else {
      HWND control = lParam ? NotifyingControl(m_hWnd, message, lParam) : nullptr;
      if (!control || !ReflectLastMsg(control, &result)) return FALSE;
    }
  }
  if (pResult) *pResult = result;
  return TRUE;
}

BOOL CWnd::DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  AfxCall call{message, wParam, lParam, 0, 0, nullptr, 0};
  if (!DispatchToMap(message, 0, 0, call)) return FALSE;
  *pResult = call.result;
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() { return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam); }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(static_cast<DWORD>(wParam));
  int nCode = HIWORD(static_cast<DWORD>(wParam));
  auto hWndCtrl = reinterpret_cast<HWND>(lParam);
  if (hWndCtrl) {
    if (ReflectLastMsg(hWndCtrl)) return TRUE;  // the control took its own notification
    if (nID == 0) return FALSE;
  } else {
    nCode = CN_COMMAND;  // a menu item or an accelerator
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  HWND hWndCtrl = header->hwndFrom;
  UINT nID = ::IsWindow(hWndCtrl) ? static_cast<UINT>(::GetDlgCtrlID(hWndCtrl)) : static_cast<UINT>(header->idFrom);
  if (hWndCtrl && ReflectLastMsg(hWndCtrl, pResult)) return TRUE;
  AFX_NOTIFY notify{pResult, header};
  return OnCmdMsg(nID, static_cast<int>(MAKELONG(header->code, WM_NOTIFY)), &notify, nullptr);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* child = FromHandlePermanent(hWndChild);
  if (!child) return FALSE;
  return child->OnChildNotify(t_current.message, t_current.wParam, t_current.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    int code = HIWORD(static_cast<DWORD>(wParam));
    if (!CCmdTarget::OnCmdMsg(0, static_cast<int>(MAKELONG(code, WM_REFLECT_BASE + WM_COMMAND)), nullptr, nullptr))
      return FALSE;
    if (pResult) *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    LRESULT ignored = 0;
    AFX_NOTIFY notify{pResult ? pResult : &ignored, header};
    return CCmdTarget::OnCmdMsg(0, static_cast<int>(MAKELONG(header->code, WM_REFLECT_BASE + WM_NOTIFY)),
                                &notify, nullptr);
  }
  if (IsCtlColor(message)) {
    LRESULT result = 0;
    if (!DispatchWindowMessage(WM_REFLECT_BASE + WM_CTLCOLOR, wParam, lParam, &result)) return FALSE;
    if (pResult) *pResult = result;
    return TRUE;
  }
  if (IsReflectedMessage(message)) return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
  return FALSE;
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
  LRESULT result = 0;
  if (pWnd && ReflectLastMsg(pWnd->m_hWnd, &result)) return reinterpret_cast<HBRUSH>(result);
  return reinterpret_cast<HBRUSH>(Default());
}
