// The framework's GDI classes: handle maps behind FromHandle, and the members that do more than
// forward a call.
#include "afx_gdi.h"

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace {

// Wrappers that own their handle, by handle (all threads), and temporary wrappers per thread.
template <class T>
struct HandleMaps {
  std::mutex lock;
  std::unordered_map<void*, T*> permanent;
  static std::unordered_map<void*, std::unique_ptr<T>>& Temporary() {
    thread_local std::unordered_map<void*, std::unique_ptr<T>> map;
    return map;
  }
};

HandleMaps<CGdiObject>& GdiMaps() {
  static HandleMaps<CGdiObject> maps;
  return maps;
}

HandleMaps<CDC>& DcMaps() {
  static HandleMaps<CDC> maps;
  return maps;
}

template <class T, class H>
T* Lookup(HandleMaps<T>& maps, H handle, H T::*member) {
  if (!handle) return nullptr;
  {
    std::lock_guard<std::mutex> guard(maps.lock);
    auto it = maps.permanent.find(handle);
    if (it != maps.permanent.end()) return it->second;
  }
  auto& temp = HandleMaps<T>::Temporary();
  auto& slot = temp[handle];
  if (!slot) {
    slot = std::make_unique<T>();
    slot.get()->*member = handle;
  }
  return slot.get();
}

template <class T, class H>
void ClearTemporaries(H T::*member) {
  auto& temp = HandleMaps<T>::Temporary();
  for (auto& [handle, object] : temp) object.get()->*member = nullptr;  // the handle is not theirs
  temp.clear();
}

}  // namespace

BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (m_hObject || !object) return FALSE;
  m_hObject = object;
  auto& maps = GdiMaps();
  std::lock_guard<std::mutex> guard(maps.lock);
  maps.permanent[object] = this;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  if (object) {
    auto& maps = GdiMaps();
    std::lock_guard<std::mutex> guard(maps.lock);
    auto it = maps.permanent.find(object);
    if (it != maps.permanent.end() && it->second == this) maps.permanent.erase(it);
  }
  m_hObject = nullptr;
  return object;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  return ::DeleteObject(Detach());
}

namespace {

std::map<std::pair<HGDIOBJ, std::type_index>, std::unique_ptr<CGdiObject>>& GdiTemporaries() {
  thread_local std::map<std::pair<HGDIOBJ, std::type_index>, std::unique_ptr<CGdiObject>> map;
  return map;
}

}  // namespace

CGdiObject* CGdiObject::FindPermanent(HGDIOBJ object) {
  auto& maps = GdiMaps();
  std::lock_guard<std::mutex> guard(maps.lock);
  auto it = maps.permanent.find(object);
  return it == maps.permanent.end() ? nullptr : it->second;
}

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

BOOL CBrush::CreateSysColorBrush(int index) {
  // The system colours belong to the window calls; FillRect accepts index + 1 for a brush.
  return Attach(reinterpret_cast<HBRUSH>(static_cast<intptr_t>(index + 1))) ? TRUE : FALSE;
}

CDC::~CDC() {
  if (m_hDC) ::DeleteDC(Detach());
}

BOOL CDC::Attach(HDC dc) {
  if (m_hDC || !dc) return FALSE;
  m_hDC = m_hAttribDC = dc;
  auto& maps = DcMaps();
  std::lock_guard<std::mutex> guard(maps.lock);
  maps.permanent[dc] = this;
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  if (dc) {
    auto& maps = DcMaps();
    std::lock_guard<std::mutex> guard(maps.lock);
    auto it = maps.permanent.find(dc);
    if (it != maps.permanent.end() && it->second == this) maps.permanent.erase(it);
  }
  m_hDC = m_hAttribDC = nullptr;
  return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC dc) { return Lookup(DcMaps(), dc, &CDC::m_hDC); }

void CDC::DeleteTempMap() { ClearTemporaries(&CDC::m_hDC); }

void CDC::FillSolidRect(LPCRECT r, COLORREF color) {
  ::SetBkColor(m_hDC, color);
  HBRUSH brush = ::CreateSolidBrush(color);
  HGDIOBJ old = ::SelectObject(m_hDC, brush);
  ::PatBlt(m_hDC, r->left, r->top, r->right - r->left, r->bottom - r->top, PATCOPY);
  ::SelectObject(m_hDC, old);
  ::DeleteObject(brush);
}

void CDC::Draw3dRect(int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, w - 1, 1, topLeft);
  FillSolidRect(x, y, 1, h - 1, topLeft);
  FillSolidRect(x + w, y, -1, h, bottomRight);
  FillSolidRect(x, y + h, w, -1, bottomRight);
}
