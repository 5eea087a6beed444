// CSortListCtrl: an owner-drawn report list whose rows are item values, sorted by the owner's
// comparison, with its sort order and column widths kept in the application profile.
#pragma once

#include "afx.h"

/// An owner-drawn report list. Rows are identified by their item value (the row's item data);
/// the owner supplies cell texts, colours, images and the comparison through the virtual hooks,
/// and hears clicks and keys through the action hooks.
class CSortListCtrl : public CListCtrl {
 public:
  /// Orders two item values by a column: below 0, 0 or above 0.
  using CompareFn = int (*)(DWORD_PTR a, DWORD_PTR b, int column);

  /// The profile section is "Settings", or "Settings\<name>" for a named list; the sort column
  /// and direction are read from it at once.
  explicit CSortListCtrl(LPCSTR name = nullptr);
  ~CSortListCtrl() override = default;

  // ---- Action hooks (base: nothing) ----
  virtual void OnItemRClick(DWORD_PTR value) {}
  virtual void OnEmptyRClick() {}
  /// A click; value 0 when on no row.
  virtual void OnItemClick(DWORD_PTR value) {}
  /// A double click or Enter on a row.
  virtual void OnItemActivate(DWORD_PTR value) {}
  /// The Delete key on the current row.
  virtual void OnItemDelete(DWORD_PTR value) {}
  /// The Insert key; value 0 when no row is current.
  virtual void OnItemInsert(DWORD_PTR value) {}
  /// Type-ahead on letters and digits, Enter, Insert and Delete; whether the key was used.
  virtual BOOL HandleKey(UINT key);

  // ---- Columns ----
  /// The heading is a string of the resources.
  virtual BOOL InsertColumnId(int index, UINT headingId, int width);
  /// A left-aligned column whose width is the profile's value named by the heading, else `width`.
  virtual BOOL InsertColumn(int index, LPCSTR heading, int width);
  /// The column with exactly that heading, -1 when none.
  virtual int FindColumn(LPCSTR heading) const;
  virtual BOOL DeleteColumn(int index);

  // ---- Rows ----
  /// Appends a row; `fillTexts` stores each cell's text from GetCellText, `resort` sorts after.
  virtual int AddItem(DWORD_PTR value, BOOL resort, BOOL fillTexts);
  /// The same, but at the top with an image, its texts from GetCellTextForInsert.
  virtual int AddItemWithImage(int image, DWORD_PTR value, BOOL resort, BOOL fillTexts);
  virtual BOOL RemoveItem(DWORD_PTR value);
  virtual BOOL DeleteItem(int row);

  // ---- Looks of a row ----
  virtual COLORREF GetTextColor(DWORD_PTR value, UINT state);
  virtual COLORREF GetBackColor(DWORD_PTR value, UINT state);
  /// The row's image in the image list, -1 for none.
  virtual int GetImageIndex(DWORD_PTR value) { return -1; }
  /// Width the image takes before column 0; 0 is the image list's own width.
  virtual int GetImageWidth(DWORD_PTR value) { return 0; }
  virtual void DrawImage(CDC* dc, int index, int x, int y);
  virtual void GetCellText(DWORD_PTR value, int column, CString& text) { text.Empty(); }
  virtual void GetCellTextForInsert(DWORD_PTR value, int column, CString& text) { GetCellText(value, column, text); }

  // ---- Sorting ----
  virtual int MapSortColumn(int column) { return column; }
  /// Sorts the rows by the compare function on the sort column (reversed when asked).
  virtual void Sort();
  virtual void OnColumnClick(int column) { SortOnColumn(column); }

  /// Sorts on a column: clicking the sort column again reverses when reversing is allowed.
  void SortOnColumn(int column);
  void SortOnColumn(LPCSTR heading) { SortOnColumn(FindColumn(heading)); }
  void SetCompareFunction(CompareFn compare) { m_compare = compare; }
  void SetAllowReverse(BOOL allow) { m_allowReverse = allow; }
  int GetSortColumn() const { return m_sortColumn; }
  BOOL IsReverse() const { return m_reverse; }
  const CString& GetProfileSection() const { return m_section; }

  // ---- Other operations ----
  int GetColumnWidth(int index) const { return CListCtrl::GetColumnWidth(index); }
  int GetColumnWidth(LPCSTR heading) const { return GetColumnWidth(FindColumn(heading)); }
  BOOL SetColumnWidth(int index, int width) { return CListCtrl::SetColumnWidth(index, width); }
  BOOL SetColumnWidth(LPCSTR heading, int width) { return SetColumnWidth(FindColumn(heading), width); }
  CString GetColumnHeading(int index) const;
  int GetColumnCount() const { return m_columnCount; }
  /// The row holding the item value, -1 when none.
  int FindItemByData(DWORD_PTR value) const;
  DWORD_PTR GetItemData(int row) const { return CListCtrl::GetItemData(row); }
  /// Borrows an image list for the rows' images.
  void SetImageList(CImageList* images);
  /// Makes the list's own image list and uses it.
  BOOL CreateImageList(int cx, int cy, UINT flags, int grow);
  CImageList* GetImageList() const { return m_images; }
  void InvalidateItem(int row);
  void InvalidateItemData(DWORD_PTR value) { InvalidateItem(FindItemByData(value)); }
  void SetGridLines(BOOL horizontal, BOOL vertical, COLORREF colour);
  void SetClientWidth(int width) { m_clientWidth = width; }
  /// Whether cell texts are the control's own item texts rather than GetCellText's.
  void SetTextsInControl(BOOL inControl) { m_textsInControl = inControl; }
  /// The row that keys act on: the first selected and focused row, else the first selected.
  int GetCurrentRow() const;

  void DrawItem(LPDRAWITEMSTRUCT draw) override;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PreSubclassWindow() override;

  void OnDestroy();
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  UINT OnGetDlgCode();
  void OnClick(NMHDR* note, LRESULT* result);
  void OnDblClick(NMHDR* note, LRESULT* result);
  void OnRClick(NMHDR* note, LRESULT* result);
  void OnHeadingClick(NMHDR* note, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  static int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM self);
  /// Appends a row, or puts it at the top with an image; fills and sorts as asked.
  int AddRow(bool top, int image, DWORD_PTR value, BOOL resort, BOOL fillTexts);
  /// The text a cell shows: the control's own or the hook's.
  CString CellText(int row, DWORD_PTR value, int column);
  /// The row under the cursor at the current message, -1 when on no row.
  int RowUnderCursor() const;
  /// The row under the cursor, selected and focused alone; -1 when on no row.
  int SelectRowUnderCursor();
  void TypeAhead(UINT key);
  void SaveProfile();

  CString m_section;
  int m_sortColumn = 0;
  BOOL m_allowReverse = FALSE;
  BOOL m_reverse = FALSE;
  CompareFn m_compare;
  CImageList* m_images = nullptr;
  BOOL m_textsInControl = FALSE;
  int m_columnCount = 0;
  CImageList m_ownImages;
  int m_clientWidth = 10000;
  BOOL m_horizontalLines = FALSE;
  BOOL m_verticalLines = FALSE;
  COLORREF m_gridColour = RGB(0xC0, 0xC0, 0xC0);
};
