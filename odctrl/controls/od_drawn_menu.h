// CODDrawnMenu: a menu whose items are all owner-drawn, each with its text and image in a record
// the menu owns, measured and painted in a classic or a flat look (chosen by the running system
// and its desktop theme), with images from bitmaps, icons, image lists, toolbar resources or
// colour swatches gathered in one image list all menus share.
#pragma once

#include <string>
#include <vector>

#include "afx_coll.h"
#include "afx_imagelist.h"
#include "afx_menu.h"

class CDC;

struct CODDrawnMenuItem {
  std::string text;  // in the system code page; the wide entry points convert
  int nOwnImage = -1;     // 0 when the record holds an image list of its own
  int nSharedImage = -1;  // position in the shared image list
  int nOwnBitmapId = -1;
  UINT nFlags = MF_OWNERDRAW;
  UINT_PTR nId = 0;  // a popup's: its menu handle
  int nSync = 0;
  CImageList* pOwnImages = nullptr;
  void* pContext = nullptr;
  ~CODDrawnMenuItem() { delete pOwnImages; }
};

class CODDrawnMenu : public CMenu {
  DECLARE_DYNAMIC(CODDrawnMenu)

 public:
  CODDrawnMenu();
  ~CODDrawnMenu() override;

  // ---- items (flags MF_BYPOSITION picks a position, else the id is found in this menu and its submenus) ----
  /// image: a bitmap resource id (or with SetIconHandles an icon handle), or -1 for the image
  /// already registered for the id.
  BOOL AppendODMenu(LPCSTR text, UINT flags = MF_OWNERDRAW, UINT_PTR id = 0, INT_PTR image = -1);
  BOOL AppendODMenu(LPCWSTR text, UINT flags = MF_OWNERDRAW, UINT_PTR id = 0, INT_PTR image = -1);
  BOOL AppendODMenu(LPCSTR text, UINT flags, UINT_PTR id, CImageList* images, int offset);
  BOOL AppendODMenu(LPCSTR text, UINT flags, UINT_PTR id, CBitmap* bitmap);
  /// position -1 (with MF_BYPOSITION): at the end.
  BOOL InsertODMenu(UINT position, LPCSTR text, UINT flags = MF_OWNERDRAW, UINT_PTR id = 0, INT_PTR image = -1);
  BOOL InsertODMenu(UINT position, LPCSTR text, UINT flags, UINT_PTR id, CImageList* images, int offset);
  BOOL InsertODMenu(UINT position, LPCSTR text, UINT flags, UINT_PTR id, CBitmap* bitmap);
  BOOL InsertODMenu(UINT position, LPCWSTR text, UINT flags = MF_OWNERDRAW, UINT_PTR id = 0, INT_PTR image = -1);
  /// Every record of the id, in this menu and all its submenus.
  BOOL ModifyODMenu(LPCSTR text, UINT_PTR id, INT_PTR image = -1);
  BOOL ModifyODMenu(LPCWSTR text, UINT_PTR id, INT_PTR image = -1);
  BOOL ModifyODMenu(LPCSTR text, UINT_PTR id, CImageList* images, int offset);
  BOOL ModifyODMenu(LPCSTR text, UINT_PTR id, CBitmap* bitmap);
  /// A swatch of `fill` outlined in `outline`, hatched unless hatch is -1, of `size` (or the icon size).
  BOOL ModifyODMenu(LPCSTR text, UINT_PTR id, COLORREF fill, COLORREF outline, int hatch, const SIZE* size = nullptr);
  BOOL ModifyODMenuByText(LPCSTR oldText, LPCSTR newText, int bitmapId);
  BOOL SetMenuText(UINT item, LPCSTR text, UINT flags);
  BOOL SetMenuText(UINT item, LPCWSTR text, UINT flags);
  BOOL GetMenuText(UINT item, std::string* text, UINT flags) const;
  CODDrawnMenu* AppendODPopupMenu(LPCSTR text);
  CODDrawnMenu* GetODSubMenu(int position) const;
  CMenu* GetSubMenuByText(LPCSTR text) const;
  CODDrawnMenu* FindODSubMenu(LPCSTR text);
  int GetMenuPosition(LPCSTR text) const;
  BOOL RemoveMenu(UINT item, UINT flags);
  BOOL DeleteMenu(UINT item, UINT flags);
  BOOL RemoveMenu(LPCSTR text);
  BOOL DeleteMenu(LPCSTR text);
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  const CODDrawnMenuItem* GetItem(int position) const;

  virtual BOOL LoadMenu(UINT id);
  virtual BOOL LoadMenu(LPCSTR name);
  virtual BOOL DestroyMenu();

  void SetDisabledImageStyle() { m_nDisabledStyle = 1; }
  void ClearDisabledImageStyle() { m_nDisabledStyle = 0; }
  int GetDisabledImageStyle() const { return m_nDisabledStyle; }
  void SetBitmapBackground(COLORREF colour);
  void ClearBitmapBackground() { m_bBitmapBackground = FALSE; }
  void SetIconSize(int width, int height);
  void SetIconHandles(BOOL on) { m_bIconHandles = on; }
  BOOL SetCheckBitmaps(int selectedId, int unselectedId);
  void RebuildMenu();
  static void RebuildMenu(CODDrawnMenu* menu);
  static LRESULT FindKeyboardShortcut(UINT character, UINT flags, CMenu* menu);
  static BOOL IsMenu(HMENU menu);
  static BOOL IsMenu(CMenu* menu) { return menu && IsMenu(menu->GetSafeHmenu()); }

  BOOL LoadToolbar(UINT toolbarId);
  BOOL LoadToolbars(const UINT* ids, int count);
  static int GetImageIndexOfId(UINT_PTR id);
  /// The image index of the command's button in the toolbar resource; FALSE when it has none.
  static BOOL GetToolbarImageOfId(UINT_PTR id, UINT toolbarId, int* index);

  void DrawItem(LPDRAWITEMSTRUCT draw) override;
  void MeasureItem(LPMEASUREITEMSTRUCT measure) override;

  // ---- the look ----
  static int VersionClass();
  static BOOL IsClassicTheme();
  static BOOL IsNewLook();
  /// Whether DrawItem on this DC paints flat.
  static BOOL IsFlat(HDC dc);
  static COLORREF Lighten(COLORREF colour, double factor);
  static BOOL s_bFlatNewLook, s_bFlatClassic, s_bClassicSelectDisabled, s_bFlatSelectDisabled, s_bShadows;
  /// Tests: forget the classic-theme answer, so that it is read again.
  static void ResetThemeTest();
  static CImageList* SharedImages();

 private:
  CODDrawnMenuItem* NewItem(LPCSTR text, UINT flags, UINT_PTR id);
  BOOL AddItem(UINT position, bool append, LPCSTR text, UINT flags, UINT_PTR id, INT_PTR image, CImageList* images,
               int offset);
  BOOL InsertAt(UINT position, LPCSTR text, UINT flags, UINT_PTR id, INT_PTR image, CImageList* images, int offset);
  CODDrawnMenu* FindMenuOfId(UINT_PTR id, int* position);
  /// Every (menu, position) holding a record of the id, this menu first.
  void FindAllOfId(UINT_PTR id, std::vector<std::pair<CODDrawnMenu*, int>>* found);
  template <class Change>
  BOOL ModifyAllOfId(UINT_PTR id, Change change);
  int AddSharedImage(UINT_PTR id, INT_PTR image);
  int AddSharedImage(UINT_PTR id, CImageList* images, int offset);
  void AddVariants(CImageList* list, int index, std::vector<HICON>* icons) const;
  CImageList* MaskedList(CBitmap* bitmap);
  void AlignAccelerators();
  void MakeTopLevelStrings();
  BOOL ReadTemplate(const BYTE* data, size_t size);
  void ModifyRecord(CODDrawnMenuItem* item, UINT position);
  COLORREF MaskColour() const;
  void DrawClassic(LPDRAWITEMSTRUCT draw);
  void DrawFlat(LPDRAWITEMSTRUCT draw);
  void DrawFlatItem(CDC* dc, RECT rect, const CODDrawnMenuItem& item, UINT state);
  bool ImageOf(const CODDrawnMenuItem& item, CImageList** list, int* index) const;
  void DrawCheckMark(CDC* dc, int x, int y, bool radio) const;
  void DrawDisabledImage(CDC* dc, CImageList* list, int index, POINT at, COLORREF background) const;
  void DrawText(CDC* dc, RECT rect, const std::string& text, COLORREF colour) const;
  bool HasRadioCheck(UINT id) const;

  std::vector<CODDrawnMenuItem*> m_items;
  std::vector<HMENU> m_submenus;
  int m_nIconWidth = 16, m_nIconHeight = 15;
  COLORREF m_crBitmapBackground = 0xC0C0C0;
  BOOL m_bBitmapBackground = FALSE;
  int m_nDisabledStyle = 0;
  CImageList* m_pCheckImages = nullptr;
  BOOL m_bSharedCheckImages = FALSE;
  int m_nSelectedCheckId = -1, m_nUnselectedCheckId = -1;
  BOOL m_bIconHandles = FALSE;
  BOOL m_bLoaded = FALSE;
};
