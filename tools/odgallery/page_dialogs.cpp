// The gallery's page of skinned dialogs: a dialog of the library's controls from the theme's
// template, shown beside the page's buttons that open it again.
#include <memory>

#include "afx_ctrl.h"
#include "gallery_page.h"
#include "od_button.h"
#include "od_dialog.h"
#include "od_theme.h"
#include "od_theme_ids.h"

namespace tarvo::odgallery {

namespace {

// A modeless skinned dialog of the library's controls, made from a template of the theme; it hides
// on OK and Cancel.
class CSampleDialog : public CODDialog {
 public:
  BOOL Make(int templateId, CWnd* owner) {
    std::unique_ptr<BYTE[]> made(ODLoadDialogTemplate(templateId));
    if (!made) return FALSE;
    return CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(made.get()), owner);
  }

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    CODDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_OD_GALLERY_CHECK, m_check);
    DDX_Control(dx, IDOK, m_ok);
    DDX_Control(dx, IDCANCEL, m_cancel);
  }
  void OnOK() override { ShowWindow(SW_HIDE); }
  void OnCancel() override { ShowWindow(SW_HIDE); }

 private:
  CODButton m_check, m_ok, m_cancel;
};

class CDialogsPage : public CGalleryPage {
 protected:
  BOOL MakeControls() override {
    if (!m_open.Create("Open the dialog", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(430, 20, 620, 48), this,
                       IDC_OD_OPEN_DIALOG))
      return FALSE;
    // Shown at once, left of the buttons, so that the page's picture holds it.
    if (!m_sample.Make(IDD_OD_GALLERY_DIALOG, GetParent())) return FALSE;
    PlaceOverPage(&m_sample, 20, 20);
    m_sample.ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
  }
  void Draw(CDC* dc) override { DrawCaption(dc, 430, 4, "Skinned dialogs"); }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == IDC_OD_OPEN_DIALOG) {
      m_sample.ShowWindow(SW_SHOW);
      return TRUE;
    }
    return CGalleryPage::OnCommand(wParam, lParam);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DESTROY && m_sample.GetSafeHwnd()) m_sample.DestroyWindow();
    return CGalleryPage::WindowProc(message, wParam, lParam);
  }

 private:
  void PlaceOverPage(CWnd* window, int x, int y) {
    POINT at{x, y};
    ClientToScreen(&at);
    window->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  CButton m_open;
  CSampleDialog m_sample;
};

}  // namespace

std::unique_ptr<CGalleryPage> MakeDialogsPage() { return std::make_unique<CDialogsPage>(); }

}  // namespace tarvo::odgallery
