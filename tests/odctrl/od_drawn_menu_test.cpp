// The owner-drawn menu: its item records, separators and positions, searches, rebuilding a plain
// menu, the keyboard shortcut answer, the look the system asks for, images from the toolbar
// resource in the system's colours, both painters' pixels, and a popup chosen by injected keys
// and clicks.
#include "od_drawn_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "afx_res.h"
#include "od_test_pictures.h"
#include "od_theme_ids.h"
#include "test_env.h"
#include "test_registry.h"
#include "user_events.h"

namespace {

using namespace tarvo::test;

// The theme library of ours holds the gallery's menu and the toolbar its images come from.
class ODDrawnMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA((InstallDir() + "/odctrls/ODCtrlRes.dll").c_str());
    ASSERT_NE(module_, nullptr);
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(module_);
    CODDrawnMenu::ResetThemeTest();
  }
  void TearDown() override {
    AfxSetResourceHandle(previous_);
    FreeLibrary(module_);
    CODDrawnMenu::ResetThemeTest();
  }
  HMODULE module_ = nullptr;
  HINSTANCE previous_ = nullptr;
};

TEST_F(ODDrawnMenuTest, ItemsKeepRecordsInMenuOrder) {
  CODDrawnMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  ASSERT_TRUE(menu.AppendODMenu("&Open", MF_STRING, 10));
  ASSERT_TRUE(menu.AppendODMenu("ignored", MF_STRING | MF_CHECKED, 0));  // id 0: a separator whatever the flags
  ASSERT_TRUE(menu.InsertODMenu(static_cast<UINT>(-1), "E&xit", MF_BYPOSITION, 12));  // -1: at the end
  ASSERT_TRUE(menu.InsertODMenu(0, "&New", MF_BYPOSITION, 9));
  ASSERT_EQ(menu.GetItemCount(), 4);
  ASSERT_EQ(menu.GetMenuItemCount(), 4u);
  EXPECT_EQ(menu.GetItem(2)->nFlags & (MF_SEPARATOR | MF_OWNERDRAW), static_cast<UINT>(MF_SEPARATOR | MF_OWNERDRAW));
  EXPECT_EQ(menu.GetMenuItemID(3), 12u);
  EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION) & MF_OWNERDRAW, static_cast<UINT>(MF_OWNERDRAW));

  CODDrawnMenu* more = menu.AppendODPopupMenu("&More");
  ASSERT_NE(more, nullptr);
  ASSERT_TRUE(more->AppendODMenu("&Deep", MF_STRING, 20));
  EXPECT_TRUE(CODDrawnMenu::IsMenu(more->GetSafeHmenu()));
  EXPECT_EQ(menu.FindODSubMenu("&More"), more);
  EXPECT_EQ(menu.GetMenuPosition("E&xit"), 3);
  // By id the submenu holding it is searched too.
  ASSERT_TRUE(menu.ModifyODMenu("&Deeper", 20));
  std::string text;
  EXPECT_TRUE(menu.GetMenuText(20, &text, MF_BYCOMMAND));
  EXPECT_EQ(text, "&Deeper");
  EXPECT_FALSE(menu.GetMenuText(99, &text, MF_BYCOMMAND));
  EXPECT_TRUE(menu.DeleteMenu(10, MF_BYCOMMAND));
  EXPECT_EQ(menu.GetItemCount(), 4);
  EXPECT_TRUE(menu.DeleteMenu("&More"));
  EXPECT_FALSE(CODDrawnMenu::IsMenu(reinterpret_cast<HMENU>(1)));

  MEASUREITEMSTRUCT measure{ODT_MENU, 0, 0, 0, 0, reinterpret_cast<ULONG_PTR>(menu.GetItem(1))};
  menu.MeasureItem(&measure);
  EXPECT_EQ(measure.itemWidth, 0u);  // a separator measures nothing across
  measure.itemData = reinterpret_cast<ULONG_PTR>(menu.GetItem(0));
  menu.MeasureItem(&measure);
  EXPECT_GT(measure.itemWidth, 16u);
  EXPECT_EQ(measure.itemHeight, static_cast<UINT>(std::max(GetSystemMetrics(SM_CYMENU), 15 + 7)));
}

TEST_F(ODDrawnMenuTest, APlainMenuIsRebuiltOwnerDrawnAndKeepsItsRecords) {
  CODDrawnMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 1, "&First");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, 2, "&Second");
  menu.RebuildMenu();
  ASSERT_EQ(menu.GetItemCount(), 3);
  EXPECT_EQ(menu.GetItem(0)->text, "&First");
  for (UINT i = 0; i < 3; ++i) EXPECT_EQ(menu.GetMenuState(i, MF_BYPOSITION) & MF_OWNERDRAW, static_cast<UINT>(MF_OWNERDRAW));
  const CODDrawnMenuItem* first = menu.GetItem(0);
  menu.RebuildMenu();
  EXPECT_EQ(menu.GetItem(0), first);
  CODDrawnMenu::RebuildMenu(nullptr);

  // The shortcut of a character: the first item whose text holds "&" and it, in any case.
  struct Case {
    UINT character, flags;
    LRESULT answer;
  } cases[] = {{'s', MF_POPUP, 0x20000 | 2}, {'F', MF_POPUP, 0x20000 | 0}, {'z', MF_POPUP, 0}, {'f', 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CODDrawnMenu::FindKeyboardShortcut(c.character, c.flags, &menu), c.answer) << static_cast<char>(c.character);
  EXPECT_EQ(CODDrawnMenu::FindKeyboardShortcut('f', MF_POPUP, nullptr), 0);
}

TEST_F(ODDrawnMenuTest, TheLookFollowsTheSystemAndItsDesktopTheme) {
  EXPECT_EQ(CODDrawnMenu::VersionClass(), 7);  // the stand-in is release 5.1 of the NT family
  EXPECT_TRUE(CODDrawnMenu::IsNewLook());
  EXPECT_TRUE(CODDrawnMenu::IsFlat(nullptr));
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char value[] = "C:\\WINDOWS\\Resources\\Themes\\windows classic.THEME";
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
  EXPECT_TRUE(CODDrawnMenu::IsNewLook());  // answered once per process
  CODDrawnMenu::ResetThemeTest();
  EXPECT_FALSE(CODDrawnMenu::IsNewLook());
  EXPECT_FALSE(CODDrawnMenu::IsFlat(nullptr));  // the classic switch is off
  CODDrawnMenu::s_bFlatClassic = TRUE;
  EXPECT_TRUE(CODDrawnMenu::IsFlat(nullptr));
  CODDrawnMenu::s_bFlatClassic = FALSE;
  RegDeleteValueA(key, nullptr);
  RegCloseKey(key);

  EXPECT_EQ(CODDrawnMenu::Lighten(RGB(0, 100, 255), 0.5), RGB(127, 177, 255));
  EXPECT_EQ(CODDrawnMenu::Lighten(RGB(1, 2, 3), 1.5), RGB(1, 2, 3));
}

TEST_F(ODDrawnMenuTest, ALoadedMenuTakesItsImagesFromTheToolbarAndAlignsItsKeys) {
  CODDrawnMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDR_OD_GALLERY_MENU));
  ASSERT_EQ(menu.GetItemCount(), 1);
  char title[32] = {};
  EXPECT_EQ(menu.GetMenuString(0, title, sizeof title, MF_BYPOSITION), 6);  // the top level is text again
  EXPECT_STREQ(title, "&Theme");
  CODDrawnMenu* theme = menu.GetODSubMenu(0);
  ASSERT_NE(theme, nullptr);
  ASSERT_EQ(theme->GetItemCount(), 5);
  const std::string blue = theme->GetItem(0)->text, about = theme->GetItem(3)->text;
  EXPECT_EQ(blue.substr(0, 5), "&Blue");
  EXPECT_NE(blue.find('\t'), std::string::npos);
  EXPECT_EQ(theme->GetItem(4)->nFlags & MF_GRAYED, static_cast<UINT>(MF_GRAYED));

  ASSERT_TRUE(menu.LoadToolbar(IDR_OD_MENU_TOOLBAR));
  const int blueImage = CODDrawnMenu::GetImageIndexOfId(ID_OD_THEME_BLUE);
  const int aboutImage = CODDrawnMenu::GetImageIndexOfId(ID_OD_ABOUT);
  ASSERT_GE(blueImage, 0);
  EXPECT_EQ(theme->GetItem(0)->nSharedImage, blueImage);
  EXPECT_EQ(theme->GetItem(3)->nSharedImage, aboutImage);
  EXPECT_EQ(CODDrawnMenu::GetImageIndexOfId(ID_OD_CLOSE), -1);
  // In the flat look with shadows each image brings its faded and shadow variants.
  EXPECT_EQ(CODDrawnMenu::GetImageIndexOfId(ID_OD_THEME_GREEN), blueImage + 3);
  EXPECT_FALSE(menu.LoadToolbar(999));
  EXPECT_FALSE(menu.LoadMenu(998));
}

// System colours changed for one test and put back after it.
class SysColours {
 public:
  SysColours(std::initializer_list<std::pair<INT, COLORREF>> colours) {
    for (auto [index, colour] : colours) {
      indexes_.push_back(index);
      saved_.push_back(GetSysColor(index));
      EXPECT_TRUE(SetSysColors(1, &index, &colour));
    }
  }
  ~SysColours() { SetSysColors(static_cast<int>(indexes_.size()), indexes_.data(), saved_.data()); }

 private:
  std::vector<INT> indexes_;
  std::vector<COLORREF> saved_;
};

TEST_F(ODDrawnMenuTest, ToolbarPicturesAreDrawnInTheSystemsColours) {
  // The toolbar's grey is the button face and its outlines the button text: changed, the images
  // follow, and the face stays the transparent part.
  SysColours changed{{COLOR_BTNFACE, kCyan}, {COLOR_BTNTEXT, kYellow}};
  CODDrawnMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDR_OD_GALLERY_MENU));
  ASSERT_TRUE(menu.LoadToolbar(IDR_OD_MENU_TOOLBAR));
  const int blue = CODDrawnMenu::GetImageIndexOfId(ID_OD_THEME_BLUE);
  ASSERT_GE(blue, 0);
  Canvas canvas(16, 15, kRed);
  ImageList_Draw(CODDrawnMenu::SharedImages()->GetSafeHandle(), blue, canvas.dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(canvas.At(0, 0), kRed);     // the face, masked out
  EXPECT_EQ(canvas.At(2, 2), kYellow);  // the outline
  EXPECT_NE(canvas.At(7, 7), kRed);     // the square itself
  EXPECT_NE(canvas.At(7, 7), kYellow);
}

TEST_F(ODDrawnMenuTest, BothPaintersFillSelectedItemsTheirOwnWay) {
  CODDrawnMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  ASSERT_TRUE(menu.AppendODMenu("&Item", MF_STRING, 5));
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  auto paint = [&](UINT state) {
    auto canvas = std::make_unique<Canvas>(120, 24, kBlack);
    DRAWITEMSTRUCT draw{ODT_MENU, 0, 5, ODA_DRAWENTIRE, state, nullptr, canvas->dc(), RECT{0, 0, 120, 24},
                        reinterpret_cast<ULONG_PTR>(menu.GetItem(0))};
    menu.DrawItem(&draw);
    return canvas;
  };
  // Flat: the lightened fill inside a frame of the highlight colour.
  auto flat = paint(ODS_SELECTED);
  EXPECT_EQ(flat->At(0, 0), highlight);
  EXPECT_EQ(flat->At(60, 1), CODDrawnMenu::Lighten(highlight, 0.7));
  auto flatPlain = paint(0);
  EXPECT_EQ(flatPlain->At(2, 12), GetSysColor(COLOR_3DFACE));  // the image column
  EXPECT_EQ(flatPlain->At(60, 1), GetSysColor(COLOR_WINDOW));

  // Classic: the highlight bar over the whole item without an image.
  CODDrawnMenu::s_bFlatNewLook = FALSE;
  auto classic = paint(ODS_SELECTED);
  EXPECT_EQ(classic->At(1, 1), highlight);
  EXPECT_EQ(classic->At(118, 22), highlight);
  auto checked = paint(ODS_CHECKED);
  // The check cell (2 down, centred in the item) and its mark's third stroke from (4, 4) in it.
  EXPECT_EQ(checked->At(6, 11), GetSysColor(COLOR_MENUTEXT));
  EXPECT_EQ(checked->At(6, 9), CODDrawnMenu::Lighten(GetSysColor(COLOR_3DFACE), 0.6));
  CODDrawnMenu::s_bFlatNewLook = TRUE;
}

TEST_F(ODDrawnMenuTest, AColourSwatchBecomesTheItemsImage) {
  CODDrawnMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  ASSERT_TRUE(menu.AppendODMenu("&Red", MF_STRING, 77));
  ASSERT_TRUE(menu.ModifyODMenu(nullptr, 77, kRed, kBlue, -1));
  const int image = menu.GetItem(0)->nSharedImage;
  ASSERT_GE(image, 0);
  EXPECT_EQ(CODDrawnMenu::GetImageIndexOfId(77), image);
  EXPECT_EQ(menu.GetItem(0)->text, "&Red");  // no new text: the old one stays
  Canvas canvas(16, 15, kBlack);
  ImageList_Draw(CODDrawnMenu::SharedImages()->GetSafeHandle(), image, canvas.dc(), 0, 0, ILD_NORMAL);
  EXPECT_EQ(canvas.At(0, 0), kBlue);  // the outline
  EXPECT_EQ(canvas.At(8, 7), kRed);   // the fill
  EXPECT_FALSE(menu.ModifyODMenu("x", 78, kRed, kBlue, -1));  // no item of that id
  EXPECT_EQ(CODDrawnMenu::GetImageIndexOfId(78), -1);          // and no image kept for it
  EXPECT_FALSE(menu.SetCheckBitmaps(0, 5));
}

TEST_F(ODDrawnMenuTest, ACommandsImagesGrowingToTheirVariantsKeepTheTableInStepWithTheList) {
  CODDrawnMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  ASSERT_TRUE(menu.AppendODMenu("&Grows", MF_STRING, 81));
  ASSERT_TRUE(menu.AppendODMenu("&Stays", MF_STRING, 82));
  auto fillAt = [](int image) {
    Canvas canvas(16, 15, kBlack);
    ImageList_Draw(CODDrawnMenu::SharedImages()->GetSafeHandle(), image, canvas.dc(), 0, 0, ILD_NORMAL);
    return canvas.At(8, 7);
  };
  // Without shadows each command has one image; with them, three (the image and its variants).
  CODDrawnMenu::s_bShadows = FALSE;
  ASSERT_TRUE(menu.ModifyODMenu(nullptr, 81, kRed, kBlue, -1));
  ASSERT_TRUE(menu.ModifyODMenu(nullptr, 82, kGreen, kBlue, -1));
  CODDrawnMenu::s_bShadows = TRUE;
  ASSERT_TRUE(menu.ModifyODMenu(nullptr, 81, kYellow, kBlue, -1));
  const int grown = CODDrawnMenu::GetImageIndexOfId(81), stays = CODDrawnMenu::GetImageIndexOfId(82);
  EXPECT_EQ(menu.GetItem(0)->nSharedImage, grown);
  EXPECT_EQ(menu.GetItem(1)->nSharedImage, stays);
  EXPECT_EQ(fillAt(grown), kYellow);
  EXPECT_EQ(fillAt(stays), kGreen);
  EXPECT_EQ(CODDrawnMenu::SharedImages()->GetImageCount(), grown + 3);
  // Replaced again at the same size, the images stay where they are.
  ASSERT_TRUE(menu.ModifyODMenu(nullptr, 81, kCyan, kBlue, -1));
  EXPECT_EQ(CODDrawnMenu::GetImageIndexOfId(81), grown);
  EXPECT_EQ(fillAt(grown), kCyan);
}

// A window that lets its owner-drawn menu measure, draw and answer characters.
class MenuOwner : public CWnd {
 public:
  CODDrawnMenu* menu = nullptr;
  BOOL Make() { return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_MEASUREITEM) {
      menu->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      return TRUE;
    }
    if (message == WM_DRAWITEM) {
      menu->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      return TRUE;
    }
    if (message == WM_MENUCHAR)
      return CODDrawnMenu::FindKeyboardShortcut(LOWORD(wParam), HIWORD(wParam),
                                                CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(ODDrawnMenuTest, APopupIsChosenByItsShortcutOrAClick) {
  CODDrawnMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDR_OD_GALLERY_MENU));
  CODDrawnMenu* theme = menu.GetODSubMenu(0);
  MenuOwner owner;
  ASSERT_TRUE(owner.Make());
  owner.menu = theme;
  auto track = [&](std::function<void()> action) {
    WhileModal() = std::move(action);
    SetTimer(nullptr, 0, 10, FireWhileModal);
    return theme->TrackPopupMenu(TPM_RETURNCMD, 20, 20, &owner);
  };
  EXPECT_EQ(track([] {
              tarvo::user::InjectKey('G', true);
              tarvo::user::InjectKey('G', false);
            }),
            ID_OD_THEME_GREEN);
  // The first row's middle: below the menu's border, half an item down.
  MEASUREITEMSTRUCT measure{ODT_MENU, 0, 0, 0, 0, reinterpret_cast<ULONG_PTR>(theme->GetItem(0))};
  theme->MeasureItem(&measure);
  const int rowMiddle = static_cast<int>(measure.itemHeight) / 2;
  EXPECT_EQ(track([rowMiddle] {
              RECT r;
              GetWindowRect(FindWindowA("#32768", nullptr), &r);
              tarvo::user::InjectMouseMove(r.left + 40, r.top + 1 + rowMiddle);
              tarvo::user::InjectClick(r.left + 40, r.top + 1 + rowMiddle);
            }),
            ID_OD_THEME_BLUE);
  WhileModal() = nullptr;
  owner.DestroyWindow();
}

}  // namespace
