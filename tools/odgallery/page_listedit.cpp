// The gallery's page of list input: a list view whose list edits its cells in place (a cell caret,
// an insert row, a column that takes no caret, a wider first column), a column chooser holding a
// hidden column, and a list whose rows each show a note in a preview area under them.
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
    return FillList(m_view->GetListCtrl()) && MakeChooser(m_view->GetListCtrl()) && MakePreviews();
  }

  void Draw(CDC* dc) override {
    DrawCaption(dc, 20, 20, "List view: click a cell twice, or type, to edit it");
    DrawCaption(dc, 20, 316, "Hidden: drag onto the header");
    DrawCaption(dc, 290, 316, "Preview areas: notes");
  }

  // The list asks its parent to draw each row's preview area.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    auto* note = reinterpret_cast<NM_ODLCPREVIEW*>(lParam);
    if (note->hdr.idFrom != IDC_OD_LISTEDIT_PREVIEW || static_cast<int>(note->hdr.code) != ODLCN_PREVIEW)
      return CGalleryPage::OnNotify(wParam, lParam, result);
    const auto index = static_cast<size_t>(note->userValue);
    if (index < std::size(kNotes)) {
      RECT area = note->rect;  // as wide as the columns, the width its height was measured for
      ::OffsetRect(&area, 6, 0);
      const int mode = ::SetBkMode(note->dc, TRANSPARENT);
      const COLORREF colour = ::SetTextColor(note->dc, RGB(96, 96, 96));
      HGDIOBJ font = ::SelectObject(note->dc, m_previews.GetListFont()->GetSafeHandle());
      ::DrawTextA(note->dc, kNotes[index], -1, &area, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
      ::SelectObject(note->dc, font);
      ::SetTextColor(note->dc, colour);
      ::SetBkMode(note->dc, mode);
    }
    *result = 0;
    return TRUE;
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
    list.SetFirstColumnExtra(16);  // room before the names; never part of the stored widths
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

  // Rows of two columns, each with a note wrapped to the columns' width in the area under it.
  BOOL MakePreviews() {
    if (!m_previews.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ODLCS_HGRID, CRect(290, 336, 620, 460), this,
                           IDC_OD_LISTEDIT_PREVIEW))
      return FALSE;
    ShowTitledColumns(m_previews, {{"Player", 120}, {"Rating", 200}});
    const char* const kPlayers[][2] = {{"Player 01", "1520"}, {"Player 02", "1388"}, {"Player 03", "1702"}};
    for (size_t i = 0; i < std::size(kPlayers); ++i) {
      ODLCITEM item;
      item.mask = ODLCIF_TEXT | ODLCIF_USERVALUE | ODLCIF_PREVIEW;
      item.item = static_cast<int>(i);
      item.text = const_cast<LPSTR>(kPlayers[i][0]);
      item.userValue = static_cast<LPARAM>(i);
      // One line for a short note, as many as the note needs wrapped to the columns otherwise.
      item.previewHeight = i == 0 ? m_previews.GetLinesHeight(nullptr, 1) : m_previews.GetWrappedTextHeight(nullptr, kNotes[i]);
      m_previews.SetItemText(m_previews.InsertItem(&item), 1, kPlayers[i][1]);
    }
    return TRUE;
  }

  static constexpr const char* kNotes[] = {
      "Plays north.",
      "Keeps the marshal back and opens with the engineers, clearing mines on the left road first.",
      "Fast on the railway; watch the bombs around the flag's camp."};

  CODListView* m_view = nullptr;
  CODListDragListBox m_chooser;
  CODListCtrl m_previews;
};

}  // namespace

std::unique_ptr<CGalleryPage> MakeListEditPage() { return std::make_unique<CListEditPage>(); }

}  // namespace tarvo::odgallery
