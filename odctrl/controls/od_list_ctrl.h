// CODListCtrl: the library's multi-column list drawn by itself, with its own items, cells,
// columns, display order, selection, caret and optional item tree; it tells its parent through
// WM_NOTIFY records that its notification mask lets through.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "afx_ctrl.h"
#include "afx_gdi.h"
#include "afx_wnd.h"
#include "image_strip.h"
#include "mem_bitmap.h"
#include "od_list_cells.h"
#include "od_list_header_ctrl.h"
#include "win_commctrl.h"
#include "windows.h"

/// Mask bits of ODLCITEM.
enum : UINT {
  ODLCIF_TEXT = 0x0001,
  ODLCIF_TEXTCOLOR = 0x0002,
  ODLCIF_IMAGE = 0x0004,
  ODLCIF_CHECK = 0x0008,
  ODLCIF_ROWCOLOR = 0x0010,
  ODLCIF_PREVIEW = 0x0020,
  ODLCIF_STATE = 0x0040,
  ODLCIF_USERVALUE = 0x0080,
  ODLCIF_LEVEL = 0x0100,
  ODLCIF_IMAGE2 = 0x0200,
};

/// Item state bits.
enum : UINT {
  ODLCIS_CARET = 0x01,
  ODLCIS_SELECTED = 0x02,
  ODLCIS_ALTFONT = 0x04,
  ODLCIS_READONLY = 0x08,
  ODLCIS_OWNERDRAW = 0x10,
  ODLCIS_COLLAPSED = 0x20,
  ODLCIS_EXPANDED = 0x40,
  ODLCIS_IMAGEVAR2 = 0x80,
  ODLCIS_IMAGEVAR4 = 0x100,
};

/// The list's own style bits (low word of the window style).
enum : DWORD {
  ODLCS_SINGLESEL = 0x0001,
  ODLCS_SHOWSELALWAYS = 0x0002,
  ODLCS_OWNTEXTCOLOR = 0x0004,
  ODLCS_ALTROWS = 0x0008,
  ODLCS_HGRID = 0x0010,
  ODLCS_VGRID = 0x0020,
  ODLCS_NOHEADER = 0x0040,
  ODLCS_NOSORTHEADER = 0x0080,
  ODLCS_HIDEDRAGGED = 0x0100,
  ODLCS_INSERTROW = 0x0200,
  ODLCS_OWNERDRAW = 0x0400,
  ODLCS_VIRTUAL = 0x0800,
  ODLCS_CELLCARET = 0x1000,
  ODLCS_CELLHOVER = 0x2000,
  ODLCS_TREE = 0x4000,
  ODLCS_TREESORT = 0x8000,
};

/// Column flag bits (besides the alignment in bits 0-1 and the header behaviour byte 16-23).
enum : UINT {
  ODLCCF_ALIGNMASK = 0x0003,
  ODLCCF_NOTEXT = 0x0003,
  ODLCCF_HEADERIMAGE = 0x0800,
  ODLCCF_HEADERTITLE = 0x4000,
  ODLCCF_HEADERTIP = 0x00080000,
  ODLCCF_NOFIT = 0x00040000,
  ODLCCF_RESERVEIMAGE = 0x01000000,
  ODLCCF_RESERVECHECK = 0x02000000,
  ODLCCF_NOCARET = 0x04000000,
};

/// Notification codes the list sends to its parent.
enum : int {
  ODLCN_PREVIEW = -2048,
  ODLCN_BUTTONDOWN = -2049,
  ODLCN_DBLCLK = -2050,
  ODLCN_SELCHANGING = -2051,
  ODLCN_SELCHANGED = -2052,
  ODLCN_COLUMNCLICK = -2053,
  ODLCN_COLUMNCHANGED = -2054,
  ODLCN_DELETEITEM = -2055,
  ODLCN_GETITEM = -2056,
  ODLCN_BEGINEDIT = -2057,
  ODLCN_ENDEDIT = -2058,
  ODLCN_KEYDOWN = -2059,
  ODLCN_DIVIDERDBLCLK = -2060,
  ODLCN_RBUTTONDOWN = -2061,
  ODLCN_EDITBUTTON = -2062,
  ODLCN_DRAWCELL = -2063,
  ODLCN_TREETOGGLING = -2064,
  ODLCN_TREETOGGLED = -2065,
  ODLCN_HEADERRCLICK = -2066,
  ODLCN_KILLFOCUS = -2067,
};

/// Flags of ODLCFINDINFO.
enum : UINT {
  ODLCFI_TEXT = 0x0001,
  ODLCFI_PARTIAL = 0x0002,
  ODLCFI_IMAGE = 0x0004,
  ODLCFI_CHECK = 0x0008,
  ODLCFI_USERVALUE = 0x0010,
  ODLCFI_WRAP = 0x0100,
  ODLCFI_BACKWARD = 0x0200,
};

/// Part flags of a hit test: where in a cell a point lies.
enum : UINT {
  ODLCHT_CELL = 0x01,
  ODLCHT_IMAGE = 0x02,
  ODLCHT_CHECK = 0x04,
  ODLCHT_TEXT = 0x08,
  ODLCHT_INDENT = 0x10,
  ODLCHT_TREEBUTTON = 0x20,
};

/// The item descriptor of GetItem, SetItem and InsertItem: the mask says which fields count.
struct ODLCITEM {
  UINT mask = 0;
  int item = 0;
  int subItem = 0;
  LPSTR text = nullptr;
  int textSize = 0;
  int textColor = -1;
  int image = -1;
  int check = -1;
  int rowColor = -1;
  int previewHeight = 0;
  UINT state = 0;
  LPARAM userValue = 0;
  int level = -1;
  int image2 = -1;
};

/// The column descriptor of InsertColumn and SetColumn.
struct ODLCCOLUMN {
  UINT flags = 0;
  int width = -1;  // negative: the default width
  int minWidth = 0;
  int maxWidth = 0;  // 0: none
  int image = -1;    // read only with ODLCCF_HEADERIMAGE
  LPCSTR title = nullptr;
};

/// A node of the item tree.
struct ODLCNODE {
  ODLCNODE* parent = nullptr;
  ODLCNODE* firstChild = nullptr;
  ODLCNODE* nextSibling = nullptr;
  int item = -2;
  int sortColumn = -1;  // -1: the list's
  BOOL expanded = FALSE;
  int level = 0;
};

/// What the list keeps of one item.
struct ODLCRECORD {
  CODCellString cells;
  int rowColor = -1;       // palette index of the row background
  int previewHeight = 0;   // height of the row's preview area
  int level = -1;          // tree depth; -1 in a plain list
  UINT state = 0;
  LPARAM userValue = 0;
  ODLCNODE* node = nullptr;
};

/// The record of the item notifications (selection, column, deletion and the input codes).
/// Makes room for one more element ahead of time (growing as the vector itself would), so that
/// what can run out of memory happens before a list changes.
template <class Vector>
void ODRoomForOne(Vector& v) {
  if (v.size() == v.capacity()) v.reserve(std::max<size_t>(16, v.capacity() * 2));
}

struct NM_ODLISTCTRL {
  NMHDR hdr;
  int data[4];  // filled by some codes (header or position data)
  ODLCNODE* node;
  int item;
  int column;
  UINT state;
  LPARAM value;
};

/// ODLCN_GETITEM: the parent fills the fields of a virtual item whose mask bits it sets.
struct NM_ODLCGETITEM {
  NMHDR hdr;
  ODLCITEM item;
};

/// ODLCN_BEGINEDIT.
struct NM_ODLCBEGINEDIT {
  NMHDR hdr;
  int item;
  int column;
  RECT rect;
  UINT key;
  LPCSTR text;
  HWND editor;  // set by a parent that makes its own editor
  BOOL withButton;
};

/// ODLCN_ENDEDIT, from an in-place editor and from the list to its parent.
struct NM_ODLCENDEDIT {
  NMHDR hdr;
  int item;
  int column;
  BOOL withButton;
  UINT key;
  LPCSTR text;
  HWND editor;
};

/// ODLCN_PREVIEW: the parent draws a row's preview area into the DC.
struct NM_ODLCPREVIEW {
  NMHDR hdr;
  int item;
  UINT state;
  LPARAM userValue;
  int level;
  HDC dc;
  RECT rect;
};

/// ODLCN_DRAWCELL: the parent draws a cell into the DC.
struct NM_ODLCDRAWCELL {
  NMHDR hdr;
  ODLCITEM item;
  HDC dc;
  RECT rect;
};

/// The find descriptor of FindItem.
struct ODLCFINDINFO {
  UINT flags = 0;
  LPCSTR text = nullptr;
  int image = -1;
  int check = -1;
  LPARAM userValue = 0;
};

/// A user compare function: (item1, column1, item2, column2, user data) -> <0, 0, >0.
typedef int (*PFNODLCCOMPARE)(int, int, int, int, LPARAM);

class CODListCtrl : public CWnd {
  DECLARE_DYNCREATE(CODListCtrl)

 public:
  static constexpr int kDefaultColumnWidth = 200;
  static constexpr int kCacheSlots = 128;
  // The widest column a stored column state may give.
  static constexpr int kMaxColumnWidth = 16384;
  enum { kNoCaret = -2, kInsertRow = -1 };

  CODListCtrl();
  ~CODListCtrl() override;

  // ---- Creation ----
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  /// Finishes set-up after creation or subclassing: marks, header, font, style, look.
  virtual BOOL InitControl();
  /// The value "WheelScrollLines" of the desktop settings, 3 when it cannot be read.
  virtual UINT ReadWheelScrollLines();

  // ---- Properties, colours, palette ----
  BOOL SetProperty(int code, LPARAM value);
  COLORREF SetColor(int index, COLORREF colour, BOOL redraw = TRUE);
  COLORREF GetColor(int index) const;
  int InsertPaletteColor(int index, COLORREF colour);
  BOOL DeletePaletteColor(int index);
  void DeleteAllPaletteColors();
  COLORREF GetPaletteColor(int index) const;
  int GetPaletteCount() const { return static_cast<int>(m_palette.size()); }

  // ---- Pictures ----
  /// The cell images (also the header's) and the check images; each strip takes its image size
  /// from image 0 and the rows grow to hold it. 0 when a given list has no image 0.
  BOOL SetImageLists(CImageList* cells, CImageList* checks);
  /// The background picture from a bitmap resource, or from a bitmap (deleted after copying).
  BOOL SetBackgroundImage(LPCSTR resource);
  BOOL SetBackgroundBitmap(HBITMAP bitmap);
  void SetEdgeImages(BOOL deleteThem, HBITMAP topLeft, HBITMAP left, HBITMAP top);
  /// The own style bits in the low word, the window style's high word above them.
  DWORD GetStyle() const;

  // ---- Columns ----
  int InsertColumn(int column, const ODLCCOLUMN* descriptor);
  int ShowColumn(int column, int position);
  BOOL HideColumn(int column);
  BOOL DeleteColumn(int column);
  void DeleteAllColumns();
  BOOL IsColumnShown(int column) const { return GetHeaderPosition(column) >= 0; }
  int GetShownColumnCount() const { return static_cast<int>(m_positions.size()); }
  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  int GetColumnWidth(int column) const;
  BOOL SetColumnWidth(int column, int width);
  BOOL SetColumn(int column, const ODLCCOLUMN* descriptor, BOOL notify);
  BOOL GetColumn(int column, ODLCCOLUMN* descriptor) const;
  UINT GetColumnFlags(int column) const;
  int GetColumnFromHeaderPosition(int position) const;
  int GetHeaderPosition(int column) const;
  void SetRowHeight(int height);
  int GetRowHeight() const { return m_rowHeight; }
  int GetTotalWidth() const { return m_totalWidth; }
  CODListHeaderCtrl* GetHeaderCtrl() { return &m_header; }

  // ---- Items ----
  int InsertItem(const ODLCITEM* descriptor);
  int InsertItem(LPCSTR text);
  int InsertItem(int index, LPCSTR text, int image = -1, int check = -1, UINT state = 0);
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  BOOL GetItem(ODLCITEM* descriptor);
  BOOL SetItem(const ODLCITEM* descriptor, BOOL redraw = TRUE);
  BOOL SetItemText(int item, int column, LPCSTR text);
  CString GetItemText(int item, int column);
  int GetItemImage(int item, int column);
  BOOL SetItemImage(int item, int column, int image);
  int GetItemCheck(int item, int column);
  BOOL SetItemCheck(int item, int column, int check);
  LPARAM GetItemUserValue(int item);
  BOOL SetItemUserValue(int item, LPARAM value);
  int GetItemCount() const;
  BOOL SetItemCount(int count);

  // ---- Virtual items and the attribute cache ----
  virtual ODLCRECORD* GetItemRecord(int item);
  virtual BOOL SetItemRecord(int item, const ODLCRECORD& record);
  virtual BOOL QueryItemRecord(int item, ODLCRECORD* record);
  virtual ODLCRECORD* GetCachedAttr(int item);
  virtual ODLCRECORD* SetCachedAttr(int item);
  virtual void ClearCachedAttr(int item);
  /// The cache slot of an item id (the insert row is -1).
  static int CacheSlot(int item);

  // ---- Notifications ----
  /// Sends the record to the parent when the mask lets its code through; the parent's answer.
  virtual LRESULT NotifyParent(NMHDR* record);
  LRESULT NotifyItem(int code, int item, int column, UINT state, LPARAM value);

  // ---- Cell text, sorting and finding ----
  virtual CString GetRowText(int item, char separator);
  virtual int CompareCells(int item1, int column1, int item2, int column2);
  virtual int CompareItems(const ODLCITEM* item1, const ODLCITEM* item2);
  virtual void SortRange(int column, int first, int last, BOOL ascending);
  virtual void SortItems(int column, ODLCNODE* node, BOOL ascending, BOOL deep);
  void SetCompareFunction(PFNODLCCOMPARE function, LPARAM userData);
  BOOL SortByColumn(int column, BOOL ascending);
  /// The column the header's sort mark is on (-1 none) and, when asked, its direction.
  int GetSortColumn(BOOL* ascending = nullptr) const;
  BOOL Resort();
  int FindItem(const ODLCFINDINFO* descriptor, int column, int start);
  BOOL SaveColumnState(LPCSTR section, LPCSTR entry);
  BOOL LoadColumnState(LPCSTR section, LPCSTR entry);
  /// The column-state string of the profile: counts, widths, the column at each position.
  CString FormatColumnState();
  BOOL ApplyColumnState(LPCSTR state);

  // ---- Rows ----
  int ItemToRow(int item);
  int RowToItem(int row);
  int GetRowCount();
  BOOL SetDisplayOrder(const int* items, int count);
  BOOL MoveRowUp(int row);
  BOOL MoveRowDown(int row);
  UINT GetRowState(int row, UINT mask = ~0u);
  BOOL SetRowState(int row, UINT bits, UINT mask);

  // ---- Selection and caret ----
  int GetFirstSelected() { return GetNextSelected(-2); }
  int GetNextSelected(int item);
  int GetSelected(int* items, int max);
  int GetSelectedCount() const { return static_cast<int>(m_selection.size()); }
  void ClearSelection();
  void InvertSelection();
  void SelectAll();
  int SelectMatching(LPCSTR pattern, int column, BOOL add);
  int SelectByUserValue(LPARAM value, BOOL add);
  BOOL SelectItem(int item, BOOL add);
  BOOL SelectItems(const int* items, int count, BOOL add);
  virtual void SelectRange(int first, int last, BOOL select, BOOL keepOthers, BOOL toggle, BOOL notify);
  BOOL SetCaret(int row, int column);
  int GetCaret(int* column = nullptr) const;
  ODLCNODE* ClearCaret();
  BOOL EnsureVisible(int item, BOOL partial);
  int GetTopRow() const { return m_topRow; }
  int GetVisibleRowCount();
  BOOL IsItemVisible(int item);
  void PageUp();
  void PageDown();
  BOOL CopySelectionToClipboard();
  /// A cell's rectangle in client pixels: part 0 the whole cell, 1 the image box, 2 the check
  /// box (0 when the cell has none), 3 and 4 the label; 0 for an invalid row or a hidden column.
  BOOL GetSubItemRect(int item, int column, int part, RECT* rect);
  /// The top of a row in client pixels (the insert row's band for -1).
  int GetRowTop(int row);
  /// '?' any one character, '*' any run; without regard to case; the whole text must match.
  static BOOL MatchWildcard(LPCSTR pattern, LPCSTR text);

  // ---- Tree ----
  ODLCNODE* InsertTreeItem(const ODLCITEM* descriptor, ODLCNODE* insertAfter, int sortColumn, ODLCNODE* parent);
  BOOL DeleteTreeItem(ODLCNODE* node, BOOL childrenOnly);
  BOOL Expand(ODLCNODE* node, int code);
  BOOL ExpandAll(ODLCNODE* node, int code, int maxDepth);
  BOOL ExpandPath(ODLCNODE* node);
  int CountChildren(ODLCNODE* node, BOOL deep) const;
  ODLCNODE* GetNextItem(ODLCNODE* node, int code);
  ODLCNODE* GetItemNode(int item);
  ODLCNODE* GetRootNode() { return &m_root; }

  // ---- Editing ----
  virtual BOOL BeginEdit(int row, int position, UINT key);
  virtual void EndEdit(BOOL commit, const NM_ODLCENDEDIT* result);
  HWND GetEditor() const { return m_editor; }
  int GetEditItem() const { return m_editItem; }
  int GetEditColumn() const { return m_editColumn; }

  // ---- Input: keys, mouse, wheel, scrolling, the header's notifications ----
  /// Where a client point falls on the list.
  struct HitInfo {
    int row = kNoCaret;  // -1 the insert row, -2 none
    int position = -1;   // header position, -1 none
    UINT parts = 0;      // ODLCHT_*
  };
  HitInfo HitTestPoint(POINT point);
  /// Called on mouse moves over a cell's text with own style 0x2000; a derived list may show a tip.
  virtual void OnCellHover(const ODLCITEM* cell) { (void)cell; }
  int GetCellGap() const { return m_cellGap; }
  /// The caret row's outline: its colour and pen style.
  void SetFocusRectStyle(COLORREF colour, int penStyle);
  /// A hollow rectangle in a pen of the style, colour and width; nothing for PS_NULL or colour -1.
  static void DrawRectOutline(CDC* dc, const RECT& rect, int penStyle, COLORREF colour, int width);
  void EnableHeaderDragDrop(BOOL on);
  /// The column chooser (attached by its SetListCtrl) lists the hidden columns again.
  void RefillColumnChooser();
  // Scroll-bar calls: a scroll-bar container parent's bars, else the window's own.
  int SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
  BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);
  BOOL ShowScrollBar(int bar, BOOL show = TRUE);
  // ---- Drawing, layout and theme ----
  /// Paints the whole item area: background, insert row, rows or the empty-list text, grid and
  /// tree lines.
  virtual void DrawItems(CDC* dc);
  /// One row in `rect`; cells right of `clip` are skipped.
  virtual void DrawRow(CDC* dc, const RECT& rect, const RECT& clip, int row, ODLCRECORD* record, BOOL odd);
  /// One cell: image, check box and label, each after the cell gap; what the last part drew.
  virtual int DrawCell(CDC* dc, const RECT& rect, const ODLCITEM& cell);
  /// One part each; the width used (0 when nothing was drawn and nothing reserved).
  virtual int DrawCellImage(CDC* dc, int left, int top, int right, int bottom, const ODLCITEM& cell);
  virtual int DrawCellCheck(CDC* dc, int left, int top, int right, int bottom, const ODLCITEM& cell);
  virtual int DrawCellText(CDC* dc, int left, int top, int right, int bottom, const ODLCITEM& cell);
  /// The colour, or the background picture tiled with the columns and its edge pictures.
  virtual void DrawBackground(CDC* dc, const RECT& rect, COLORREF colour);
  /// A plus or minus box in the square at the left; the width used.
  virtual int DrawTreeButton(CDC* dc, int left, int top, int right, int bottom, BOOL expanded);
  /// Dotted lines from each visible tree row to its button and down to its next sibling.
  void DrawTreeLines(CDC* dc);
  /// Copies the class colours into the list.
  virtual void ApplyTheme();
  /// The class colours again, and the background and edge pictures from the class ids.
  void ReapplyTheme();
  /// Reads the section "ODListCtrl" into the class-wide defaults.
  static void LoadThemeSettings();
  /// The header, insert-row and item rectangles for a client size; both scroll positions again.
  void RecalcLayout(int width, int height);
  /// Bar 0 horizontal (pixels), 1 vertical (rows); positions are kept in range.
  BOOL SetScrollPosition(int bar, int position);
  int GetScrollPosition(int bar, BOOL tracking = FALSE);
  /// Scrolls horizontally until the header position shows whole, left-aligned when it did not.
  void EnsureColumnVisible(int position);
  /// Invalidates one row (last equal to first, or -2) or else the whole item area.
  void RedrawRows(int first, int last, BOOL update);
  /// The widest content of a header item's column over all items; the new width.
  int AutoSizeColumn(int headerItem);
  /// Extra pixels for the first shown column, never counted in its stored width.
  void SetFirstColumnExtra(int pixels);
  /// Takes the first column's extra width off until the matching ResumeLayout (calls nest).
  void SuspendLayout();
  void ResumeLayout();
  /// For preview areas: the height of `lines` lines in a font (the list's when null), and the
  /// height of a text wrapped to the total width of the shown columns.
  int GetLinesHeight(CFont* font, int lines);
  int GetWrappedTextHeight(CFont* font, LPCSTR text);
  void SetTreeLines(BOOL on);
  RECT GetItemAreaRect() const { return m_rcItems; }
  RECT GetInsertRowRect() const { return m_rcInsert; }
  CFont* GetListFont() { return &m_normalFont; }

 protected:
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The list's own style bits, as taken at InitControl and after each style change.
  DWORD OwnStyle() const { return m_style & 0xFFFF; }
  bool IsVirtual() const { return (m_style & ODLCS_VIRTUAL) != 0; }
  bool IsTree() const { return (m_style & (ODLCS_TREE | ODLCS_TREESORT)) != 0; }
  // The display order, rebuilt first when an insertion, deletion, sort or move changed it.
  const std::vector<int>& Order();
  // The inverse of the display order (item to row), rebuilt when the order changed.
  void RowMap();
  void OrderChanged() { m_orderDirty = true; }
  void RebuildTreeRows();
  // Repaints after a change of the item area (the drawing side lays out and scrolls).
  void Relayout();
  void PaletteChanged();
  void RepaintRow(int row);
  // Rows from `first` on were inserted: repaints when they start on the page or above it.
  void RowsChanged(int first);
  // The scroll bars follow the row count once the queue runs, not once per inserted row.
  void ScrollBarsLater();
  void KeepTopRowInRange();
  void SetTopRow(int row);
  // The height a row takes: the row height and, with the preview area on, its preview height.
  int RowSpan(int row);
  int ItemAreaHeight() const;
  // The caret moves to a row (its state bits follow), without notifications.
  void SetCaretBits(int row);
  // Selection bit of an item, in its record and in the selection list, without notifications.
  void MarkSelected(int item, bool selected);
  bool IsSelected(int item) const { return m_selection.count(item) != 0; }
  // The header items' column indexes at or above `from` move by `delta`.
  void RenumberHeaderColumns(int from, int delta);
  void SyncHeaderOrder();
  // The header item at a position, and the header's record for a shown column (id, limits, tip).
  int HeaderIndex(int position) const;
  // The header item that shows a column (found by its column id, whatever order the header has).
  int HeaderItemOf(int column) const;
  void SetHeaderWidth(int column, int width);
  // Keeps the first column's extra width off for a scope.
  struct LayoutSuspended {
    explicit LayoutSuspended(CODListCtrl& list) : list(list) { list.SuspendLayout(); }
    ~LayoutSuspended() { list.ResumeLayout(); }
    LayoutSuspended(const LayoutSuspended&) = delete;
    LayoutSuspended& operator=(const LayoutSuspended&) = delete;
    CODListCtrl& list;
  };
  void WriteHeaderRecord(int column);
  // Sets a cell's image (ODLCIF_IMAGE) or check state (ODLCIF_CHECK).
  BOOL SetCellNumber(int item, int column, UINT field, int value);
  // The list's own edit over a cell's label, holding its text; 0 when it cannot be made.
  BOOL OpenInPlaceEdit(const ODLCITEM& cell, BOOL withButton, UINT key);
  // No cell is being edited; answers 0 for the refusals that end in it.
  BOOL ForgetEdit();
  LRESULT OnEditorEnded(const NM_ODLCENDEDIT* ended);
  // Input messages the list answers itself; FALSE leaves the message to the window procedure.
  BOOL OnInputMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  LRESULT OnKeyDown(WPARAM key, LPARAM flags);
  LRESULT OnChar(WPARAM character, LPARAM flags);
  LRESULT OnLButtonDown(WPARAM flags, LPARAM point);
  LRESULT OnLButtonDblClk(WPARAM flags, LPARAM point);
  LRESULT OnRButtonDown(WPARAM flags, LPARAM point);
  LRESULT OnMouseMove(WPARAM flags, LPARAM point);
  LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
  void OnHScroll(UINT code);
  void OnVScroll(UINT code);
  LRESULT OnHeaderNotify(NMHDR* header);
  LRESULT OnHeaderDragEnd(int column);
  void CommitOpenEdit();
  // Moves the caret to a row by a key: Ctrl moves it alone, Shift selects from the anchor.
  void KeyCaretTo(int target, bool ctrl, bool shift);
  bool KeyLeft();
  bool KeyRight();
  void KeyPage(bool down, bool ctrl, bool shift);
  void KeyHomeEnd(bool end, bool ctrl, bool shift);
  // The header position left or right of `from` whose column can take the caret; -2 none.
  int CaretPositionBeside(int from, int step);
  bool CanTakeCaret(int position) const;
  // A mouse notification (-2049, -2050, -2061): flags, point, parts, item, column and node.
  LRESULT NotifyMouse(int code, WPARAM flags, POINT point, const HitInfo& hit);
  LRESULT OnFindItem(WPARAM start, const LVFINDINFOA* info);
  LRESULT OnGetItemText(int item, LVITEMA* lvitem);
  LRESULT OnSetItemText(int item, const LVITEMA* lvitem);

  // ---- Painting and layout messages (WM_PAINT, WM_SETFONT, WM_SIZE, the border) ----
  // Answers the message when it is one of these; false leaves it to the rest of the switch.
  bool DrawingMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  void OnPaint();
  void OnSetFont(HFONT font, BOOL redraw);
  void OnNcPaint();
  // The fonts from the LOGFONTs, and the row height measured with the normal one.
  void MakeFonts();
  void MeasureRowHeight();
  void UpdateScrollBars();
  int RowsOnPage(int top);
  int CellLeft(int position) const;
  COLORREF RowBackground(BOOL odd, const ODLCRECORD* record) const;
  void DrawFocus(CDC* dc, RECT rect);
  void DrawGrid(CDC* dc, int lastRowBottom);
  void DrawEmptyText(CDC* dc);
  void DrawRowsFrom(CDC* dc, const RECT& clip);
  // The cell descriptor of an item's column; its text is copied into `text` (at most size-1 bytes).
  ODLCITEM CellOf(int item, const ODLCRECORD& record, int column, char* text, int size) const;
  COLORREF PaletteOr(int index, COLORREF otherwise) const;

  // ---- State (names as the list's description gives them) ----
  BOOL m_created = FALSE;
  BOOL m_buffered = TRUE;
  BOOL m_repaintOnChange = TRUE;
  bool m_scrollBarsDue = false;  // a scroll-bar update is posted
  int m_cellGap = 6;
  UINT m_wheelLines = 3;
  DWORD m_style = 0;
  BOOL m_preview = TRUE;
  BOOL m_hScrollBar = TRUE;
  LOGFONTA m_font{};
  LOGFONTA m_altFont{};
  int m_imageWidth = 0;  // of the cell images, 0 until image lists are set
  int m_imageHeight = 0;
  int m_checkWidth = 8;
  int m_checkHeight = 8;
  std::unique_ptr<CTWImageStrip> m_cellStrip;   // made on first use
  std::unique_ptr<CTWImageStrip> m_checkStrip;
  std::array<COLORREF, 13> m_colors{};
  std::vector<COLORREF> m_palette;
  int m_gridStyle = PS_SOLID;
  UINT m_checkFlags = DFCS_FLAT;
  int m_imageStyle = 0;
  COLORREF m_storedColor = 0xFFFFFF;
  std::string m_emptyText;
  std::string m_headerTipFormat = "Sort by: %s";
  RECT m_rcItems{}, m_rcHeader{}, m_rcInsert{}, m_rcClient{};
  int m_defaultWidth = kDefaultColumnWidth;
  int m_rowHeight = 10;
  int m_totalWidth = 0;
  int m_virtualCount = 0;

  struct Column {
    UINT flags = 0;
    int width = kDefaultColumnWidth;
    int minWidth = 0;
    int maxWidth = 0;
    int image = -1;
    std::string title;
  };
  std::vector<Column> m_columns;
  std::vector<ODLCRECORD> m_items;
  ODLCNODE m_root;
  ODLCRECORD m_insertRow;
  BOOL m_cacheInNormalMode = TRUE;
  struct CacheSlotEntry {
    int id = -2;
    ODLCRECORD record;
  };
  std::array<CacheSlotEntry, kCacheSlots> m_cache;
  std::set<int> m_selection;
  std::vector<int> m_positions;  // the column shown at each header position
  bool m_headerOrderDirty = false;
  BOOL m_focus = FALSE;
  int m_caretRow = kNoCaret;
  int m_caretColumn = -1;
  int m_anchorRow = kNoCaret;
  std::vector<int> m_order;
  std::vector<int> m_rowOfItem;
  bool m_orderDirty = false;
  bool m_treeDirty = false;  // the rows are walked from the tree again before they are read
  int m_topRow = 0;     // the vertical scroll position, in rows
  int m_scrollX = 0;    // the horizontal scroll position, in pixels
  int m_editItem = -2;
  int m_editColumn = -1;
  HWND m_editor = nullptr;
  PFNODLCCOMPARE m_compare = nullptr;
  LPARAM m_compareData = 0;
  CODListHeaderCtrl m_header;
  CTWMemBitmap m_background;
  std::unique_ptr<CTWMemBitmap> m_edgeTopLeft = std::make_unique<CTWMemBitmap>();
  std::unique_ptr<CTWMemBitmap> m_edgeLeft = std::make_unique<CTWMemBitmap>();
  std::unique_ptr<CTWMemBitmap> m_edgeTop = std::make_unique<CTWMemBitmap>();
  UINT m_notifyMask = 0xFFFFFFFF;
  COLORREF m_focusColor = 0;
  int m_focusStyle = PS_DOT;
  BOOL m_typeToEdit = FALSE;  // the last key down went unused: a character may start an edit
  class CODListDragListBox* m_pChooser = nullptr;  // the attached column chooser
  friend class CODListDragListBox;

  // ---- Drawing state ----
  CFont m_normalFont, m_boldFont;
  int m_bkWidth = 0, m_bkHeight = 0;  // of the background picture
  BOOL m_treeLines = FALSE;
  bool m_inLayout = false;
  bool m_paintDisabled = false;  // the window was disabled when painting began
  int m_firstExtra = 0;
  bool m_extraApplied = false;
  int m_layoutSuspends = 0;  // SuspendLayout calls not yet resumed

 private:
  // Writes a descriptor's fields into a record (the cell fields into its sub-item's segment).
  static bool SetItemFields(ODLCRECORD* record, const ODLCITEM& d);
  // TVI_ROOT stands for the root node.
  ODLCNODE* NodeOf(ODLCNODE* node);
  bool HasTreeRows() const { return (m_style & ODLCS_TREESORT) != 0; }
  void CollectBranch(ODLCNODE* node, std::vector<bool>* doomed);
  // Removes the marked items in one pass, renumbering the rest; the new index of `keep`.
  int RemoveItems(const std::vector<bool>& doomed, int keep);
  bool ExpandFlag(ODLCNODE* node, int code);
  void AfterExpand(int caretItem);
  void DeleteNodeTree(ODLCNODE* node);
  void LinkNode(ODLCNODE* node, ODLCNODE* parent, ODLCNODE* after);
  void InsertSorted(ODLCNODE* node, ODLCNODE* parent, int column, BOOL ascending);
  void WalkRows(ODLCNODE* node);
  void RemoveItemRecord(int item);
  void SelectOne(int row, bool select, bool toggle, bool notify);
  int SortCompare(int item, int pivot, int column, BOOL ascending);
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CWnd::Create;
};
