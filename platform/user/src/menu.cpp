// Menu objects: creation, items by command or position, states, item information, menu
// resources and the system menu.
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

#include "bounded_reader.h"
#include "menu_internal.h"
#include "res_format.h"
#include "win_modules.h"

namespace tarvo::user {
namespace {

// Keeps the menus in one table from handle to shared Menu object and builds the menu calls on it.
// FindMenu resolves a handle, and Locate turns a command or position into an item. AppendMenuA,
// the resource readers and the system menu all add items through InsertMenuA, while
// InsertMenuItemA inserts a blank item and fills it with SetMenuItemInfoA. The lock covers the
// handle counter and the two maps, not the items inside a Menu. Item pointers from Locate point
// into a vector, so they must not be used after an insert or erase in that menu.
struct MenuTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<Menu>> menus;
  uintptr_t next = 0x10;
  std::map<HWND, HMENU> systemMenus;
};

// The table is created on first use and never deleted, so menu calls made while static objects are
// being destroyed still find it.
MenuTable& Menus() {
  static auto* table = new MenuTable;
  return *table;
}

HMENU NewMenu(bool popup) {
  MenuTable& t = Menus();
  std::lock_guard<std::mutex> g(t.lock);
  // The counter is stepped before use, so the first handle is 0x14 and the next 0x18. It only
  // moves forward, so destroying a menu does not hand its handle to the next one.
  auto handle = reinterpret_cast<HMENU>((t.next += 4));
  auto menu = std::make_shared<Menu>();
  menu->popup = popup;
  t.menus[reinterpret_cast<uintptr_t>(handle)] = menu;
  return handle;
}

// The item an (item, MF_BYCOMMAND/MF_BYPOSITION) pair names; by command, submenus are searched
// too, and *owner tells which menu holds it.
MenuItem* Locate(HMENU handle, UINT item, UINT flags, std::shared_ptr<Menu>* owner = nullptr, size_t* index = nullptr,
                 int depth = 0) {
  auto menu = FindMenu(handle);
  // The depth limit ends the recursion if a submenu leads back to one of its ancestors.
  if (!menu || depth > 16) return nullptr;
  // A position is an index into this menu alone, so submenus are not entered. MF_BYCOMMAND is
  // zero, which is why only MF_BYPOSITION is tested.
  if (flags & MF_BYPOSITION) {
    if (item >= menu->items.size()) return nullptr;
    if (owner) *owner = menu;
    if (index) *index = item;
    return &menu->items[item];
  }
  for (size_t i = 0; i < menu->items.size(); ++i) {
    MenuItem& it = menu->items[i];
    // An entry that opens a submenu is never matched by its own id; the search goes on inside the
    // submenu. The out parameters are written only on a match, so callers keep their defaults
    // otherwise.
    if (!(it.type & MF_POPUP) && it.id == item) {
      if (owner) *owner = menu;
      if (index) *index = i;
      return &it;
    }
    // The search is depth first: with duplicate ids, one inside this submenu wins over one in a
    // later entry of this menu.
    if (it.submenu)
      if (MenuItem* inner = Locate(it.submenu, item, flags, owner, index, depth + 1)) return inner;
  }
  return nullptr;
}

// An item from the flags, id and item argument of AppendMenu, InsertMenu and ModifyMenu.
MenuItem MakeItem(UINT flags, UINT_PTR id, LPCSTR item) {
  MenuItem m;
  // The flags argument also carries bits such as MF_BYPOSITION that say where an item goes; the
  // masks keep only what describes the item itself.
  m.type = flags & (MF_SEPARATOR | MF_OWNERDRAW | MF_POPUP | MF_BITMAP | MF_MENUBREAK | MF_MENUBARBREAK);
  m.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
  // For a popup the id argument is the submenu's handle, and the item's own id stays 0.
  if (flags & MF_POPUP) m.submenu = reinterpret_cast<HMENU>(id);
  else m.id = id;
  // For owner-drawn items the last argument is a value of the application, not a string, so it
  // must not be read as text.
  if (flags & MF_OWNERDRAW) m.data = reinterpret_cast<ULONG_PTR>(item);
  else if (!(flags & (MF_SEPARATOR | MF_BITMAP)) && item) m.text = item;
  return m;
}

// Reads one level of a standard menu resource into `menu`.
bool ReadStandard(kernel::BoundedReader& r, HMENU menu, int depth) {
  if (depth > 16) return false;
  for (;;) {
    WORD flags = r.U16();
    // Popup entries have no id field; reading one would swallow the start of their text.
    WORD id = (flags & MF_POPUP) ? 0 : r.U16();
    std::string text = kernel::NarrowOf(r.Utf16z());
    // Checked before the fields are used, so an entry cut off by the end of the data adds no item.
    if (r.Failed()) return false;
    if (flags & MF_POPUP) {
      HMENU sub = CreatePopupMenu();
      // The new submenu is not yet attached to its parent, so on failure it has to be destroyed
      // here; destroying the parent would not reach it.
      if (!ReadStandard(r, sub, depth + 1)) {
        DestroyMenu(sub);
        return false;
      }
      AppendMenuA(menu, (flags & ~MF_END) | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
    } else {
      // A resource has no separate mark for separators here: id 0 with empty text stands for one.
      UINT kind = (id == 0 && text.empty()) ? MF_SEPARATOR : 0;
      AppendMenuA(menu, (flags & ~MF_END) | kind, id, text.c_str());
    }
    // MF_END closes this level only. The parent's loop then tests the flags of its own popup
    // entry.
    if (flags & MF_END) return true;
  }
}

// The extended form: type, state and id of 32 bits, flags 0x01 (popup) and 0x80 (last).
bool ReadExtended(kernel::BoundedReader& r, HMENU menu, int depth) {
  if (depth > 16) return false;
  for (;;) {
    // Texts vary in length, so the reader must be moved to the next 4-byte boundary before each
    // entry's 32-bit fields.
    r.Align4();
    MENUITEMINFOA info{sizeof info, MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING};
    info.fType = r.U32();
    info.fState = r.U32();
    info.wID = r.U32();
    WORD flags = r.U16();
    std::string text = kernel::NarrowOf(r.Utf16z());
    if (r.Failed()) return false;
    // Borrowed pointer: text has to live until InsertMenuItemA below has copied it into the item.
    info.dwTypeData = text.data();
    if (flags & 0x01) {
      // A popup entry has a 32-bit value between its text and its children; it must be consumed or
      // the first child is read from the wrong place.
      r.Align4();
      r.U32();  // help id
      info.hSubMenu = CreatePopupMenu();
      info.fMask |= MIIM_SUBMENU;
      if (!ReadExtended(r, info.hSubMenu, depth + 1)) {
        DestroyMenu(info.hSubMenu);
        return false;
      }
    }
    // The current count as position puts the item at the end, which keeps the order of the
    // resource.
    InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
    if (flags & 0x80) return true;
  }
}

HMENU ParseMenu(const uint8_t* bytes, size_t size) {
  kernel::BoundedReader r(bytes, size);
  WORD version = r.U16(), offset = r.U16();
  HMENU menu = CreateMenu();
  bool ok;
  if (version == 1) {
    // The offset counts from the end of the 4-byte header: an offset of 4 starts the items at byte
    // 8. The other branch reaches the same place by skipping from the current position.
    r.Seek(4 + static_cast<size_t>(offset));
    ok = !r.Failed() && ReadExtended(r, menu, 0);
  } else {
    r.Skip(offset);
    ok = !r.Failed() && ReadStandard(r, menu, 0);
  }
  if (ok) return menu;
  // This also frees the submenus that were attached before the failure.
  DestroyMenu(menu);
  return nullptr;
}

void AddSystemItems(HMENU menu) {
  AppendMenuA(menu, MF_STRING, SC_RESTORE, "还原(&R)");
  AppendMenuA(menu, MF_STRING, SC_MOVE, "移动(&M)");
  AppendMenuA(menu, MF_STRING, SC_SIZE, "大小(&S)");
  AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "最小化(&N)");
  AppendMenuA(menu, MF_STRING, SC_MAXIMIZE, "最大化(&X)");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING | MF_DEFAULT, SC_CLOSE, "关闭(&C)\tAlt+F4");
}

}  // namespace

// The caller gets shared ownership, so the Menu outlives a DestroyMenu on its handle for as long
// as the pointer is held. The lock is released on return.
std::shared_ptr<Menu> FindMenu(HMENU menu) {
  MenuTable& t = Menus();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.menus.find(reinterpret_cast<uintptr_t>(menu));
  return it == t.menus.end() ? nullptr : it->second;
}

}  // namespace tarvo::user

using namespace tarvo::user;

HMENU WINAPI CreateMenu() { return NewMenu(false); }
HMENU WINAPI CreatePopupMenu() { return NewMenu(true); }
BOOL WINAPI IsMenu(HMENU menu) { return FindMenu(menu) != nullptr; }

BOOL WINAPI DestroyMenu(HMENU menu) {
  std::shared_ptr<Menu> m;
  {
    MenuTable& t = Menus();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.menus.find(reinterpret_cast<uintptr_t>(menu));
    if (it == t.menus.end()) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return FALSE;
    }
    // This reference keeps the items alive for the walk below, after the table has let go of the
    // menu.
    m = it->second;
    t.menus.erase(it);
    if (m->systemOf) t.systemMenus.erase(m->systemOf);
  }
  // The recursive calls take the same non-recursive mutex, so the block above must have ended.
  // Since the handle is already erased, a submenu that leads back here fails its lookup instead of
  // recursing forever.
  for (MenuItem& item : m->items)
    if (item.submenu) DestroyMenu(item.submenu);
  return TRUE;
}

BOOL WINAPI InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
  std::shared_ptr<Menu> owner = FindMenu(menu);
  if (!owner) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  size_t at = owner->items.size();
  // With three items, position 1 inserts before the second, while position 9 or 0xFFFFFFFF
  // appends. An unknown command fails instead. By command, Locate may switch owner to the submenu
  // that holds the item.
  if (position != 0xFFFFFFFFu) {
    size_t index = 0;
    if (Locate(menu, position, flags, &owner, &index)) at = index;
    else if (!(flags & MF_BYPOSITION)) return FALSE;
  }
  owner->items.insert(owner->items.begin() + static_cast<ptrdiff_t>(at), MakeItem(flags, id, item));
  return TRUE;
}

BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item) {
  return InsertMenuA(menu, 0xFFFFFFFFu, flags | MF_BYPOSITION, id, item);
}

BOOL WINAPI ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
  MenuItem* it = Locate(menu, position, flags);
  if (!it) return FALSE;
  // Saved before the whole item is overwritten. Passing the same submenu again keeps it alive.
  HMENU oldSub = it->submenu;
  *it = MakeItem(flags, id, item);
  // A submenu replaced by another item is destroyed, as the platform does.
  if (oldSub && oldSub != it->submenu) DestroyMenu(oldSub);
  return TRUE;
}

BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags) {
  std::shared_ptr<Menu> owner;
  size_t index = 0;
  if (!Locate(menu, position, flags, &owner, &index)) return FALSE;
  // Only the entry goes; a submenu it opened stays in the table under its handle. DeleteMenu is
  // the call that destroys it too.
  owner->items.erase(owner->items.begin() + static_cast<ptrdiff_t>(index));
  return TRUE;
}

BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags) {
  MenuItem* it = Locate(menu, position, flags);
  if (!it) return FALSE;
  // Copied out first, because RemoveMenu erases the item that the pointer refers to.
  HMENU sub = it->submenu;
  if (!RemoveMenu(menu, position, flags)) return FALSE;
  if (sub) DestroyMenu(sub);
  return TRUE;
}

int WINAPI GetMenuItemCount(HMENU menu) {
  auto m = FindMenu(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT WINAPI GetMenuItemID(HMENU menu, int position) {
  MenuItem* it = position < 0 ? nullptr : Locate(menu, static_cast<UINT>(position), MF_BYPOSITION);
  if (!it || it->submenu) return 0xFFFFFFFFu;
  return static_cast<UINT>(it->id);
}

HMENU WINAPI GetSubMenu(HMENU menu, int position) {
  MenuItem* it = position < 0 ? nullptr : Locate(menu, static_cast<UINT>(position), MF_BYPOSITION);
  return it ? it->submenu : nullptr;
}

UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuItem* it = Locate(menu, item, flags);
  if (!it) return 0xFFFFFFFFu;
  UINT state = it->state | (it->type & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP));
  // The submenu's item count goes above the low byte: three items give 0x300, and with MF_POPUP
  // 0x310.
  if (it->submenu) state |= MF_POPUP | (static_cast<UINT>(GetMenuItemCount(it->submenu)) << 8);
  return state;
}

int WINAPI GetMenuStringA(HMENU menu, UINT item, LPSTR text, int size, UINT flags) {
  MenuItem* it = Locate(menu, item, flags);
  if (!it) return 0;
  if (!text || size <= 0) return static_cast<int>(it->text.size());
  // One byte is kept for the terminator: a size of 5 copies at most 4 characters and returns 4.
  size_t n = std::min(it->text.size(), static_cast<size_t>(size - 1));
  std::memcpy(text, it->text.data(), n);
  text[n] = '\0';
  return static_cast<int>(n);
}

UINT WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  MenuItem* it = Locate(menu, item, enable);
  if (!it) return 0xFFFFFFFFu;
  UINT old = it->state & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so MF_ENABLED, which is zero, clears them. The same argument
  // also tells Locate how to read the item number.
  it->state = (it->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check) {
  MenuItem* it = Locate(menu, item, check);
  if (!it) return 0xFFFFFFFFu;
  DWORD old = it->state & MF_CHECKED;
  it->state = (it->state & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

BOOL WINAPI GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info) {
  MenuItem* it = info ? Locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND) : nullptr;
  if (!it) return FALSE;
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it->type & ~MF_POPUP;
  if (info->fMask & MIIM_STATE) info->fState = it->state;
  if (info->fMask & MIIM_ID) info->wID = static_cast<UINT>(it->id);
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it->submenu;
  if (info->fMask & MIIM_DATA) info->dwItemData = it->data;
  if (info->fMask & MIIM_CHECKMARKS) info->hbmpChecked = info->hbmpUnchecked = nullptr;
  if (info->fMask & (MIIM_TYPE | MIIM_STRING)) {
    if (info->dwTypeData && info->cch > 0) {
      size_t n = std::min<size_t>(it->text.size(), info->cch - 1);
      std::memcpy(info->dwTypeData, it->text.data(), n);
      info->dwTypeData[n] = '\0';
    }
    // On input cch is the buffer size, on output the full text length, even when the copy was cut:
    // a 6-character text with cch 4 copies 3 and reports 6.
    info->cch = static_cast<UINT>(it->text.size());
  }
  return TRUE;
}

BOOL WINAPI SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
  MenuItem* it = info ? Locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND) : nullptr;
  if (!it) return FALSE;
  // The caller's type cannot change MF_POPUP; that bit follows the submenu handle set below.
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) it->type = (info->fType & ~MF_POPUP) | (it->type & MF_POPUP);
  if (info->fMask & MIIM_STATE) it->state = info->fState;
  if (info->fMask & MIIM_ID) it->id = info->wID;
  if (info->fMask & MIIM_SUBMENU) {
    it->submenu = info->hSubMenu;
    it->type = info->hSubMenu ? (it->type | MF_POPUP) : (it->type & ~MF_POPUP);
  }
  if (info->fMask & MIIM_DATA) it->data = info->dwItemData;
  // Tested against the type as updated above, so an item turned into a separator by this same call
  // does not take the text.
  if ((info->fMask & (MIIM_TYPE | MIIM_STRING)) && !(it->type & (MF_SEPARATOR | MF_OWNERDRAW)))
    it->text = info->dwTypeData ? info->dwTypeData : "";
  return TRUE;
}

BOOL WINAPI InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
  if (!info || !InsertMenuA(menu, item, (byPosition ? MF_BYPOSITION : MF_BYCOMMAND) | MF_STRING, 0, "")) return FALSE;
  auto m = FindMenu(menu);
  size_t index = byPosition ? std::min<size_t>(item, m->items.size() - 1) : 0;
  if (!byPosition) {
    std::shared_ptr<Menu> owner;
    if (!Locate(menu, item, MF_BYCOMMAND, &owner, &index) || owner != m) index = m->items.size() - 1;
  }
  return SetMenuItemInfoA(menu, static_cast<UINT>(index), TRUE, info);
}

HMENU WINAPI LoadMenuIndirectA(const void* resource) {
  // Memory of the caller has no stated size; it is read as far as the menu goes.
  return resource ? ParseMenu(static_cast<const uint8_t*>(resource), 1u << 20) : nullptr;
}

HMENU WINAPI LoadMenuA(HINSTANCE instance, LPCSTR name) {
  HRSRC found = FindResourceA(instance, name, RT_MENU);
  if (!found) return nullptr;
  auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(instance, found)));
  return ParseMenu(bytes, SizeofResource(instance, found));
}

HMENU WINAPI GetSystemMenu(HWND window, BOOL revert) {
  if (!FindOrFail(window)) return nullptr;
  HMENU existing = nullptr;
  {
    MenuTable& t = Menus();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.systemMenus.find(window);
    if (it != t.systemMenus.end()) existing = it->second;
  }
  // Reverting only discards the window's menu; the next call without revert builds a fresh one.
  // The lock had to be released first, since DestroyMenu and IsMenu take it themselves.
  if (revert) {
    if (existing) DestroyMenu(existing);
    return nullptr;
  }
  if (existing && IsMenu(existing)) return existing;
  HMENU menu = CreatePopupMenu();
  AddSystemItems(menu);
  // This link lets DestroyMenu drop the window's entry, and makes tracking report choices as
  // WM_SYSCOMMAND.
  FindMenu(menu)->systemOf = window;
  std::lock_guard<std::mutex> g(Menus().lock);
  Menus().systemMenus[window] = menu;
  return menu;
}
