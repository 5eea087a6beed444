// The tool component's events: the sink on its connection point, and what the pane does for each
// (popups placed over seats or the game area, a record for the server, a chat text, a move).
#include <string>

#include "callback_socket.h"
#include "comdef.h"
#include "tw_game_app.h"
#include "tw_game_wnd.h"
#include "tw_game_wnd_panes.h"
#include "tw_tool_wnd.h"

namespace {

// The sink lets through every id from kEventPopup to kLastEvent; 3 and 6 have no case in
// OnComponentEvent and are dropped there.
enum : DISPID { kEventPopup = 1, kEventSend = 2, kEventChat = 4, kEventMove = 5, kLastEvent = 6 };
constexpr int kPlaceTarget = 2, kPlaceShow = 3;
// These targets are read together with a place: target 2 with place 2 goes to the frame's
// OnToolTarget, with place 3 to ShowAtSeats.
enum : int { kTargetPointer = 1, kTargetSeats = 2, kTargetFirstSeat = 3 };
constexpr int kAvatarAnchor = 16;
constexpr LONG kNoPoint = -10000;

// An event's argument by its place in the caller's order (null past the end).
const VARIANT* Arg(const DISPPARAMS* params, UINT i) {
  // Automation stores arguments last first. With six arguments, place 0 is rgvarg[5] and place 5
  // is rgvarg[0].
  return params && i < params->cArgs ? &params->rgvarg[params->cArgs - 1 - i] : nullptr;
}

// A missing argument and a type not listed here both read as 0, so callers cannot tell them from a
// real 0. A double loses its fraction: 2.9 gives 2.
LONGLONG Number(const DISPPARAMS* params, UINT i) {
  const VARIANT* v = Arg(params, i);
  if (!v) return 0;
  switch (v->vt) {
    case VT_I2: return v->iVal;
    case VT_I4: return v->lVal;
    case VT_R8: return static_cast<LONGLONG>(v->dblVal);
    default: return 0;
  }
}

// Converts in two passes, the first measuring the bytes needed. The length comes from the BSTR
// itself, so no terminator is counted, and a null or empty text gives an empty string.
std::string Narrow(BSTR text) {
  const int units = static_cast<int>(SysStringLen(text));
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, units, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_ACP, 0, text, units, narrow.data(), bytes, nullptr, nullptr);
  return narrow;
}

}  // namespace

HRESULT WINAPI CTWToolEventSink::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // The event interface is a dispinterface, so its calls arrive through IDispatch::Invoke and the
  // IDispatch pointer answers for all three ids.
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_ITWToolEvents) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG WINAPI CTWToolEventSink::Release() {
  // The count is kept in a local because the object may be gone by the return.
  const LONG left = --m_nRef;
  if (left == 0) {
    Disconnect();
    delete this;
  }
  return static_cast<ULONG>(left);
}

HRESULT WINAPI CTWToolEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                        UINT*) {
  // The owner is null once Detach has run, so an event arriving after the pane let go is ignored.
  // The component gets S_OK regardless.
  if (m_pOwner && id >= kEventPopup && id <= kLastEvent) m_pOwner->OnComponentEvent(id, params);
  return S_OK;
}

void CTWToolEventSink::Connect(IUnknown* component) {
  IConnectionPointContainer* container = nullptr;
  if (FAILED(component->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) ||
      !container) {
    ::MessageBoxA(nullptr, "连接失败2", "", MB_OK);
    return;
  }
  container->FindConnectionPoint(DIID_ITWToolEvents, &m_pPoint);
  // The connection point found above holds its own reference, so the container is not needed any
  // longer.
  container->Release();
  // A component without the event point is told like one that refuses the sink.
  if (!m_pPoint || FAILED(m_pPoint->Advise(this, &m_dwCookie))) ::MessageBoxA(nullptr, "连接失败3", "", MB_OK);
}

void CTWToolEventSink::Disconnect() {
  if (!m_pPoint) return;
  // When the point refuses, m_pPoint and the cookie are kept, so a later Disconnect can try again.
  if (FAILED(m_pPoint->Unadvise(m_dwCookie))) {
    ::MessageBoxA(nullptr, "连接点释放失败", "", MB_OK);
    return;
  }
  IConnectionPoint* point = m_pPoint;
  // Cleared before the release, so a call coming back into Disconnect meanwhile returns at the
  // first test.
  m_pPoint = nullptr;
  point->Release();
}

void CTWToolWnd::OnComponentEvent(DISPID id, const DISPPARAMS* params) {
  switch (id) {
    // Popup and move handlers call back into the component and may throw, so they run under Guard,
    // which keeps the exception from passing through the component's own Invoke call.
    case kEventPopup: Guard("OnPopup", [&] { OnPopupEvent(params); }); break;
    case kEventSend:
      // The record is the last argument; the component keeps it.
      if (const VARIANT* v = params && params->cArgs ? &params->rgvarg[0] : nullptr;
          v && v->vt == (VT_BYREF | VT_UI1) && v->pbVal)
        GetGameSocket().SendMsg(reinterpret_cast<const TW_MSG*>(v->pbVal), 0, 0);
      break;
    case kEventChat:
      if (const VARIANT* v = Arg(params, 0); v && v->vt == VT_BSTR && v->bstrVal)
        m_pFrame->m_pPanes->ChatAddText(4, Narrow(v->bstrVal).c_str());
      break;
    case kEventMove: Guard("OnMove", [&] { OnMoveEvent(params); }); break;
    default: break;
  }
}

void CTWToolWnd::OnMoveEvent(const DISPPARAMS* params) {
  // Each axis is judged alone: from (5, 5) a step of (-8, 3) leads to (5, 8). The component is
  // then told the resulting position, not the step.
  const LONG dx = static_cast<LONG>(Number(params, 0)), dy = static_cast<LONG>(Number(params, 1));
  // A step that would leave the top-left corner is not taken.
  if (s_ptMove.x + dx >= 0) s_ptMove.x += dx;
  if (s_ptMove.y + dy >= 0) s_ptMove.y += dy;
  if (m_pComponent)
    Check(m_pComponent->Method16(0, static_cast<ULONG>(s_ptMove.x), static_cast<ULONG>(s_ptMove.y), 0));
}

bool CTWToolWnd::AreaScreenRect(RECT* screen) {
  // Without seats the rectangle is left unset, so callers must test the result before reading it.
  if (!m_pSeats) return false;
  const RECT area = m_pSeats->GetAreaRect();
  CRect window;
  m_pFrame->GetWindowRect(&window);
  *screen = RECT{window.left + area.left, window.top + area.top, window.left + area.right, window.top + area.bottom};
  return true;
}

bool CTWToolWnd::AvatarScreenRect(int index, RECT* screen) {
  RECT area;
  // A negative index would turn into a lower anchor code, -1 asking for 15, so it is refused
  // first.
  if (index < 0 || !AreaScreenRect(&area)) return false;
  const POINT at = m_pSeats->GetAnchorPoint(kAvatarAnchor + index);
  if (at.x == kNoPoint && at.y == kNoPoint) return false;
  // The anchor is the avatar's centre. With the area at 100, an anchor at 50 and a box 40 wide,
  // the avatar spans 130 to 170.
  const SIZE box = m_pSeats->GetAvatarBox();
  // Seat points are the area's: the area's place in the window is added.
  const LONG left = area.left + at.x - box.cx / 2, top = area.top + at.y - box.cy / 2;
  *screen = RECT{left, top, left + box.cx, top + box.cy};
  return true;
}

// Event 1: popup id, value, place, target, (unused), extra.
void CTWToolWnd::OnPopupEvent(const DISPPARAMS* params) {
  if (!params || !m_pComponent) return;
  const int popupId = static_cast<int>(Number(params, 0));
  const LONGLONG value = Number(params, 1);
  const int place = static_cast<int>(Number(params, 2)), target = static_cast<int>(Number(params, 3));
  const LONG extra = static_cast<LONG>(Number(params, 5));
  // One 64-bit argument carries two 32-bit numbers: 0x0000000200000005 splits into low 5 and high
  // 2.
  const int low = static_cast<int>(value & 0xFFFFFFFF), high = static_cast<int>(value >> 32);
  // A popup the frame does not accept is answered with method 18 and 0, the counterpart of the 1
  // that ShowAt sends.
  if (!m_pFrame->IsKind3(popupId, place)) {
    NotifyComponent(popupId);
    return;
  }
  if (place != kPlaceTarget && place != kPlaceShow) return;
  if (target == kTargetPointer) {
    // Going through ULONG keeps a handle with its top bit set from being sign-extended in a 64-bit
    // build.
    const auto cursor = reinterpret_cast<HCURSOR>(static_cast<UINT_PTR>(static_cast<ULONG>(extra)));
    m_pFrame->SetToolPointer(place, popupId, cursor, low, high);
  } else if (place == kPlaceTarget && (target == kTargetSeats || target == kTargetFirstSeat)) {
    m_pFrame->OnToolTarget(target, popupId, extra, static_cast<DWORD>(low), static_cast<DWORD>(high));
  } else if (target == kTargetSeats || target == kTargetFirstSeat) {
    ShowAtSeats(popupId, target, value);
  } else if (RECT area; AreaScreenRect(&area)) {
    ShowAt(popupId, area);
    m_pFrame->PostChatLine(place, static_cast<DWORD>(target), popupId, low, high);
  } else {
    // Without a game area there is nowhere to show it.
    NotifyComponent(popupId);
  }
}

// Place 3 with target 2 (every seated player) or 3 (the first seat).
void CTWToolWnd::ShowAtSeats(int popupId, int target, LONGLONG value) {
  const int low = static_cast<int>(value & 0xFFFFFFFF), high = static_cast<int>(value >> 32);
  RECT screen;
  if (target == kTargetFirstSeat) {
    if (!AvatarScreenRect(0, &screen)) {
      NotifyComponent(popupId);
      return;
    }
    ShowAt(popupId, screen);
    m_pFrame->PostChatLine(kPlaceShow, kTargetFirstSeat, popupId, low, high);
    return;
  }
  // `i` runs through the player list until it yields null, while the seat is looked up by name
  // because list position and table index are separate numbers. A player without a seat rectangle
  // is skipped. A failing ShowAt throws out of the loop, so the players after it get neither popup
  // nor chat line.
  for (int i = 0; CTWPlayer* player = TWGetApp()->GetPlayer(i); ++i) {
    if (!AvatarScreenRect(TWGetApp()->FindPlayerIndex(player->m_pszName), &screen)) continue;
    ShowAt(popupId, screen);
    m_pFrame->PostChatLine(kPlaceShow, kTargetSeats, popupId, low, high);
  }
}
