// CODButton: the library's push button, check box and radio button, painted whole by the control
// from an in and an out image, fifteen state colours, a caption and a border; with hover tracking,
// a hover cursor, a tooltip, a drop-down menu, a link opened on click, and hover and click sounds.
#pragma once

#include <string>

#include "afx_ctrl.h"
#include "afx_gdi.h"
#include "mem_bitmap.h"
#include "od_drawn_menu.h"
#include "od_mem_dc.h"
#include "od_tooltip.h"

class CODButton : public CButton {
  DECLARE_DYNAMIC(CODButton)

 public:
  // Colour indices.
  enum {
    kBkIn, kFgIn, kBkOut, kFgOut, kBkFocus, kFgFocus, kSolidBorder, k3DTopLeft, k3DBottomRight,
    kCheckFgIn, kCheckFgOut, kCheckFgFocus, kRadioFgIn, kRadioFgOut, kRadioFgFocus, kColours
  };
  // Image placements.
  enum { kImageLeft, kImageTop, kImageRight, kImageOverlap };
  // Results of the setters.
  enum { kOk = 0, kNoImage = 1, kBadIndex = 3, kBadAlign = 4, kBadRange = 5, kBadStyle = 6 };
  // The automatic out image: a grey (icons only) or a darker copy of the in image.
  static inline const HICON kGreyIcon = reinterpret_cast<HICON>(static_cast<INT_PTR>(-2));
  static inline const HICON kDarkerIcon = reinterpret_cast<HICON>(static_cast<INT_PTR>(-3));
  static inline const HBITMAP kGreyBitmap = reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(-2));
  static inline const HBITMAP kDarkerBitmap = reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(-3));
  static constexpr COLORREF kNoColour = 0xFFFFFFFF;

  CODButton();
  ~CODButton() override;

  BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;

  // ---- images (each frees the images held, redraws; 0 or kNoImage) ----
  int SetIcon(HICON in, HICON out = nullptr);
  int SetIcon(int inId, int outId);
  int SetIcon(int inId, int inWidth, int inHeight, int outId, int outWidth, int outHeight);
  int SetBitmaps(BOOL deleteGiven, HBITMAP in, COLORREF transIn, HBITMAP out = nullptr, COLORREF transOut = 0);
  int SetBitmaps(int inId, COLORREF transIn, int outId, COLORREF transOut);
  /// Pictures through the picture loader from the theme's resource module (typed resources) or from
  /// files: 1 when loaded, else 0.
  int SetBitmapsFromResource(LPCSTR inName, LPCSTR type, COLORREF transIn, LPCSTR outName, COLORREF transOut);
  int SetBitmapsFromFile(LPCSTR inPath, COLORREF transIn, LPCSTR outPath, COLORREF transOut);
  void MakeIrregular(BOOL shape);

  // ---- look and state ----
  int SetFlat(BOOL flat, BOOL redraw = TRUE);
  int SetAlign(int align, BOOL redraw = TRUE);
  int SetPressedShift(int style, BOOL redraw = TRUE);
  int SetPressedOffset(int x, int y);
  void SetMargins(int x, int y);
  void SetTextOffset(int x, int y);
  void SetTextCentred(BOOL on, BOOL redraw = TRUE);
  int SetDrawBorder(BOOL on, BOOL redraw = TRUE);
  int SetFocusOnFlat(BOOL on, BOOL redraw = TRUE);
  int SetTrackWhenInactive(BOOL on);
  void SetCheck(int state, BOOL redraw = TRUE);
  int GetCheck() const { return m_checked; }
  BOOL IsDefault() const { return m_isDefault; }
  BOOL IsCheckBox() const { return m_isCheckBox; }
  BOOL IsRadio() const { return m_isRadio; }
  int SetColor(int index, COLORREF colour, BOOL redraw = TRUE);
  int GetColor(int index, COLORREF* colour) const;
  int ShiftColor(int index, int shade, BOOL redraw = TRUE);
  void SetDefaultColors(BOOL redraw = TRUE);
  void SetFont(CFont* font, BOOL redraw = TRUE);
  const LOGFONTA& GetCaptionFont() const { return m_font; }
  int SetHoverCursor(int id, BOOL redraw = FALSE);
  virtual void SetTransparent(BOOL redraw = FALSE);
  int TakeBackgroundSnapshot(CDC* parentDC);
  void SetLink(LPCSTR text);
  const char* GetLink() const { return m_link; }
  void SetSound(LPCSTR name, HMODULE module, BOOL forClick, BOOL async = TRUE);
  int SetPopupMenu(UINT menuId, CWnd* owner, BOOL newLook = TRUE, UINT toolbarId = 0, int iconSize = 16,
                   COLORREF toolbarBackground = RGB(192, 192, 192), BOOL redraw = TRUE);
  int SetMenuNotify(CWnd* window, UINT message, LPARAM parameter);
  CODDrawnMenu* GetMenu() { return &m_menu; }
  BOOL IsMenuOpen() const { return m_menuOpen; }
  void SetTooltipText(LPCSTR text, BOOL activate = TRUE);
  void SetTooltipText(UINT stringId, BOOL activate = TRUE);
  void ActivateTooltip(BOOL on);
  void SetBalloonTooltip();
  CODTooltip* GetTooltip() { return &m_tooltip; }
  BOOL IsMouseOver() const { return m_mouseOver; }

  /// Reads the class-wide look from the theme's "ODButton" section.
  static void LoadThemeSettings();
  /// Copies the class look into this button: colours not set by the caller and, while the images
  /// are the theme's, the images and layout of its kind.
  void ApplyTheme();

  void DrawItem(LPDRAWITEMSTRUCT draw) override;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  virtual void DrawBackground(CDC* dc, CRect* rect);
  virtual void DrawBorder(CDC* dc, CRect* rect);
  virtual void DrawIconPart(CDC* dc, const CRect& item, CRect* caption);
  virtual void DrawBitmapPart(CDC* dc, const CRect& item, CRect* caption);
  virtual void DrawCaption(CDC* dc, const CString& text, CRect* caption);

  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnCancelMode();
  void OnKillFocus(CWnd* next);
  void OnActivate(UINT state, CWnd* other, BOOL minimised);
  void OnEnable(BOOL enable);
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  UINT OnGetDlgCode();
  void OnSysColorChange();
  LRESULT OnSetStyle(WPARAM style, LPARAM redraw);
  LRESULT OnSetCheck(WPARAM state, LPARAM);
  LRESULT OnGetCheck(WPARAM, LPARAM);
  HBRUSH CtlColor(CDC* dc, UINT type);
  BOOL OnClicked();
  DECLARE_MESSAGE_MAP()

 private:
  struct IconRecord {
    HICON icon = nullptr;
    int width = 0, height = 0;
  };
  struct BitmapRecord {
    CTWMemBitmap bitmap;
    int width = 0, height = 0;
    COLORREF trans = kNoColour;
  };
  struct MenuNotify {
    HWND window = nullptr;
    UINT message = 0;
    WORD unused = 0;
    LPARAM parameter = 0;
  };
  struct Sound {
    char file[260] = "";
    LPCSTR name = nullptr;
    HMODULE module = nullptr;
    DWORD flags = 0;
  };

  void Prepare();
  void ApplyKindLook();
  void FreeImages();
  BOOL AddIcon(int slot, HICON icon);
  void Redraw(BOOL redraw);
  void CancelHover();
  void PlaySoundOf(int which);
  void EnsureTooltip();
  void UncheckGroup();
  void OpenMenu();
  void OpenLink();
  HRGN CopyWindowRegion();
  void PlaceImage(const CRect& item, CRect* caption, SIZE size, CRect* image) const;
  void PaintParentBackground(CDC* dc, const CRect& rect);
  void LoadDefaultFont();

  BOOL m_flat = TRUE;
  BOOL m_mouseOver = FALSE;
  BOOL m_transparent = FALSE;
  BOOL m_pressed = FALSE, m_focused = FALSE, m_disabled = FALSE;
  BOOL m_isDefault = FALSE;
  BOOL m_isCheckBox = FALSE, m_isRadio = FALSE;
  int m_align = kImageLeft;
  BOOL m_drawBorder = TRUE;
  BOOL m_focusOnFlat = FALSE;
  COLORREF m_colours[kColours] = {};
  BOOL m_colourSet[kColours] = {};
  HWND m_menuOwner = nullptr;
  BOOL m_menuOpen = FALSE;
  LOGFONTA m_font{};
  POINT m_imageMargin{3, 3};
  POINT m_pressedShift{1, 1};
  POINT m_textOffset{0, 0};
  BOOL m_themeImages = TRUE;
  CODDrawnMenu m_menu;
  HCURSOR m_hoverCursor = nullptr;
  CODTooltip m_tooltip;
  BOOL m_tooltipCreated = FALSE;
  IconRecord m_icons[2];
  BitmapRecord m_bitmaps[2];
  MenuNotify m_menuNotify;
  Sound m_sounds[2];
  BOOL m_textCentred = TRUE;
  CODBkSnapshot m_background;
  BOOL m_trackWhenInactive = TRUE;
  int m_checked = 0;
  UINT m_buttonType = 0;
  BOOL m_balloon = FALSE;
  char m_link[260] = "";
  BOOL m_prepared = FALSE;  // the window has been made the library's (Create or subclassing)
};
