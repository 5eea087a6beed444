// The gallery's page of lists: headers with a sort mark, a fixed-width column and dragging.
#include <memory>

#include "gallery_page.h"
#include "od_header_ctrl.h"

namespace tarvo::odgallery {

namespace {

class CListsPage : public CGalleryPage {
 protected:
  BOOL MakeControls() override {
    // A header sorted ascending on its second column; its columns can be dragged.
    if (!MakeHeader(m_sorted, CRect(20, 40, 420, 64), 1, {"Player", "Rating", "Seat", "Games"})) return FALSE;
    m_sorted.SetSortState(1, TRUE);
    OD_HEADERITEM fixed;
    fixed.nFlags = OD_HEADERITEM::kFixedWidth;
    m_sorted.SetItemRecord(2, fixed);
    // A header whose columns share the page's width, sorted descending on the first, right-aligned
    // texts.
    CRect page;
    GetClientRect(&page);
    if (!MakeHeader(m_fitted, CRect(0, 110, page.right, 134), 2, {"Table", "Seats", "Watchers"})) return FALSE;
    for (int i = 0; i < 3; ++i) {
      HDITEMA item{};
      item.mask = HDI_FORMAT;
      item.fmt = HDF_STRING | (i ? HDF_RIGHT : HDF_LEFT);
      m_fitted.SetItem(i, &item);
    }
    m_fitted.SetSortState(0, FALSE);
    m_fitted.SetProperty(CODHeaderCtrl::kPropFitToWidth, 1);
    return TRUE;
  }

  void Draw(CDC* dc) override {
    DrawCaption(dc, 20, 20, "Header: sort mark, fixed third column, dragging");
    DrawCaption(dc, 20, 90, "Header: columns sharing the page's width, sorted descending");
  }

 private:
  BOOL MakeHeader(CODHeaderCtrl& header, const CRect& rect, UINT id, std::initializer_list<const char*> titles) {
    if (!header.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_DRAGDROP, rect, this, id)) return FALSE;
    header.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)));
    int at = 0;
    for (const char* title : titles) {
      HDITEMA item{};
      item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
      item.pszText = const_cast<char*>(title);
      item.cxy = 100;
      item.fmt = HDF_STRING | HDF_LEFT;
      header.InsertItem(at++, &item);
    }
    return TRUE;
  }

  CODHeaderCtrl m_sorted, m_fitted;
};

}  // namespace

std::unique_ptr<CGalleryPage> MakeListsPage() { return std::make_unique<CListsPage>(); }

}  // namespace tarvo::odgallery
