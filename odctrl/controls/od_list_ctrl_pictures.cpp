// CODListCtrl's pictures: the cell and check image strips made from image lists, the background
// picture and the three edge pictures.
#include <algorithm>

#include "afx_imagelist.h"
#include "afx_res.h"
#include "od_list_ctrl.h"

namespace {

// The size of an image list's image 0; false when it has none.
bool FirstImageSize(CImageList* list, int* width, int* height) {
  IMAGEINFO info{};
  if (!list || list->GetImageCount() < 1 || !list->GetImageInfo(0, &info)) return false;
  *width = info.rcImage.right - info.rcImage.left;
  *height = info.rcImage.bottom - info.rcImage.top;
  return true;
}

// Copies a bitmap into a picture (empty without one) and deletes the handle when asked.
void TakeBitmap(CTWMemBitmap* picture, HBITMAP bitmap, BOOL deleteIt) {
  picture->Free();
  if (!bitmap) return;
  picture->CreateFromBitmap(bitmap);
  if (deleteIt) ::DeleteObject(bitmap);
}

}  // namespace

BOOL CODListCtrl::SetImageLists(CImageList* cells, CImageList* checks) {
  BOOL complete = TRUE;
  if (cells) {
    if (m_header.m_hWnd) m_header.SetImageList(cells);
    if (!m_cellStrip) m_cellStrip = std::make_unique<CTWImageStrip>();
    m_cellStrip->LoadImageList(cells->GetSafeHandle());
    if (FirstImageSize(cells, &m_imageWidth, &m_imageHeight)) m_rowHeight = std::max(m_rowHeight, m_imageHeight + 1);
    else complete = FALSE;
  }
  if (checks) {
    if (!m_checkStrip) m_checkStrip = std::make_unique<CTWImageStrip>();
    m_checkStrip->LoadImageList(checks->GetSafeHandle());
    int height = 0;
    if (FirstImageSize(checks, &m_checkWidth, &height)) {
      m_checkHeight = height;
      m_rowHeight = std::max(m_rowHeight, height + 1);
    } else {
      complete = FALSE;
    }
  }
  Relayout();
  return complete;
}

BOOL CODListCtrl::SetBackgroundImage(LPCSTR resource) {
  HBITMAP bitmap = ::LoadBitmapA(AfxGetResourceHandle(), resource);
  if (!bitmap) return FALSE;
  return SetBackgroundBitmap(bitmap);
}

BOOL CODListCtrl::SetBackgroundBitmap(HBITMAP bitmap) {
  TakeBitmap(&m_background, bitmap, TRUE);
  PaletteChanged();
  return m_background.GetWidth() > 0;
}

void CODListCtrl::SetEdgeImages(BOOL deleteThem, HBITMAP topLeft, HBITMAP left, HBITMAP top) {
  TakeBitmap(m_edgeTopLeft.get(), topLeft, deleteThem);
  TakeBitmap(m_edgeLeft.get(), left, deleteThem);
  TakeBitmap(m_edgeTop.get(), top, deleteThem);
  if (m_hWnd) Invalidate(FALSE);
}
