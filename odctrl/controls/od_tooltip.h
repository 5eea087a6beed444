// CODTooltip: the library's own tip and balloon window. It keeps a registry of tools (a window or
// a rectangle of one, with a mark-up text, an icon and a background picture), follows the mouse
// messages its owner relays, and paints each tip itself: plain or rounded, with an anchor, a
// shadow, one of the background effects, a frame, an icon and the mark-up text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "afx_gdi.h"
#include "afx_imagelist.h"
#include "afx_wnd.h"
#include "od_dib.h"

/// One tool, and the tip being shown (a copy of its tool's record, settings filled in).
struct OD_TOOLINFO {
  HWND hWnd = nullptr;
  UINT nId = 0;
  RECT rect{};
  HICON hIcon = nullptr;
  HBITMAP hBitmap = nullptr;
  std::string text;
  UINT nMask = 0;
  UINT nStyle = 0;
  UINT nDirection = 0;
  UINT nEffect = 0;
  UINT nBehaviour = 0;
  UINT nEffectParam = 0;
  COLORREF crBegin = 0, crMid = 0, crEnd = 0;
};

/// WM_NOTIFY code 1124's record: the anchor in screen coordinates and the tip to adjust.
struct NM_ODTOOLTIP {
  NMHDR hdr;
  POINT* pAnchor;
  OD_TOOLINFO* pTip;
};

class CODTooltip : public CWnd {
 public:
  enum : UINT { kNotifyShow = 1124 };
  enum : UINT { kShowTimer = 256, kPopTimer = 257 };
  // Style bits.
  enum : UINT {
    kBalloon = 0x1, kShadow = 0x2, kRounded = 0x4, kTextVCentre = 0x8, kTextBottom = 0x10,
    kIconVCentre = 0x20, kIconBottom = 0x40, kWhenInactive = 0x100, kDisabledChildren = 0x200
  };
  // Behaviour bits.
  enum : UINT { kFollow = 0x1, kStayOverTip = 0x4, kNoPopOverTip = 0x8, kNoPop = 0x10 };
  // Override mask bits.
  enum : UINT { kMaskStyle = 0x1, kMaskEffect = 0x2, kMaskColours = 0x4, kMaskDirection = 0x8, kMaskBehaviour = 0x10 };
  // Colour table entries.
  enum { kColourText = 16, kColourBegin, kColourMid, kColourEnd, kColourLink, kColourVisited, kColourHover,
         kColourShadow, kColourBorder, kColours };
  // Metric table entries.
  enum { kCornerWidth, kCornerHeight, kMarginX, kMarginY, kShadowX, kShadowY, kAnchorWidth, kAnchorHeight,
         kAnchorOffset, kFrameWidth, kFrameHeight, kMetrics };

  CODTooltip();
  ~CODTooltip() override;

  virtual BOOL Create(CWnd* owner, BOOL balloon = TRUE);

  BOOL AddTool(HWND window, LPCSTR text, const RECT* rect = nullptr, UINT id = 0, HICON icon = nullptr,
               HBITMAP bitmap = nullptr);
  /// The text from the string table, the icon (cx x cy) and bitmap from the library's resources.
  BOOL AddTool(HWND window, UINT textId, const RECT* rect, UINT id, UINT iconId, int cx, int cy, UINT bitmapId);
  void UpdateTipText(LPCSTR text, HWND window, UINT id);
  void UpdateTipText(UINT textId, HWND window, UINT id);
  void DelTool(int index);
  void RemoveAllTools();
  int GetToolCount() const { return static_cast<int>(m_tools.size()); }
  const OD_TOOLINFO* GetTool(int index) const;

  // Per-tool settings; an index that names no tool means the class value.
  void SetToolStyle(UINT bits, UINT mask = 0x27, int tool = -1);
  UINT GetToolStyle(int tool = -1) const;
  void SetDirection(UINT direction, int tool = -1);
  UINT GetDirection(int tool = -1) const;
  void SetEffect(UINT effect, UINT param = 2, int tool = -1);
  UINT GetEffect(int tool = -1) const;
  UINT GetEffectParam(int tool = -1) const;
  void SetBehaviour(UINT bits, int tool = -1);
  UINT GetBehaviour(int tool = -1) const;
  void SetBkColors(COLORREF begin, COLORREF middle, COLORREF end, int tool = -1);
  void SetOverrideMask(UINT bits, UINT mask, int tool);
  UINT GetOverrideMask(int tool) const;

  void SetColor(int index, COLORREF colour);
  COLORREF GetColor(int index) const;
  void SetMetric(int index, int value);
  int GetMetric(int index) const;
  void SetBalloonMetrics(BOOL balloon);
  /// kind 3 the initial delay, 2 the auto-pop time; others are ignored.
  void SetDelayTime(UINT kind, UINT ms);
  UINT GetDelayTime(UINT kind) const;
  void SetFont(const LOGFONTA& font) { m_font = font; }
  void SetFont(CFont* font);
  void SetFont(LPCSTR face, int points, BOOL underline, BOOL bold, BOOL strikeOut, BOOL italic);
  const LOGFONTA& GetFont() const { return m_font; }
  BOOL SetImageList(HBITMAP bitmap, int width, int height, int count, COLORREF mask);
  BOOL SetImageList(UINT bitmapId, int width, int height, int count, COLORREF mask);
  CImageList* GetImageList(SIZE* imageSize = nullptr);

  /// Named pictures for the "img" tag: kind 0 an icon, 1 a bitmap, 2 a bitmap keyed by `mask`.
  void AddImage(LPCSTR name, UINT resourceId, BYTE kind, COLORREF mask = 0);
  int FindImage(LPCSTR name) const;
  int FindImageById(UINT resourceId) const;
  void RemoveImage(int index);
  void RemoveAllImages();

  void SetNotify(BOOL on);
  void Enable(BOOL on) { m_bEnabled = on; }
  /// A tip of no tool at a point of the owner's client area, shown at once; it owns its icon.
  void ShowTipAt(POINT point, LPCSTR text, HICON icon = nullptr);
  void ShowTipAt(POINT point, UINT textId, UINT iconId);
  void RelayEvent(const MSG* msg);
  void Hide();
  BOOL PreTranslateMessage(MSG* msg) override;

  /// The mark-up engine: lays out (measuring) or draws the text in the rectangle; the size.
  SIZE ParseMarkup(CDC* dc, const RECT& rect, LPCSTR text, BOOL measuring);
  const std::vector<UINT>& GetLineWidths() const { return m_lineWidths; }
  const std::vector<UINT>& GetLineHeights() const { return m_lineHeights; }

  int GetPendingTool() const { return m_nPending; }
  int GetShownTool() const { return m_nShown; }
  const OD_TOOLINFO& GetCurrentTip() const { return m_current; }
  UINT GetEffectiveDirection() const { return m_nEffectiveDirection; }
  HRGN GetBodyRegion() const { return m_body; }

  static void LoadThemeSettings();
  static COLORREF s_colours[9];  // the theme's entries 16 to 24

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint();
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  void OnKillFocus(CWnd* newWindow);
  BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()

 private:
  struct NamedImage {
    std::string name;
    BYTE kind;
    UINT id;
    COLORREF mask;
  };
  struct Layout;

  OD_TOOLINFO* Tool(int index);
  const OD_TOOLINFO* Tool(int index) const;
  int HitTest(POINT screen) const;
  void ApplyDefaults(OD_TOOLINFO* tip) const;
  void Show(POINT anchor);
  void OnMouseMove(const MSG* msg);
  void OnShowTimer();
  bool CursorOverTip() const;
  void ReleaseDirectTip();
  void MakeShape(RECT* rect);
  SIZE IconSize(HICON icon) const;
  void PreparePattern(int width, int height);
  void PaintContent(CDC* dc, RECT rect);
  void FillBackground(CDC* dc, const RECT& rect);
  void Blend(CDC* dc, const RECT& rect, COLORREF first, COLORREF second, bool vertical);
  void MarkupTag(Layout& l, const std::string& name, bool closing, const std::string& value,
                 const std::vector<std::pair<std::string, std::string>>& attributes);
  void MarkupPicture(Layout& l, SIZE size, const std::function<void(int x, int y)>& draw);
  void MarkupBreak(Layout& l, int count);
  void MarkupItemStart(Layout& l);
  void SelectMarkupFont(Layout& l);

  std::vector<OD_TOOLINFO> m_tools;
  std::vector<NamedImage> m_images;
  HWND m_hNotify = nullptr;
  CWnd* m_pOwner = nullptr;
  UINT m_nEffectiveDirection = 0;
  std::vector<UINT> m_lineWidths, m_lineHeights;
  int m_nPending = -1;
  int m_nShown = -1;
  LOGFONTA m_font{};
  COLORREF m_colours[kColours];
  BOOL m_colourSet[kColours] = {};
  int m_metrics[kMetrics];
  UINT m_nStyle = 0x27, m_nDirection = 3, m_nEffect = 0, m_nEffectParam = 2, m_nBehaviour = 0;
  UINT m_nAutoPop = 5000, m_nInitial = 500;
  POINT m_last{-1, -1};
  CRgn m_body, m_shadow;
  SIZE m_iconSize{}, m_textSize{};
  CImageList m_imageList;
  SIZE m_imageSize{};
  OD_TOOLINFO m_current;
  BOOL m_bDirectOwns = FALSE;  // the current tip is a direct one whose handles it owns
  BOOL m_bEnabled = TRUE;
  CODDib m_patterns[3];
  // The base's Create forms: in view, so that none is hidden by mistake, but not for callers
  // (this window is made by its own Create).
  using CWnd::Create;
};
