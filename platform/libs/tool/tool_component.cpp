// Tool.dll: the platform's tool component. In its host's window it shows a strip of the player's
// items; a click on one asks the host to place the item's popup (event 1), and the popups it is
// then told to show stand over the given screen rectangle for a moment. It raises its events
// through one connection point and records every method call, as the platform's controls do.
#include <string>
#include <vector>

#include "control_object.h"
#include "win_tool_component.h"

namespace {

constexpr int kCell = 44;
constexpr int kGap = 6;
constexpr UINT_PTR kPopupTimer = 1;
// How long a popup stands, in milliseconds; its first timer tick destroys it.
constexpr UINT kPopupMs = 2000;
// Values of method 16 past this are not a position (the start hands other values through it).
constexpr ULONG kMaxPosition = 0x7FFF;
constexpr DISPID kEventPopup = 1;

// An item of the strip and how it asks to be placed (event 1's arguments).
struct Item {
  // Goes to the host as the event's first argument, and is matched against the id given to
  // Method15 to find the popup's colour and label.
  LONG id;
  double value;
  LONG place;
  // Passed on to the host unchanged; the value 1 also makes OnClick add a cursor to the event.
  LONG target;
  const char* label;
  COLORREF colour;
};
constexpr Item kItems[] = {
    {101, 5.0, 3, 2, "鲜花", RGB(0xE0, 0x40, 0x70)},   // to every seat
    {102, 1.0, 3, 3, "鸡蛋", RGB(0xE8, 0xC0, 0x40)},   // to the first seat
    {103, 2.0, 3, 1, "喇叭", RGB(0x40, 0x90, 0xE0)},   // by the pointer
    {104, 8.0, 3, 4, "烟花", RGB(0x50, 0xB0, 0x50)},   // over the whole area
};

// Returns null for an unknown id, which the popup's painting shows as a plain grey box.
const Item* ItemById(LONG id) {
  for (const Item& item : kItems)
    if (item.id == id) return &item;
  return nullptr;
}

// Painting and hit testing both take their cells from here, so what is drawn and what reacts to a
// click stay the same. Cell 1 starts at 6 + 50 = 56 and ends before 100; both coordinates are
// relative to the strip's window.
RECT CellRect(int index) {
  const int left = kGap + index * (kCell + kGap);
  return RECT{left, kGap, left + kCell, kGap + kCell};
}

// Writes a handle as a decimal number for the call records; a null handle gives "0".
std::string Handle(const void* handle) { return std::to_string(reinterpret_cast<uintptr_t>(handle)); }

void FillColour(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// An item's label centred in a rectangle.
void DrawLabel(HDC dc, RECT rect, const char* label) {
  // The caller's font is put back at the end, because the device context is still in use after
  // this label.
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
  SetBkMode(dc, TRANSPARENT);
  // DT_VCENTER has an effect only together with DT_SINGLELINE.
  DrawTextA(dc, label, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
}

class ToolComponent;

// The component's one connection point: the event interface, with at most one sink.
class EventPoint : public IConnectionPoint {
 public:
  explicit EventPoint(ToolComponent* owner) : m_owner(owner) {}
  HRESULT WINAPI QueryInterface(REFIID riid, void** object) override;
  ULONG WINAPI AddRef() override;
  ULONG WINAPI Release() override;
  HRESULT WINAPI GetConnectionInterface(IID* iid) override {
    if (!iid) return E_POINTER;
    *iid = DIID_ITWToolEvents;
    return S_OK;
  }
  HRESULT WINAPI GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT WINAPI Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT WINAPI Unadvise(DWORD cookie) override;
  HRESULT WINAPI EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }
  // Calls the sink; false without one.
  bool Raise(DISPID id, DISPPARAMS* params);
  void Drop();

 private:
  // Not counted: the point is a member of the component and lives exactly as long. A reference
  // here would keep the component's count from ever reaching zero.
  ToolComponent* m_owner;
  // Holds a reference taken by Advise and given back by Drop; null while no host is connected.
  IDispatch* m_sink = nullptr;
};

// The strip's window holds its own reference from WM_NCCREATE to WM_NCDESTROY, so the object
// outlives a host that releases its last pointer while the strip is still there. Methods that do
// work pass through Take first; those that return E_NOTIMPL do not and leave no record.
class ToolComponent final : public ITWToolComponent, public IConnectionPointContainer {
 public:
  ToolComponent() : m_point(this) {}
  // A host may release the component without disconnecting, so the sink's reference is given back
  // here.
  ~ToolComponent() { m_point.Drop(); }

  HRESULT WINAPI QueryInterface(REFIID riid, void** object) override;
  ULONG WINAPI AddRef() override { return static_cast<ULONG>(++m_references); }
  ULONG WINAPI Release() override {
    // The new count is kept in a local, because the member is gone once the object has deleted
    // itself.
    const LONG left = --m_references;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  HRESULT WINAPI GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT WINAPI GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT WINAPI GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Hosts call the methods by their place; nothing is reached by dispatch id.
  HRESULT WINAPI Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  HRESULT WINAPI Method7(HWND host, LONG a, LONG b, LONG c, LONG d, LONG e) override;
  HRESULT WINAPI Method8(LONG x, LONG y, LONG width, LONG height) override;
  HRESULT WINAPI Method9(LONG value) override { return Take(9, std::to_string(value)); }
  HRESULT WINAPI Method10(LONG a, BSTR word, ULONG b) override;
  HRESULT WINAPI Method11() override { return Take(11, ""); }
  HRESULT WINAPI Method12() override { return E_NOTIMPL; }
  HRESULT WINAPI Method13() override { return Take(13, ""); }
  HRESULT WINAPI Method14() override { return E_NOTIMPL; }
  HRESULT WINAPI Method15(LONG popupId, HWND owner, LONG left, LONG top, LONG width, LONG height,
                          LONG* result) override;
  HRESULT WINAPI Method16(LONG a, ULONG x, ULONG y, LONG b) override;
  HRESULT WINAPI Method17() override { return E_NOTIMPL; }
  HRESULT WINAPI Method18(LONG value, LONG flag) override {
    return Take(18, std::to_string(value) + "," + std::to_string(flag));
  }
  HRESULT WINAPI Method19(LONG mode) override { return Take(19, std::to_string(mode)); }
  HRESULT WINAPI Method20(LONG what, LONG a, LONG* result, LONG size) override;
  HRESULT WINAPI Method21() override { return E_NOTIMPL; }
  HRESULT WINAPI Method22(LONG value) override { return Take(22, std::to_string(value)); }

  HRESULT WINAPI EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  HRESULT WINAPI FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

 private:
  static LRESULT CALLBACK StripProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Records a call (held until the component has its window); E_FAIL when the member is refused.
  HRESULT Take(int method, std::string args);
  bool MakeWindow(HWND host);
  void Paint(HDC dc, const RECT& client) const;
  void OnClick(int x, int y);

  // Starts at 1, so the creator already holds a reference and must release it. The count is a
  // plain integer without interlocking, so references belong on one thread.
  LONG m_references = 1;
  EventPoint m_point;
  HWND m_window = nullptr;
  // Calls in the order they came while there is no window. WM_NCCREATE moves them to the window's
  // record and empties the list; after the window is destroyed, new calls collect here again.
  std::vector<tarvo::ole::ControlCall> m_held;
  // The strip's position in its host, set by Method16. It is kept even without a window, so that a
  // strip made later starts there.
  int m_x = 0, m_y = 0;
};

HRESULT WINAPI EventPoint::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // The point answers for itself alone and not for the component's interfaces; a host gets back to
  // the component through GetConnectionPointContainer.
  if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// Counts go to the component, so a host that holds only the connection point still keeps the whole
// object alive.
ULONG WINAPI EventPoint::AddRef() { return static_cast<ITWToolComponent*>(m_owner)->AddRef(); }
ULONG WINAPI EventPoint::Release() { return static_cast<ITWToolComponent*>(m_owner)->Release(); }

HRESULT WINAPI EventPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  *container = m_owner;
  // The reference taken here passes to the caller, who releases it.
  m_owner->AddRef();
  return S_OK;
}

HRESULT WINAPI EventPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!sink || !cookie) return E_POINTER;
  // A second sink is refused until the first is removed with Unadvise.
  if (m_sink) return CONNECT_E_ADVISELIMIT;
  // The reference that QueryInterface adds is the one m_sink keeps, so there is no further AddRef.
  HRESULT hr = sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_sink));
  if (FAILED(hr)) return CONNECT_E_ADVISELIMIT;
  *cookie = 1;
  return S_OK;
}

HRESULT WINAPI EventPoint::Unadvise(DWORD cookie) {
  // With one sink at most, 1 is the only cookie Advise gives out, and it is valid only while a
  // sink is connected.
  if (cookie != 1 || !m_sink) return CONNECT_E_NOCONNECTION;
  Drop();
  return S_OK;
}

void EventPoint::Drop() {
  // The member is cleared before the release, since releasing may run host code that calls back
  // in; it then finds no connection rather than a dying sink.
  IDispatch* sink = m_sink;
  m_sink = nullptr;
  if (sink) sink->Release();
}

bool EventPoint::Raise(DISPID id, DISPPARAMS* params) {
  if (!m_sink) return false;
  IDispatch* sink = m_sink;
  sink->AddRef();  // the host may disconnect while it handles the event
  sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, params, nullptr, nullptr, nullptr);
  sink->Release();
  // True means that a sink was called, not that it handled the event: the result of Invoke is
  // ignored.
  return true;
}

HRESULT WINAPI ToolComponent::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // A request for IUnknown goes through the same base every time, because COM compares that
  // pointer to tell whether two interfaces belong to one object. The two bases have different
  // addresses, so the casts matter.
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ITWToolComponent)
    *object = static_cast<ITWToolComponent*>(this);
  else if (riid == IID_IConnectionPointContainer) *object = static_cast<IConnectionPointContainer*>(this);
  else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

HRESULT WINAPI ToolComponent::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  if (riid != DIID_ITWToolEvents) return CONNECT_E_NOCONNECTION;
  *point = &m_point;
  m_point.AddRef();
  return S_OK;
}

HRESULT ToolComponent::Take(int method, std::string args) {
  // Asked before anything else, so a refused call leaves no record, and the callers stop on the
  // failure without acting.
  if (tarvo::ole::IsControlMemberRefused(method)) return E_FAIL;
  tarvo::ole::ControlCall call{method, DISPATCH_METHOD, std::move(args)};
  if (m_window) tarvo::ole::RecordControlCall(m_window, std::move(call));
  else m_held.push_back(std::move(call));
  return S_OK;
}

HRESULT WINAPI ToolComponent::Method7(HWND host, LONG a, LONG b, LONG c, LONG d, LONG e) {
  // On the first call there is no window yet, so this record is held and moves to the window while
  // MakeWindow creates it. If that fails, the record stays held.
  HRESULT hr = Take(7, Handle(host) + "," + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) +
                           "," + std::to_string(d) + "," + std::to_string(e));
  if (FAILED(hr)) return hr;
  // A later call keeps the existing window, even when it names another host.
  if (!m_window && !MakeWindow(host)) return E_FAIL;
  return S_OK;
}

HRESULT WINAPI ToolComponent::Method8(LONG x, LONG y, LONG width, LONG height) {
  HRESULT hr = Take(8, std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
                           std::to_string(height));
  // Only the size is applied. The x and y are recorded, but the strip stays where Method16 put it.
  // Without a window the size is not remembered, and MakeWindow takes the host's client size
  // instead.
  if (SUCCEEDED(hr) && m_window) MoveWindow(m_window, m_x, m_y, width, height, TRUE);
  return hr;
}

HRESULT WINAPI ToolComponent::Method10(LONG a, BSTR word, ULONG b) {
  // Wraps the word as the single argument of a dispatch call, so that the shared argument reader
  // can turn it into text. The variant only borrows the string and must not be cleared. With a = 1
  // and b = 2, the word ab is recorded as 1,"ab",2 and a null word as 1,null,2.
  VARIANT v{};
  v.vt = VT_BSTR;
  v.bstrVal = word;
  DISPPARAMS params{&v, nullptr, 1, 0};
  const std::string text = word ? "\"" + tarvo::controls::Arguments(&params).Text(0) + "\"" : "null";
  return Take(10, std::to_string(a) + "," + text + "," + std::to_string(b));
}

HRESULT WINAPI ToolComponent::Method15(LONG popupId, HWND owner, LONG left, LONG top, LONG width, LONG height,
                                       LONG* result) {
  HRESULT hr = Take(15, std::to_string(popupId) + "," + Handle(owner) + "," + std::to_string(left) + "," +
                            std::to_string(top) + "," + std::to_string(width) + "," + std::to_string(height) +
                            (result ? ",&" : ",null"));
  if (FAILED(hr)) return hr;
  // The popup's class is registered by MakeWindow together with the strip's, so a strip must have
  // been made first. Otherwise no popup is created, and the host learns it from a result of 0, not
  // from the return code.
  HWND popup = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "TarvoToolPopup", "", WS_POPUP | WS_VISIBLE, left,
                               top, width, height, owner, nullptr, nullptr, nullptr);
  if (popup) {
    // The popup keeps just the item's id and no pointer to the component, so it can go on painting
    // after the component is gone.
    SetWindowLongPtrA(popup, GWLP_USERDATA, popupId);
    SetTimer(popup, kPopupTimer, kPopupMs, nullptr);
  }
  if (result) *result = popup ? 1 : 0;
  return S_OK;
}

HRESULT WINAPI ToolComponent::Method16(LONG a, ULONG x, ULONG y, LONG b) {
  HRESULT hr = Take(16, std::to_string(a) + "," + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(b));
  // Other values are recorded but do not move the strip. The parameters are unsigned, so a host's
  // -1 arrives as 4294967295 and is ignored as well.
  if (SUCCEEDED(hr) && x <= kMaxPosition && y <= kMaxPosition) {
    m_x = static_cast<int>(x);
    m_y = static_cast<int>(y);
    if (m_window) SetWindowPos(m_window, nullptr, m_x, m_y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return hr;
}

// The size is that of the result's buffer in bytes: under 4 nothing is written, yet the call still
// succeeds.
HRESULT WINAPI ToolComponent::Method20(LONG what, LONG a, LONG* result, LONG size) {
  HRESULT hr = Take(20, std::to_string(what) + "," + std::to_string(a) + (result ? ",&," : ",null,") +
                            std::to_string(size));
  // The component answers that it wants its host's main window.
  if (SUCCEEDED(hr) && result && size >= static_cast<LONG>(sizeof(LONG))) *result = 1;
  return hr;
}

bool ToolComponent::MakeWindow(HWND host) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  // Both classes are registered together, so finding the strip's class means that the popup's was
  // handled too, and later components skip the step.
  if (!GetClassInfoExA(nullptr, "TarvoToolComponent", &wc)) {
    wc.lpfnWndProc = StripProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "TarvoToolComponent";
    RegisterClassExA(&wc);
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = "TarvoToolPopup";
    RegisterClassExA(&wc);
  }
  RECT client{};
  // A client rectangle starts at 0,0, so its right and bottom are the width and height given to
  // the strip.
  GetClientRect(host, &client);
  // Passing the object along lets StripProc store it during WM_NCCREATE, so m_window is already
  // set when this call returns.
  return CreateWindowExA(0, "TarvoToolComponent", "", WS_CHILD | WS_VISIBLE, m_x, m_y, client.right, client.bottom,
                         host, nullptr, nullptr, this) != nullptr;
}

void ToolComponent::Paint(HDC dc, const RECT& client) const {
  // The whole client area is filled first, because StripProc does no erasing of its own.
  FillColour(dc, client, RGB(0xF4, 0xEE, 0xDC));
  for (int i = 0; i < static_cast<int>(std::size(kItems)); ++i) {
    const RECT cell = CellRect(i);
    FillColour(dc, cell, kItems[i].colour);
    DrawLabel(dc, cell, kItems[i].label);
  }
}

// A click on an item asks the host where its popup goes.
void ToolComponent::OnClick(int x, int y) {
  for (int i = 0; i < static_cast<int>(std::size(kItems)); ++i) {
    const RECT cell = CellRect(i);
    // The right and bottom edges are outside the cell: cell 0 takes x from 6 to 49 and cell 1
    // starts at 56, so a click at 52 falls in the gap and raises nothing.
    if (x < cell.left || x >= cell.right || y < cell.top || y >= cell.bottom) continue;
    const Item& item = kItems[i];
    // The pointer's item carries the cursor the host shows while it is being aimed.
    const LONG extra = item.target == 1
                           ? static_cast<LONG>(reinterpret_cast<uintptr_t>(LoadCursorA(nullptr, IDC_CROSS)))
                           : 0;
    // Dispatch arguments are stored in reverse, so the host reads id, value, place, target, 0 and
    // extra. For the first item that is 101, 5.0, 3, 2, 0, 0.
    VARIANT args[6]{};  // the last argument first
    args[0].vt = VT_I4, args[0].lVal = extra;
    args[1].vt = VT_I4, args[1].lVal = 0;
    args[2].vt = VT_I4, args[2].lVal = item.target;
    args[3].vt = VT_I4, args[3].lVal = item.place;
    args[4].vt = VT_R8, args[4].dblVal = item.value;
    args[5].vt = VT_I4, args[5].lVal = item.id;
    DISPPARAMS params{args, nullptr, 6, 0};
    // Nothing may touch the object after this call: while handling the event the host can destroy
    // the window and release the last reference.
    m_point.Raise(kEventPopup, &params);
    return;
  }
}

LRESULT CALLBACK ToolComponent::StripProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null for messages that arrive before WM_NCCREATE and after WM_NCDESTROY, hence the tests
  // below.
  auto* self = reinterpret_cast<ToolComponent*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE:
      self = static_cast<ToolComponent*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      self->m_window = window;
      // The window's own reference, given back in WM_NCDESTROY.
      self->AddRef();
      // Hands over the earlier calls in their order, so the window's record begins with those made
      // before it existed.
      for (auto& call : self->m_held) tarvo::ole::RecordControlCall(window, std::move(call));
      self->m_held.clear();
      break;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      // BeginPaint and EndPaint run even without an object, since they mark the area as painted;
      // otherwise WM_PAINT would keep coming.
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT client;
      GetClientRect(window, &client);
      if (self) self->Paint(dc, client);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      // The coordinates are signed 16-bit values; without the casts a negative one would look like
      // a large positive one.
      if (self) self->OnClick(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
      return 0;
    case TCM_RAISEEVENT:
      // Raises whatever event the sender names, with the id in wParam and the arguments in lParam.
      // That pointer has to stay valid for the whole call, so the message must be sent, not
      // posted, from within the process. The answer is 1 when a sink was called and 0 otherwise.
      return self && self->m_point.Raise(static_cast<DISPID>(wParam), reinterpret_cast<DISPPARAMS*>(lParam));
    case WM_NCDESTROY:
      tarvo::ole::ForgetControlCalls(window);
      // The stored pointer is cleared before the release below, which may delete the object, so a
      // later message cannot reach it.
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      if (self) {
        self->m_window = nullptr;
        self->Release();
      }
      break;
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A shown item: its colour and label over the rectangle it was given, until its time is up.
LRESULT CALLBACK ToolComponent::PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT client;
      GetClientRect(window, &client);
      const Item* item = ItemById(static_cast<LONG>(GetWindowLongPtrA(window, GWLP_USERDATA)));
      FillColour(dc, client, item ? item->colour : RGB(0x80, 0x80, 0x80));
      if (item) DrawLabel(dc, client, item->label);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_TIMER:
      // Destroying the window also ends its timer, so this happens once for each popup.
      if (wParam == kPopupTimer) DestroyWindow(window);
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

TARVO_CONTROL_MODULE(ToolComponent, CLSID_TWToolComponent)
