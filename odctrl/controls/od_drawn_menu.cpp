/*
 * Keeps owner-drawn Windows menus in step with records of their items. m_items holds the records
 * in menu order, and an owner-drawn item carries its record's address as item data, so adding or
 * removing has to change both sides at the same position. A popup's record holds its HMENU as id,
 * and searches go down into submenus through it. Items come from single calls or from a menu
 * resource, whose top level is turned back into plain strings after loading. RebuildMenu matches
 * the records to the Windows menu again when the two have drifted apart. Images, their id table
 * and submenu handles are shared process-wide.
 */
#include "od_drawn_menu.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "afx_app.h"
#include "afx_gdi.h"
#include "afx_res.h"
#include "bounded_reader.h"
#include "od_drawn_menu_shared.h"

IMPLEMENT_DYNAMIC(CODDrawnMenu, CMenu)

namespace tarvo::odmenu {

// Class-wide for the life of the process: the image list all menus share, the command owning
// each of its images, and every submenu handle a menu of this class made.
CImageList*& SharedList() {
  // Handed out by reference, so a caller can set the pointer as well as read it.
  static CImageList* list = nullptr;
  return list;
}
std::vector<UINT_PTR>& SharedIdTable() {
  static auto* ids = new std::vector<UINT_PTR>;
  return *ids;
}
std::vector<HMENU>& AllSubmenus() {
  // Allocated on the heap and not destroyed at exit, so a menu destroyed late in the program's end
  // can still take its handle out in DestroyMenu.
  static auto* menus = new std::vector<HMENU>;
  return *menus;
}

}  // namespace tarvo::odmenu

using namespace tarvo::odmenu;

namespace {

const LPCSTR kToolbarType = MAKEINTRESOURCEA(241);
constexpr size_t kMaxMenuDepth = 16;

std::string Narrow(LPCWSTR text) {
  if (!text) return {};
  // A length of -1 makes the size include the terminator, which the resize below drops again. A
  // failed conversion gives size 0 and ends as an empty string. Null also gives an empty string,
  // so callers that must tell the two apart test the pointer themselves.
  const int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? static_cast<size_t>(size) : 1, '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A resource of the framework's resource module, else of the program.
std::pair<const BYTE*, size_t> FindData(LPCSTR name, LPCSTR type) {
  // The data lies in the loaded module, so callers neither free nor change it. A null pointer with
  // size 0 means that neither module has the resource.
  for (HMODULE module : {static_cast<HMODULE>(AfxGetResourceHandle()), GetModuleHandleA(nullptr)}) {
    HRSRC found = module ? FindResourceA(module, name, type) : nullptr;
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    if (const void* data = loaded ? LockResource(loaded) : nullptr)
      return {static_cast<const BYTE*>(data), SizeofResource(module, found)};
  }
  return {nullptr, 0};
}

}  // namespace

bool tarvo::odmenu::ReadToolbarResource(UINT id, ToolbarHeader* out) {
  auto [data, size] = FindData(MAKEINTRESOURCEA(id), kToolbarType);
  if (!data) return false;
  tarvo::kernel::BoundedReader in(data, size);
  // The first word is skipped, then come width, height, the number of entries and one u16 command
  // id for each. A resource that ends too early, or a zero width or height, gives false; `out` may
  // then be partly filled.
  in.U16();
  out->width = in.U16();
  out->height = in.U16();
  const int count = in.U16();
  for (int i = 0; i < count && !in.Failed(); ++i) out->ids.push_back(in.U16());
  return !in.Failed() && out->width > 0 && out->height > 0;
}

int tarvo::odmenu::ToolbarButtonImage(const ToolbarHeader& toolbar, UINT_PTR command) {
  int image = 0;
  for (UINT id : toolbar.ids) {
    // Separators have id 0 and no picture in the strip, so they do not count. For ids 100, 0, 101
    // the command 101 has image 1, not 2.
    if (!id) continue;
    if (id == command) return image;
    ++image;
  }
  return -1;
}

BOOL CODDrawnMenu::s_bFlatNewLook = TRUE;
BOOL CODDrawnMenu::s_bFlatClassic = FALSE;
BOOL CODDrawnMenu::s_bClassicSelectDisabled = TRUE;
BOOL CODDrawnMenu::s_bFlatSelectDisabled = FALSE;
BOOL CODDrawnMenu::s_bShadows = TRUE;

CODDrawnMenu::CODDrawnMenu() = default;

CODDrawnMenu::~CODDrawnMenu() { DestroyMenu(); }

CImageList* CODDrawnMenu::SharedImages() { return SharedList(); }

const CODDrawnMenuItem* CODDrawnMenu::GetItem(int position) const {
  return position >= 0 && position < GetItemCount() ? m_items[static_cast<size_t>(position)] : nullptr;
}

COLORREF CODDrawnMenu::MaskColour() const {
  // The colour treated as see-through in added bitmaps. MaskedList applies it when a list is made,
  // so a colour set later does not change images already added.
  return m_bBitmapBackground ? m_crBitmapBackground : GetSysColor(COLOR_3DFACE);
}

void CODDrawnMenu::SetBitmapBackground(COLORREF colour) {
  m_crBitmapBackground = colour;
  m_bBitmapBackground = TRUE;
}

void CODDrawnMenu::SetIconSize(int width, int height) {
  // Counts for image lists and submenus made from now on; those already made keep their size.
  m_nIconWidth = width;
  m_nIconHeight = height;
}

CODDrawnMenuItem* CODDrawnMenu::NewItem(LPCSTR text, UINT flags, UINT_PTR id) {
  auto* item = new CODDrawnMenuItem;
  item->text = text ? text : "";
  // An id of 0 without MF_POPUP means a separator, and of the caller's flags just MF_BYPOSITION is
  // kept, so states such as MF_GRAYED are dropped.
  if (id == 0 && !(flags & MF_POPUP))
    item->nFlags = MF_SEPARATOR | MF_OWNERDRAW | (flags & MF_BYPOSITION);
  else
    item->nFlags = flags | MF_OWNERDRAW;
  item->nId = id;
  if (flags & MF_POPUP) {
    // For a popup the id is its HMENU. This list lets DestroyMenu delete the submenu's object, and
    // the class-wide one answers IsMenu.
    m_submenus.push_back(reinterpret_cast<HMENU>(id));
    AllSubmenus().push_back(reinterpret_cast<HMENU>(id));
  }
  return item;
}

BOOL CODDrawnMenu::AddItem(UINT position, bool append, LPCSTR text, UINT flags, UINT_PTR id, INT_PTR image,
                           CImageList* images, int offset) {
  if (!m_hMenu) return FALSE;
  CODDrawnMenuItem* item = NewItem(text, flags, id);
  if (images) {
    // The image is copied through an icon into a list the record owns, so the caller may delete
    // its own list right after the call, as the CBitmap overloads do.
    HICON icon = ImageList_GetIcon(images->GetSafeHandle(), offset, ILD_NORMAL);
    if (icon) {
      item->pOwnImages = new CImageList;
      item->pOwnImages->Create(m_nIconWidth, m_nIconHeight, ILC_COLORDDB | ILC_MASK, 1, 1);
      item->pOwnImages->Add(icon);
      DestroyIcon(icon);
      item->nOwnImage = 0;
    }
  } else if (!(item->nFlags & (MF_POPUP | MF_SEPARATOR))) {
    // With -1 the image already known for this command is looked up; another value is stored for
    // the command first. Popups and separators get no shared image.
    item->nSharedImage = image == -1 ? GetImageIndexOfId(id) : AddSharedImage(id, image);
  }
  const UINT count = GetMenuItemCount();
  // A position past the end means append. `position` is then set to the count, so the record and
  // the Windows item land at the same place.
  if (append || position == static_cast<UINT>(-1) || position >= count) {
    m_items.push_back(item);
    position = count;
  } else {
    m_items.insert(m_items.begin() + position, item);
  }
  // With MF_OWNERDRAW the last argument is item data, not a string: Windows keeps the record's
  // address and hands it back when the item is measured or drawn. The record must therefore
  // outlive the item.
  const BOOL done = ::InsertMenuA(m_hMenu, position, (item->nFlags | MF_BYPOSITION), id, reinterpret_cast<LPCSTR>(item));
  if (!done) {
    // The record went into m_items before the Windows call, so a refusal has to take it out again
    // to keep the two in step.
    m_items.erase(std::find(m_items.begin(), m_items.end(), item));
    delete item;
    return FALSE;
  }
  // In a loaded menu a new item must become a plain string like its neighbours. m_bLoaded is still
  // FALSE while LoadMenu reads, so this does not run for each item of the template.
  if (m_bLoaded) MakeTopLevelStrings();
  return TRUE;
}

BOOL CODDrawnMenu::AppendODMenu(LPCSTR text, UINT flags, UINT_PTR id, INT_PTR image) {
  return AddItem(0, true, text, flags, id, image, nullptr, 0);
}
BOOL CODDrawnMenu::AppendODMenu(LPCWSTR text, UINT flags, UINT_PTR id, INT_PTR image) {
  return AppendODMenu(Narrow(text).c_str(), flags, id, image);
}
BOOL CODDrawnMenu::AppendODMenu(LPCSTR text, UINT flags, UINT_PTR id, CImageList* images, int offset) {
  return AddItem(0, true, text, flags, id, -1, images, offset);
}
BOOL CODDrawnMenu::AppendODMenu(LPCSTR text, UINT flags, UINT_PTR id, CBitmap* bitmap) {
  if (!bitmap) return AppendODMenu(text, flags, id, static_cast<INT_PTR>(-1));
  CImageList* list = MaskedList(bitmap);
  const BOOL done = AddItem(0, true, text, flags, id, -1, list, 0);
  delete list;
  return done;
}

BOOL CODDrawnMenu::InsertODMenu(UINT position, LPCSTR text, UINT flags, UINT_PTR id, INT_PTR image) {
  return InsertAt(position, text, flags, id, image, nullptr, 0);
}

BOOL CODDrawnMenu::InsertODMenu(UINT position, LPCSTR text, UINT flags, UINT_PTR id, CImageList* images,
                                int offset) {
  return InsertAt(position, text, flags, id, -1, images, offset);
}

BOOL CODDrawnMenu::InsertAt(UINT position, LPCSTR text, UINT flags, UINT_PTR id, INT_PTR image, CImageList* images,
                            int offset) {
  if (flags & MF_BYPOSITION) return AddItem(position, false, text, flags, id, image, images, offset);
  // By id: before the item of that id, in the menu that holds it.
  int at = -1;
  // Without MF_BYPOSITION, `position` is a command id. The new item may land in a submenu, and
  // nothing is inserted when no item has that id.
  CODDrawnMenu* holder = FindMenuOfId(position, &at);
  return holder && holder->AddItem(static_cast<UINT>(at), false, text, flags | MF_BYPOSITION, id, image, images, offset);
}

BOOL CODDrawnMenu::InsertODMenu(UINT position, LPCSTR text, UINT flags, UINT_PTR id, CBitmap* bitmap) {
  if (!bitmap) return InsertODMenu(position, text, flags, id, static_cast<INT_PTR>(-1));
  CImageList* list = MaskedList(bitmap);
  const BOOL done = InsertODMenu(position, text, flags, id, list, 0);
  delete list;
  return done;
}

BOOL CODDrawnMenu::InsertODMenu(UINT position, LPCWSTR text, UINT flags, UINT_PTR id, INT_PTR image) {
  return InsertODMenu(position, Narrow(text).c_str(), flags, id, image);
}

// The caller owns the list and deletes it, unless it stores the list in a record.
CImageList* CODDrawnMenu::MaskedList(CBitmap* bitmap) {
  auto* list = new CImageList;
  list->Create(m_nIconWidth, m_nIconHeight, ILC_COLORDDB | ILC_MASK, 1, 1);
  list->Add(bitmap, MaskColour());
  return list;
}

CODDrawnMenu* CODDrawnMenu::FindMenuOfId(UINT_PTR id, int* position) {
  for (int i = 0; i < GetItemCount(); ++i) {
    const CODDrawnMenuItem* item = m_items[static_cast<size_t>(i)];
    // Popups are left out because their nId is a menu handle, which could equal a command id by
    // chance. `position` is written just on a match.
    if (!(item->nFlags & MF_POPUP) && item->nId == id && !(item->nFlags & MF_SEPARATOR)) {
      *position = i;
      return this;
    }
  }
  for (const CODDrawnMenuItem* item : m_items) {
    if (!(item->nFlags & MF_POPUP)) continue;
    // Only popups with a permanent object of this class can be searched; a bare HMENU has no
    // records. This level is searched in full before any submenu.
    auto* sub = dynamic_cast<CODDrawnMenu*>(CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(item->nId)));
    if (CODDrawnMenu* found = sub ? sub->FindMenuOfId(id, position) : nullptr) return found;
  }
  return nullptr;
}

void CODDrawnMenu::ModifyRecord(CODDrawnMenuItem* item, UINT position) {
  // MF_BYPOSITION describes how a call names its item, so it is not kept in the record and is
  // added again for the call itself.
  item->nFlags = (item->nFlags | MF_OWNERDRAW) & ~MF_BYPOSITION;
  ::ModifyMenuA(m_hMenu, position, item->nFlags | MF_BYPOSITION, item->nId, reinterpret_cast<LPCSTR>(item));
}

void CODDrawnMenu::FindAllOfId(UINT_PTR id, std::vector<std::pair<CODDrawnMenu*, int>>* found) {
  for (int i = 0; i < GetItemCount(); ++i) {
    const CODDrawnMenuItem* item = m_items[static_cast<size_t>(i)];
    if (!(item->nFlags & (MF_POPUP | MF_SEPARATOR)) && item->nId == id) found->emplace_back(this, i);
  }
  for (const CODDrawnMenuItem* item : m_items) {
    if (!(item->nFlags & MF_POPUP)) continue;
    if (auto* sub = dynamic_cast<CODDrawnMenu*>(CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(item->nId))))
      sub->FindAllOfId(id, found);
  }
}

template <class Change>
BOOL CODDrawnMenu::ModifyAllOfId(UINT_PTR id, Change change) {
  // The matches are collected first and changed afterwards. The changes passed in touch just text
  // and image, so the positions found stay valid throughout.
  std::vector<std::pair<CODDrawnMenu*, int>> found;
  FindAllOfId(id, &found);
  for (auto& [holder, position] : found) {
    CODDrawnMenuItem* item = holder->m_items[static_cast<size_t>(position)];
    change(item);
    holder->ModifyRecord(item, static_cast<UINT>(position));
  }
  return !found.empty();
}

BOOL CODDrawnMenu::ModifyODMenu(LPCSTR text, UINT_PTR id, INT_PTR image) {
  int position = -1;
  if (!FindMenuOfId(id, &position)) return FALSE;  // no image is kept for a command no item has
  // Stored once, and the index is then given to each item with this id, in this menu and its
  // submenus. An image of -1 leaves their images alone, as a null text leaves their texts.
  const int shared = image != -1 ? AddSharedImage(id, image) : -1;
  return ModifyAllOfId(id, [&](CODDrawnMenuItem* item) {
    if (text) item->text = text;
    if (image != -1) item->nSharedImage = shared;
  });
}

BOOL CODDrawnMenu::ModifyODMenu(LPCWSTR text, UINT_PTR id, INT_PTR image) {
  const std::string narrow = Narrow(text);
  // Narrow turns null into an empty string, which would blank the item, so null is passed on as
  // null to mean that the text stays.
  return ModifyODMenu(text ? narrow.c_str() : nullptr, id, image);
}

BOOL CODDrawnMenu::ModifyODMenu(LPCSTR text, UINT_PTR id, CImageList* images, int offset) {
  int position = -1;
  if (!FindMenuOfId(id, &position)) return FALSE;
  const int shared = images ? AddSharedImage(id, images, offset) : -1;
  return ModifyAllOfId(id, [&](CODDrawnMenuItem* item) {
    if (text) item->text = text;
    if (images) item->nSharedImage = shared;
  });
}

BOOL CODDrawnMenu::ModifyODMenu(LPCSTR text, UINT_PTR id, CBitmap* bitmap) {
  if (!bitmap) return ModifyODMenu(text, id, static_cast<INT_PTR>(-1));
  CImageList* list = MaskedList(bitmap);
  const BOOL done = ModifyODMenu(text, id, list, 0);
  delete list;
  return done;
}

BOOL CODDrawnMenu::ModifyODMenu(LPCSTR text, UINT_PTR id, COLORREF fill, COLORREF outline, int hatch,
                                const SIZE* size) {
  const int width = size ? size->cx : m_nIconWidth, height = size ? size->cy : m_nIconHeight;
  CDC screen;
  screen.CreateCompatibleDC(nullptr);
  CBitmap swatch;
  // The bitmap is made for the screen's DC because a new memory DC holds a monochrome bitmap, and
  // one compatible with it would have no colours.
  HDC desktop = ::GetDC(nullptr);
  swatch.Attach(CreateCompatibleBitmap(desktop, width, height));
  ::ReleaseDC(nullptr, desktop);
  CBitmap* old = screen.SelectObject(&swatch);
  // In the new look this is also the default mask colour, so the margin around the swatch becomes
  // see-through unless SetBitmapBackground chose another colour.
  screen.FillSolidRect(0, 0, width, height, GetSysColor(IsNewLook() ? COLOR_3DFACE : COLOR_MENU));
  // Centres the swatch in the bitmap: for a size of 24 by 20 and icons of 16 by 15, x is 4 and y
  // is 5 / 2 = 2.
  const int x = (width - m_nIconWidth) / 2, y = (height - m_nIconHeight) / 2;
  CPen pen(PS_SOLID, 1, outline);
  CBrush brush;
  if (hatch == -1)
    brush.CreateSolidBrush(fill);
  else
    brush.CreateHatchBrush(hatch, fill);
  CPen* oldPen = screen.SelectObject(&pen);
  CBrush* oldBrush = screen.SelectObject(&brush);
  screen.Rectangle(x, y, x + m_nIconWidth, y + m_nIconHeight);
  screen.SelectObject(oldPen);
  screen.SelectObject(oldBrush);
  // The bitmap must be out of the DC before it goes into an image list, which cannot use one that
  // is still selected.
  screen.SelectObject(old);
  return ModifyODMenu(text, id, &swatch);
}

BOOL CODDrawnMenu::ModifyODMenuByText(LPCSTR oldText, LPCSTR newText, int bitmapId) {
  for (size_t i = 0; oldText && i < m_items.size(); ++i) {
    CODDrawnMenuItem* item = m_items[i];
    // The text must match exactly, including "&" and anything after a tab. Just this level is
    // searched, and the first match ends the loop.
    if (item->text != oldText) continue;
    if (newText) item->text = newText;
    HBITMAP bitmap = bitmapId > 0 ? LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId)) : nullptr;
    if (bitmap) {
      CImageList* list = MaskedList(CBitmap::FromHandle(bitmap));
      // The record owns its list, so the old one is deleted when a new one takes its place. If the
      // bitmap cannot be loaded, the item keeps its image and the call still returns TRUE.
      delete item->pOwnImages;
      item->pOwnImages = list;
      item->nOwnImage = 0;
      item->nOwnBitmapId = bitmapId;
      DeleteObject(bitmap);
    }
    ModifyRecord(item, static_cast<UINT>(i));
    return TRUE;
  }
  return FALSE;
}

BOOL CODDrawnMenu::SetMenuText(UINT item, LPCSTR text, UINT flags) {
  int position = static_cast<int>(item);
  CODDrawnMenu* holder = this;
  if (!(flags & MF_BYPOSITION)) holder = FindMenuOfId(item, &position);
  if (!holder || position < 0 || position >= holder->GetItemCount()) return FALSE;
  // Writes to the record alone, without a call to Windows; ModifyODMenu is the way that also hands
  // the item over again.
  holder->m_items[static_cast<size_t>(position)]->text = text ? text : "";
  return TRUE;
}

BOOL CODDrawnMenu::SetMenuText(UINT item, LPCWSTR text, UINT flags) {
  return SetMenuText(item, Narrow(text).c_str(), flags);
}

BOOL CODDrawnMenu::GetMenuText(UINT item, std::string* text, UINT flags) const {
  int position = static_cast<int>(item);
  const CODDrawnMenu* holder = this;
  // The cast is needed because FindMenuOfId returns a menu that can be changed; the search itself
  // changes nothing.
  if (!(flags & MF_BYPOSITION)) holder = const_cast<CODDrawnMenu*>(this)->FindMenuOfId(item, &position);
  if (!holder || position < 0 || position >= holder->GetItemCount() || !text) return FALSE;
  *text = holder->m_items[static_cast<size_t>(position)]->text;
  return TRUE;
}

CODDrawnMenu* CODDrawnMenu::AppendODPopupMenu(LPCSTR text) {
  auto* sub = new CODDrawnMenu;
  sub->m_nIconWidth = m_nIconWidth;
  sub->m_nIconHeight = m_nIconHeight;
  if (!sub->CreatePopupMenu() || !AppendODMenu(text, MF_POPUP, reinterpret_cast<UINT_PTR>(sub->m_hMenu),
                                              static_cast<INT_PTR>(-1))) {
    delete sub;
    return nullptr;
  }
  // On success the new menu belongs to this one: NewItem recorded its handle, and DestroyMenu
  // deletes the object. The caller may fill it but must not delete it.
  return sub;
}

CODDrawnMenu* CODDrawnMenu::GetODSubMenu(int position) const {
  return dynamic_cast<CODDrawnMenu*>(GetSubMenu(position));
}

CMenu* CODDrawnMenu::GetSubMenuByText(LPCSTR text) const {
  char name[256];
  // Compares the strings Windows returns, not the records, and looks at this level alone. If the
  // matching item is no popup, the result is null.
  for (UINT i = 0; text && i < GetMenuItemCount(); ++i)
    if (GetMenuString(i, name, sizeof name, MF_BYPOSITION) && std::strcmp(name, text) == 0) return GetSubMenu(static_cast<int>(i));
  return nullptr;
}

CODDrawnMenu* CODDrawnMenu::FindODSubMenu(LPCSTR text) {
  for (int i = 0; text && i < GetItemCount(); ++i) {
    const CODDrawnMenuItem* item = m_items[static_cast<size_t>(i)];
    if (!(item->nFlags & MF_POPUP)) continue;
    auto* sub = dynamic_cast<CODDrawnMenu*>(CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(item->nId)));
    // Each popup is compared before its own submenus, and those before the next popup, so the
    // first match in reading order wins. The result is null when that popup has no object of this
    // class.
    if (item->text == text) return sub;
    if (CODDrawnMenu* deeper = sub ? sub->FindODSubMenu(text) : nullptr) return deeper;
  }
  return nullptr;
}

int CODDrawnMenu::GetMenuPosition(LPCSTR text) const {
  for (int i = 0; text && i < GetItemCount(); ++i)
    if (m_items[static_cast<size_t>(i)]->text == text) return i;
  return -1;
}

BOOL CODDrawnMenu::RemoveMenu(UINT item, UINT flags) {
  int position = static_cast<int>(item);
  CODDrawnMenu* holder = this;
  if (!(flags & MF_BYPOSITION)) holder = FindMenuOfId(item, &position);
  if (!holder || position < 0 || position >= holder->GetItemCount()) return FALSE;
  // The Windows item goes before its record, so Windows does not hold an item with a freed
  // address. A popup's menu is not destroyed by this call; its handle stays in m_submenus, and
  // DestroyMenu deletes its object later.
  const BOOL done = ::RemoveMenu(holder->m_hMenu, static_cast<UINT>(position), MF_BYPOSITION);
  delete holder->m_items[static_cast<size_t>(position)];
  holder->m_items.erase(holder->m_items.begin() + position);
  return done;
}

BOOL CODDrawnMenu::DeleteMenu(UINT item, UINT flags) {
  int position = static_cast<int>(item);
  CODDrawnMenu* holder = this;
  if (!(flags & MF_BYPOSITION)) holder = FindMenuOfId(item, &position);
  if (!holder || position < 0 || position >= holder->GetItemCount()) return FALSE;
  CODDrawnMenuItem* record = holder->m_items[static_cast<size_t>(position)];
  if (record->nFlags & MF_POPUP) {
    // The popup's menu goes with it, and its object when this menu made it.
    auto handle = reinterpret_cast<HMENU>(record->nId);
    auto& own = holder->m_submenus;
    // Taken out of both lists, so that DestroyMenu does not later try to delete this submenu a
    // second time.
    own.erase(std::remove(own.begin(), own.end(), handle), own.end());
    auto& all = AllSubmenus();
    all.erase(std::remove(all.begin(), all.end(), handle), all.end());
    // The popup is detached with RemoveMenu before its object is deleted, because DeleteMenu would
    // destroy the handle that the object's destructor destroys itself. A popup without such an
    // object goes through DeleteMenu further down, which destroys its handle.
    if (auto* sub = dynamic_cast<CODDrawnMenu*>(CMenu::FromHandlePermanent(handle))) {
      ::RemoveMenu(holder->m_hMenu, static_cast<UINT>(position), MF_BYPOSITION);
      delete sub;
      delete record;
      holder->m_items.erase(holder->m_items.begin() + position);
      return TRUE;
    }
  }
  const BOOL done = ::DeleteMenu(holder->m_hMenu, static_cast<UINT>(position), MF_BYPOSITION);
  delete record;
  holder->m_items.erase(holder->m_items.begin() + position);
  return done;
}

BOOL CODDrawnMenu::RemoveMenu(LPCSTR text) {
  const int position = GetMenuPosition(text);
  return position >= 0 && RemoveMenu(static_cast<UINT>(position), MF_BYPOSITION);
}

BOOL CODDrawnMenu::DeleteMenu(LPCSTR text) {
  const int position = GetMenuPosition(text);
  return position >= 0 && DeleteMenu(static_cast<UINT>(position), MF_BYPOSITION);
}

BOOL CODDrawnMenu::IsMenu(HMENU menu) {
  const auto& all = AllSubmenus();
  // Knows just the handles added as popups through NewItem; a top-level menu gives FALSE.
  return menu && std::find(all.begin(), all.end(), menu) != all.end();
}

BOOL CODDrawnMenu::DestroyMenu() {
  auto& all = AllSubmenus();
  auto forget = [&all](HMENU menu) {
    auto it = std::find(all.rbegin(), all.rend(), menu);
    // Takes out one entry, the last one equal to the handle: from a, b, a the final a goes. The
    // reverse iterator has to be moved one on before base() points at the same entry.
    if (it != all.rend()) all.erase(std::next(it).base());
  };
  forget(m_hMenu);
  for (HMENU sub : m_submenus) {
    forget(sub);
    // The destructor of the submenu runs this method again, so the whole tree goes down level by
    // level. A handle without an object of this class gives null, and deleting null does nothing.
    delete dynamic_cast<CODDrawnMenu*>(CMenu::FromHandlePermanent(sub));
  }
  m_submenus.clear();
  for (CODDrawnMenuItem* item : m_items) delete item;
  m_items.clear();
  // Submenus read from a template borrow the check images of their parent; the menu that made the
  // list deletes it, after the submenus that point to it are gone.
  if (!m_bSharedCheckImages) delete m_pCheckImages;
  m_pCheckImages = nullptr;
  m_bLoaded = FALSE;
  return m_hMenu ? CMenu::DestroyMenu() : FALSE;
}

BOOL CODDrawnMenu::SetCheckBitmaps(int selectedId, int unselectedId) {
  // Both ids are needed, and a call without them changes nothing. After this test the former
  // images are deleted, so a bitmap that fails to load leaves the menu with no check images at
  // all.
  if (selectedId <= 0 || unselectedId <= 0) return FALSE;
  if (!m_bSharedCheckImages) delete m_pCheckImages;
  m_pCheckImages = new CImageList;
  m_bSharedCheckImages = FALSE;
  bool made = m_pCheckImages->Create(m_nIconWidth, m_nIconHeight, ILC_COLORDDB | ILC_MASK, 2, 1);
  // Entry 0 is the unselected look, entry 1 the selected one.
  for (int id : {unselectedId, selectedId}) {
    HBITMAP bitmap = made ? LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)) : nullptr;
    // Once one step fails, `made` stays false and the remaining bitmap is not loaded.
    made = bitmap && m_pCheckImages->Add(CBitmap::FromHandle(bitmap), MaskColour()) >= 0;
    if (bitmap) DeleteObject(bitmap);
  }
  if (!made) {
    delete m_pCheckImages;
    m_pCheckImages = nullptr;
    return FALSE;
  }
  m_nSelectedCheckId = selectedId;
  m_nUnselectedCheckId = unselectedId;
  return TRUE;
}

void CODDrawnMenu::RebuildMenu(CODDrawnMenu* menu) {
  if (menu) menu->RebuildMenu();
}

void CODDrawnMenu::RebuildMenu() {
  if (!m_hMenu) return;
  // nSync marks the records already matched in this run. Separators share id 0, so without it two
  // of them would both claim the same record, which would then be listed twice.
  for (CODDrawnMenuItem* item : m_items) item->nSync = 0;
  std::vector<CODDrawnMenuItem*> rebuilt;
  const int count = ::GetMenuItemCount(m_hMenu);
  for (int position = 0; position < count; ++position) {
    const UINT state = ::GetMenuState(m_hMenu, static_cast<UINT>(position), MF_BYPOSITION);
    UINT_PTR id = 0;
    if (state & MF_POPUP) id = reinterpret_cast<UINT_PTR>(::GetSubMenu(m_hMenu, position));
    else if (!(state & MF_SEPARATOR)) id = ::GetMenuItemID(m_hMenu, position);
    auto match = std::find_if(m_items.begin(), m_items.end(), [&](CODDrawnMenuItem* item) {
      // The popup flag must agree as well, because a handle and a command id are numbers of
      // different kinds that could be equal.
      return !item->nSync && item->nId == id && ((item->nFlags & MF_POPUP) != 0) == ((state & MF_POPUP) != 0);
    });
    char text[256] = {};
    ::GetMenuStringA(m_hMenu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    CODDrawnMenuItem* record = nullptr;
    if (match != m_items.end()) {
      record = *match;
      record->nSync = 1;
      record->nFlags |= MF_OWNERDRAW | MF_BYPOSITION;
      // An empty answer leaves the record's text alone, since an owner-drawn item has no string of
      // its own in the Windows menu.
      if (*text) record->text = text;
    } else {
      // An item added without this class gets a record made from its Windows state and text, and
      // becomes owner-drawn like the others.
      record = new CODDrawnMenuItem;
      record->text = text;
      record->nId = id;
      record->nFlags = (state & (MF_POPUP | MF_SEPARATOR | MF_GRAYED | MF_CHECKED)) | MF_OWNERDRAW | MF_BYPOSITION;
      record->nSync = 1;
    }
    ::ModifyMenuA(m_hMenu, static_cast<UINT>(position), record->nFlags | MF_BYPOSITION, id,
                  reinterpret_cast<LPCSTR>(record));
    rebuilt.push_back(record);
  }
  // Records no item claimed belong to items that are gone. They are deleted before the new list,
  // in menu order, replaces the old one.
  for (CODDrawnMenuItem* item : m_items)
    if (!item->nSync) delete item;
  m_items = std::move(rebuilt);
}

LRESULT CODDrawnMenu::FindKeyboardShortcut(UINT character, UINT flags, CMenu* menu) {
  if (!(flags & MF_POPUP) || !menu || !menu->GetSafeHmenu()) return 0;
  auto* own = dynamic_cast<CODDrawnMenu*>(menu);
  // Different counts show that items were added or removed outside this class, so the records are
  // matched again before their texts are used.
  if (own && static_cast<int>(own->GetMenuItemCount()) != own->GetItemCount()) own->RebuildMenu();
  const std::string key = Lower(std::string("&") + static_cast<char>(character));
  const int count = static_cast<int>(menu->GetMenuItemCount());
  for (int position = 0; position < count; ++position) {
    std::string text;
    if (own && position < own->GetItemCount()) {
      text = own->m_items[static_cast<size_t>(position)]->text;
    } else {
      char buffer[256] = {};
      menu->GetMenuString(static_cast<UINT>(position), buffer, sizeof buffer, MF_BYPOSITION);
      text = buffer;
    }
    // The high word 2 is MNC_EXECUTE in an answer to WM_MENUCHAR, and the low word is the
    // position. For the key F and an item "Save &File" at position 3, "&f" is found and the result
    // is 0x20003. The first match wins, and 0 means none.
    if (Lower(text).find(key) != std::string::npos) return 0x20000 | position;
  }
  return 0;
}

// ---- loading a menu resource ----

BOOL CODDrawnMenu::LoadMenu(UINT id) { return LoadMenu(MAKEINTRESOURCEA(id & 0xFFFF)); }

BOOL CODDrawnMenu::LoadMenu(LPCSTR name) {
  // Looked up before the old menu is destroyed, so a missing resource leaves the current menu as
  // it was. A failure after that leaves the menu empty or partly filled.
  auto [data, size] = FindData(name, RT_MENU);
  if (!data) return FALSE;
  DestroyMenu();
  if (!CreateMenu()) return FALSE;
  if (!ReadTemplate(data, size)) return FALSE;
  // The top-level items are shown by Windows itself as strings, while submenus stay owner-drawn.
  // m_bLoaded is set last, so that later additions to this level are converted too.
  MakeTopLevelStrings();
  m_bLoaded = TRUE;
  return TRUE;
}

// The template: a header skipped by its size word, then items of u16 flags, a u16 id (not for a
// popup) and a wide text; MF_END marks a level's last item. Read with bounds and a depth limit.
BOOL CODDrawnMenu::ReadTemplate(const BYTE* data, size_t size) {
  tarvo::kernel::BoundedReader in(data, size);
  in.U16();
  in.Skip(in.U16());
  // A popup that is its level's last item ends that level when its own items end.
  struct Level {
    CODDrawnMenu* menu;
    bool endsParent;
  };
  std::vector<Level> levels{{this, false}};
  while (!levels.empty() && !in.Failed() && in.Left() > 0) {
    const UINT flags = in.U16();
    const UINT id = (flags & MF_POPUP) ? 0 : in.U16();
    const std::u16string wide = in.Utf16z();
    if (in.Failed()) return FALSE;
    const std::string text = Narrow(reinterpret_cast<LPCWSTR>(wide.c_str()));
    CODDrawnMenu* level = levels.back().menu;
    // MF_END has the same value as MF_HILITE, so passing it on would mark the level's last item as
    // highlighted.
    const UINT itemFlags = flags & ~(MF_END | MF_POPUP);
    if (flags & MF_POPUP) {
      // The root counts as a level, so at most 15 popups can be nested below it; a deeper template
      // is refused.
      if (levels.size() >= kMaxMenuDepth) return FALSE;
      auto* sub = new CODDrawnMenu;
      sub->m_nIconWidth = m_nIconWidth;
      sub->m_nIconHeight = m_nIconHeight;
      sub->m_nSelectedCheckId = m_nSelectedCheckId;
      sub->m_nUnselectedCheckId = m_nUnselectedCheckId;
      sub->m_pCheckImages = m_pCheckImages;
      // Marks the list as borrowed, so the submenu does not delete it.
      sub->m_bSharedCheckImages = TRUE;
      sub->CreatePopupMenu();
      // Attached before its items are read, so the parent already owns it and deletes it even if
      // the rest of the template turns out to be unreadable.
      level->AppendODMenu(text.c_str(), itemFlags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub->m_hMenu),
                          static_cast<INT_PTR>(-1));
      levels.push_back({sub, (flags & MF_END) != 0});
      continue;
    }
    level->AppendODMenu(text.c_str(), itemFlags, id, static_cast<INT_PTR>(-1));
    if (!(flags & MF_END)) continue;
    // Closes the finished level and each parent whose last item it was. Take a bar with File
    // (Open, Exit) and Help (About): Exit closes File alone, while About closes Help and, as Help
    // was the bar's last item, the bar too. With no level left, the reading ends.
    for (;;) {
      const Level done = levels.back();
      // Run when the level is complete, because the padding depends on its widest item.
      done.menu->AlignAccelerators();
      levels.pop_back();
      if (!done.endsParent || levels.empty()) break;
    }
  }
  return !in.Failed();
}

void CODDrawnMenu::MakeTopLevelStrings() {
  for (int position = 0; position < GetItemCount(); ++position) {
    const CODDrawnMenuItem* item = m_items[static_cast<size_t>(position)];
    // Without MF_OWNERDRAW the last argument is a string again, which Windows copies. The record
    // stays in m_items, so searches by text or id still work on this level.
    const UINT flags = MF_BYPOSITION | (item->nFlags & MF_POPUP ? MF_POPUP : MF_STRING);
    ::ModifyMenuA(m_hMenu, static_cast<UINT>(position), flags, item->nId, item->text.c_str());
  }
}

void CODDrawnMenu::AlignAccelerators() {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  // The font is the one the system uses for menus, so the measured widths fit what is shown there.
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont font;
  font.CreateFontIndirect(&metrics.lfMenuFont);
  CFont* old = dc.SelectObject(&font);
  auto leftWidth = [&](const std::string& text) {
    // Measures the part before the tab plus one space as a gap. Without a tab, find gives npos and
    // the whole text counts, so such items also help to set the common width.
    const std::string left = text.substr(0, text.find('\t')) + " ";
    return dc.GetTextExtent(left.c_str(), static_cast<int>(left.size())).cx;
  };
  int widest = 0;
  // With characters 6 wide, "Open" measures 30 with its gap and "Save As" 48. "Open" then gets
  // three spaces before its tab, and the shortcuts line up.
  for (const CODDrawnMenuItem* item : m_items) widest = std::max(widest, static_cast<int>(leftWidth(item->text)));
  for (CODDrawnMenuItem* item : m_items) {
    const size_t tab = item->text.find('\t');
    if (tab == std::string::npos) continue;
    // Each added space widens the left part; a bounded number of them, so a font that measures
    // spaces as nothing cannot loop for ever.
    for (int guard = 0; guard < 256 && leftWidth(item->text) < widest; ++guard) item->text.insert(tab, " ");
  }
  // The font must be out of the DC before its destructor deletes it.
  dc.SelectObject(old);
}
