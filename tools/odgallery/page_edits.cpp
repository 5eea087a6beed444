// The gallery's "edits" page: the owner-drawn edit plain, as a password (by character and by
// picture), as a number, read-only, disabled, on the theme's background picture, and focused with
// a selection over double-byte text.
#include "gallery_page.h"
#include "od_edit.h"
#include "od_theme_ids.h"

namespace tarvo::odgallery {
namespace {

class CEditsPage : public CGalleryPage {
 protected:
  BOOL MakeControls() override {
    struct Sample {
      CODEdit* edit;
      UINT id;
      DWORD style;
      const char* text;
    } samples[] = {
        {&m_plain, IDC_OD_EDIT_PLAIN, 0, "Plain text"},
        {&m_password, IDC_OD_EDIT_PASSWORD, ES_PASSWORD, "secret"},
        {&m_passwordImage, IDC_OD_EDIT_PASSWORD_IMAGE, ES_PASSWORD, "secret"},
        {&m_number, IDC_OD_EDIT_NUMBER, ES_NUMBER, "-1234"},
        {&m_readOnly, IDC_OD_EDIT_READONLY, ES_READONLY, "Read only"},
        {&m_disabled, IDC_OD_EDIT_DISABLED, 0, "Disabled"},
        {&m_picture, IDC_OD_EDIT_PICTURE, 0, "On a picture"},
        {&m_focused, IDC_OD_EDIT_FOCUSED, 0, "选中的文字 selected"},
    };
    int y = 40;
    for (const Sample& s : samples) {
      if (!s.edit->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | s.style, RECT{240, y, 460, y + 24}, this, s.id))
        return FALSE;
      s.edit->SetText(s.text);
      y += 40;
    }
    m_passwordImage.SetUsePasswordImage(TRUE);
    m_disabled.EnableWindow(FALSE);
    m_picture.SetBackMode(1);
    m_focused.SetLimitText(40);
    m_focused.SetTooltipText("Type, select, right-click for the menu");
    m_focused.SetFocus();
    m_focused.SetSel(0, 9);  // the five double-byte characters
    return TRUE;
  }

  void Draw(CDC* dc) override {
    const char* captions[] = {"Plain:", "Password:", "Password, pictures:", "Number:",
                              "Read-only:", "Disabled:", "Background picture:", "Focused, selected:"};
    int y = 44;
    for (const char* caption : captions) {
      DrawCaption(dc, 40, y, caption);
      y += 40;
    }
  }

 private:
  CODEdit m_plain, m_password, m_passwordImage, m_number, m_readOnly, m_disabled, m_picture, m_focused;
};

}  // namespace

std::unique_ptr<CGalleryPage> MakeEditsPage() { return std::make_unique<CEditsPage>(); }

}  // namespace tarvo::odgallery
