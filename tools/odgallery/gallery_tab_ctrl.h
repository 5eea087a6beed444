// The gallery's tab control: the library leaves drawing the tabs to a derived class.
#pragma once

#include <cstring>

#include "od_tab_ctrl.h"

namespace tarvo::odgallery {

// The library leaves drawing the tabs to a derived class: this one draws the theme's background
// picture (stretched; a back tab's frame or the selected tab's), the text in the theme's colours
// and a border in the border colour.
class CGalleryTabCtrl : public CODTabCtrl {
 public:
  void DrawPane(LPDRAWITEMSTRUCT d) override {
    CDC* dc = CDC::FromHandle(d->hDC);
    dc->FillSolidRect(&d->rcItem, GetColour(kSelTab));
    Frame(dc, d->rcItem);
  }
  void DrawItem(LPDRAWITEMSTRUCT d) override {
    CDC* dc = CDC::FromHandle(d->hDC);
    RECT r = d->rcItem;
    bool selected = d->itemState == 1;
    if (GetBkImage()->IsEmpty()) dc->FillSolidRect(&r, GetColour(selected ? kSelTab : kBackTab));
    else GetBkImage()->Draw(dc, &r, selected ? 1 : 0);
    char text[64] = "";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    GetItem(static_cast<int>(d->itemID), &item);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetColour(selected ? kTabText : kBackTabText));
    // Turned text (a column of tabs) runs up from the bottom, standing on the tab's right edge.
    if (GetStyle() & TCS_VERTICAL) dc->TextOut(r.right - 3, r.bottom - 6, text, static_cast<int>(std::strlen(text)));
    else dc->DrawText(text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  void DrawItemBorder(LPDRAWITEMSTRUCT d) override { Frame(CDC::FromHandle(d->hDC), d->rcItem); }

  // Made over a system tab control, so the spin takes over its arrows when they come.
  BOOL Make(CWnd* parent, DWORD style, RECT r, UINT id) {
    HWND control = ::CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                     r.right - r.left, r.bottom - r.top, parent->m_hWnd,
                                     reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    if (!control || !SubclassWindow(control)) return FALSE;
    GetBkImage()->SetDrawMode(CODImage::kStretched);
    return TRUE;
  }

 private:
  void Frame(CDC* dc, const RECT& r) {
    CBrush border(GetColour(kBorder));
    dc->FrameRect(&r, &border);
  }
};

}  // namespace tarvo::odgallery
