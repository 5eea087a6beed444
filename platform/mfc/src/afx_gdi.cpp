// The framework's GDI classes: handle maps behind FromHandle, and the members that do more than
// forward a call.
#include "afx_gdi.h"

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

// Ties GDI handles to wrapper objects through two kinds of map. Attach enters an owning wrapper in
// a map shared by all threads under a lock, and Detach takes it out, so the handle field and the
// map change together. A handle without an owner can get a temporary wrapper, kept per thread
// until that thread's DeleteTempMap runs.
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {

// Wrappers that own their handle, by handle, for all threads.
template <class T>
struct Permanent {
  std::mutex lock;
  std::unordered_map<void*, T*> owners;

  void Add(void* handle, T* owner) {
    std::lock_guard<std::mutex> guard(lock);
    owners[handle] = owner;
  }
  // Erases the entry only if it still names this owner. If A and then B attach the same handle,
  // B's entry replaces A's, and A's later Detach must leave it alone.
  void Remove(void* handle, T* owner) {
    std::lock_guard<std::mutex> guard(lock);
    auto it = owners.find(handle);
    if (it != owners.end() && it->second == owner) owners.erase(it);
  }
  T* Find(void* handle) {
    std::lock_guard<std::mutex> guard(lock);
    auto it = owners.find(handle);
    return it == owners.end() ? nullptr : it->second;
  }
};

Permanent<CGdiObject>& GdiOwners() {
  static Permanent<CGdiObject> owners;
  return owners;
}

Permanent<CDC>& DcOwners() {
  static Permanent<CDC> owners;
  return owners;
}

// Temporary wrappers of this thread, by handle (and class, for GDI objects). They never own
// their handle.
std::map<std::pair<HGDIOBJ, std::type_index>, std::unique_ptr<CGdiObject>>& GdiTemporaries() {
  // The class is part of the key because one handle may be asked for as different classes, each
  // needing its own object. The unique_ptr keeps a wrapper's address fixed while the map grows.
  thread_local std::map<std::pair<HGDIOBJ, std::type_index>, std::unique_ptr<CGdiObject>> map;
  return map;
}

std::unordered_map<HDC, std::unique_ptr<CDC>>& DcTemporaries() {
  thread_local std::unordered_map<HDC, std::unique_ptr<CDC>> map;
  return map;
}

}  // namespace

BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (m_hObject || !object) return FALSE;
  m_hObject = object;
  GdiOwners().Add(object, this);
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  if (object) GdiOwners().Remove(object, this);
  m_hObject = nullptr;
  return object;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detach runs first, so the map entry is gone before the system can reuse the handle value for a
  // new object.
  return ::DeleteObject(Detach());
}

CGdiObject* CGdiObject::FindPermanent(HGDIOBJ object) { return GdiOwners().Find(object); }

CGdiObject* CGdiObject::Temporary(HGDIOBJ object, const std::type_info& type,
                                  std::unique_ptr<CGdiObject> (*make)()) {
  auto& slot = GdiTemporaries()[{object, std::type_index(type)}];
  if (!slot) {
    slot = make();
    slot->m_hObject = object;  // not attached: a temporary never owns its handle
  }
  return slot.get();
}

void CGdiObject::DeleteTempMap() {
  auto& temp = GdiTemporaries();
  for (auto& [key, object] : temp) object->m_hObject = nullptr;
  temp.clear();
}

CDC::~CDC() {
  if (m_hDC) ::DeleteDC(Detach());
}

BOOL CDC::Attach(HDC dc) {
  if (m_hDC || !dc) return FALSE;
  m_hDC = m_hAttribDC = dc;
  DcOwners().Add(dc, this);
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  if (dc) DcOwners().Remove(dc, this);
  m_hDC = m_hAttribDC = nullptr;
  return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC dc) {
  if (!dc) return nullptr;
  // An owner wins over a temporary, even one made for this handle before it was attached.
  if (CDC* owner = DcOwners().Find(dc)) return owner;
  auto& slot = DcTemporaries()[dc];
  if (!slot) {
    slot = std::make_unique<CDC>();
    slot->m_hDC = slot->m_hAttribDC = dc;
  }
  return slot.get();
}

void CDC::DeleteTempMap() {
  auto& temp = DcTemporaries();
  // The destructor deletes whatever DC a wrapper still holds, so the borrowed handles must be
  // blanked before the map is cleared.
  for (auto& [dc, wrapper] : temp) wrapper->m_hDC = wrapper->m_hAttribDC = nullptr;
  temp.clear();
}

void CDC::FillSolidRect(LPCRECT r, COLORREF color) {
  ::SetBkColor(m_hDC, color);
  HBRUSH brush = ::CreateSolidBrush(color);
  // The old brush is selected back before the new one is deleted, since a brush must not be
  // deleted while selected into a DC. The changed background colour stays set.
  HGDIOBJ old = ::SelectObject(m_hDC, brush);
  ::PatBlt(m_hDC, r->left, r->top, r->right - r->left, r->bottom - r->top, PATCOPY);
  ::SelectObject(m_hDC, old);
  ::DeleteObject(brush);
}

// Negative sizes fill back from the far edge. With x 10, y 10, w 20, h 10, the right edge starts
// at 30 with width -1 and covers column 29, and the bottom edge covers row 19. The top and left
// edges stop one pixel short, leaving the shared corners to bottomRight.
void CDC::Draw3dRect(int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, w - 1, 1, topLeft);
  FillSolidRect(x, y, 1, h - 1, topLeft);
  FillSolidRect(x + w, y, -1, h, bottomRight);
  FillSolidRect(x, y + h, w, -1, bottomRight);
}
