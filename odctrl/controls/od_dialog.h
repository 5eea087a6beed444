// CODDialog: the library's skinned dialog. It paints its own frame (border pictures and a caption
// bar with its buttons), its client background (a picture or a gradient), keeps the background
// copies of its see-through children fresh, relays the mouse to a tooltip and follows the theme.
#pragma once

#include <initializer_list>

#include <string>

#include "afx_dlg.h"
#include "od_border.h"
#include "od_caption.h"
#include "od_gradient.h"
#include "od_image.h"
#include "od_tooltip.h"

class CODDialog : public CDialog {
  DECLARE_DYNAMIC(CODDialog)
 public:
  // Timers of the animated parts on the dialog's window.
  enum : UINT {
    kTitleStartTimer = 60001, kTextTimer = 60004, kClientTimer = 60005, kTitleButtonTimer = 60006,
    kBorderTimer = 60011, kLastTimer = 60018
  };
  static constexpr int kFrameNames = CODBorder::kParts;

  /// The look of section "ODDialog" beside its caption keys.
  struct Settings {
    COLORREF border = 0xFF0000;
    COLORREF clientStart;
    COLORREF clientEnd;
    int clientBkMode = 0;
    char clientImage[128] = {};
    char edges[kFrameNames][128] = {};    // with a caption
    char borders[kFrameNames][128] = {};  // without one
    Settings();
  };

  CODDialog();
  CODDialog(UINT templateId, CWnd* parent);
  ~CODDialog() override;

  /// The class reader of section "ODDialog" (its caption keys first).
  static void LoadThemeSettings();
  static CODCaption::Settings s_caption;
  static Settings s_look;

  /// -1 as start keeps it; -1 as end takes the start.
  void SetClientColors(COLORREF start, COLORREF end);
  int SetClientBkMode(int mode);
  int GetClientBkMode() const { return m_look.clientBkMode; }
  int SetUserValue(int value) { return std::exchange(m_nUserValue, value); }
  int GetUserValue() const { return m_nUserValue; }
  std::string SetTooltipText(LPCSTR text);
  const std::string& GetTooltipText() const { return m_tipText; }
  void CreateTooltip();
  void RelayToTooltip(UINT message, WPARAM wParam, LPARAM lParam);
  /// Sends (or posts) the message to `window` and its children that are skinned dialogs.
  static void Broadcast(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL send);

  CODCaption& GetCaption() { return m_caption; }
  CODBorder& GetBorder() { return m_border; }
  int GetCaptionHeight() const { return m_nCaptionHeight; }

  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  virtual void ApplyTheme();
  virtual void RefreshChildrenBackgrounds(CDC* dc);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  void OnNcPaint();
  BOOL OnNcActivate(BOOL active);
  void OnNcLButtonDown(UINT hit, CPoint point);
  void OnNcMouseMove(UINT hit, CPoint point);
  void OnNcLButtonUp(UINT hit, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnPaint();
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

  BOOL HasFullCaption() const { return (GetStyle() & WS_CAPTION) == WS_CAPTION; }
  /// The caption strip in window coordinates.
  RECT CaptionStrip() const;
  /// The window resized to its current size, so that the frame is laid out again.
  void Refit();
  void FitFrameToTemplate();
  /// A control the theme names by its key in the dialog's section.
  struct ThemeControl {
    const char* key;
    int id;
  };
  /// Whether the window holds every control the theme names, each named once; each one missing
  /// or named twice is logged.
  BOOL HasThemeControls(const char* section, std::initializer_list<ThemeControl> controls) const;

 private:
  void Init();
  void AttachParts();
  void LoadFramePictures();
  void TakeBorderWidths();
  void UpdateRegion();
  /// Check boxes and radio buttons show the dialog's background through them.
  void MakeChoiceButtonsSeeThrough();
  BOOL ResetCaptionButtons();
  int CaptionHitAt(CPoint screen) const;
  LRESULT GetTitle(WPARAM size, LPSTR buffer) const;

  CODBorder m_border;
  CODCaption m_caption;
  Settings m_look;
  BOOL m_bClientColoursSet = FALSE;
  BOOL m_bClientBkModeSet = FALSE;
  CODTooltip m_tooltip;
  CODImage m_clientImage;
  CODGradientFill m_gradient;
  std::string m_tipText;
  int m_nUserValue = 0;
  int m_nCaptionHeight = 25;
  DWORD m_dwSavedStyle = 0;
  int m_nWndWidth = 0;
  int m_nWndHeight = 0;
  // The system's frame around the client at that calculation (what the template's size was grown by).
  SIZE m_systemFrame{0, 0};
  BOOL m_bTitleEmpty = TRUE;
};
