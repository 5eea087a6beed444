// The gallery's "menus" page: the skinned menu window loaded from a menu resource (a submenu, a
// separator, a checked and a disabled item, two columns, an icon picture and icons of an image list,
// a titled band, a tip, a background picture), opened at a point of the page once the page shows,
// and again wherever a person clicks; what the menu tells of its chain and the chosen command are
// written under it.
#include <cstdio>
#include <string>

#include "gallery_page.h"
#include "od_menu_wnd.h"
#include "od_theme.h"
#include "od_theme_ids.h"

namespace tarvo::odgallery {
namespace {

constexpr UINT kOpenMenu = WM_APP + 1;
constexpr COLORREF kKey = RGB(255, 0, 255);  // the key colour of the icon strip

// The page's menu: writes what it is told of its chain into the page's report line.
class CReportingMenu : public CODMenuWnd {
 public:
  std::string report = "The menu tells: nothing yet";
  CWnd* page = nullptr;

 protected:
  void NotifyOpen(CODMenuWnd* menu) override {
    Tell(menu == this ? "opened" : "a submenu opened");
  }
  void NotifySelect(CODMenuWnd*, CODMenuItem* item) override {
    if (item) Tell(("pointing at \"" + item->GetText() + "\"").c_str());
  }
  void NotifyClose(UINT command) override {
    char text[64];
    std::snprintf(text, sizeof text, "closed (command %u)", command);
    Tell(command ? text : "closed without a choice");
  }

 private:
  void Tell(const char* what) {
    report = std::string("The menu tells: ") + what;
    if (page && page->GetSafeHwnd()) page->Invalidate(FALSE);
  }
};

class CMenusPage : public CGalleryPage {
 protected:
  BOOL MakeControls() override {
    m_menu.page = this;
    return TRUE;
  }

  void LoadLook() override {
    char value[128] = {};
    ODGetString("ODGalleryMenus", "Icon", "", value, sizeof value);
    m_icon = value;
    ODGetString("ODGalleryMenus", "Background", "", value, sizeof value);
    m_background = value;
    m_bandBegin = static_cast<COLORREF>(ODGetColor("ODGalleryMenus", "BandBegin", RGB(0, 0, 128)));
    m_bandEnd = static_cast<COLORREF>(ODGetColor("ODGalleryMenus", "BandEnd", RGB(0, 0, 255)));
    LoadIcons(ODGetInt("ODGalleryMenus", "IconList", 0));
    // Made again with the theme's values, an open menu shows the new look.
    if (m_menu.GetSafeHwnd() && m_menu.IsWindowVisible()) PostMessage(kOpenMenu, 0, MAKELPARAM(m_at.x, m_at.y));
  }

  void Draw(CDC* dc) override {
    DrawCaption(dc, 20, 20, "A menu window opened at a point (click anywhere to open it there):");
    DrawCaption(dc, 20, 420, m_menu.report.c_str());
    DrawCaption(dc, 20, 440, m_chosen.c_str());
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_SHOWWINDOW:
        if (wParam) PostMessage(kOpenMenu, 0, MAKELPARAM(40, 60));
        break;
      case kOpenMenu:
        Open(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
      case WM_LBUTTONDOWN:
        Open(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
      case WM_DESTROY:
        m_menu.DestroyWindow();
        break;
      default:
        break;
    }
    return CGalleryPage::WindowProc(message, wParam, lParam);
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (lParam != 0) return CGalleryPage::OnCommand(wParam, lParam);
    char text[64];
    std::snprintf(text, sizeof text, "Chosen: command %u", static_cast<unsigned>(LOWORD(wParam)));
    m_chosen = text;
    Invalidate(FALSE);
    return TRUE;
  }

 private:
  // The image list of item icons, from the theme's strip of 12-pixel pictures.
  void LoadIcons(int id) {
    m_icons.DeleteImageList();
    HBITMAP strip = id ? ODLoadImage(id, "TWImage") : nullptr;
    if (!strip) return;
    if (m_icons.Create(12, 12, ILC_COLOR32 | ILC_MASK, 3, 0)) ImageList_AddMasked(m_icons.GetSafeHandle(), strip, kKey);
    DeleteObject(strip);
  }

  void Open(POINT at) {
    m_at = at;
    if (!m_menu.Create(2, this)) return;
    HMENU resource = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_OD_MENUWND_SAMPLE));
    if (resource) {
      m_menu.LoadFromMenu(::GetSubMenu(resource, 0), 0);
      ::DestroyMenu(resource);
    }
    m_menu.AddItem("Second column", ID_OD_MENUWND_NEW, "Items may stand in more columns", 1);
    m_menu.AddItem("Another", ID_OD_MENUWND_OPEN, nullptr, 1);
    m_menu.SetItemImage(0, CODMenuItem::kIcon, m_icon.c_str(), 0);
    // Icons of the image list: "Open layout...", "Quit" and both items of the second column.
    m_menu.SetItemImageList(1, &m_icons, 0, 0);
    m_menu.SetItemImageList(6, &m_icons, 2, 0);
    m_menu.SetItemImageList(0, &m_icons, 1, 1);
    m_menu.SetItemImageList(1, &m_icons, 0, 1);
    CODMenuData* band = m_menu.GetBand(CODMenuWnd::kLeftBand);
    band->gradient.SetColors(m_bandBegin, m_bandEnd);
    band->gradient.SetDirection(CODGradientFill::kBottomToTop);
    band->thickness = 18;
    m_menu.SetBandVisible(TRUE, CODMenuWnd::kLeftBand);
    m_menu.SetTitle("Tarvo");
    m_menu.SetTipText("Point at an item, or click one to run it");
    m_menu.SetBackgroundImage(m_background.c_str());
    ClientToScreen(&at);
    m_menu.TrackPopup(0, at.x, at.y, this);
  }

  CReportingMenu m_menu;
  CImageList m_icons;
  std::string m_icon, m_background, m_chosen = "Chosen: nothing yet";
  COLORREF m_bandBegin = 0, m_bandEnd = 0;
  POINT m_at{40, 60};
};

}  // namespace

std::unique_ptr<CGalleryPage> MakeMenusPage() { return std::make_unique<CMenusPage>(); }

}  // namespace tarvo::odgallery
