// The message box: a modal dialog of ours with the style's buttons, icon and default button.
// Without a person at a display it takes the answer a test scripted (else its default button) as
// soon as it shows, and every box shown is recorded.
#include <cstdio>
#include <deque>
#include <future>
#include <mutex>

#include "dialog_internal.h"
#include "dialog_template.h"
#include "user_events.h"
#include "win_gdi_text.h"
#include "win_text.h"

namespace tarvo::user {
namespace {

struct Boxes {
  std::mutex lock;
  std::deque<int> answers;
  std::vector<ShownMessageBox> shown;
};

Boxes& State() {
  static Boxes* boxes = new Boxes;  // message boxes may come from static destructors
  return *boxes;
}

// Whether a person is at the display: known, or the display's opening that will tell.
struct Presence {
  std::mutex lock;
  bool present = false;
  std::shared_future<bool> opening;  // valid while it decides
};

Presence& Person() {
  static auto* presence = new Presence;  // asked by boxes from static destructors too
  return *presence;
}

constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 20;
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kTextWidth = 400;

std::vector<int> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

const char* Label(int id) {
  switch (id) {
    case IDOK: return "确定";
    case IDCANCEL: return "取消";
    case IDABORT: return "中止(&A)";
    case IDRETRY: return "重试(&R)";
    case IDIGNORE: return "忽略(&I)";
    case IDYES: return "是(&Y)";
    case IDNO: return "否(&N)";
    default: return "";
  }
}

LPCSTR IconOf(UINT icon) {
  switch (icon) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

// What the box's procedure needs: its record and the answer to give at once (0: wait).
struct Box {
  ShownMessageBox record;
  int immediate = 0;
  HICON icon = nullptr;
};

// The controls go in with no size: the procedure lays them out in pixels once it can measure.
DialogTemplate BoxTemplate(const Box& box) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  if (box.record.style & MB_TOPMOST) t.exStyle = WS_EX_TOPMOST;
  t.title = box.record.caption;
  t.hasFont = true;
  t.pointSize = 9;
  t.face = "宋体";
  if (box.icon) t.items.push_back(ControlItem("Static", "", SS_ICON, kIconId));
  t.items.push_back(ControlItem("Static", box.record.text, SS_LEFT | SS_NOPREFIX, kTextId));
  bool first = true;
  for (int id : box.record.buttons) {
    DWORD style = (id == box.record.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP;
    t.items.push_back(ControlItem("Button", Label(id), style | (first ? WS_GROUP : 0), static_cast<DWORD>(id)));
    first = false;
  }
  return t;
}

SIZE MeasureText(HWND dialog, const std::string& text) {
  HDC dc = GetDC(dialog);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(Send(dialog, WM_GETFONT, 0, 0)));
  RECT r{0, 0, kTextWidth, 0};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  return SIZE{r.right, r.bottom};
}

// Icon on the left, text beside it, the buttons centred in a row below; the box centred over its
// owner (or the screen).
void Layout(HWND dialog, const Box& box) {
  SIZE text = MeasureText(dialog, box.record.text);
  int iconSize = box.icon ? GetSystemMetrics(SM_CXICON) : 0;
  int textLeft = kMargin + (box.icon ? iconSize + kMargin : 0);
  int top = kMargin + std::max(0, static_cast<int>(iconSize - text.cy) / 2);
  if (box.icon) {
    MoveWindow(GetDlgItem(dialog, kIconId), kMargin, kMargin, iconSize, iconSize, FALSE);
    SendDlgItemMessageA(dialog, kIconId, STM_SETICON, reinterpret_cast<WPARAM>(box.icon), 0);
  }
  MoveWindow(GetDlgItem(dialog, kTextId), textLeft, top, text.cx, text.cy, FALSE);
  int count = static_cast<int>(box.record.buttons.size());
  int row = count * kButtonWidth + (count - 1) * kButtonGap;
  int width = std::max(textLeft + static_cast<int>(text.cx) + kMargin, row + 2 * kMargin);
  int buttonsTop = std::max(top + static_cast<int>(text.cy), kMargin + iconSize) + kMargin;
  int x = (width - row) / 2;
  for (int id : box.record.buttons) {
    MoveWindow(GetDlgItem(dialog, id), x, buttonsTop, kButtonWidth, kButtonHeight, FALSE);
    x += kButtonWidth + kButtonGap;
  }
  RECT r{0, 0, width, buttonsTop + kButtonHeight + kMargin};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
  RECT area{};
  HWND owner = GetWindow(dialog, GW_OWNER);
  if (owner) GetWindowRect(owner, &area);
  else SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  int w = r.right - r.left, h = r.bottom - r.top;
  MoveWindow(dialog, area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2, w, h, FALSE);
}

bool HasButton(const Box& box, int id) {
  return std::find(box.record.buttons.begin(), box.record.buttons.end(), id) != box.record.buttons.end();
}

INT_PTR CALLBACK BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* box = reinterpret_cast<Box*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    box = reinterpret_cast<Box*>(lParam);
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    Layout(dialog, *box);
    Send(dialog, DM_SETDEFID, static_cast<WPARAM>(box->record.defaultButton), 0);
    DialogOf(dialog)->savedFocus = GetDlgItem(dialog, box->record.defaultButton);
    if (box->immediate) PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(box->immediate, BN_CLICKED), 0);
    return FALSE;
  }
  if (message != WM_COMMAND || !box) return FALSE;
  int id = LOWORD(wParam);
  // Escape and closing answer Cancel where there is one; a box with only OK answers OK.
  if (id == IDCANCEL && !HasButton(*box, IDCANCEL)) {
    if (box->record.buttons.size() != 1) return TRUE;
    id = IDOK;
  }
  if (HasButton(*box, id) || id == box->immediate) EndDialog(dialog, id);
  return TRUE;
}

ShownMessageBox Describe(LPCSTR text, LPCSTR caption, UINT type) {
  ShownMessageBox shown;
  shown.text = text ? text : "";
  shown.caption = caption ? caption : "Error";  // the platform's caption for a box without one
  shown.style = type;
  shown.buttons = ButtonsOf(type);
  size_t index = (type & MB_DEFMASK) >> 8;
  shown.defaultButton = shown.buttons[index < shown.buttons.size() ? index : 0];
  shown.icon = type & MB_ICONMASK;
  return shown;
}

}  // namespace

// The answer given without a person: the scripted one, else the default button (told on stderr).
int TakeMessageBoxAnswer(const ShownMessageBox& shown) {
  Boxes& s = State();
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.answers.empty()) {
      int answer = s.answers.front();
      s.answers.pop_front();
      return answer;
    }
  }
  if (PersonPresent()) return 0;
  std::string line = text::Cp936ToUtf8(shown.caption) + ": " + text::Cp936ToUtf8(shown.text) + "\n";
  std::fputs(line.c_str(), stderr);
  return shown.defaultButton;
}

void RecordMessageBox(const ShownMessageBox& shown) {
  std::lock_guard<std::mutex> g(State().lock);
  State().shown.push_back(shown);
}

void ScriptMessageBoxAnswer(int answer) {
  std::lock_guard<std::mutex> g(State().lock);
  State().answers.push_back(answer);
}

std::vector<ShownMessageBox> ShownMessageBoxes() {
  std::lock_guard<std::mutex> g(State().lock);
  return State().shown;
}

void ResetMessageBoxes() {
  std::lock_guard<std::mutex> g(State().lock);
  State().answers.clear();
  State().shown.clear();
}

void SetPersonPresent(bool present) {
  std::lock_guard<std::mutex> g(Person().lock);
  Person().present = present;
  Person().opening = {};
}

void SetPersonPresent(std::shared_future<bool> opened) {
  std::lock_guard<std::mutex> g(Person().lock);
  Person().opening = std::move(opened);
}

bool PersonPresent() {
  std::shared_future<bool> opening;
  {
    std::lock_guard<std::mutex> g(Person().lock);
    if (!Person().opening.valid()) return Person().present;
    opening = Person().opening;  // waited for on a copy of its own, outside the lock
  }
  return opening.get();
}

}  // namespace tarvo::user

namespace tarvo::user {
namespace {

// The box of either entry; `icon` replaces the style's system icon when given.
int ShowBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type, HICON icon) {
  Box box;
  box.record = Describe(text, caption, type);
  box.immediate = TakeMessageBoxAnswer(box.record);
  box.icon = icon;
  if (!box.icon) {
    if (LPCSTR system = IconOf(box.record.icon)) box.icon = LoadIconA(nullptr, system);
  }
  if (owner && !IsWindow(owner)) owner = nullptr;
  if (owner) owner = GetAncestor(owner, GA_ROOT);
  int answer = box.immediate;
  HWND dialog = BuildDialog(BoxTemplate(box), nullptr, owner, BoxProc, reinterpret_cast<LPARAM>(&box), true);
  if (dialog) answer = static_cast<int>(RunModal(dialog, owner));
  box.record.answer = answer;
  RecordMessageBox(box.record);
  return answer;
}

}  // namespace
}  // namespace tarvo::user

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return tarvo::user::ShowBox(owner, text, caption, type, nullptr);
}

int WINAPI MessageBoxIndirectA(LPCMSGBOXPARAMSA params) {
  if (!params || params->cbSize != sizeof(MSGBOXPARAMSA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  HICON icon = nullptr;
  if ((params->dwStyle & MB_ICONMASK) == MB_USERICON) icon = LoadIconA(params->hInstance, params->lpszIcon);
  int answer = tarvo::user::ShowBox(params->hwndOwner, params->lpszText, params->lpszCaption, params->dwStyle, icon);
  if (icon) DestroyIcon(icon);
  return answer;
}
