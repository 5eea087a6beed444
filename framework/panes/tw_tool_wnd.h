// CTWToolWnd: the "tool" pane, hosting the platform's tool component and carrying out its requests.
#pragma once

#include <functional>

#include "afx.h"
#include "win_tool_component.h"

class CIniFile;
class CTWGameWnd;
class CTWPicture;
class CTWPicturePack;
class CTWToolWnd;

/// What the tool pane needs of the game area to place popups over the seats. The game grid
/// answers it (the game window hands it over with the grid); without one no seat can be found.
class TWToolSeats {
 public:
  /// The point of an anchor code relative to the area's top-left corner; (-10000, -10000) when
  /// the code names nothing.
  virtual POINT GetAnchorPoint(int code) const = 0;
  /// The box an avatar is drawn in.
  virtual SIZE GetAvatarBox() const = 0;
  /// The area in the main window's client coordinates.
  virtual RECT GetAreaRect() const = 0;

 protected:
  ~TWToolSeats() = default;
};

/// The component's events reach the pane through this object, handed to its connection point.
class CTWToolEventSink : public IDispatch {
 public:
  explicit CTWToolEventSink(CTWToolWnd* owner) : m_pOwner(owner) {}
  HRESULT WINAPI QueryInterface(REFIID riid, void** object) override;
  ULONG WINAPI AddRef() override { return static_cast<ULONG>(++m_nRef); }
  /// At zero the sink disconnects and deletes itself.
  ULONG WINAPI Release() override;
  HRESULT WINAPI GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT WINAPI GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT WINAPI GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT WINAPI Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override;
  /// Advises the component's event point; message boxes "连接失败2" / "连接失败3" on failure.
  void Connect(IUnknown* component);
  /// Unadvises; the box "连接点释放失败" when the point refuses.
  void Disconnect();
  /// Forgets the pane, whose window is going.
  void Detach() { m_pOwner = nullptr; }

 private:
  virtual ~CTWToolEventSink() = default;
  LONG m_nRef = 1;
  CTWToolWnd* m_pOwner;
  IConnectionPoint* m_pPoint = nullptr;
  DWORD m_dwCookie = 0;
};

class CTWToolWnd : public CWnd {
 public:
  explicit CTWToolWnd(CTWGameWnd* frame) : m_pFrame(frame) {}
  ~CTWToolWnd() override;

  /// Creates, connects and starts the component once. 1, or 0 when there is none.
  int CreateComponent();
  /// The component's method 9 with the value (nothing without a component).
  void CallComponent(int value);
  /// The component's method 18 with (value, 0).
  void NotifyComponent(int value);
  /// Shows a popup at a screen rectangle (methods 15, then 18 with 1).
  void ShowPopup(int popupId, const RECT& screen);
  /// Reads "tool_bk" and the nine "toolbkp_" pictures of the section from the pack.
  void LoadBackground(CIniFile& ini, LPCSTR section, CTWPicturePack& pack);
  /// Lets go of the background's pictures (their pack is about to close): the plain window's.
  void ForgetBackground();
  /// The game area that seats are found in (null: none).
  void SetSeats(const TWToolSeats* seats) { m_pSeats = seats; }
  /// The screen rectangle of the avatar of the seat at that table index; false when there is none.
  bool AvatarScreenRect(int index, RECT* screen);
  bool HasComponent() const { return m_pComponent != nullptr; }
  /// What the sink hands over: one event of the component.
  void OnComponentEvent(DISPID id, const DISPPARAMS* params);

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  ITWToolComponent* m_pComponent = nullptr;
  // Left-top, top, right-top, right, right-bottom, bottom, left-bottom, left, centre (not owned).
  CTWPicture* m_pPieces[9] = {};
  COLORREF m_crBack = 0;
  int m_nBackMode = 0;
  int m_bCreated = 0;
  CTWToolEventSink* m_pSink = nullptr;
  /// Event 5's position, kept for every tool pane.
  static POINT s_ptMove;

 protected:
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnPaint();
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // Throws _com_error for a failed call of the component.
  void Check(HRESULT hr);
  void StartComponent();
  void DropComponent();
  // Runs a part that calls the component; a failure is logged with `where` and goes no further.
  void Guard(LPCSTR where, const std::function<void()>& part);
  // Methods 15 and 18 for a popup at a screen rectangle; throws as Check.
  void ShowAt(int popupId, const RECT& screen);
  void OnPopupEvent(const DISPPARAMS* params);
  void ShowAtSeats(int popupId, int target, LONGLONG value);
  // The game area on the screen; false without one.
  bool AreaScreenRect(RECT* screen);
  void OnMoveEvent(const DISPPARAMS* params);
  void PaintPicture(CDC& dc, const RECT& client);

  CTWGameWnd* m_pFrame;
  const TWToolSeats* m_pSeats = nullptr;
};
