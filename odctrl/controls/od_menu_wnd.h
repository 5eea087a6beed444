// CODMenuWnd: a skinned popup menu made as a top-most tool window: an image frame, up to four
// decorated bands, items in columns with their own colours and images, separators, cascading
// submenus of the same class, hover delay, keyboard and mouse, and the chosen command posted to
// an owner window as WM_COMMAND.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "afx_imagelist.h"
#include "afx_wnd.h"
#include "od_border.h"
#include "od_gradient.h"
#include "od_image.h"
#include "od_tooltip.h"
#include "od_txt_mov.h"

class CODMenuWnd;

/// One item of a menu window: its command, text and tip, state, images and colour table.
class CODMenuItem {
 public:
  enum State { kNormal, kChecked, kHover, kDisabled, kState4, kStates };
  enum Kind { kBack, kFrame, kText, kIconFrame, kKinds };
  enum Slot { kIcon, kBackImage, kMark, kSlots };

  CODMenuItem(UINT id, LPCSTR text, LPCSTR tip);
  virtual ~CODMenuItem();
  CODMenuItem(const CODMenuItem&) = delete;
  CODMenuItem& operator=(const CODMenuItem&) = delete;

  UINT GetId() const { return m_nId; }
  const std::string& GetText() const { return m_text; }
  const std::string& GetTipText() const { return m_tip; }
  /// Returns the old tip.
  std::string SetTipText(LPCSTR tip);
  /// A state outside 0-4 is refused with -1; else the old state.
  int SetState(int state);
  int GetState() const { return m_nState; }
  void SetChecked(BOOL on);
  BOOL IsChecked() const { return m_bChecked; }
  void SetEnabled(BOOL on);
  BOOL IsEnabled() const { return m_bEnabled; }
  void SetDirectKey(BOOL on) { m_bDirectKey = on; }
  BOOL GetDirectKey() const { return m_bDirectKey; }
  /// Takes the image (slot 0-2); FALSE and nothing kept outside.
  BOOL SetImage(int slot, std::unique_ptr<CODImage> image);
  CODImage* GetImage(int slot) const;
  /// The icon drawn from an image list (kept by the caller) when the item has no icon picture;
  /// an index of -1 or no list: none.
  void SetImageList(CImageList* images, int index);
  CImageList* GetImageList() const { return m_pImages; }
  int GetImageIndex() const { return m_nImageIndex; }
  /// The size of the image-list icon; 0 x 0 without one.
  SIZE GetListIconSize() const;
  /// The old colour; -1 for a kind or state outside the table.
  COLORREF SetColor(int kind, int state, COLORREF colour);
  COLORREF GetColor(int kind, int state) const;
  void SetFont(const LOGFONTA& font) { m_font = font; }
  const LOGFONTA& GetFont() const { return m_font; }
  /// Takes the submenu (null: none).
  void SetSubMenu(std::unique_ptr<CODMenuWnd> menu);
  CODMenuWnd* GetSubMenu() const { return m_subMenu.get(); }
  /// The normal or checked state back, its images stopped.
  void Leave();
  void Enter();

  /// Draws the item in `rect`: icon column `iconWidth` wide, text after `textPadding`, right-hand
  /// column `rightWidth` wide.
  virtual void Draw(CDC* dc, const RECT& rect, int iconWidth, int textPadding, int rightWidth);

 private:
  void DrawIcon(CDC* dc, const RECT& rect, int iconWidth, int state);
  void DrawMark(CDC* dc, const RECT& rect, int rightWidth);
  void FrameIcon(CDC* dc, const RECT& at, int state);

  UINT m_nId;
  std::string m_text, m_tip;
  LOGFONTA m_font{};
  int m_nState = kNormal;
  BOOL m_bChecked = FALSE;
  BOOL m_bEnabled = TRUE;
  BOOL m_bDirectKey = FALSE;
  std::unique_ptr<CODImage> m_images[kSlots];
  CImageList* m_pImages = nullptr;
  int m_nImageIndex = -1;
  COLORREF m_colours[kKinds][kStates];
  std::unique_ptr<CODMenuWnd> m_subMenu;
};

/// One decorated band along a side of the menu: a gradient, pictures, a moving text.
struct CODMenuData {
  struct Picture {
    std::unique_ptr<CODImage> image;
    RECT rect;
  };
  std::vector<Picture> pictures;  // placed by rect inside the band
  CODImage image;                 // drawn tiled over the band, above the gradient
  CODGradientFill gradient;
  CODTxtMov text;
  int thickness = 20;
  BOOL visible = FALSE;

  CODMenuData() { gradient.SetColors(0xFF0000, 0xFF0000); }
  void Draw(CDC* dc, const RECT& rect);
};

class CODMenuWnd : public CWnd {
 public:
  enum Band { kLeftBand, kRightBand, kTopBand, kBottomBand, kBands };
  // TrackPopup flags.
  enum : UINT { kCentre = 4, kRight = 8, kVCentre = 16, kBottom = 32, kKeepInside = 0xC000 };
  enum : UINT { kBandImageTimer = 60010, kBandTextTimer = 60020, kItemImageTimer = 61000, kHoverTimer = 60999 };
  // Theme colours, in the order of their keys.
  enum Colour {
    kColumnColour, kTextBk, kImageBk, kSepHiLight, kSepShadow, kItemBkNormal, kItemBkMove, kItemEdgeMove,
    kItemTextNormal, kItemTextDisable, kColours
  };

  CODMenuWnd();
  ~CODMenuWnd() override;

  /// A hidden 10 x 10 popup tool window with `columns` empty columns (a window held before is
  /// destroyed, with every item); FALSE for columns below 0.
  BOOL Create(int columns, CWnd* parent, UINT flag = 0);
  /// Appends an item (an empty text with id 0: a separator) to an existing column; flags MF_CHECKED
  /// and MF_GRAYED. Null when the column does not exist (and for a separator).
  CODMenuItem* AddItem(LPCSTR text, UINT id, LPCSTR tip = nullptr, int column = 0, UINT flags = 0);
  /// slot 0 the icon, 1 the background, 2 the right-hand mark, from a theme image description.
  BOOL SetItemImage(int row, int slot, LPCSTR spec, int column = 0);
  /// The item's icon from image `index` of `images` (kept by the caller, null: none); FALSE when
  /// the item does not exist.
  BOOL SetItemImageList(int row, CImageList* images, int index, int column = 0);
  BOOL SetItemChecked(int row, BOOL on, int column = 0);
  BOOL SetItemEnabled(int row, BOOL on, int column = 0);
  /// Every item of a system menu (submenus as menu windows of their own); FALSE without the column.
  BOOL LoadFromMenu(HMENU menu, int column = 0);

  void SetBandVisible(BOOL on, int band);
  CODMenuData* GetBand(int band);
  /// -1 for a kind or state outside the table; else 0.
  int SetItemColor(COLORREF colour, int kind, int state);
  COLORREF SetColor(int index, COLORREF colour);
  COLORREF GetColor(int index) const;
  void SetFont(const LOGFONTA& font) { m_font = font; }
  const LOGFONTA& GetFont() const { return m_font; }
  void SetHoverDelay(UINT ms) { m_nHoverDelay = ms; }
  UINT GetHoverDelay() const { return m_nHoverDelay; }
  void SetSeparatorIndent(BOOL on) { m_bSepIndent = on; }
  /// Given to every item added from now on: Ctrl with its digit runs it, a click runs it even with
  /// a submenu.
  void SetDirectKey(BOOL on) { m_bDirectKey = on; }
  /// The title runs up the left band, or along the top band when only that one shows, unless the
  /// band has a moving text of its own.
  void SetTitle(LPCSTR title);
  const std::string& GetTitle() const { return m_title; }
  /// The tip shown where the mouse is over no item, or over one without a tip of its own.
  void SetTipText(LPCSTR tip) { m_tipText = tip ? tip : ""; }
  const std::string& GetTipText() const { return m_tipText; }
  /// A picture tiled behind the items (they show it where their background colour is -1) from a
  /// theme image description; an empty one removes it. FALSE when it cannot be loaded.
  BOOL SetBackgroundImage(LPCSTR spec);
  const CODImage& GetBackgroundImage() const { return m_background; }

  BOOL TrackPopup(UINT flags, int x, int y, CWnd* owner);

  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  int GetRowCount(int column) const;
  /// Null for a separator or a place outside the columns.
  CODMenuItem* GetItem(int row, int column = 0) const;
  /// The item's row in client coordinates (empty outside).
  RECT GetItemRect(int row, int column = 0) const;
  void GetCurSel(int* column, int* row) const {
    *column = m_cur.column;
    *row = m_cur.row;
  }
  CODMenuWnd* GetParentMenu() const { return m_pParentMenu; }
  CODMenuWnd* GetRoot();
  /// The submenu of this menu that is showing, if any.
  CODMenuWnd* GetOpenSubMenu() const { return m_pOpenSub; }
  const CODTooltip& GetTooltip() const { return m_tooltip; }

  virtual SIZE Layout();
  // What happens in a chain of menus, told to the menu whose chain it is: a submenu passes each
  // on to the menu that opened it, so the root hears of its whole chain.
  /// `menu` was opened on the screen.
  virtual void NotifyOpen(CODMenuWnd* menu);
  /// The item selected in `menu` (by the mouse or the keyboard) changed to `item`; null: none.
  virtual void NotifySelect(CODMenuWnd* menu, CODMenuItem* item);
  /// The chain closed; `command` is the id of the item that ran, 0 when none did.
  virtual void NotifyClose(UINT command);
  BOOL PreTranslateMessage(MSG* msg) override;

  static void LoadThemeSettings();

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnTimer(UINT_PTR id);
  void OnKillFocus(CWnd* newWindow);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  struct Place {
    int column = -1, row = -1;
  };
  void ApplyTheme();
  void FreeColumns();
  void ApplyFrame();
  RECT ColumnsRect() const;
  Place HitTest(POINT point) const;
  void SetHover(Place place);
  void Execute(Place place, bool fromKeyboard);
  void OpenSubMenu(Place place, bool takeFocus);
  void CloseSubMenu();
  void DestroyChain();
  bool InChain(HWND window);
  void Select(Place place);
  void StepRow(int delta);
  void SelectNumbered(int number, bool control);
  RECT WorkArea() const;
  POINT PlaceRoot(UINT flags, int x, int y, SIZE size) const;
  POINT PlaceSub(SIZE size) const;
  void InvalidateItem(Place place);
  void StartAnimations(BOOL on);
  void PaintColumns(CDC* dc, const RECT& area);
  void PaintItems(CDC* dc, const RECT& area);
  void PaintTitle(CDC* dc, const RECT* bandRects);
  int IconWidth(int column) const;

  CODBorder m_border;
  int m_nTextPadding = 8, m_nSidePadding = 2, m_nRowSpacing = 2, m_nExtraRow = 2, m_nSepHeight = 5,
      m_nColumnLine = 1;
  std::vector<int> m_iconWidths;  // each column's icon column
  int m_nIconWidth = 8, m_nRightWidth = 1, m_nTextWidth = 0, m_nRowHeight = 0, m_nColumnWidth = 0,
      m_nColumnHeight = 0;
  std::string m_title, m_tipText;
  CODImage m_background;
  CODMenuData m_bands[kBands];
  CODTooltip m_tooltip;
  std::vector<std::vector<std::unique_ptr<CODMenuItem>>> m_columns;  // null: a separator
  UINT m_nNextImageTimer = kItemImageTimer;
  CODMenuWnd* m_pParentMenu = nullptr;
  CODMenuItem* m_pParentItem = nullptr;
  CODMenuWnd* m_pOpenSub = nullptr;
  HWND m_hOwner = nullptr;
  BOOL m_bRoot = TRUE;
  LOGFONTA m_font{};
  UINT m_nHoverDelay = 500;
  COLORREF m_colours[kColours];
  BOOL m_colourSet[kColours] = {};
  std::string m_edgeSpecs[CODBorder::kParts];
  COLORREF m_itemColours[CODMenuItem::kKinds][CODMenuItem::kStates];
  BOOL m_itemColourSet[CODMenuItem::kKinds][CODMenuItem::kStates] = {};
  BOOL m_bSepIndent = TRUE;
  BOOL m_bDirectKey = FALSE;
  BOOL m_bOpen = FALSE;   // the root: shown since TrackPopup, not yet told closed
  UINT m_nChosen = 0;     // the root: the command that closes the chain
  Place m_cur;      // the keyboard selection
  Place m_hover;    // the item under the mouse
  Place m_waiting;  // the item whose submenu the hover timer opens

  static COLORREF s_colours[kColours];
  static std::string s_edgeSpecs[CODBorder::kParts];
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CWnd::Create;
};
