// The gallery's "buttons" page: push buttons in each look and state, image buttons with their
// automatic copies, check boxes, a radio group, and the menu, link, tooltip and cursor buttons.
#include <array>
#include <memory>

#include "gallery_page.h"
#include "od_button.h"
#include "od_theme.h"
#include "od_theme_ids.h"

namespace tarvo::odgallery {

namespace {

// Builds a page of sample buttons from one table. The enumerators index both kSpecs and m_buttons,
// and give each button its offset from IDC_OD_BTN_FIRST, so a new sample must take the same place
// in the enum and in the table. MakeControls creates every window first, then sets the looks that
// a window style cannot express, and LoadImages adds the pictures. Draw writes the captions and
// gives the check boxes and radio buttons their background, and WindowProc moves the focus when
// the page is shown.
enum Control {
  kNormal, kDefault, kRaised, kBordered, kDisabled, kFocused,
  kPicture, kIcon, kIconAbove, kIconDisabled, kShaped,
  kCheckOff, kCheckOn, kCheckDisabled,
  kRadioFirst, kRadioSecond, kRadioThird, kRadioDisabled,
  kMenu, kLink, kTip,
  kCount
};

struct Spec {
  const char* caption;
  DWORD style;
  RECT rect;
};

// Rows stand in Control order. A missing row still compiles and leaves a null caption and an empty
// rectangle at the end, so count them when the enum changes. Rectangles are left, top, right,
// bottom in page coordinates: "Normal" is 90 wide and 26 high. WS_GROUP on "First" opens the radio
// group and WS_GROUP on "Theme menu" closes it, so choosing one radio button clears only the
// others between them.
constexpr Spec kSpecs[kCount] = {
    {"Normal", BS_PUSHBUTTON, {20, 30, 110, 56}},
    {"Default", BS_DEFPUSHBUTTON, {120, 30, 210, 56}},
    {"Raised", BS_PUSHBUTTON, {220, 30, 310, 56}},
    {"Bordered", BS_PUSHBUTTON | WS_BORDER, {320, 30, 410, 56}},
    {"Disabled", BS_PUSHBUTTON | WS_DISABLED, {420, 30, 510, 56}},
    {"Focused", BS_PUSHBUTTON, {520, 30, 620, 56}},
    {"Picture", BS_PUSHBUTTON, {20, 100, 140, 144}},
    {"Icon", BS_PUSHBUTTON, {150, 100, 260, 144}},
    {"Above", BS_PUSHBUTTON, {270, 90, 350, 154}},
    {"Off", BS_PUSHBUTTON | WS_DISABLED, {360, 100, 460, 144}},
    {"", BS_PUSHBUTTON, {480, 100, 520, 140}},
    {"Unchecked", BS_AUTOCHECKBOX | WS_TABSTOP, {20, 200, 150, 224}},
    {"Checked", BS_AUTOCHECKBOX | WS_TABSTOP, {160, 200, 290, 224}},
    {"Disabled", BS_AUTOCHECKBOX | WS_DISABLED, {300, 200, 430, 224}},
    {"First", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {20, 270, 130, 294}},
    {"Second", BS_AUTORADIOBUTTON, {140, 270, 250, 294}},
    {"Third", BS_AUTORADIOBUTTON, {260, 270, 370, 294}},
    {"Disabled", BS_AUTORADIOBUTTON | WS_DISABLED, {380, 270, 490, 294}},
    {"Theme menu", BS_PUSHBUTTON | WS_GROUP, {20, 350, 160, 378}},
    {"Open a page", BS_PUSHBUTTON, {170, 350, 310, 378}},
    {"Tooltip", BS_PUSHBUTTON, {320, 350, 460, 378}},
};

// An icon of the picture, its key colour clear.
HICON IconOf(HBITMAP picture, COLORREF key) {
  BITMAP bm{};
  // A picture that failed to load gives a null icon here, before any device context is made.
  if (!picture || !GetObjectA(picture, sizeof bm, &bm)) return nullptr;
  HDC screen = ::GetDC(nullptr);
  HDC source = CreateCompatibleDC(screen), mask = CreateCompatibleDC(screen);
  // One plane of one bit per pixel: the icon's mask, where white leaves the screen showing and
  // black is opaque.
  HBITMAP maskBitmap = CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, nullptr);
  HGDIOBJ oldSource = SelectObject(source, picture), oldMask = SelectObject(mask, maskBitmap);
  for (int y = 0; y < bm.bmHeight; ++y)
    for (int x = 0; x < bm.bmWidth; ++x) SetPixel(mask, x, y, GetPixel(source, x, y) == key ? RGB(255, 255, 255) : 0);
  // Both bitmaps must leave their device contexts before the icon is made from them and before the
  // contexts are deleted.
  SelectObject(source, oldSource);
  SelectObject(mask, oldMask);
  DeleteDC(source);
  DeleteDC(mask);
  ::ReleaseDC(nullptr, screen);
  ICONINFO info{TRUE, 0, 0, maskBitmap, picture};
  // CreateIconIndirect copies both bitmaps. That is why the mask can be deleted next, while the
  // picture still belongs to the caller.
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(maskBitmap);
  return icon;
}

class CButtonsPage : public CGalleryPage {
 protected:
  BOOL MakeControls() override {
    // The first failure ends the loop, so the setters below run only when all the windows exist.
    for (int i = 0; i < kCount; ++i)
      if (!m_buttons[i].Create(kSpecs[i].caption, WS_CHILD | WS_VISIBLE | kSpecs[i].style, kSpecs[i].rect, this,
                               IDC_OD_BTN_FIRST + i))
        return FALSE;
    m_buttons[kRaised].SetFlat(FALSE);
    m_buttons[kDefault].SetFlat(FALSE);  // a flat button shows no default frame
    m_buttons[kNormal].SetDrawBorder(TRUE);
    m_buttons[kCheckOn].SetCheck(1);
    m_buttons[kCheckDisabled].SetCheck(1);
    m_buttons[kRadioSecond].SetCheck(1);
    LoadImages();
    m_buttons[kMenu].SetPopupMenu(IDR_OD_GALLERY_MENU, GetParent(), TRUE, IDR_OD_MENU_TOOLBAR, 16);
    m_buttons[kLink].SetLink("https://example.org/");
    m_buttons[kLink].SetHoverCursor(IDC_OD_ARROW);
    m_buttons[kTip].SetTooltipText(static_cast<UINT>(IDS_OD_BTN_TIP));
    m_buttons[kTip].SetBalloonTooltip();
    m_buttons[kFocused].SetFocusOnFlat(TRUE);
    return TRUE;
  }

  // The focused sample takes the focus once the page shows; a hidden window cannot hold it.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    const LRESULT result = CGalleryPage::WindowProc(message, wParam, lParam);
    // wParam is zero when the page is being hidden, and then the focus is left alone. The base
    // class has handled the message before this.
    if (message == WM_SHOWWINDOW && wParam) m_buttons[kFocused].SetFocus();
    return result;
  }

  // The image buttons keep pictures of their own: a theme change leaves them as they are.
  void LoadImages() {
    // The same picture number and key colour serve all five image buttons.
    const int face = ODGetInt("ODGalleryButtons", "Face", 0);
    const auto key = static_cast<COLORREF>(ODGetInt("ODGalleryButtons", "FaceKey", 0));
    m_buttons[kPicture].SetBitmaps(TRUE, ODLoadImage(face, "TWImage"), key, CODButton::kDarkerBitmap, key);
    for (int which : {kIcon, kIconAbove, kIconDisabled}) {
      // Loaded afresh in each pass, since the picture is deleted at the end of the pass once
      // IconOf has copied it into an icon.
      HBITMAP picture = ODLoadImage(face, "TWImage");
      m_buttons[which].SetIcon(IconOf(picture, key), CODButton::kGreyIcon);
      DeleteObject(picture);
    }
    for (int which : {kPicture, kIcon, kIconDisabled}) m_buttons[which].SetAlign(CODButton::kImageLeft);
    m_buttons[kIconAbove].SetAlign(CODButton::kImageTop);
    m_buttons[kShaped].SetBitmaps(TRUE, ODLoadImage(face, "TWImage"), key, CODButton::kDarkerBitmap, key);
    m_buttons[kShaped].MakeIrregular(TRUE);
  }

  void Draw(CDC* dc) override {
    DrawCaption(dc, 20, 10, "Push buttons: flat, default, raised, bordered, disabled, focused");
    DrawCaption(dc, 20, 72, "Images: darker and grey copies, and a shaped button");
    // The see-through check boxes and radio buttons take the page's pixels under them, as a
    // dialog hands them its background while it paints.
    for (int i = kCheckOff; i <= kRadioDisabled; ++i) {
      // The loop needs the check boxes and radio buttons to stay next to each other in Control.
      // Each one is invalidated after its snapshot so that it repaints over the new pixels; FALSE
      // asks for no erase first.
      m_buttons[i].TakeBackgroundSnapshot(dc);
      m_buttons[i].Invalidate(FALSE);
    }
    DrawCaption(dc, 20, 180, "Check boxes");
    DrawCaption(dc, 20, 250, "Radio buttons");
    DrawCaption(dc, 20, 330, "A drop-down menu, a link with its cursor, a balloon tooltip");
  }

 private:
  std::array<CODButton, kCount> m_buttons;
};

}  // namespace

// Only constructs the page object; the buttons have no windows until MakeControls runs.
std::unique_ptr<CGalleryPage> MakeButtonsPage() { return std::make_unique<CButtonsPage>(); }

}  // namespace tarvo::odgallery
