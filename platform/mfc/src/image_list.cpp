// CImageList: ownership of its handle and the list made from a bitmap resource.
#include <utility>

#include "afx_imagelist.h"
#include "afx_res.h"

// Holds at most one image list handle per object. Attach and Create refuse when one is already
// held, and Detach gives it up without destroying it.
IMPLEMENT_DYNCREATE(CImageList, CObject)

BOOL CImageList::Attach(HIMAGELIST list) {
  if (m_hImageList || !list) return FALSE;
  m_hImageList = list;
  return TRUE;
}

HIMAGELIST CImageList::Detach() { return std::exchange(m_hImageList, nullptr); }

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  // Detach clears the member first, so the object never keeps a destroyed handle.
  return ::ImageList_Destroy(Detach());
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int grow, COLORREF crMask) {
  if (m_hImageList) return FALSE;
  LPCSTR name = MAKEINTRESOURCEA(nBitmapID);
  CBitmap bitmap;
  if (!bitmap.Attach(::LoadBitmapA(AfxFindResourceHandle(name, RT_BITMAP), name)))
    return FALSE;
  BITMAP bm{};
  bitmap.GetBitmap(&bm);
  // The strip's width sets the initial count: 64 pixels at cx 16 make 4 images. The cx test comes
  // first to keep zero out of the division.
  if (cx <= 0 || !Create(cx, bm.bmHeight, ILC_COLOR32 | ILC_MASK, bm.bmWidth / cx, grow)) return FALSE;
  if (Add(&bitmap, crMask) < 0) {
    DeleteImageList();
    return FALSE;
  }
  return TRUE;
}
