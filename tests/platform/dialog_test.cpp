// Dialogs from templates: layout in dialog units and the dialog font, the message order of
// creation, Tab order and the default button, Enter and Escape, mnemonics, radio groups, the
// modal loop ended by a click, and the item helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "user_events.h"
#include "user_recorder.h"
#include "windows.h"
#include "test_env.h"
#include "test_programs.h"

using namespace tarvo::test;
using tarvo::user::InjectClick;
using tarvo::user::InjectKey;

namespace {

// What the dialog procedure does besides recording; a test sets it.
std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>& Handler() {
  static std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> handler;
  return handler;
}

INT_PTR CALLBACK RecordingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Recorder::Log().push_back({dialog, message, wParam, lParam});
  if (Handler()) return Handler()(dialog, message, wParam, lParam);
  return message == WM_INITDIALOG;
}

struct Dialogs : testing::Test {
  HMODULE module = nullptr;
  void SetUp() override {
    module = LoadLibraryA(kDialogTest.c_str());
    ASSERT_NE(module, nullptr);
    Recorder::Clear();
    Handler() = nullptr;
  }
  void TearDown() override {
    Handler() = nullptr;
    for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
    FreeLibrary(module);
  }
  HWND Settings(bool show = true) {
    HWND d = CreateDialogParamA(module, MAKEINTRESOURCEA(100), nullptr, RecordingDialog, 0x1234);
    if (d && show) ShowWindow(d, SW_SHOW);
    return d;
  }
  // A modeless dialog's loop: the dialog manager first.
  static void PumpDialog(HWND dialog) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (IsDialogMessageA(dialog, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  static void Press(HWND dialog, int key, bool shift = false) {
    if (shift) InjectKey(VK_SHIFT, true);
    InjectKey(key, true);
    InjectKey(key, false);
    if (shift) InjectKey(VK_SHIFT, false);
    PumpDialog(dialog);
  }
  static std::vector<Seen> Commands() {
    std::vector<Seen> out;
    for (const Seen& s : Recorder::Log())
      if (s.message == WM_COMMAND) out.push_back(s);
    return out;
  }
  static POINT Centre(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

RECT Units(int x, int y, int cx, int cy) { return RECT{x, y, x + cx, y + cy}; }

TEST_F(Dialogs, TheTemplateSetsTheFontThenMakesItsControlsThenInitialises) {
  HWND d = Settings(false);
  ASSERT_NE(d, nullptr);
  HWND edit = GetDlgItem(d, 11);
  auto seen = Recorder::For(d);
  ExpectSequence(seen, {{WM_SETFONT, kLParam, 0, FALSE},
                        {WM_INITDIALOG, kWParam | kLParam, reinterpret_cast<WPARAM>(edit), 0x1234}},
                 "creating from the template");
  char text[32];
  GetWindowTextA(d, text, sizeof text);
  EXPECT_STREQ(text, "设置");
  GetClassNameA(d, text, sizeof text);
  EXPECT_STREQ(text, WC_DIALOG_NAME);
  // Every control has the dialog's font, its class and its place in dialog units.
  auto font = reinterpret_cast<HFONT>(SendMessageA(d, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTA lf{};
  GetObjectA(font, sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, -12);  // 9 points at 96 dots per inch
  EXPECT_STREQ(lf.lfFaceName, "宋体");
  struct Item {
    int id;
    const char* cls;
    RECT units;
  } items[] = {{10, "Static", Units(7, 7, 40, 8)},     {11, "Edit", Units(50, 5, 100, 14)},
               {13, "Button", Units(14, 36, 60, 10)}, {1, "Button", Units(90, 100, 50, 14)}};
  for (const Item& item : items) {
    HWND c = GetDlgItem(d, item.id);
    ASSERT_NE(c, nullptr) << item.id;
    GetClassNameA(c, text, sizeof text);
    EXPECT_STREQ(text, item.cls);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(c, WM_GETFONT, 0, 0)), font);
    // Origin and size convert separately, as the platform converts them.
    RECT want{item.units.left, item.units.top, item.units.right - item.units.left,
              item.units.bottom - item.units.top};
    MapDialogRect(d, &want);
    RECT got;
    GetWindowRect(c, &got);
    MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&got), 2);
    EXPECT_EQ(got.left, want.left) << item.id;
    EXPECT_EQ(got.top, want.top) << item.id;
    EXPECT_EQ(got.right - got.left, want.right) << item.id;
    EXPECT_EQ(got.bottom - got.top, want.bottom) << item.id;
  }
  // The client area is the template's size; the icon came from the module.
  RECT client, want = Units(0, 0, 200, 120);
  GetClientRect(d, &client);
  MapDialogRect(d, &want);
  EXPECT_TRUE(EqualRect(&client, &want));
  EXPECT_NE(SendDlgItemMessageA(d, 16, STM_GETICON, 0, 0), 0);
  EXPECT_EQ(GetWindowLongA(GetDlgItem(d, 10), GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY, WS_EX_NOPARENTNOTIFY);
  EXPECT_EQ(SendMessageA(d, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
}

TEST_F(Dialogs, WithoutAFontTheSystemFontsUnitsPlaceTheDialogCentred) {
  HWND d = CreateDialogParamA(module, MAKEINTRESOURCEA(101), nullptr, RecordingDialog, 0);
  ASSERT_NE(d, nullptr);
  LONG base = GetDialogBaseUnits();
  RECT got;
  GetWindowRect(GetDlgItem(d, 20), &got);
  MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&got), 2);
  EXPECT_EQ(got.left, (4 * LOWORD(base) + 2) / 4);
  EXPECT_EQ(got.bottom - got.top, (12 * HIWORD(base) + 4) / 8);
  RECT r;
  GetWindowRect(d, &r);
  EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_EQ(CreateDialogParamA(module, MAKEINTRESOURCEA(999), nullptr, RecordingDialog, 0), nullptr);
}

TEST_F(Dialogs, TabWalksTheTabStopsInTemplateOrderAndWraps) {
  HWND d = Settings();
  ASSERT_EQ(GetFocus(), GetDlgItem(d, 11));
  // Edit, the first radio button of its group, the check box, OK, Cancel, and round again.
  for (int id : {13, 15, 1, 2, 11}) {
    Press(d, VK_TAB);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
  }
  Press(d, VK_TAB, true);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 2);
  EXPECT_EQ(GetNextDlgTabItem(d, GetDlgItem(d, 15), TRUE), GetDlgItem(d, 13));
  // A disabled control is passed over.
  EnableWindow(GetDlgItem(d, 11), FALSE);
  Press(d, VK_TAB);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 13);
}

TEST_F(Dialogs, EnterPressesTheDefaultOrFocusedButtonAndEscapeCancels) {
  HWND d = Settings();
  HWND ok = GetDlgItem(d, IDOK), cancel = GetDlgItem(d, IDCANCEL);
  Recorder::Clear();
  Press(d, VK_RETURN);
  Press(d, VK_ESCAPE);
  ExpectSequence(Commands(),
                 {{WM_COMMAND, kWParam | kLParam, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok)},
                  {WM_COMMAND, kWParam | kLParam, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel)}},
                 "Enter and Escape from the edit");
  // With the focus on Cancel, Cancel looks like the default and Enter presses it.
  SendMessageA(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(cancel), TRUE);
  EXPECT_EQ(GetWindowLongA(cancel, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongA(ok, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  Recorder::Clear();
  Press(d, VK_RETURN);
  ExpectSequence(Commands(), {{WM_COMMAND, kWParam, MAKEWPARAM(IDCANCEL, BN_CLICKED)}}, "Enter on Cancel");
  // Back in the edit, OK is the default again; DM_SETDEFID moves it.
  SendMessageA(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, 11)), TRUE);
  EXPECT_EQ(GetWindowLongA(ok, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  SendMessageA(d, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_EQ(GetWindowLongA(ok, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_EQ(SendMessageA(d, DM_GETDEFID, 0, 0), MAKELRESULT(IDCANCEL, DC_HASDEFID));
  // The edit's whole text is selected when Tab brings the focus to it.
  SetDlgItemTextA(d, 11, "abc");
  Press(d, VK_TAB, true);
  Press(d, VK_TAB);
  DWORD from = 9, to = 9;
  SendDlgItemMessageA(d, 11, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 0u);
  EXPECT_EQ(to, 3u);
}

TEST_F(Dialogs, MnemonicsFocusTheLabelledControlAndClickButtons) {
  HWND d = Settings();
  SendMessageA(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, IDOK)), TRUE);
  // Alt+N: the label "&Name:" hands the focus to the edit after it.
  InjectKey(VK_MENU, true);
  Press(d, 'N');
  InjectKey(VK_MENU, false);
  PumpDialog(d);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 11);
  // Typed into the edit, 's' is text; from a button it is the check box's mnemonic.
  Press(d, 'S');
  EXPECT_EQ(IsDlgButtonChecked(d, 15), BST_UNCHECKED);
  char text[16];
  GetDlgItemTextA(d, 11, text, sizeof text);
  EXPECT_STREQ(text, "s");
  SendMessageA(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, IDOK)), TRUE);
  Recorder::Clear();
  Press(d, 'S');
  EXPECT_EQ(IsDlgButtonChecked(d, 15), BST_CHECKED);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 15);
  ExpectSequence(Commands(), {{WM_COMMAND, kWParam, MAKEWPARAM(15, BN_CLICKED)}}, "the check box's mnemonic");
  // A character no control answers to beeps.
  int beeps = tarvo::user::Beeps();
  Press(d, 'Q');
  EXPECT_EQ(tarvo::user::Beeps(), beeps + 1);
}

TEST_F(Dialogs, RadioButtonsOfAGroupKeepOneCheckByClickArrowAndMessage) {
  HWND d = Settings();
  HWND red = GetDlgItem(d, 13), blue = GetDlgItem(d, 14);
  POINT p = Centre(red);
  InjectClick(p.x, p.y);
  PumpDialog(d);
  EXPECT_EQ(IsDlgButtonChecked(d, 13), BST_CHECKED);
  EXPECT_EQ(GetFocus(), red);
  // Down moves the focus and the check; the checked button is the group's tab stop.
  Press(d, VK_DOWN);
  EXPECT_EQ(GetFocus(), blue);
  EXPECT_EQ(IsDlgButtonChecked(d, 13), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(d, 14), BST_CHECKED);
  EXPECT_TRUE(GetWindowLongA(blue, GWL_STYLE) & WS_TABSTOP);
  EXPECT_FALSE(GetWindowLongA(red, GWL_STYLE) & WS_TABSTOP);
  Press(d, VK_DOWN);  // wraps within the group
  EXPECT_EQ(GetFocus(), red);
  EXPECT_EQ(GetNextDlgGroupItem(d, red, TRUE), blue);
  CheckRadioButton(d, 13, 14, 14);
  EXPECT_EQ(IsDlgButtonChecked(d, 13), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(d, 14), BST_CHECKED);
  // A press that leaves the button before it comes up is no click.
  Recorder::Clear();
  POINT s = Centre(GetDlgItem(d, 15));
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, true, s.x, s.y);
  tarvo::user::InjectMouseMove(s.x + 300, s.y);
  tarvo::user::InjectMouseButton(tarvo::user::Button::Left, false, s.x + 300, s.y);
  PumpDialog(d);
  EXPECT_EQ(IsDlgButtonChecked(d, 15), BST_UNCHECKED);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(Dialogs, AModalDialogDisablesItsOwnerUntilAClickEndsIt) {
  HWND owner = CreateWindowExA(0, Recorder::Class(), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600,
                               400, nullptr, nullptr, nullptr, nullptr);
  bool ownerEnabledInside = true;
  Handler() = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    if (message == WM_INITDIALOG) {
      SetDlgItemTextA(dialog, 11, "kept");
      // The click waits in the queue until the modal loop takes it.
      PostMessageA(dialog, WM_APP, 0, 0);
      return TRUE;
    }
    if (message == WM_APP) {
      ownerEnabledInside = IsWindowEnabled(owner) != FALSE;
      POINT p = Centre(GetDlgItem(dialog, IDOK));
      InjectClick(p.x, p.y);
      return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
      char text[16];
      GetDlgItemTextA(dialog, 11, text, sizeof text);
      EndDialog(dialog, std::strcmp(text, "kept") == 0 ? 42 : -2);
      return TRUE;
    }
    return FALSE;
  };
  INT_PTR result = DialogBoxParamA(module, MAKEINTRESOURCEA(100), owner, RecordingDialog, 0);
  EXPECT_EQ(result, 42);
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(FindWindowA(WC_DIALOG_NAME, nullptr), nullptr);  // destroyed
  EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCEA(999), owner, RecordingDialog, 0), -1);
}

TEST_F(Dialogs, ClosingPostsCancelAndTheDialogProceduresAnswerStands) {
  HWND d = Settings();
  Handler() = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
    if (message != WM_CTLCOLORDLG && message != WM_GETDLGCODE) return FALSE;
    if (message == WM_GETDLGCODE) {
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 77);
      return TRUE;
    }
    return reinterpret_cast<INT_PTR>(GetStockObject(BLACK_BRUSH));
  };
  EXPECT_EQ(SendMessageA(d, WM_GETDLGCODE, 0, 0), 77);  // through DWLP_MSGRESULT
  EXPECT_EQ(SendMessageA(d, WM_CTLCOLORDLG, 0, 0), reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH)));
  Recorder::Clear();
  SendMessageA(d, WM_CLOSE, 0, 0);
  PumpDialog(d);
  ExpectSequence(Commands(), {{WM_COMMAND, kWParam, MAKEWPARAM(IDCANCEL, BN_CLICKED)}}, "closing");
}

TEST_F(Dialogs, ItemNumbersReadAsTheirTextSays) {
  HWND d = CreateDialogParamA(module, MAKEINTRESOURCEA(101), nullptr, RecordingDialog, 0);
  struct Case {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL ok;
  } cases[] = {{"42", FALSE, 42, TRUE},          {" -17 ", TRUE, static_cast<UINT>(-17), TRUE},
               {"-17", FALSE, 0, FALSE},         {"4294967295", FALSE, 4294967295u, TRUE},
               {"4294967296", FALSE, 0, FALSE},  {"2147483648", TRUE, 0, FALSE},
               {"-2147483648", TRUE, 0x80000000u, TRUE}, {"12ab", FALSE, 0, FALSE},
               {"", FALSE, 0, FALSE}};
  for (const Case& c : cases) {
    SetDlgItemTextA(d, 22, c.text);
    BOOL ok = 7;
    EXPECT_EQ(GetDlgItemInt(d, 22, &ok, c.isSigned), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  SetDlgItemInt(d, 22, static_cast<UINT>(-5), TRUE);
  char text[16];
  EXPECT_EQ(GetDlgItemTextA(d, 22, text, sizeof text), 2u);
  EXPECT_STREQ(text, "-5");
  EXPECT_EQ(GetDlgItemTextA(d, 99, text, sizeof text), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONTROL_ID_NOT_FOUND));
}

// A plain template in memory: an edit (11) and an OK button.
std::vector<uint8_t> PlainTemplate() {
  std::vector<uint8_t> t;
  auto u16 = [&](uint32_t v) { t.push_back(v & 0xFF), t.push_back((v >> 8) & 0xFF); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  auto text = [&](const char* s) { for (; *s; ++s) u16(static_cast<uint8_t>(*s)); u16(0); };
  auto item = [&](DWORD style, int x, int y, int cx, int cy, int id, int cls, const char* title) {
    while (t.size() % 4) t.push_back(0);
    u32(WS_CHILD | WS_VISIBLE | style), u32(0);
    u16(x), u16(y), u16(cx), u16(cy), u16(id);
    u16(0xFFFF), u16(cls);
    text(title);
    u16(0);  // no creation data
  };
  u32(WS_POPUP | WS_CAPTION | DS_MODALFRAME), u32(0);
  u16(2);                                 // two items
  u16(10), u16(10), u16(120), u16(60);    // x, y, cx, cy
  u16(0), u16(0);                         // no menu, the dialog class
  text("Plain");
  item(WS_BORDER | WS_TABSTOP, 5, 5, 100, 12, 11, 0x81, "");
  item(BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 30, 40, 14, IDOK, 0x80, "OK");
  return t;
}

TEST_F(Dialogs, AModalDialogFromATemplateInMemoryRunsUntilEndDialogAndReturnsItsResult) {
  HWND owner = CreateWindowExA(0, Recorder::Class(), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600,
                               400, nullptr, nullptr, nullptr, nullptr);
  std::vector<uint8_t> t = PlainTemplate();
  LPARAM given = 0;
  bool shownInside = false, ownerEnabledInside = true;
  HWND made = nullptr;
  Handler() = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
    if (message == WM_INITDIALOG) {
      made = dialog;
      given = lParam;
      SetDlgItemTextA(dialog, 11, "typed");
      PostMessageA(dialog, WM_APP, 0, 0);  // taken by the modal loop
      return TRUE;
    }
    if (message == WM_APP) {
      shownInside = IsWindowVisible(dialog) != FALSE;
      ownerEnabledInside = IsWindowEnabled(owner) != FALSE;
      PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
      char text[16];
      GetDlgItemTextA(dialog, 11, text, sizeof text);
      EndDialog(dialog, std::strcmp(text, "typed") == 0 ? 1234 : -2);
      return TRUE;
    }
    return FALSE;
  };
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), owner, RecordingDialog,
                                    0x5150),
            1234);
  EXPECT_EQ(given, 0x5150);
  EXPECT_TRUE(shownInside);
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_FALSE(IsWindow(made));

  // Ended while it initialises: never shown, the owner never disabled, the result returned.
  Recorder::Clear();
  Handler() = [&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
    if (message == WM_INITDIALOG) EndDialog(dialog, 7);
    return FALSE;
  };
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), owner, RecordingDialog, 0),
            7);
  for (const Seen& s : Recorder::Log()) {
    EXPECT_FALSE(s.message == WM_SHOWWINDOW && s.wParam) << "shown";
    EXPECT_FALSE(s.hwnd == owner && s.message == WM_ENABLE) << "owner toggled";
  }
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, nullptr, owner, RecordingDialog, 0), -1);
}

// An extended template built in memory, every field spelled out.
TEST_F(Dialogs, AnExtendedTemplateInMemoryGivesItsFontHelpIdsAndCreationData) {
  std::vector<uint8_t> t;
  auto u16 = [&](uint32_t v) { t.push_back(v & 0xFF), t.push_back((v >> 8) & 0xFF); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  auto text = [&](const char* s) { for (; *s; ++s) u16(static_cast<uint8_t>(*s)); u16(0); };
  u16(1), u16(0xFFFF);                      // version 1, extended signature
  u32(0);                                   // help id
  u32(0);                                   // extended style
  u32(WS_POPUP | DS_SETFONT);               // style
  u16(1);                                   // one item
  u16(0), u16(0), u16(80), u16(40);         // x, y, cx, cy
  u16(0);                                   // no menu
  u16(0);                                   // the dialog class
  text("Ext");                              // title
  u16(10), u16(700), t.push_back(1), t.push_back(0);  // 10 points, bold, italic, charset 0
  text("Face");
  while (t.size() % 4) t.push_back(0);      // items align to four bytes
  u32(5);                                   // item help id
  u32(0);                                   // item extended style
  u32(WS_VISIBLE | BS_PUSHBUTTON);          // item style
  u16(2), u16(3), u16(30), u16(10);         // x, y, cx, cy
  u32(70000);                               // a 32-bit id
  u16(0xFFFF), u16(0x80);                   // class: the Button ordinal
  text("Go");                               // title
  u16(2), u16(0xBEEF);                      // two bytes of creation data
  HWND d = CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), nullptr,
                                      RecordingDialog, 0);
  ASSERT_NE(d, nullptr);
  LOGFONTA lf{};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(d, WM_GETFONT, 0, 0)), sizeof lf, &lf);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_STREQ(lf.lfFaceName, "Face");
  HWND go = GetDlgItem(d, static_cast<int>(70000));
  ASSERT_NE(go, nullptr);
  char title[8];
  GetWindowTextA(go, title, sizeof title);
  EXPECT_STREQ(title, "Go");
}

}  // namespace
