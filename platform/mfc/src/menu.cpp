// CMenu's handle maps, loading, popups and the owner-drawn items handed to menu objects.
#include <memory>
#include <mutex>
#include <unordered_map>

#include "afx_menu.h"
#include "afx_res.h"
#include "afx_wnd.h"

namespace {

// Ties menu handles to CMenu objects and passes owner-draw messages on to them. Attach enters an
// object in one process-wide map under a mutex and Detach takes it out; other handles get
// per-thread temporary wrappers from FromHandle, which last until DeleteTempMap. TrackPopupMenu
// notes the thread's current popup and window, from which AfxOwnerDrawMenu finds the object for an
// item being measured.
struct PermanentMenus {
  std::mutex lock;
  std::unordered_map<HMENU, CMenu*> menus;
};

PermanentMenus& PermanentMenuMap() {
  static auto* map = new PermanentMenus;  // outlives static menu objects destroyed at exit
  return *map;
}

std::unordered_map<HMENU, std::unique_ptr<CMenu>>& TemporaryMenus() {
  thread_local std::unordered_map<HMENU, std::unique_ptr<CMenu>> map;
  return map;
}

// The popup this thread is tracking and the window it reports to: owner-drawn items are measured
// from it (a measure names only the item's id).
thread_local HMENU t_trackingMenu = nullptr;
thread_local HWND t_trackingWindow = nullptr;

// The menu object of the menu, or of one of its submenus, that holds an item with the id.
CMenu* FindMenuObject(HMENU menu, UINT id, int depth = 0) {
  // The depth limit ends the recursion should the menus be nested too deeply.
  if (!menu || depth > 16) return nullptr;
  int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      if (CMenu* found = FindMenuObject(sub, id, depth + 1)) return found;
    } else if (::GetMenuItemID(menu, i) == id) {
      // Null when no object is attached to this menu; the caller's loop then goes on to its
      // remaining items.
      return CMenu::FromHandlePermanent(menu);
    }
  }
  return nullptr;
}

}  // namespace

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu() {
  // Only the object listed for the handle destroys the menu; a temporary wrapper fails this test
  // and leaves it alone.
  if (m_hMenu && FromHandlePermanent(m_hMenu) == this) DestroyMenu();
}

CMenu* CMenu::FromHandlePermanent(HMENU hMenu) {
  if (!hMenu) return nullptr;
  PermanentMenus& map = PermanentMenuMap();
  std::lock_guard<std::mutex> guard(map.lock);
  auto it = map.menus.find(hMenu);
  return it == map.menus.end() ? nullptr : it->second;
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
  if (!hMenu) return nullptr;
  if (CMenu* menu = FromHandlePermanent(hMenu)) return menu;
  auto& slot = TemporaryMenus()[hMenu];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = hMenu;  // not attached: a temporary never owns its menu
  }
  return slot.get();
}

void CMenu::DeleteTempMap() {
  auto& temp = TemporaryMenus();
  for (auto& [hMenu, menu] : temp) menu->m_hMenu = nullptr;
  temp.clear();
}

BOOL CMenu::Attach(HMENU hMenu) {
  if (m_hMenu || !hMenu) return FALSE;
  PermanentMenus& map = PermanentMenuMap();
  {
    std::lock_guard<std::mutex> guard(map.lock);
    // Fails when another object already holds the handle, so a menu has one owner at most.
    if (!map.menus.emplace(hMenu, this).second) return FALSE;
  }
  m_hMenu = hMenu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU hMenu = m_hMenu;
  if (hMenu) {
    PermanentMenus& map = PermanentMenuMap();
    std::lock_guard<std::mutex> guard(map.lock);
    auto it = map.menus.find(hMenu);
    // The entry is erased only if it is this object's own, so detaching a temporary wrapper leaves
    // the real owner listed.
    if (it != map.menus.end() && it->second == this) map.menus.erase(it);
  }
  m_hMenu = nullptr;
  return hMenu;
}

BOOL CMenu::LoadMenu(LPCSTR lpszResourceName) {
  return Attach(::LoadMenuA(AfxFindResourceHandle(lpszResourceName, RT_MENU), lpszResourceName));
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Unlisted before it is destroyed, so the map holds no dead handle that Windows could give to a
  // new menu.
  return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  char text[512] = "";
  int length = ::GetMenuStringA(m_hMenu, nIDItem, text, sizeof text, nFlags);
  rString = text;
  return length;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  // Saved and put back because a handler may open another popup while this one is tracked.
  HMENU savedMenu = t_trackingMenu;
  HWND savedWindow = t_trackingWindow;
  t_trackingMenu = m_hMenu;
  t_trackingWindow = AfxSafeHwnd(pWnd);
  BOOL result = ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, t_trackingWindow, lpRect);
  t_trackingMenu = savedMenu;
  t_trackingWindow = savedWindow;
  return result;
}

BOOL AfxOwnerDrawMenu(HWND hWnd, UINT message, LPARAM lParam) {
  if (message == WM_DRAWITEM) {
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (draw->CtlType != ODT_MENU) return FALSE;
    // For menu items Windows passes the menu's handle in hwndItem, so no search is needed as it is
    // for measuring.
    CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(draw->hwndItem));
    if (!menu) return FALSE;
    menu->DrawItem(draw);
    return TRUE;
  }
  if (message == WM_MEASUREITEM) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    // Without a popup tracked for this very window, the item id can't be traced to a menu.
    if (measure->CtlType != ODT_MENU || hWnd != t_trackingWindow) return FALSE;
    CMenu* menu = FindMenuObject(t_trackingMenu, measure->itemID);
    if (!menu) return FALSE;
    menu->MeasureItem(measure);
    return TRUE;
  }
  return FALSE;
}
