// Framework dialogs: modal runs answered by injected Enter, Escape and clicks on the virtual
// clock, modeless dialogs in a framework loop, data exchange both ways, refused values that keep
// the dialog open, the control classes bound to a dialog's items, form views made from a
// template, and the file and colour dialogs answered by script.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "afx.h"
#include "user_events.h"
#include "user_recorder.h"
#include "win_commdlg.h"
#include "win_user.h"
#include "test_env.h"
#include "test_programs.h"

using namespace tarvo::test;
using tarvo::user::InjectClick;
using tarvo::user::InjectKey;

namespace {

constexpr UINT kExchange = 102;

POINT Centre(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Press(int key) {
  InjectKey(key, true);
  InjectKey(key, false);
}

void ClickItem(CWnd& dialog, int id) {
  POINT p = Centre(::GetDlgItem(dialog.m_hWnd, id));
  InjectClick(p.x, p.y);
}

// A button that draws itself: counts the draws the parent hands back.
class CCountingButton : public CButton {
 public:
  int draws = 0;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    ++draws;
    ::FillRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  }
};

// The exchange dialog: every kind of transfer and check, and a script of steps, one per tick of
// its timer, that plays the person in front of it.
class CExchangeDlg : public CDialog {
 public:
  explicit CExchangeDlg(CWnd* parent = nullptr) : CDialog(kExchange, parent) {}

  CString m_name = "Li";
  int m_count = 5;
  UINT m_size = 7;
  int m_sound = 1;
  int m_side = 2;
  CListCtrl m_list;
  CStatic m_label;
  CEdit m_nameEdit;
  CCountingButton m_drawn;

  std::vector<std::function<void(CExchangeDlg&)>> steps;
  size_t next = 0;
  int keyDowns = 0;
  HFONT font = nullptr;

  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, 30, m_nameEdit);
    DDX_Text(pDX, 30, m_name);
    DDV_MaxChars(pDX, m_name, 8);
    DDX_Text(pDX, 31, m_count);
    DDV_MinMaxInt(pDX, m_count, 1, 99);
    DDX_Text(pDX, 32, m_size);
    DDX_Check(pDX, 33, m_sound);
    DDX_Radio(pDX, 34, m_side);
    DDX_Control(pDX, 37, m_list);
    DDX_Control(pDX, 38, m_label);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_drawn.Create("drawn", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(2, 2, 20, 12), this, 50);
    if (!steps.empty()) SetTimer(1, 100);
    return TRUE;
  }
  void OnSetFont(CFont* pFont) override { font = static_cast<HFONT>(pFont->m_hObject); }
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN) ++keyDowns;
    return CDialog::PreTranslateMessage(pMsg);
  }
  void OnTimer(UINT_PTR) {
    if (next < steps.size()) steps[next++](*this);
    else if (++idleTicks > 20) EndDialog(-99);  // the script did not end the dialog
  }
  int idleTicks = 0;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CExchangeDlg, CDialog)
  ON_WM_TIMER()
END_MESSAGE_MAP()

struct AfxDialogs : testing::Test {
  HMODULE module = nullptr;
  HINSTANCE previous = nullptr;
  CWnd owner;
  void SetUp() override {
    module = LoadLibraryA(kDialogTest.c_str());
    ASSERT_NE(module, nullptr);
    previous = AfxGetResourceHandle();
    AfxSetResourceHandle(module);
    tarvo::user::ResetMessageBoxes();
    ASSERT_TRUE(owner.CreateEx(0, Recorder::Class(), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 600, 400,
                               nullptr, nullptr));
  }
  void TearDown() override {
    owner.DestroyWindow();
    for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
    AfxSetResourceHandle(previous);
    FreeLibrary(module);
  }
  // A framework loop: the windows' PreTranslateMessage first.
  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
};

std::string ItemText(CWnd& dialog, int id) {
  CString text;
  dialog.GetDlgItemText(id, text);
  return static_cast<LPCSTR>(text);
}

TEST_F(AfxDialogs, AModalDialogLoadsItsMembersAndEnterSavesWhatWasChanged) {
  CExchangeDlg dlg(&owner);
  std::vector<std::string> shown;
  bool ownerDisabled = false, bound = false;
  POINT dialogCentre{}, ownerCentre = Centre(owner.m_hWnd);
  dlg.steps.push_back([&](CExchangeDlg& d) {
    shown = {ItemText(d, 30), ItemText(d, 31), ItemText(d, 32), std::to_string(d.IsDlgButtonChecked(33)),
             std::to_string(d.IsDlgButtonChecked(36))};
    ownerDisabled = !owner.IsWindowEnabled();
    bound = CWnd::FromHandlePermanent(::GetDlgItem(d.m_hWnd, 37)) == &d.m_list && d.GetDlgItem(38) == &d.m_label;
    dialogCentre = Centre(d.m_hWnd);
    d.SetDlgItemText(30, "Wang");
    d.SetDlgItemText(31, " 42 ");
    d.SetDlgItemText(32, "4000000000");
    ClickItem(d, 33);  // unchecks the sound
    ClickItem(d, 34);  // the first side
  });
  dlg.steps.push_back([](CExchangeDlg& d) {
    d.GotoDlgCtrl(d.GetDlgItem(30));
    Press(VK_RETURN);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"Li", "5", "7", "1", "1"}));
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(bound);
  EXPECT_NEAR(dialogCentre.x, ownerCentre.x, 2);  // a template without a position is centred
  EXPECT_NEAR(dialogCentre.y, ownerCentre.y, 2);
  EXPECT_STREQ(dlg.m_name, "Wang");
  EXPECT_EQ(dlg.m_count, 42);
  EXPECT_EQ(dlg.m_size, 4000000000u);
  EXPECT_EQ(dlg.m_sound, 0);
  EXPECT_EQ(dlg.m_side, 0);
  EXPECT_GE(dlg.keyDowns, 1);  // the modal loop offered the key to the dialog first
  EXPECT_NE(dlg.font, nullptr);
  EXPECT_GE(dlg.m_drawn.draws, 1);  // the parent handed the owner-drawn button its WM_DRAWITEM
  // The run is over: the window is gone and the objects are free to be bound again.
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.m_list.m_hWnd, nullptr);
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_TRUE(tarvo::user::ShownMessageBoxes().empty());
}

TEST_F(AfxDialogs, EscapeAndTheCancelButtonEndWithoutSaving) {
  for (bool click : {false, true}) {
    SCOPED_TRACE(click ? "Cancel clicked" : "Escape");
    CExchangeDlg dlg(&owner);
    dlg.steps.push_back([click](CExchangeDlg& d) {
      d.SetDlgItemText(30, "Zhao");
      if (click) ClickItem(d, IDCANCEL);
      else Press(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_STREQ(dlg.m_name, "Li");
  }
}

// A value the checks refuse is told in a message box; the dialog stays open with the focus on
// the refused value, its text selected, until a good value is given.
TEST_F(AfxDialogs, ARefusedValueKeepsTheDialogOpenUntilItIsPutRight) {
  struct Case {
    int id;
    const char* bad;
    const char* complaint;
    const char* good;
  };
  const Case cases[] = {
      {31, "150", "Please enter an integer between 1 and 99.", "99"},
      {31, "4x", "Please enter an integer.", "1"},
      {32, "-3", "Please enter a positive integer.", "0"},
      {30, "ABCDEFGHI", "Please enter no more than 8 characters.", "ABCDEFGH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad);
    tarvo::user::ResetMessageBoxes();
    tarvo::user::ScriptMessageBoxAnswer(IDOK);
    CExchangeDlg dlg(&owner);
    bool stillOpen = false;
    bool focusOnValue = false;
    DWORD selection = 0;
    dlg.steps.push_back([&](CExchangeDlg& d) {
      d.SetDlgItemText(c.id, c.bad);
      ClickItem(d, IDOK);
    });
    dlg.steps.push_back([&](CExchangeDlg& d) {
      stillOpen = d.IsWindowVisible();
      focusOnValue = ::GetFocus() == ::GetDlgItem(d.m_hWnd, c.id);
      selection = static_cast<DWORD>(d.SendDlgItemMessage(c.id, EM_GETSEL));
      d.SetDlgItemText(c.id, c.good);
      Press(VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(focusOnValue);
    auto boxes = tarvo::user::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.complaint);
    EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), std::string(c.bad).size());
  }
}

TEST_F(AfxDialogs, AModelessDialogRunsInTheFrameworksLoop) {
  CExchangeDlg dlg;
  ASSERT_TRUE(dlg.Create(kExchange, &owner));
  EXPECT_EQ(ItemText(dlg, 31), "5");  // OnInitDialog loaded the controls
  EXPECT_FALSE(dlg.IsWindowVisible());  // the template has no WS_VISIBLE
  EXPECT_TRUE(owner.IsWindowEnabled());
  dlg.ShowWindow(SW_SHOW);
  dlg.SetActiveWindow();
  Pump();
  EXPECT_EQ(LOWORD(dlg.GetDefID()), IDOK);
  dlg.SetDefID(IDCANCEL);
  EXPECT_EQ(dlg.GetDefID(), static_cast<DWORD>(MAKELONG(IDCANCEL, DC_HASDEFID)));
  dlg.SetDefID(IDOK);

  dlg.GotoDlgCtrl(dlg.GetDlgItem(30));
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, 30));
  dlg.NextDlgCtrl();
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, 31));
  dlg.PrevDlgCtrl();
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, 30));
  Press(VK_TAB);  // the dialog manager through CDialog::PreTranslateMessage
  Pump();
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, 31));

  dlg.SetDlgItemText(31, "77");
  Press(VK_RETURN);
  Pump();
  EXPECT_EQ(dlg.m_count, 77);
  EXPECT_FALSE(dlg.IsWindowVisible());  // ended: hidden, not destroyed
  EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
  HWND window = dlg.m_hWnd;
  dlg.DestroyWindow();
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(AfxDialogs, AMissingTemplateFailsCleanly) {
  CDialog missing(999, &owner);
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_FALSE(missing.Create(999, &owner));
  EXPECT_EQ(missing.m_hWnd, nullptr);
  EXPECT_TRUE(owner.IsWindowEnabled());
  // The next window made is not taken for the dialog.
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, Recorder::Class(), "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_EQ(CWnd::FromHandlePermanent(other.m_hWnd), &other);
}

TEST_F(AfxDialogs, TheControlClassesWorkTheDialogsItems) {
  CExchangeDlg dlg;
  ASSERT_TRUE(dlg.Create(kExchange, &owner));

  CButton sound;
  ASSERT_TRUE(sound.SubclassDlgItem(33, &dlg));
  EXPECT_EQ(sound.GetCheck(), BST_CHECKED);
  sound.SetCheck(BST_UNCHECKED);
  EXPECT_EQ(dlg.IsDlgButtonChecked(33), BST_UNCHECKED);
  EXPECT_EQ(sound.GetButtonStyle(), static_cast<UINT>(BS_AUTOCHECKBOX));

  dlg.m_nameEdit.SetWindowText("abcdef");
  dlg.m_nameEdit.SetSel(1, 3);
  int start = 0, end = 0;
  dlg.m_nameEdit.GetSel(start, end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 3);
  dlg.m_nameEdit.ReplaceSel("XY");
  EXPECT_EQ(ItemText(dlg, 30), "aXYdef");
  dlg.m_nameEdit.SetReadOnly(TRUE);
  EXPECT_TRUE(dlg.m_nameEdit.GetStyle() & ES_READONLY);
  EXPECT_EQ(dlg.m_nameEdit.GetLimitText(), 8u);  // DDV_MaxChars limited it at load

  dlg.m_label.SetWindowText("Ready");
  EXPECT_EQ(ItemText(dlg, 38), "Ready");

  CListCtrl& list = dlg.m_list;
  EXPECT_EQ(list.InsertColumn(0, "Name", LVCFMT_LEFT, 60), 0);
  EXPECT_EQ(list.InsertColumn(1, "Score", LVCFMT_RIGHT, 40, 1), 1);
  ASSERT_NE(list.GetHeaderCtrl(), nullptr);
  EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
  EXPECT_EQ(list.GetColumnWidth(1), 40);
  const char* names[] = {"Zhou", "An", "Ma"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.InsertItem(i, names[i]), i);
    list.SetItemText(i, 1, std::to_string(10 * (i + 1)).c_str());
    list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
  }
  EXPECT_EQ(list.GetItemCount(), 3);
  EXPECT_STREQ(list.GetItemText(2, 1), "30");
  EXPECT_EQ(list.GetItemData(1), 101u);
  list.SortItems([](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(b - a); }, 0);
  EXPECT_STREQ(list.GetItemText(0, 0), "Ma");
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
  EXPECT_EQ(list.GetSelectedCount(), 1);
  LVFINDINFOA find{LVFI_STRING, "An", 0, {}, 0};
  EXPECT_EQ(list.FindItem(&find), 1);
  EXPECT_STREQ(list.GetItemText(2, 0), "Zhou");
  EXPECT_TRUE(list.DeleteItem(0));
  EXPECT_EQ(list.GetItemCount(), 2);
  EXPECT_TRUE(list.DeleteAllItems());
  EXPECT_EQ(list.GetItemCount(), 0);
}

// A form with a text member and a count of the view's WM_CREATE.
class CMovesForm : public CFormView {
 public:
  CMovesForm() : CFormView(103) {}
  CString m_moves = "12";
  int creates = 0;
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 41, m_moves); }
  int OnCreate(LPCREATESTRUCT cs) {
    ++creates;
    return CFormView::OnCreate(cs);
  }
  DECLARE_MESSAGE_MAP()
};

// A form whose template is not there.
class CMissingForm : public CFormView {
 public:
  CMissingForm() : CFormView(999) {}
};

BEGIN_MESSAGE_MAP(CMovesForm, CFormView)
  ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(AfxDialogs, AFormViewIsMadeFromItsTemplateAndFilledAtItsInitialUpdate) {
  auto* form = new CMovesForm;  // a view deletes itself with its window
  CCreateContext context;
  ASSERT_TRUE(form->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(10, 20, 310, 220), &owner, 0xE900, &context));
  EXPECT_EQ(form->creates, 1);
  EXPECT_EQ(::GetParent(form->m_hWnd), owner.m_hWnd);
  EXPECT_EQ(form->GetDlgCtrlID(), 0xE900);
  EXPECT_TRUE(form->IsWindowVisible());
  EXPECT_TRUE(form->GetExStyle() & WS_EX_CLIENTEDGE);  // the view's border, as a client edge
  CRect r;
  form->GetWindowRect(&r);
  owner.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(10, 20, 310, 220));
  ASSERT_NE(form->GetDlgItem(42), nullptr);
  EXPECT_EQ(ItemText(*form, 41), "");
  form->SendMessage(WM_INITIALUPDATE);
  EXPECT_EQ(ItemText(*form, 41), "12");

  // The form's controls take the dialog manager's keys through the view.
  owner.SetActiveWindow();
  ::SetFocus(::GetDlgItem(form->m_hWnd, 41));
  Press(VK_TAB);
  Pump();
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(form->m_hWnd, 42));
  form->DestroyWindow();

  // A view that never got its window deletes itself, as one whose window goes does.
  auto* missing = new CMissingForm;
  EXPECT_FALSE(missing->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 10, 10), &owner, 1, nullptr));
}

TEST_F(AfxDialogs, TheFileDialogHandsBackTheScriptedChoice) {
  tarvo::user::ResetCommonDialogs();
  tarvo::user::ScriptCommonDialogAnswer(std::string("C:\\games\\opening.lay"));
  CFileDialog open(TRUE, "lay", "old.lay", OFN_HIDEREADONLY, "Layouts (*.lay)|*.lay|All files|*.*||", &owner);
  EXPECT_EQ(open.DoModal(), IDOK);
  EXPECT_STREQ(open.GetPathName(), "C:\\games\\opening.lay");
  EXPECT_STREQ(open.GetFileName(), "opening.lay");
  EXPECT_STREQ(open.GetFileTitle(), "opening");
  EXPECT_STREQ(open.GetFileExt(), "lay");

  tarvo::user::ScriptCommonDialogAnswer(std::string("D:\\saved"));
  CFileDialog save(FALSE, "his", nullptr, OFN_OVERWRITEPROMPT, "History|*.his||");
  EXPECT_EQ(save.DoModal(), IDOK);
  EXPECT_STREQ(save.GetPathName(), "D:\\saved.his");  // the default extension is added

  tarvo::user::ScriptCommonDialogAnswer(std::nullopt);
  CFileDialog cancelled(TRUE);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);

  auto shown = tarvo::user::ShownCommonDialogs();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].kind, tarvo::user::CommonDialog::Open);
  EXPECT_EQ(shown[0].initial, "old.lay");
  EXPECT_EQ(shown[0].filter, "Layouts (*.lay)|*.lay|All files|*.*");
  EXPECT_EQ(shown[1].kind, tarvo::user::CommonDialog::Save);
  EXPECT_EQ(shown[1].filter, "History|*.his");
  EXPECT_TRUE(shown[1].flags & OFN_OVERWRITEPROMPT);
  EXPECT_EQ(shown[2].answer, "");
}

TEST_F(AfxDialogs, TheColourDialogStartsAtItsColourAndTakesTheChoice) {
  tarvo::user::ResetCommonDialogs();
  tarvo::user::ScriptCommonDialogAnswer(std::string("#102030"));
  CColorDialog dlg(RGB(0xAA, 0xBB, 0xCC), CC_FULLOPEN, &owner);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetColor(), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(dlg.m_cc.lpCustColors, CColorDialog::GetSavedCustomColors());

  tarvo::user::ScriptCommonDialogAnswer(std::nullopt);
  CColorDialog cancelled;
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);

  auto shown = tarvo::user::ShownCommonDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].kind, tarvo::user::CommonDialog::Colour);
  EXPECT_EQ(shown[0].initial, "#AABBCC");
  EXPECT_TRUE(shown[0].flags & CC_RGBINIT);
  EXPECT_FALSE(shown[1].flags & CC_RGBINIT);  // no starting colour given
}

}  // namespace
