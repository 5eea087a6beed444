// The gallery's "combos" page: the combo box as a drop-down with an edit, as a drop-down list
// showing its current item, disabled, and focused; the combo list with its columns.
#include "gallery_page.h"
#include "od_combo_box.h"
#include "od_combo_list.h"
#include "od_theme_ids.h"

namespace tarvo::odgallery {
namespace {

// Fills five combo controls with the same fruit, one under another at steps of 40 pixels.
// MakeControls creates three combo boxes from a table, then passes the running y on to MakeList
// for the two combo lists. Draw steps through its captions in the same order and by the same
// distance, so a control added or moved in one needs the same change in the other. MakeList pairs
// these names by index with its eight colours, so both arrays must keep the same length and order.
const char* const kFruit[] = {"Apple", "Banana", "Cherry", "Damson", "Elderberry", "Fig", "Grape", "Huckleberry"};

class CCombosPage : public CGalleryPage {
 protected:
  BOOL MakeControls() override {
    struct Sample {
      CODComboBox* combo;
      UINT id;
      DWORD style;
      int current;
    } samples[] = {
        {&m_box, IDC_OD_COMBO_PAGE_BOX, CBS_DROPDOWN, 2},
        {&m_boxList, IDC_OD_COMBO_PAGE_BOX_LIST, CBS_DROPDOWNLIST, 4},
        {&m_boxOff, IDC_OD_COMBO_PAGE_BOX_OFF, CBS_DROPDOWN, 0},
    };
    // The boxes stand at 40, 80 and 120, which leaves y at 160 for the first combo list and 200
    // for the second. The captions start at 44, four pixels below the controls' tops.
    int y = 40;
    for (const Sample& s : samples) {
      if (!s.combo->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | s.style, RECT{240, y, 460, y + 22}, this, s.id))
        return FALSE;
      for (const char* fruit : kFruit) s.combo->AddString(fruit);
      s.combo->FitDropDownHeight();
      // Selected after the strings are in, as the index counts them: 2 is Cherry, 4 is Elderberry,
      // 0 is Apple.
      s.combo->SetCurSel(s.current);
      y += 40;
    }
    m_boxOff.EnableWindow(FALSE);
    if (!MakeList(&m_list, IDC_OD_COMBO_PAGE_LIST, y, 1) || !MakeList(&m_listOff, IDC_OD_COMBO_PAGE_LIST_OFF, y + 40, 3))
      return FALSE;
    m_listOff.EnableWindow(FALSE);
    m_box.SetFocus();
    return TRUE;
  }

  // A combo list whose drop-down shows each fruit with its colour and season.
  BOOL MakeList(CODComboList* combo, UINT id, int y, int current) {
    combo->SetColumnTitle("Fruit");
    if (!combo->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, RECT{240, y, 460, y + 22}, this, id))
      return FALSE;
    CODListCtrl* list = combo->GetListCtrl();
    list->SetColumnWidth(0, 90);
    const char* titles[] = {"Colour", "Season"};
    for (int i = 0; i < 2; ++i) {
      ODLCCOLUMN column;
      column.flags = ODLCCF_HEADERTITLE;
      column.width = 60;
      column.title = titles[i];
      // The fruit itself is column 0, so the added columns are 1 and 2, each shown at the position
      // of its own index.
      list->InsertColumn(i + 1, &column);
      list->ShowColumn(i + 1, i + 1);
    }
    const char* colours[] = {"red", "yellow", "red", "purple", "black", "green", "green", "blue"};
    for (int i = 0; i < 8; ++i) {
      combo->AddString(kFruit[i]);
      // Uses the loop index as the row's index, which holds only while the list starts empty and
      // keeps the order of adding. Row 1 becomes Banana, yellow, summer.
      list->SetItemText(i, 1, colours[i]);
      list->SetItemText(i, 2, i % 2 ? "summer" : "autumn");
    }
    combo->SetCurSel(current);
    return TRUE;
  }

  void Draw(CDC* dc) override {
    const char* captions[] = {"Combo box, focused:", "Drop-down list:", "Disabled:", "Combo list:", "Disabled:"};
    int y = 44;
    for (const char* caption : captions) {
      DrawCaption(dc, 40, y, caption);
      y += 40;
    }
  }

 private:
  CODComboBox m_box, m_boxList, m_boxOff;
  CODComboList m_list, m_listOff;
};

}  // namespace

std::unique_ptr<CGalleryPage> MakeCombosPage() { return std::make_unique<CCombosPage>(); }

}  // namespace tarvo::odgallery
