// The gallery's page of skinned dialogs: a dialog of the library's controls from the theme's
// template and a wait dialog, both shown at once, and buttons opening them and each message dialog.
#include <cstdio>
#include <memory>

#include "gallery_page.h"
#include "gallery_tab_ctrl.h"
#include "od_button.h"
#include "od_combo_box.h"
#include "od_combo_list.h"
#include "od_dialog.h"
#include "od_edit.h"
#include "od_list_box.h"
#include "od_list_ctrl.h"
#include "od_msg_dlg.h"
#include "od_progress.h"
#include "od_scroll_bar.h"
#include "od_spin_button_ctrl.h"
#include "od_static.h"
#include "od_theme.h"
#include "od_theme_ids.h"
#include "od_wait_dlg.h"

namespace tarvo::odgallery {

namespace {

// A modeless skinned dialog of the library's controls, made from the theme's template.
class CSampleDialog : public CODDialog {
 public:
  BOOL Make(CWnd* owner) {
    // The template is needed only while CreateIndirect runs, so the array can be freed on return.
    // A null template makes the result FALSE.
    std::unique_ptr<BYTE[]> made(ODLoadDialogTemplate(IDD_OD_GALLERY_DIALOG));
    return made && CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(made.get()), owner);
  }

 protected:
  // Ties the members to the windows that the template has created. The base OnInitDialog runs this
  // exchange, so the members are usable in the rest of OnInitDialog.
  void DoDataExchange(CDataExchange* dx) override {
    CODDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_OD_GALLERY_LABEL, m_label);
    DDX_Control(dx, IDC_OD_GALLERY_CHECK, m_check);
    DDX_Control(dx, IDOK, m_ok);
    DDX_Control(dx, IDCANCEL, m_cancel);
    DDX_Control(dx, IDC_OD_GALLERY_PROGRESS_BAR, m_progress);
    DDX_Control(dx, IDC_OD_GALLERY_SPIN, m_spin);
    // The template's list, taken over; its style leaves header clicks alone.
    DDX_Control(dx, IDC_OD_GALLERY_LIST, m_list);
    DDX_ODControl(dx, IDC_OD_GALLERY_NAME, &m_name);
    DDX_ODControl(dx, IDC_OD_GALLERY_COMBO, &m_combo);
    DDX_ODControl(dx, IDC_OD_GALLERY_COMBO_LIST, &m_comboList);
    // An exchange can run more than once. The combo is empty only the first time, so later passes
    // neither add the seats again nor reset the name and the progress.
    if (m_combo.GetCount() == 0) {
      for (const char* seat : {"North", "East", "South", "West"}) {
        m_combo.AddString(seat);
        m_comboList.AddString(seat);
      }
      m_combo.SetCurSel(0);
      // Index 2 is South, while the plain combo above starts on North.
      m_comboList.SetCurSel(2);
      m_name.SetWindowText("Player one");
      m_progress.SetRange(0, 100);
      m_progress.SetPos(60);
    }
  }
  // The scroll bar, tabs and list box have no dialog item class to take over: they are made here.
  BOOL OnInitDialog() override {
    // Must come first: it runs the exchange that attaches m_list, which MakeListRows fills below.
    CODDialog::OnInitDialog();
    // A control that cannot be created is just left out; the dialog still opens without it.
    if (m_scroll.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, Place(8, 80, 158, 89), this, IDC_OD_GALLERY_SCROLL)) {
      m_scroll.SetScrollRange(0, 100, FALSE);
      m_scroll.SetPage(25, FALSE);
      m_scroll.SetScrollPos(30);
    }
    if (m_tabs.Make(this, 0, Place(8, 94, 182, 108), IDC_OD_GALLERY_TABS))
      for (const char* tab : {"Seats", "Clock", "Rules"}) m_tabs.InsertItem(m_tabs.GetItemCount(), tab);
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_BORDER;
    if (m_listBox.Create(child, Place(8, 110, 92, 148), this, IDC_OD_GALLERY_LIST_BOX)) {
      for (const char* seat : {"North", "East", "South", "West"}) m_listBox.AddString(seat);
      m_listBox.SetCurSel(1);
    }
    MakeListRows();
    return TRUE;
  }
  // Turns dialog units into pixels, so that the controls made in code scale with the dialog's font
  // like those of the template. With base units of 6 by 13, a left of 8 becomes 8 * 6 / 4 = 12 and
  // a top of 80 becomes 80 * 13 / 8 = 130. It needs the dialog's window, so it cannot be used
  // before creation.
  CRect Place(int left, int top, int right, int bottom) {
    CRect place(left, top, right, bottom);
    MapDialogRect(&place);
    return place;
  }
  void MakeListRows() {
    ShowTitledColumns(m_list, {{"Player", 70}, {"Seat", 70}});
    const char* const rows[][2] = {{"Player one", "north"}, {"Player two", "east"}, {"Player three", "south"}};
    // InsertItem gives the index of the new row, and the seat goes into column 1 of that same row.
    for (const auto& row : rows) m_list.SetItemText(m_list.InsertItem(row[0]), 1, row[1]);
  }
  // Hides the window and does not call the base class, which would end the dialog. The window and
  // its contents stay, so the page's button can show it again; the page destroys it in WM_DESTROY.
  void OnOK() override { ShowWindow(SW_HIDE); }
  void OnCancel() override { ShowWindow(SW_HIDE); }

 private:
  CODStatic m_label;
  CODButton m_check, m_ok, m_cancel;
  CODEdit m_name;
  CODProgressCtrl m_progress;
  CODScrollBarCtrl m_scroll;
  CGalleryTabCtrl m_tabs;
  CODListBox m_listBox;
  CODListCtrl m_list;
  CODSpinButtonCtrl m_spin;
  CODComboBox m_combo;
  CODComboList m_comboList;
};

// Each message dialog the page opens: its button, its style and countdown.
struct Message {
  // Serves as the button's caption, is passed to the message dialog, and opens the status line.
  const char* name;
  UINT style;
  int countdown;
  const char* text;
};
// A row's position sets both its button's place and its command id, IDC_OD_OPEN_MESSAGE plus the
// index. Six rows use offsets 0 to 5, so a further row needs the next id free.
constexpr Message kMessages[] = {
    {"MB_OK", MB_OK | MB_ICONINFORMATION, 0, "The table is ready."},
    {"MB_OKCANCEL", MB_OKCANCEL | MB_ICONQUESTION, 0, "Leave the table?"},
    {"MB_ABORTRETRYIGNORE", MB_ABORTRETRYIGNORE | MB_ICONSTOP, 0, "The layout file cannot be read."},
    {"MB_YESNOCANCEL", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3, 0, "Save the game first?"},
    {"MB_YESNO", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, 0, "Give up this game?"},
    {"MB_RETRYCANCEL", MB_RETRYCANCEL | MB_ICONWARNING, 9, "No answer from the server."},
};

class CDialogsPage : public CGalleryPage {
 protected:
  BOOL MakeControls() override {
    if (!MakeButton(m_openDialog, "Open the dialog", 0, IDC_OD_OPEN_DIALOG) ||
        !MakeButton(m_openWait, "Show the wait dialog", 1, IDC_OD_OPEN_WAIT))
      return FALSE;
    // The first two rows of the column hold the dialog buttons, so message i goes to row i + 2.
    for (int i = 0; i < static_cast<int>(std::size(kMessages)); ++i)
      if (!MakeButton(m_messages[i], kMessages[i].name, i + 2, IDC_OD_OPEN_MESSAGE + i)) return FALSE;
    // Both shown at once, the wait dialog under the buttons, so that the page's picture holds them.
    if (!m_sample.Make(GetParent())) return FALSE;
    PlaceOverPage(&m_sample, 20, 20);
    // Shown without activation, so the gallery's window stays the active one.
    m_sample.ShowWindow(SW_SHOWNOACTIVATE);
    std::unique_ptr<BYTE[]> made(ODLoadDialogTemplate(m_wait.GetDialogId()));
    if (!made || !m_wait.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(made.get()), GetParent())) return FALSE;
    // Set before the dialog is shown, so that its cancel message can reach WindowProc below.
    m_wait.m_pNotifyWnd = this;
    ShowWait();
    return TRUE;
  }
  void Draw(CDC* dc) override {
    DrawCaption(dc, 430, 4, "Skinned dialogs");
    DrawCaption(dc, 430, 292, m_status);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam);
    if (id == IDC_OD_OPEN_DIALOG) {
      m_sample.ShowWindow(SW_SHOW);
    } else if (id == IDC_OD_OPEN_WAIT) {
      // The wait dialog's window is kept from MakeControls and only shown again.
      ShowWait();
    } else if (id >= IDC_OD_OPEN_MESSAGE && id < IDC_OD_OPEN_MESSAGE + static_cast<int>(std::size(kMessages))) {
      // The range check above keeps this index inside the table; other ids go to the base class.
      const Message& m = kMessages[id - IDC_OD_OPEN_MESSAGE];
      const INT_PTR answer = CODMsgDlg::Show(m.text, m.name, m.style, m.countdown, FALSE, GetParent());
      // The number is the standard button id: Yes in the MB_YESNO dialog gives "MB_YESNO answered
      // 6". The longest name with a one-digit answer takes 30 characters of the 64.
      std::snprintf(m_status, sizeof m_status, "%s answered %d", m.name, static_cast<int>(answer));
      // Draw writes m_status, so the new text appears only after a repaint.
      Invalidate();
    } else {
      return CGalleryPage::OnCommand(wParam, lParam);
    }
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == CODWaitDlg::kCancelledMessage) {
      std::snprintf(m_status, sizeof m_status, "The wait was cancelled");
      Invalidate();
      return 0;
    }
    if (message == WM_DESTROY) {
      // Both dialogs were created with the page's parent, not the page, so they do not go away
      // with it and are destroyed here. The handle checks cover a MakeControls that stopped before
      // making them.
      if (m_sample.GetSafeHwnd()) m_sample.DestroyWindow();
      if (m_wait.GetSafeHwnd()) m_wait.DestroyWindow();
    }
    return CGalleryPage::WindowProc(message, wParam, lParam);
  }

 private:
  BOOL MakeButton(CODButton& button, LPCSTR caption, int row, UINT id) {
    // Buttons are 28 high with gaps of 6. The last, row 7, runs from 258 to 286, just above the
    // status line at 292; another row would cover it.
    const int top = 20 + row * 34;
    return button.Create(caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(430, top, 620, top + 28),
                         this, id);
  }
  void ShowWait() {
    m_wait.Show("Loading the table, please wait...", "Stop", 60, "Please wait");
    // Placed after Show, so this position holds whatever place Show gave the window.
    PlaceOverPage(&m_wait, 380, 330);
  }
  void PlaceOverPage(CWnd* window, int x, int y) {
    POINT at{x, y};
    // The dialogs are not children of the page, so their position has to be in screen coordinates.
    // The flags make SetWindowPos ignore the zero size and the null window before it.
    ClientToScreen(&at);
    window->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  CODButton m_openDialog, m_openWait;
  CODButton m_messages[std::size(kMessages)];
  CSampleDialog m_sample;
  CODWaitDlg m_wait;
  char m_status[64] = "";
};

}  // namespace

std::unique_ptr<CGalleryPage> MakeDialogsPage() { return std::make_unique<CDialogsPage>(); }

}  // namespace tarvo::odgallery
