// The own message boxes through their entries, answered by a person's injected clicks and keys on
// the virtual clock: button sets and captions, default button and Enter, Escape doing nothing,
// the countdown and its answer, icons, lines of text, links, the text entry form, the skinned
// box, scripted answers and a missing template.
#include <gtest/gtest.h>

#include <cstdlib>

#include "resource_ids.h"
#include "resource_text.h"
#include "test_env.h"
#include "tw_msg_box.h"
#include "widget_env.h"
#include "widgets/tw_msg_box_dlg.h"

namespace tarvo::test {
using tarvo::user::InjectClick;
using tarvo::user::InjectKey;

namespace {

// A person at the screen: each step runs on a tick of a thread timer with the box (the active
// window), while the box's own modal loop runs.
class Person {
 public:
  using Step = std::function<void(HWND box)>;
  // One step is taken per tick, so the order here is the order of the person's actions. Either a
  // step or the box's own countdown has to end the box.
  std::vector<Step> steps;

  // Blocks in show() until the box ends; Tick still runs because the box's modal loop dispatches
  // the thread timer's messages. A timer callback gets no pointer of its own, so Current() carries
  // this object to it. The timer and the pointer are withdrawn before returning, since a Person is
  // a local of its test and must not be reached later.
  template <class F>
  int Answer(F show) {
    Current() = this;
    UINT_PTR timer = SetTimer(nullptr, 0, 100, Tick);
    int answer = show();
    KillTimer(nullptr, timer);
    Current() = nullptr;
    return answer;
  }
  // Counts just the ticks that found an active window. At 100 ms a tick, the limit of 200 is about
  // 20 seconds on the clock.
  int ticks = 0;

 private:
  // Moves on before the step's body runs, so a tick that arrives while a step is still busy takes
  // the following step and does not repeat this one.
  size_t next_ = 0;
  static Person*& Current() {
    static Person* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    Person* self = Current();
    HWND box = GetActiveWindow();
    // A tick without an active window, such as one before the box is up, uses up no step.
    if (!self || !box) return;
    ++self->ticks;
    // The limit matters once the steps have run out. -99 is no button's id, so a box left open
    // makes the comparison of answers fail and does not hang the run.
    if (self->next_ < self->steps.size()) self->steps[self->next_++](box);
    else if (self->ticks > 200) EndDialog(box, -99);  // the script did not end the box
  }
};

std::string ItemText(HWND box, int id) {
  char text[256] = "";
  GetDlgItemTextA(box, id, text, sizeof text);
  return text;
}

// IsWindowVisible looks at the parents too, so this has to be asked while the box is on the
// screen; afterwards a control would count as hidden.
bool ItemVisible(HWND box, int id) { return IsWindowVisible(GetDlgItem(box, id)) != FALSE; }

// The rectangle is in screen coordinates, so it compares directly with the box's own
// GetWindowRect. The control must exist.
RECT ItemRect(HWND box, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(box, id), &r);
  return r;
}

// Points the MFC resource handle at the resource DLL, where the box template and the captions are,
// and puts a person at the screen. A test that answers through Person needs both.
struct MessageBoxes : WidgetTest {
  HMODULE resources = nullptr;
  void SetUp() override {
    WidgetTest::SetUp();
    resources = LoadLibraryA(tarvo::test::kResDll.c_str());
    ASSERT_NE(resources, nullptr);
    AfxSetResourceHandle(resources);
    // With no person present a box answers at once with its default button, and the steps of a
    // Person would have no box to act on.
    tarvo::user::SetPersonPresent(true);
  }
  void TearDown() override {
    tarvo::user::SetPersonPresent(false);
    // The handle goes back to the widgets module before the DLL is freed; in the other order MFC
    // would for a moment look up resources in an unloaded library.
    AfxSetResourceHandle(module);
    FreeLibrary(resources);
    WidgetTest::TearDown();
  }
  // Captions are read from the same DLL as the box reads them, so the tests hold for whatever
  // wording the resources have.
  std::string String(UINT id) {
    char text[64] = "";
    LoadStringA(resources, id, text, sizeof text);
    return text;
  }
};

// In slot order: the answer at index n of a case's results belongs to the button at index n here.
const int kButtonIds[] = {IDC_TW_MSG_BOX_BUTTON1, IDC_TW_MSG_BOX_BUTTON2, IDC_TW_MSG_BOX_BUTTON3};

TEST_F(MessageBoxes, ButtonSetsShowTheirCaptionsAndAnswerTheButtonPressed) {
  struct Case {
    UINT style;
    std::vector<int> results;
    std::vector<UINT> captions;
  } cases[] = {
      {MB_OK, {IDOK}, {IDS_TW_MB_OK}},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, {IDS_TW_MB_OK, IDS_TW_MB_CANCEL}},
      {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, {IDS_TW_MB_ABORT, IDS_TW_MB_RETRY, IDS_TW_MB_IGNORE}},
      {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, {IDS_TW_MB_YES, IDS_TW_MB_NO, IDS_TW_MB_CANCEL}},
      {MB_YESNO, {IDYES, IDNO}, {IDS_TW_MB_YES, IDS_TW_MB_NO}},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, {IDS_TW_MB_RETRY, IDS_TW_MB_CANCEL}},
      {9, {IDOK}, {IDS_TW_MB_OK}},  // types the box does not know are OK boxes
  };
  for (const Case& c : cases) {
    // A box ends with its first answer, so each button needs a box of its own: the three-button
    // styles are shown three times.
    for (size_t pressed = 0; pressed < c.results.size(); ++pressed) {
      SCOPED_TRACE("style " + std::to_string(c.style) + ", button " + std::to_string(pressed + 1));
      Person person;
      std::vector<std::string> captions;
      std::vector<bool> visible;
      person.steps.push_back([&](HWND box) {
        for (int id : kButtonIds) {
          // Visibility and captions have to be read before the click, which ends the box and takes
          // its controls with it.
          visible.push_back(ItemVisible(box, id));
          if (ItemVisible(box, id)) captions.push_back(ItemText(box, id));
        }
        ClickItem(box, kButtonIds[pressed]);
      });
      EXPECT_EQ(person.Answer([&] { return TWMessageBoxEx("question", c.style, 0); }), c.results[pressed]);
      std::vector<std::string> want;
      for (UINT id : c.captions) want.push_back(String(id));
      EXPECT_EQ(captions, want);
      // Unused slots are hidden, not missing. MB_YESNO has two results, which gives true, true,
      // false.
      EXPECT_EQ(visible, (std::vector<bool>{true, c.results.size() >= 2, c.results.size() >= 3}));
      auto shown = tarvo::user::ShownMessageBoxes();
      ASSERT_FALSE(shown.empty());
      // The newest record is the box just answered; its button list must agree with the answers
      // that the clicks gave.
      EXPECT_EQ(shown.back().buttons, c.results);
      EXPECT_EQ(shown.back().text, "question");
      EXPECT_EQ(shown.back().answer, c.results[pressed]);
    }
  }
}

TEST_F(MessageBoxes, EnterPressesTheDefaultButtonThatHasTheFocus) {
  struct Case {
    UINT style;
    int focused;
    int answer;
  } cases[] = {
      {MB_OK, IDC_TW_MSG_BOX_BUTTON1, IDOK},
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDC_TW_MSG_BOX_BUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDC_TW_MSG_BOX_BUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDC_TW_MSG_BOX_BUTTON2, IDRETRY},
      {MB_OK | MB_DEFBUTTON2, IDC_TW_MSG_BOX_BUTTON1, IDOK},  // no second button: the first keeps the focus
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style));
    Person person;
    HWND focus = nullptr, want = nullptr;
    // The focus is noted before Enter is pressed, because the box is gone by the time the
    // expectations run. After that the two handles are only compared, not used.
    person.steps.push_back([&](HWND box) {
      focus = GetFocus();
      want = GetDlgItem(box, c.focused);
      PressKey(VK_RETURN);
    });
    EXPECT_EQ(person.Answer([&] { return TWMessageBoxEx("enter", c.style, 0); }), c.answer);
    EXPECT_EQ(focus, want);
  }
}

// A standard dialog answers Escape with IDCANCEL, the same value button 2 gives here, so the
// answer alone would prove nothing. Had either key closed the box, the third step would not have
// run and open would still be false.
TEST_F(MessageBoxes, EscapeAndAltF4DoNotAnswer) {
  Person person;
  bool open = false;
  person.steps.push_back([](HWND) { PressKey(VK_ESCAPE); });
  person.steps.push_back([](HWND) {
    // Alt is held around F4 to make the system's close key, and then released so that it does not
    // change how later keys are read.
    InjectKey(VK_MENU, true);
    PressKey(VK_F4);
    InjectKey(VK_MENU, false);
  });
  person.steps.push_back([&](HWND box) {
    open = IsWindowVisible(box);
    ClickItem(box, IDC_TW_MSG_BOX_BUTTON2);
  });
  EXPECT_EQ(person.Answer([] { return TWMessageBoxEx("stay", MB_OKCANCEL, 0); }), IDCANCEL);
  EXPECT_TRUE(open);
}

TEST_F(MessageBoxes, TheCountdownClosesTheBoxWithTheDefaultButtonsAnswer) {
  for (UINT style : {static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), static_cast<UINT>(MB_OKCANCEL | 0x300)}) {
    SCOPED_TRACE(style);
    Person person;
    std::vector<std::string> shown;
    // Sixty steps cover 6 seconds, twice the countdown, so the text is sampled on each tick until
    // the box closes itself. None of the steps answers.
    for (int i = 0; i < 60; ++i)
      person.steps.push_back([&](HWND box) {
        std::string text = ItemText(box, IDC_TW_MSG_BOX_COUNTDOWN);
        // About ten samples fall in each second; keeping just the changes leaves "3", "2", "1". No
        // "0" is expected, as the box closes at that moment.
        if (shown.empty() || shown.back() != text) shown.push_back(text);
      });
    DWORD start = GetTickCount();
    int answer = person.Answer([&] { return TWMessageBoxEx("soon", style, 3); });
    DWORD took = GetTickCount() - start;
    // Button 2 is the default of the first; the second names no button, so button 1 answers.
    EXPECT_EQ(answer, (style & 0xF00) == 0x300 ? IDOK : IDNO);
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    // The clock is the virtual one, so the bounds can be tight: not before the full 3 seconds, and
    // less than two ticks of 100 ms late.
    EXPECT_GE(took, 3000u);
    EXPECT_LT(took, 3200u);
  }
}

TEST_F(MessageBoxes, TheTextIsCutIntoLinesAtEveryKindOfBreak) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\\nb", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\xB1\\n", {"\xB1\\n"}},  // a backslash that ends a double-byte character is no break
      {"", {""}},
  };
  // CR LF and LF CR each count as one break, while a lone CR or LF is a break by itself. So
  // "a\n\rb\rc\nd" has three breaks and four lines, and two breaks in a row leave an empty line
  // between them.
  for (const Case& c : cases) EXPECT_EQ(TWMsgBoxLines(c.text), c.lines) << c.text;
  // In the box the text control is as tall as its lines (each its height + 2).
  std::vector<int> heights;
  // The three texts have one, two and three lines, the empty line included, so the heights must
  // stand as 1 to 2 to 3.
  for (const char* text : {"one", "a\\nb", "a\r\n\r\nb"}) {
    Person person;
    person.steps.push_back([&](HWND box) {
      RECT r = ItemRect(box, IDC_TW_MSG_BOX_TEXT);
      heights.push_back(r.bottom - r.top);
      PressKey(VK_RETURN);
    });
    person.Answer([&] { return TWMessageBoxEx(text, MB_OK, 0); });
  }
  ASSERT_EQ(heights.size(), 3u);
  EXPECT_EQ(heights[1], 2 * heights[0]);
  EXPECT_EQ(heights[2], 3 * heights[0]);
}

TEST_F(MessageBoxes, EveryPlainBoxHasTheIconOfItsStyle) {
  struct Case {
    UINT style;
    LPCSTR icon;
  } cases[] = {
      {0, IDI_EXCLAMATION},           {MB_ICONHAND, IDI_HAND},          {MB_ICONQUESTION, IDI_QUESTION},
      {MB_ICONEXCLAMATION, IDI_EXCLAMATION}, {MB_ICONASTERISK, IDI_ASTERISK}, {0x70, IDI_EXCLAMATION},
  };
  // The styles 0 and 0x70 name none of the four icons, and both fall back to the exclamation mark.
  for (const Case& c : cases) {
    Person person;
    HICON shown = nullptr;
    bool visible = false;
    RECT icon{}, text{};
    person.steps.push_back([&](HWND box) {
      shown = reinterpret_cast<HICON>(SendDlgItemMessageA(box, IDC_TW_MSG_BOX_ICON, STM_GETICON, 0, 0));
      visible = ItemVisible(box, IDC_TW_MSG_BOX_ICON);
      icon = ItemRect(box, IDC_TW_MSG_BOX_ICON);
      text = ItemRect(box, IDC_TW_MSG_BOX_TEXT);
      PressKey(VK_RETURN);
    });
    person.Answer([&] { return TWMessageBoxEx("icon", c.style, 0); });
    // LoadIconA with a null instance returns the system's shared icon, so the same icon has the
    // same handle and comparing handles is enough.
    EXPECT_EQ(shown, LoadIconA(nullptr, c.icon)) << c.style;
    EXPECT_TRUE(visible);
    EXPECT_EQ(text.left - icon.left, 32 + 16 - 8) << "the text stands 8 pixels right of the icon";
    EXPECT_EQ((icon.top + icon.bottom) / 2, (text.top + text.bottom) / 2);  // centred on each other
  }
}

TEST_F(MessageBoxes, LinksInTheTextAreLinksOfTheTextControl) {
  Person person;
  size_t links = 0;
  person.steps.push_back([&](HWND box) {
    // FromHandlePermanent finds an object only if the box attached one to the control. Without
    // one, or with one of another class, text is null and the count stays 0.
    auto* text = dynamic_cast<CHyperLinkStatic*>(CWnd::FromHandlePermanent(GetDlgItem(box, IDC_TW_MSG_BOX_TEXT)));
    if (text) links = text->GetLinks().size();
    PressKey(VK_RETURN);
  });
  person.Answer([] { return TWMessageBoxEx("see <a href=\"http://example.org/\">here</a> or www.example.org", MB_OK, 0); });
  // The anchor tag and the bare www address count as one link each.
  EXPECT_EQ(links, 2u);
}

TEST_F(MessageBoxes, TheTextFormReturnsTheButtonAndWhatWasTyped) {
  struct Case {
    UINT style;
    int field, hidden;
  } cases[] = {
      {MB_OKCANCEL, IDC_TW_MSG_BOX_FIELD1, IDC_TW_MSG_BOX_FIELD2},
      {MB_OKCANCEL | kTWMsgBoxSecondField, IDC_TW_MSG_BOX_FIELD2, IDC_TW_MSG_BOX_FIELD1},
  };
  for (const Case& c : cases) {
    Person person;
    // Both start at the opposite of what is expected, so a step that did not run cannot pass.
    bool fieldShown = false, otherShown = true;
    person.steps.push_back([&](HWND box) {
      fieldShown = ItemVisible(box, c.field);
      otherShown = ItemVisible(box, c.hidden);
      // Typed keys go to the window with the focus, so the field must have it first. The keys are
      // virtual key codes without Shift, hence the lower-case "wu".
      SetFocus(GetDlgItem(box, c.field));
      for (int key : {'W', 'U'}) PressKey(key);
    });
    person.steps.push_back([&](HWND box) { ClickItem(box, IDC_TW_MSG_BOX_BUTTON2); });
    char* entered = nullptr;
    // The typed text comes back even though the answer is Cancel. The caller owns it and releases
    // it with free().
    EXPECT_EQ(person.Answer([&] { return TWMessageBoxText("name?", c.style, 0, &entered); }), IDCANCEL);
    EXPECT_TRUE(fieldShown);
    EXPECT_FALSE(otherShown);
    ASSERT_NE(entered, nullptr);
    EXPECT_STREQ(entered, "wu");
    std::free(entered);
  }
  // Nothing typed: no text; without a pointer no field is shown.
  Person person;
  bool anyField = true;
  person.steps.push_back([&](HWND box) { ClickItem(box, IDC_TW_MSG_BOX_BUTTON1); });
  // Starts as a pointer that is not null, so the check below shows that the call itself sets it to
  // null when nothing was typed.
  char* entered = reinterpret_cast<char*>(1);
  EXPECT_EQ(person.Answer([&] { return TWMessageBoxText("empty", MB_OK, 0, &entered); }), IDOK);
  EXPECT_EQ(entered, nullptr);
  Person other;
  other.steps.push_back([&](HWND box) {
    anyField = ItemVisible(box, IDC_TW_MSG_BOX_FIELD1) || ItemVisible(box, IDC_TW_MSG_BOX_FIELD2);
    ClickItem(box, IDC_TW_MSG_BOX_BUTTON1);
  });
  // The style asks for the second field, but the null pointer decides: there is nowhere to return
  // a text, so no field appears.
  EXPECT_EQ(other.Answer([] { return TWMessageBoxText("none", MB_OK | kTWMsgBoxSecondField, 0, nullptr); }), IDOK);
  EXPECT_FALSE(anyField);
}

TEST_F(MessageBoxes, ATextFormThatClosesItselfAnswersTheTimeOut) {
  Person person;
  // Puts text into the field and presses no button, so just the one-second countdown can end the
  // box; it answers with button 2, the default.
  person.steps.push_back([&](HWND box) { SetDlgItemTextA(box, IDC_TW_MSG_BOX_FIELD1, "late"); });
  char* entered = nullptr;
  EXPECT_EQ(person.Answer([&] { return TWMessageBoxText("quick", MB_YESNO | MB_DEFBUTTON2, 1, &entered); }), IDNO);
  std::free(entered);
}

TEST_F(MessageBoxes, ScriptedAnswersAndTheDefaultWithoutAPerson) {
  // A scripted answer is taken even while a person is present, so no Person is needed here. It
  // serves one box: after the scripted IDCANCEL below, the next box is back to its default.
  tarvo::user::ScriptMessageBoxAnswer(IDNO);
  EXPECT_EQ(TWMessageBoxEx("scripted", MB_YESNO, 0), IDNO);
  tarvo::user::SetPersonPresent(false);
  EXPECT_EQ(TWMessageBoxEx("alone", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 0), IDNO);
  tarvo::user::ScriptMessageBoxAnswer(IDCANCEL);  // no such button: the box ends with it all the same
  EXPECT_EQ(TWMessageBoxEx("odd", MB_OK, 0), IDCANCEL);
  EXPECT_EQ(TWMessageBox(IDS_TW_MB_YES, MB_OK, 0), IDOK);
  // Scripted and unattended boxes are recorded too, in the order they were shown.
  auto shown = tarvo::user::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].answer, IDNO);
  EXPECT_EQ(shown[1].defaultButton, IDNO);
  EXPECT_EQ(shown[1].icon, static_cast<UINT>(MB_ICONQUESTION));
  EXPECT_EQ(shown[2].answer, IDCANCEL);
  EXPECT_EQ(shown[3].text, String(IDS_TW_MB_YES));
}

// Before its box shows, the "after enumeration" entry cancels every mode in the main window: each
// child at any depth hears WM_CANCELMODE, so a child that held the mouse lets it go.
TEST_F(MessageBoxes, TheAfterEnumerationFormsCancelTheModesOfTheMainWindowsChildren) {
  // Static because the window procedure must be a lambda without captures to convert to a plain
  // function pointer. It therefore lasts from one form to the next and is cleared for each.
  static std::vector<HWND> cancelled;
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_CANCELMODE) cancelled.push_back(h);
    return DefWindowProcA(h, m, w, l);
  };
  wc.lpszClassName = "CancelModeChild";
  RegisterClassA(&wc);
  auto make = [](HWND parent, DWORD style) {
    return CreateWindowExA(0, "CancelModeChild", "", style | WS_VISIBLE, 0, 0, 50, 50, parent, nullptr, nullptr,
                           nullptr);
  };
  CWnd main;
  main.Attach(make(nullptr, WS_POPUP));
  HWND child = make(main.GetSafeHwnd(), WS_CHILD), grandchild = make(child, WS_CHILD);
  CWinApp app("Boxes");
  // The two entries take no window argument, so the application object has to lead them to the
  // main window.
  app.m_pMainWnd = &main;
  for (int form = 0; form < 2; ++form) {
    cancelled.clear();
    // The default handling of WM_CANCELMODE releases the capture, so an empty GetCapture()
    // afterwards shows that the message got as far as the grandchild.
    SetCapture(grandchild);
    tarvo::user::ScriptMessageBoxAnswer(IDOK);
    EXPECT_EQ(form ? TWMessageBoxAfterEnum(IDS_TW_MB_YES, MB_OK, 0) : TWMessageBoxExAfterEnum("modes", MB_OK, 0), IDOK);
    std::erase(cancelled, main.GetSafeHwnd());  // the box's owner hears it too, as it is disabled
    // Each window is listed once, the parent before its child.
    EXPECT_EQ(cancelled, (std::vector<HWND>{child, grandchild})) << form;
    EXPECT_EQ(GetCapture(), nullptr) << form;
  }
  app.m_pMainWnd = nullptr;
  ::DestroyWindow(main.Detach());
}

TEST_F(MessageBoxes, AMissingTemplateAnswersMinusOne) {
  AfxSetResourceHandle(module);  // the widgets module has no message box template
  EXPECT_EQ(TWMessageBoxEx("nowhere", MB_OK, 0), -1);
  // The same failure is then tried on the skinned path, with a skin in place so that the template
  // is what is lacking.
  g_bSkinnedMessageBox = TRUE;
  WriteSkin("[TWDLG]\r\nbackgrdbmp=frame.bmp\r\ntitleclose=close.bmp\r\n");
  EXPECT_EQ(TWMessageBoxEx("nowhere", MB_OK, 0), -1);
  // A box that could not be created leaves no record of having been shown.
  EXPECT_TRUE(tarvo::user::ShownMessageBoxes().empty());
}

TEST_F(MessageBoxes, TheSkinnedBoxWhileTheSwitchIsSet) {
  WriteSkin(
      "[TWDLG]\r\nbackgrdbmp=frame.bmp\r\ntitleclose=close.bmp\r\nBorderWidth=5\r\nCaptionHeight=24\r\n"
      "IDYES=close.bmp\r\nIDNO=max.bmp\r\n[TWDLG_MsgBox]\r\nICONHAND=../two.ico\r\n");
  g_bSkinnedMessageBox = TRUE;
  // The skin names an icon for ICONHAND but none for the question style, so the two rounds take
  // both ways: an icon drawn by the box, and the ordinary icon control.
  for (UINT style : {static_cast<UINT>(MB_YESNO | MB_ICONHAND), static_cast<UINT>(MB_YESNO | MB_ICONQUESTION)}) {
    SCOPED_TRACE(style);
    Person person;
    LONG mark = 0;
    LRESULT closeHit = 0;
    bool iconControl = true;
    RECT button{}, window{};
    bool cool = false;
    person.steps.push_back([&](HWND box) {
      mark = GetWindowLongA(box, GWL_USERDATA);
      auto* dlg = static_cast<CTWMsgBox*>(CWnd::FromHandlePermanent(box));
      RECT close = dlg->GetCaptionButtons().GetButtonRect(0);
      GetWindowRect(box, &window);
      // The hit test wants screen coordinates while the button's rectangle counts from the
      // window's corner, so the corner is added; 2 more pixels put the point inside the button.
      closeHit = SendMessageA(box, WM_NCHITTEST, 0, MAKELPARAM(window.left + close.left + 2, window.top + close.top + 2));
      iconControl = ItemVisible(box, IDC_TW_MSG_BOX_ICON);
      button = ItemRect(box, IDC_TW_MSG_BOX_BUTTON1);
      cool = dynamic_cast<CCoolButton*>(CWnd::FromHandlePermanent(GetDlgItem(box, IDC_TW_MSG_BOX_BUTTON2))) != nullptr;
      ClickItem(box, IDC_TW_MSG_BOX_BUTTON2);
    });
    EXPECT_EQ(person.Answer([&] { return TWMessageBoxEx("skinned", style, 0); }), IDNO);
    EXPECT_EQ(mark, kTWSkinDialogMark);
    EXPECT_NE(closeHit, HTCLOSE);  // the close button is hidden
    EXPECT_EQ(iconControl, (style & 0xF0) != MB_ICONHAND);  // a skin icon is drawn by the box
    // 5 is the skin's BorderWidth: the first button must lie clear of the left border.
    EXPECT_GT(button.left, window.left + 5);
    EXPECT_TRUE(cool);  // the skinned box's buttons are bitmap buttons
    EXPECT_EQ(button.right - button.left, 12);  // skinned from "IDYES": a strip of 12-pixel frames
  }
}

}  // namespace
}  // namespace tarvo::test
