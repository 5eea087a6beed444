// The gallery's page of list input: a list view whose list edits its cells in place (a cell caret,
// an insert row, a column that takes no caret), and a column chooser holding a hidden column.
#include <cstdio>
#include <memory>

#include "gallery_page.h"
#include "od_list_drag_list_box.h"
#include "od_list_view.h"
#include "od_theme_ids.h"

namespace tarvo::odgallery {

namespace {

class CListEditPage : public CGalleryPage {
 protected:
  BOOL MakeControls() override {
    m_view = new CODListView;  // deletes itself with its window
    const DWORD own = ODLCS_CELLCARET | ODLCS_INSERTROW | ODLCS_HGRID | ODLCS_SHOWSELALWAYS;
    if (!m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | own, CRect(20, 40, 420, 300), this,
                        IDC_OD_LISTEDIT_VIEW, nullptr))
      return FALSE;
    m_view->SendMessage(WM_INITIALUPDATE);
    return FillList(m_view->GetListCtrl()) && MakeChooser(m_view->GetListCtrl());
  }

  void Draw(CDC* dc) override {
    DrawCaption(dc, 20, 20, "List view: click a cell twice, or type, to edit it");
    DrawCaption(dc, 20, 316, "Hidden columns: drag one onto the header");
  }

 private:
  static BOOL FillList(CODListCtrl& list) {
    static const struct {
      const char* title;
      int width;
      UINT flags;
    } kColumns[] = {{"Player", 110, 0}, {"Motto", 150, 0}, {"Seat", 60, ODLCCF_NOCARET}, {"Club", 100, 0}};
    for (int c = 0; c < 4; ++c) {
      ODLCCOLUMN column;
      column.title = kColumns[c].title;
      column.width = kColumns[c].width;
      column.flags = ODLCCF_HEADERTITLE | kColumns[c].flags;
      list.InsertColumn(c, &column);
      if (c < 3) list.ShowColumn(c, c);  // the club stays in the chooser
    }
    static const char* const kSeats[] = {"north", "east", "south", "west"};
    char text[48];
    for (int i = 0; i < 40; ++i) {
      std::snprintf(text, sizeof text, "Player %02d", i + 1);
      const int item = list.InsertItem(text);
      std::snprintf(text, sizeof text, i % 3 ? "Marshal first" : "Engineers clear the way");
      list.SetItemText(item, 1, text);
      list.SetItemText(item, 2, kSeats[i % 4]);
      list.SetItemText(item, 3, i % 2 ? "Harbour" : "Hill");
    }
    list.SetItemText(-1, 0, "(new player)");
    list.SelectRange(1, 1, TRUE, FALSE, FALSE, FALSE);
    list.SetCaret(1, 1);
    return TRUE;
  }

  BOOL MakeChooser(CODListCtrl& list) {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    if (!m_chooser.Create(style, CRect(20, 336, 200, 420), this, IDC_OD_LISTEDIT_CHOOSER)) return FALSE;
    m_chooser.SetListCtrl(&list);
    return m_chooser.FillColumns();
  }

  CODListView* m_view = nullptr;
  CODListDragListBox m_chooser;
};

}  // namespace

std::unique_ptr<CGalleryPage> MakeListEditPage() { return std::make_unique<CListEditPage>(); }

}  // namespace tarvo::odgallery
