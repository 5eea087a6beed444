// CImageList: the framework's owner of an image list handle.
#pragma once

#include "afx_gdi.h"
#include "afx_obj.h"
#include "win_imagelist.h"

// Owns an image list (destroyed with the object unless detached first).
class CImageList : public CObject {
  DECLARE_DYNCREATE(CImageList)

 public:
  CImageList() = default;
  ~CImageList() override { DeleteImageList(); }

  // Null means no list is held; Create tests exactly this, so code that sets the member directly
  // also decides whether a later Create can succeed.
  HIMAGELIST m_hImageList = nullptr;

  operator HIMAGELIST() const { return m_hImageList; }  // NOLINT
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  // FALSE when the object holds a list already.
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow) {
    // The null test comes first, so an object that already holds a list never creates a second one
    // that nothing would own.
    return !m_hImageList && Attach(::ImageList_Create(cx, cy, flags, initial, grow));
  }
  // A masked list of the bitmap resource's images, cx wide each, mask colour crMask.
  BOOL Create(UINT nBitmapID, int cx, int grow, COLORREF crMask);
  BOOL Attach(HIMAGELIST list);
  HIMAGELIST Detach();
  BOOL DeleteImageList();

  int GetImageCount() const { return ::ImageList_GetImageCount(m_hImageList); }
  BOOL GetImageInfo(int index, IMAGEINFO* info) const { return ::ImageList_GetImageInfo(m_hImageList, index, info); }
  // Null bitmaps pass through as null handles, as for a list without masks. The result is the
  // index of the first new image, or -1 on failure; a bitmap several images wide adds several.
  int Add(CBitmap* image, CBitmap* mask) {
    return ::ImageList_Add(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr,
                           mask ? static_cast<HBITMAP>(*mask) : nullptr);
  }
  int Add(CBitmap* image, COLORREF crMask) {
    return ::ImageList_AddMasked(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr, crMask);
  }
  // Index -1 makes ImageList_ReplaceIcon append instead of overwriting; Replace uses the same call
  // with a real index.
  int Add(HICON icon) { return ::ImageList_ReplaceIcon(m_hImageList, -1, icon); }
  BOOL Replace(int index, CBitmap* image, CBitmap* mask) {
    return ::ImageList_Replace(m_hImageList, index, image ? static_cast<HBITMAP>(*image) : nullptr,
                               mask ? static_cast<HBITMAP>(*mask) : nullptr);
  }
  int Replace(int index, HICON icon) { return ::ImageList_ReplaceIcon(m_hImageList, index, icon); }
  // Later images move down by one, so indexes kept elsewhere go stale; -1 empties the list.
  BOOL Remove(int index) { return ::ImageList_Remove(m_hImageList, index); }
  BOOL Draw(CDC* dc, int index, POINT at, UINT style) {
    return dc && ::ImageList_Draw(m_hImageList, index, dc->m_hDC, at.x, at.y, style);
  }
  COLORREF SetBkColor(COLORREF colour) { return ::ImageList_SetBkColor(m_hImageList, colour); }
  COLORREF GetBkColor() const { return ::ImageList_GetBkColor(m_hImageList); }
  // The icon is a new one that the caller must free with DestroyIcon.
  HICON ExtractIcon(int index) { return ::ImageList_GetIcon(m_hImageList, index, ILD_NORMAL); }
};
