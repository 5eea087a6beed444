// The gallery's page of lists: headers with a sort mark, a fixed-width column and dragging; a list
// control of a few thousand rows with a selection, a tree with its lines, images and check boxes,
// and a small list of every check state.
#include <cstdio>
#include <vector>
#include <memory>

#include "afx_imagelist.h"
#include "gallery_page.h"
#include "od_header_ctrl.h"
#include "od_list_ctrl.h"
#include "od_theme_ids.h"

namespace tarvo::odgallery {

namespace {

// Makes two headers and three lists, each showing other features of the same controls.
// MakeControls sets up the headers through MakeHeader, then runs the builders for the images, the
// big list, the tree and the check states, and gives up at the first that fails. The three lists
// get their windows and columns from MakeList and add their own rows. The images must be made
// before the tree, which draws its nodes with them.
class CListsPage : public CGalleryPage {
 protected:
  BOOL MakeControls() override {
    // A header sorted ascending on its second column; its columns can be dragged.
    if (!MakeHeader(m_sorted, CRect(20, 40, 420, 64), 1, {"Player", "Rating", "Seat", "Games"})) return FALSE;
    // Columns count from 0, so this marks "Rating", and the fixed width below goes to "Seat".
    m_sorted.SetSortState(1, TRUE);
    OD_HEADERITEM fixed;
    fixed.nFlags = OD_HEADERITEM::kFixedWidth;
    m_sorted.SetItemRecord(2, fixed);
    // A header whose columns share the page's width, sorted descending on the first, right-aligned
    // texts.
    CRect page;
    // The header takes the page's width as it is at this moment.
    GetClientRect(&page);
    if (!MakeHeader(m_fitted, CRect(0, 110, page.right, 134), 2, {"Table", "Seats", "Watchers"})) return FALSE;
    for (int i = 0; i < 3; ++i) {
      HDITEMA item{};
      item.mask = HDI_FORMAT;
      // Only the format is in the mask, so text and width stay. The new value replaces all the
      // format flags, which is why HDF_STRING is given again. "Table" stays left-aligned and the
      // two others go right.
      item.fmt = HDF_STRING | (i ? HDF_RIGHT : HDF_LEFT);
      m_fitted.SetItem(i, &item);
    }
    m_fitted.SetSortState(0, FALSE);
    m_fitted.SetProperty(CODHeaderCtrl::kPropFitToWidth, 1);
    return MakeImages() && MakeBigList() && MakeTree() && MakeStates();
  }

  void Draw(CDC* dc) override {
    DrawCaption(dc, 20, 20, "Header: sort mark, fixed third column, dragging");
    DrawCaption(dc, 20, 90, "Header: columns sharing the page's width, sorted descending");
    DrawCaption(dc, 20, 146, "List control: 3000 rows, sorted, a selection");
    DrawCaption(dc, 400, 146, "Tree: lines, images, checks");
    DrawCaption(dc, 400, 308, "Check states (disabled list)");
  }

 private:
  BOOL MakeHeader(CODHeaderCtrl& header, const CRect& rect, UINT id, std::initializer_list<const char*> titles) {
    if (!header.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_DRAGDROP, rect, this, id)) return FALSE;
    // A stock font is owned by the system and needs no deletion.
    header.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)));
    int at = 0;
    for (const char* title : titles) {
      HDITEMA item{};
      item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
      // The structure also serves for reading text back, so its pointer is not const; inserting
      // only reads the title.
      item.pszText = const_cast<char*>(title);
      item.cxy = 100;
      item.fmt = HDF_STRING | HDF_LEFT;
      header.InsertItem(at++, &item);
    }
    return TRUE;
  }

  // Two images of the cells: a disc and a square, on a masked corner colour.
  BOOL MakeImages() {
    if (!m_images.Create(12, 12, ILC_COLOR32 | ILC_MASK, 2, 2)) return FALSE;
    for (int kind = 0; kind < 2; ++kind) {
      std::vector<DWORD> pixels(12 * 12);
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
          // Distances from the centre, doubled to stay in whole numbers, as the middle of 12
          // pixels lies at 5.5. The limit of 100 is then a radius of 5 pixels: x = 1, y = 5 gives
          // 81 + 1 = 82, inside; x = 0 gives 121 + 1 = 122, outside. The square covers pixels 2 to
          // 9 each way.
          const int dx = 2 * x - 11, dy = 2 * y - 11;
          const bool inside = kind ? (x > 1 && x < 10 && y > 1 && y < 10) : dx * dx + dy * dy < 100;
          // Pixels are written as alpha, red, green, blue. The outside colour must equal the
          // RGB(255, 0, 255) given to ImageList_AddMasked, or the corners would show.
          pixels[static_cast<size_t>(y * 12 + x)] = !inside ? 0xFFFF00FF : (kind ? 0xFFD08020 : 0xFF2080D0);
        }
      HBITMAP bitmap = ::CreateBitmap(12, 12, 1, 32, pixels.data());
      // The image list copies the bitmap, so it can be deleted at once. The disc becomes image 0
      // and the square image 1.
      ImageList_AddMasked(m_images.GetSafeHandle(), bitmap, RGB(255, 0, 255));
      ::DeleteObject(bitmap);
    }
    return TRUE;
  }

  BOOL MakeList(CODListCtrl& list, DWORD style, const CRect& rect, UINT id,
                std::initializer_list<std::pair<const char*, int>> columns) {
    if (!list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | style, rect, this, id)) return FALSE;
    int index = 0;
    for (const auto& [title, width] : columns) {
      ODLCCOLUMN column;
      column.title = title;
      column.width = width;
      column.flags = ODLCCF_HEADERTITLE | ODLCCF_HEADERTIP;
      list.InsertColumn(index, &column);
      // Inserting a column and showing it are separate steps; here each column is shown at the
      // position of its own index.
      list.ShowColumn(index, index);
      ++index;
    }
    return TRUE;
  }

  BOOL MakeBigList() {
    if (!MakeList(m_big, ODLCS_ALTROWS | ODLCS_SHOWSELALWAYS | ODLCS_VGRID, CRect(20, 164, 380, 460), IDC_OD_LISTS_BIG,
                  {{"Player", 120}, {"Rating", 70}, {"Games", 70}, {"Seat", 60}}))
      return FALSE;
    m_big.InsertPaletteColor(0, RGB(0xF4, 0xF4, 0xEC));  // the alternate rows
    char text[32];
    for (int i = 0; i < 3000; ++i) {
      std::snprintf(text, sizeof text, "Player %04d", (i * 7919) % 3000);
      // 7919 shares no factor with 3000, so every number from 0 to 2999 comes up exactly once, in
      // a scattered order: 0, 1919, 838 and so on. The sort below thus has real work, and no two
      // names are equal.
      const int item = m_big.InsertItem(text);
      // Ratings run from 1000 to 2499 and do repeat: i = 41 gives 1517 % 1500 = 17, so 1017.
      std::snprintf(text, sizeof text, "%d", 1000 + (i * 37) % 1500);
      m_big.SetItemText(item, 1, text);
      std::snprintf(text, sizeof text, "%d", (i * 13) % 400);
      m_big.SetItemText(item, 2, text);
      m_big.SetItemText(item, 3, i % 4 ? "south" : "north");
    }
    m_big.SortByColumn(0, TRUE);
    m_big.SetCaret(4, -1);
    // Looked up after the sort, since a row's place on screen no longer follows the order of
    // insertion. This selects the three neighbouring rows 2, 3 and 4.
    for (int item : {m_big.RowToItem(2), m_big.RowToItem(3), m_big.RowToItem(4)}) m_big.SelectItem(item, TRUE);
    return TRUE;
  }

  ODLCNODE* AddNode(const char* text, ODLCNODE* parent, int image, int check) {
    ODLCITEM item;
    // The mask names the fields filled in below.
    item.mask = ODLCIF_TEXT | ODLCIF_IMAGE | ODLCIF_CHECK;
    item.text = const_cast<LPSTR>(text);
    item.image = image;
    item.check = check;
    // TVI_LAST puts the node after its present siblings, so the calls in MakeTree give the order
    // within each parent.
    return m_tree.InsertTreeItem(&item, reinterpret_cast<ODLCNODE*>(TVI_LAST), -1, parent);
  }

  BOOL MakeTree() {
    if (!MakeList(m_tree, ODLCS_TREESORT, CRect(400, 164, 620, 300), IDC_OD_LISTS_TREE, {{"Rooms", 200}})) return FALSE;
    m_tree.SetImageLists(&m_images, nullptr);
    m_tree.SetTreeLines(TRUE);
    m_tree.SetProperty(2, MAKELONG(11, 11));
    ODLCNODE* root = reinterpret_cast<ODLCNODE*>(TVI_ROOT);
    ODLCNODE* rooms = AddNode("Rooms", root, 1, -1);
    ODLCNODE* beginners = AddNode("Beginners", rooms, 0, 1);
    AddNode("Table 1", beginners, 0, 0);
    AddNode("Table 2", beginners, 0, 1);
    AddNode("Masters", rooms, 0, 0);
    ODLCNODE* friends = AddNode("Friends", root, 1, -1);
    // Check value 4 is the one MakeStates labels "empty radio".
    AddNode("Watched", friends, 0, 4);
    m_tree.ExpandAll(root, 1, 8);
    // Comes after ExpandAll, which covers this node too, so that this later call decides its
    // state.
    m_tree.Expand(friends, 0);
    return TRUE;
  }

  BOOL MakeStates() {
    if (!MakeList(m_states, 0, CRect(400, 326, 620, 464), IDC_OD_LISTS_STATES, {{"State", 100}, {"Look", 100}}))
      return FALSE;
    m_states.SetProperty(2, MAKELONG(11, 11));
    static const char* const kLooks[] = {"empty box",   "checked",     "crossed",      "checked, crossed",
                                         "empty radio", "chosen radio", "crossed radio", "chosen, crossed"};
    // The labels show how a state is built: 1 is checked, 2 is crossed, and 4 turns the box into a
    // radio button. State 5 is 4 + 1, "chosen radio", and state 7 has all three. The order of
    // kLooks must follow these values.
    for (int state = 0; state < 8; ++state) {
      char text[12];
      std::snprintf(text, sizeof text, "%d", state);
      const int item = m_states.InsertItem(text);
      m_states.SetItemCheck(item, 0, state);
      m_states.SetItemText(item, 1, kLooks[state]);
    }
    m_states.EnableWindow(FALSE);  // the disabled look
    return TRUE;
  }

  CODHeaderCtrl m_sorted, m_fitted;
  CImageList m_images;
  CODListCtrl m_big, m_tree, m_states;
};

}  // namespace

std::unique_ptr<CGalleryPage> MakeListsPage() { return std::make_unique<CListsPage>(); }

}  // namespace tarvo::odgallery
