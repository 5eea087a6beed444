// CTWGameWnd: the framework's skinned main window, drawn from the layout file, hosting the grid tree.
#pragma once

#include <memory>
#include <string>

#include "afx.h"
#include "afx_ctrl.h"
#include "resource_ids.h"
#include "tw_frame_sizes.h"
#include "tw_grid.h"
#include "tw_picture.h"
#include "tw_picture_pack.h"
#include "tw_ptr_array.h"
#include "tw_tool_wnd.h"

class CIniFile;
class CTWButtonItem;
class CTWGameGrid;
class CTWSpliteGrid;
class CTWPlayer;
class CTWPanes;

// The lobby's message "TW_LOBBYFINDGAME_MESSAGE_ID", registered when the game window is created.
extern UINT g_nLobbyFindGameMsg;
// Seconds counted by the game window's timer 1001 (towards the keep-alive, or round a minute).
extern int g_nSecondCount;
// Set by RequestClose: the window's destruction ends the application.
extern int g_bExitOnClose;
// The game window's timers: seconds (the keep-alive) and the game grid's tick.
constexpr UINT_PTR kSecondTimer = 1001;
constexpr UINT_PTR kTickTimer = 1002;
// The chat pane reports chat lines to the window with these.
constexpr UINT WM_TW_CHATTEXT = 0x544;
constexpr UINT WM_TW_RICHTEXT = 0x545;
// Child ids of the panes.
constexpr UINT kChatPaneId = 1;
constexpr UINT kToolPaneId = 2;
constexpr UINT kAdvertPaneId = IDC_TW_ADVERT_PANE;
// The frame's one tooltip tool.
constexpr UINT_PTR kFrameToolId = 256;
// Caption commands of the caption buttons (the game maps them to the hooks).
enum : int {
  kCmdExit = 1, kCmdMax = 2, kCmdMin = 3, kCmdHelp = 4, kCmdSetting = 5, kCmdPhoto = 6, kCmdMute = 7
};

// The game's main frame: a captionless popup painted from two off-screen pictures, the back image
// (border, title, grids) and the composed frame (back image + caption buttons + top layers). The
// game derives its own frame and overrides the hooks.
class CTWGameWnd : public CFrameWnd, public CTWGridHost {
  DECLARE_DYNCREATE(CTWGameWnd)
 public:
  CTWGameWnd();
  ~CTWGameWnd() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Hooks, with the framework's behaviour.
  /// Sets the exit flag and closes the window.
  virtual void RequestClose();
  virtual void OnHookA(int) {}
  virtual void OnHookB(int) {}
  /// Forwards to the tool pane's component once it exists.
  virtual void ToolPaneCall(int value) { m_wndTool.CallComponent(value); }
  virtual int OnHookC(int) { return 0; }
  virtual int OnHookD(int) { return 0; }
  virtual int OnHookE(int) { return 0; }
  /// Every second of timer 1001 when the program runs without the platform.
  virtual void OnSecondTick() {}
  /// A chat text the chat pane reports (0x544).
  virtual void OnChatText(const char* text, int);
  /// A formatted chat line the chat pane reports (0x545).
  virtual void FormatRichText(int, const char* text);
  /// The tool pane asks before a popup; 0 cancels it.
  virtual int IsKind3(int popupId, int place) { return place == 3; }
  virtual void SetToolPointer(int value, int itemId, HCURSOR cursor, int a, int b);
  virtual void OnToolTarget(int, int, int, DWORD, DWORD) {}
  /// Clears the tool pointer and sends the use of an item (0x2110) without waiting.
  virtual void PostChatLine(int value, DWORD flags, int itemId, int a, int b);
  /// True without the platform, for index != 0, or for a watcher.
  virtual int MayAct(CTWPlayer* player, int index);
  /// Shows the tool component's item over the avatar of the player in that seat.
  virtual void PlacePopup(int seat, int itemId);
  /// The layout file: install folder + game short name + "_bk.bgd".
  virtual CString GetGameInfoFile();
  virtual void InitFrameCursors();
  virtual int OnLoadGameInfo(CIniFile&, CTWPicturePack&) { return 1; }
  /// The grid tree is gone (dropped for a load, or a load's tree failed): what points into it goes.
  virtual void OnTreeDropped() {}
  virtual void OnBackImage1(CTWPicture*) {}
  virtual void OnBackImage2(CTWPicture*) {}
  /// The grid of the "game" area, which shows its scene.
  virtual CTWGameGrid* NewGameGrid();
  virtual int OnCreateGameWnd(CTWGameGrid* grid, CIniFile& ini, LPCSTR section);
  /// The grid of the area of that name (the layout's name without its leading "_").
  virtual CTWNameGrid* NewNameGrid(LPCSTR name);
  virtual int OnCreateNameWnd(CTWNameGrid* grid, CIniFile& ini, LPCSTR section);
  virtual CTWSpliteGrid* NewSpliteGrid();
  virtual int OnCreateSpliteGrid(CTWSpliteGrid*, CIniFile&, LPCSTR) { return 1; }
  /// Normal, large, maximum and custom sizes in turn (F3, caption double click, max button).
  virtual void OnMaxRestore();
  virtual void OnMinimize() { ShowWindow(SW_MINIMIZE); }
  virtual void OnCloseButton() { PostMessage(WM_CLOSE); }
  virtual void OpenHomePage() {}
  virtual void ShowSettings() {}
  virtual void TakeScreenshot() {}
  virtual void StartVideo() {}
  /// The skinned About box with the version texts.
  virtual void ShowAbout();
  /// What an About box says: the product and the program's version, the copyright, the product.
  struct AboutTexts {
    std::string first, second, product;
  };
  static AboutTexts GetAboutTexts();

  // The host's services.
  void RedrawItem(CTWButtonItem* item, const RECT* rc) override;
  void SetCapture(CTWGrid* grid) override;
  void SetToolTip(LPCSTR text, const RECT* rc) override;
  void InvalidateGridRect(RECT rc, CTWGrid* grid) override;
  CTWGrid* GetCaptureGrid() override { return m_bCapture ? m_pCaptureGrid : nullptr; }
  void RedrawRectList(RectList* list) override;
  void RedrawRect(RECT* rc) override;
  CString GetPath() override;
  void WriteLog(LPCSTR text) override;
  void OnSceneButtonClick(LPCSTR, CTWSceneButton*) override {}
  void OnItemCommand(int) override {}
  void OnSceneEffectClick(LPCSTR, CTWEffectItem*) override {}
  CTWPlayer* GetPlayer(int index) override;
  CTWPicture* GetAvatarPicture(LPCSTR name) override;
  CDC* GetDC() override { return CWnd::GetDC(); }
  void ReleaseDC(CDC* dc) override { CWnd::ReleaseDC(dc); }
  int GetAvatarWidth() override { return 150; }
  int GetAvatarHeight() override { return 190; }
  CTWPicture* CreateTextPicture(LPCSTR text, LOGFONT* font, COLORREF colour, int horizontal) override;

  /// The layout file's packs, caption buttons and area tree. 1, or 0 with one log line.
  int LoadGameInfo();
  /// Back image, grids, caption buttons and the composed frame, shown whole.
  void RebuildFrame();
  /// Border and title drawn into the back image. 1, or 0 with one log line.
  int MakeBackImage();
  void CalcFrameSizes();
  /// Moves the frame where the profile "MainFrame" remembers it (kept on the screen and at least
  /// the normal size), else to (0, 0) at the maximum size; then shows and paints it.
  void PlaceFrame();
  /// Where PlaceFrame puts the frame.
  FramePlace OpeningPlace() const;
  void SetActive(int active);
  void AddAboutMenu(int cmd);
  void ClearToolTip();
  void LayoutTitleButtons();
  void ComposeFrame();

  CTWPicture m_picBack;
  CTWPicture m_picFrame;
  CTWPicture* m_pInactivePic = nullptr;
  int m_bCapture = 0;
  CTWGrid* m_pCaptureGrid = nullptr;
  CString m_strTitle;
  COLORREF m_crTitle = RGB(255, 255, 255);
  LOGFONT m_lfTitle{};
  RECT m_rcTitle{};
  RECT m_rcAbout{};
  int m_nGrip = 0;
  int m_nRound = 0;
  FrameSizes m_sizes;    // for the work area
  FrameMemory m_memory;  // what the maximise/restore cycle keeps
  int m_bActive = 1;
  int m_nAboutCmd = 0;
  int m_nAdvertKey = 0;  // the advert pane's key with the platform, set by the game
  CTWPtrArray<CTWButtonItem> m_arrTitleBtns{10};
  // Tool pointer state (SetToolPointer).
  int m_nToolValue = 0;
  int m_nToolItem = 0;
  HCURSOR m_hToolCursor = nullptr;
  DWORD m_dwToolTick = 0;
  int m_nToolA = 0;
  int m_nToolB = 0;
  // The tool pane and its component.
  CTWToolWnd m_wndTool{this};
  CToolTipCtrl m_tip;
  CTWGrid* m_pRoot = nullptr;
  CTWPicturePack m_pack;
  // The [pack] `bk` pack of the last load (caption buttons) and of the last back image (title).
  std::unique_ptr<CTWPicturePack> m_pButtonPack;
  CTWPicturePack m_packTitle;
  CString m_strTitlePack;
  // The chat, advert and avatar panes and the avatar cache.
  std::unique_ptr<CTWPanes> m_pPanes;

 protected:
  int OnCreate(LPCREATESTRUCT lpcs);
  void OnDestroy();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnPaint();
  void OnClose();
  void OnSize(UINT type, int cx, int cy);
  void OnTimer(UINT_PTR id);
  void OnCaptureChanged(CWnd* wnd);
  LRESULT OnNcHitTest(CPoint point);
  void OnNcLButtonDblClk(UINT hit, CPoint point);
  void OnNcLButtonDown(UINT, CPoint) { Default(); }
  void OnNcLButtonUp(UINT, CPoint) { Default(); }
  void OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
  void OnActivateApp(BOOL, DWORD) { Default(); }
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  LRESULT OnNcCalcSize(WPARAM, LPARAM) { return 0; }
  void OnSysCommand(UINT id, LPARAM lParam);
  void OnNcRButtonDown(UINT hit, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  LRESULT OnNcPaint(WPARAM, LPARAM) { return 0; }
  LRESULT OnChatTextMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnRichTextMsg(WPARAM wParam, LPARAM lParam);
  /// The lobby's message: lParam 0 hides the window, 1 shows it, anything else does nothing.
  LRESULT OnLobbyFindGame(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  friend class CTWPanes;
  int FailCreate(LPCSTR line);
  int OpenPacks(CIniFile& ini, const CString& folder, CTWPicturePack& temp);
  void DropLayout();
  void HideChildren();
  void LoadTitleButtons(CIniFile& ini, CTWPicturePack& pack);
  int LoadBorderImage(CIniFile& ini, CTWPicturePack& pack);
  int LoadTitleImage(CIniFile& ini, CTWPicturePack& pack);
  CTWGrid* LoadAreaInfo(CIniFile& ini, LPCSTR section, CTWGrid* parent);
  // Whether one more area may be made of `section` below `parent`: not a section of its own
  // ancestors, nor beyond the tree's depth or size; a refusal is logged.
  bool MayLoadArea(LPCSTR section, const CTWGrid* parent);
  CTWGrid* CreateSplite(CIniFile& ini, LPCSTR section, LPCSTR name, CTWGrid* parent);
  CTWGrid* CreateArea(CIniFile& ini, LPCSTR section, LPCSTR name, CTWGrid* parent);
  CTWGrid* CreateGameArea(CIniFile& ini, LPCSTR section, LPCSTR name, CTWGrid* parent);
  void LayoutRoot();
  void BlitToWindow(const RECT* rc);
  void TrackSystemMenu(CPoint client);
  bool InGrip(int x, int y) const;
  bool InAbout(int x, int y) const;
  void OnMouseMoveMsg(const MSG* msg);
  bool OnKey(UINT key);
  void ReleaseMouse(int x, int y);
  // In tool pointer mode: the item is used on the avatar under the point, or cancelled.
  void UseToolAt(CPoint point);
  void MoveFrame(const RECT& rc);

  int m_nAreas = 0;  // areas made by the load under way
};
