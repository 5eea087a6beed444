// The button's extras through injected input: the drop-down menu chosen by key and by mouse, the
// link opened through the shell, hover and click sounds, the tooltip, the hover cursor, and the
// images with their automatic copies and the shape they give the window.
#include <cstdlib>
#include <functional>

#include "media_bytes.h"
#include "media_record.h"
#include "od_button_fixture.h"
#include "win_process.h"

namespace {

using namespace tarvo::test;

bool Near(COLORREF a, COLORREF b, int tolerance = 8) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

class ODButtonMenuTest : public ODButtonTest {
 protected:
  void SetUp() override {
    ODButtonTest::SetUp();
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(ODGetThemeModule());  // the menu comes from our theme library
  }
  void TearDown() override {
    WhileModal() = nullptr;
    AfxSetResourceHandle(previous_);
    ODButtonTest::TearDown();
  }
  // Clicks the button at the parent's (50, 20); `action` runs while its menu is open.
  void ClickWhileOpen(std::function<void()> action) {
    WhileModal() = std::move(action);
    SetTimer(nullptr, 0, 10, FireWhileModal);
    Click(50, 20);
  }
  std::vector<WORD> Commands() const {
    std::vector<WORD> ids;
    for (const auto& note : parent_.notes)
      if (!note.from) ids.push_back(note.id);
    return ids;
  }
  HINSTANCE previous_ = nullptr;
};

TEST_F(ODButtonMenuTest, TheMenuOpensUnderTheButtonPressedAndPostsTheChosenCommandToItsOwner) {
  CODButton button;
  Make(button, BS_PUSHBUTTON, 10, 10, 5, "Theme");
  ASSERT_EQ(button.SetPopupMenu(IDR_OD_GALLERY_MENU, &parent_), 0);
  ASSERT_EQ(button.SetMenuNotify(&parent_, RecordingParent::kMenuNotify, 77), 0);
  bool wasOpen = false;
  COLORREF face = 0;
  RECT popup{};
  ClickWhileOpen([&] {
    wasOpen = button.IsMenuOpen();
    face = At(button, 4, 4);
    GetWindowRect(FindWindowA("#32768", nullptr), &popup);
    tarvo::user::InjectKey('G', true);
    tarvo::user::InjectKey('G', false);
  });
  EXPECT_TRUE(wasOpen);
  EXPECT_EQ(face, kThemeA.colours[CODButton::kBkIn]);  // drawn pressed while open
  EXPECT_EQ(popup.left, 110);
  EXPECT_EQ(popup.top, 134);  // at the button's bottom-left corner
  EXPECT_FALSE(button.IsMenuOpen());
  EXPECT_EQ(Commands(), (std::vector<WORD>{ID_OD_THEME_GREEN}));
  ASSERT_EQ(parent_.menuNotes.size(), 1u);
  EXPECT_EQ(parent_.menuNotes[0].first, reinterpret_cast<WPARAM>(button.GetMenu()->GetODSubMenu(0)->GetSafeHmenu()));
  EXPECT_EQ(parent_.menuNotes[0].second, 77);
  // The parent heard the click, and then the command.
  ASSERT_EQ(parent_.notes.size(), 2u);
  EXPECT_EQ(parent_.notes.front().code, BN_CLICKED);

  // By mouse: the first row, half an item below the menu's top border.
  MEASUREITEMSTRUCT measure{ODT_MENU, 0, 0, 0, 0,
                            reinterpret_cast<ULONG_PTR>(button.GetMenu()->GetODSubMenu(0)->GetItem(0))};
  button.GetMenu()->GetODSubMenu(0)->MeasureItem(&measure);
  const int row = static_cast<int>(measure.itemHeight) / 2;
  ClickWhileOpen([row] {
    RECT r;
    GetWindowRect(FindWindowA("#32768", nullptr), &r);
    tarvo::user::InjectMouseMove(r.left + 40, r.top + 1 + row);
    tarvo::user::InjectClick(r.left + 40, r.top + 1 + row);
  });
  EXPECT_EQ(Commands(), (std::vector<WORD>{ID_OD_THEME_GREEN, ID_OD_THEME_BLUE}));
  // Escape chooses nothing.
  ClickWhileOpen([] {
    tarvo::user::InjectKey(VK_ESCAPE, true);
    tarvo::user::InjectKey(VK_ESCAPE, false);
  });
  EXPECT_EQ(Commands().size(), 2u);
  EXPECT_EQ(button.SetPopupMenu(9999, &parent_), 1);  // no such menu
}

TEST_F(ODButtonMenuTest, ALinkOpensOnClickUnlessAMenuIsThere) {
  tarvo::process::StartRecording();
  CODButton button;
  Make(button, BS_PUSHBUTTON, 10, 10, 5, "Page");
  button.SetLink("https://example.org/page");
  Click(50, 20);
  auto launches = tarvo::process::RecordedLaunches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, "https://example.org/page");
  EXPECT_EQ(launches[0].verb, "open");
  ASSERT_EQ(button.SetPopupMenu(IDR_OD_GALLERY_MENU, &parent_), 0);
  ClickWhileOpen([] {
    tarvo::user::InjectKey(VK_ESCAPE, true);
    tarvo::user::InjectKey(VK_ESCAPE, false);
  });
  EXPECT_EQ(tarvo::process::RecordedLaunches().size(), 1u);
  tarvo::process::StopRecording();
}

TEST_F(ODButtonTest, HoverAndClickPlayTheirOwnSounds) {
  const std::string folder = MakeTempDir("sounds");
  const std::string hover = WriteFile(folder + "/hover.wav", WaveBytes(8000, 1, 8, 80));
  const std::string click = WriteFile(folder + "/click.wav", WaveBytes(8000, 1, 8, 80));
  CODButton button;
  Make(button, BS_PUSHBUTTON, 10, 10, 1);
  button.SetSound(("C:" + hover).c_str(), nullptr, FALSE);
  button.SetSound(("C:" + click).c_str(), nullptr, TRUE);
  tarvo::media::ClearPlayed();
  auto played = [] {
    std::vector<std::string> names;
    for (const auto& p : tarvo::media::PlayedSounds()) names.push_back(p.what.substr(p.what.rfind('/') + 1));
    return names;
  };
  MoveAway();
  MoveTo(50, 20);
  MoveTo(52, 20);  // still over it: no second hover sound
  EXPECT_EQ(played(), (std::vector<std::string>{"hover.wav"}));
  Click(50, 20);
  EXPECT_EQ(played(), (std::vector<std::string>{"hover.wav", "click.wav"}));
  button.SetSound(nullptr, nullptr, TRUE);  // cleared
  Click(50, 20);
  EXPECT_EQ(played().size(), 2u);
}

TEST_F(ODButtonTest, TheTooltipShowsItsTextOverTheButtonOnlyWhileActive) {
  CODButton button;
  Make(button, BS_PUSHBUTTON, 10, 10, 1);
  button.SetTooltipText("Press to go");
  MoveAway();
  MoveTo(50, 20);
  tarvo::clock::Advance(500);
  Pump();
  ASSERT_TRUE(button.GetTooltip()->IsWindowVisible());
  EXPECT_EQ(button.GetTooltip()->GetCurrentTip().text, "Press to go");
  MoveAway();
  EXPECT_FALSE(button.GetTooltip()->IsWindowVisible());

  button.SetTooltipText(static_cast<UINT>(IDS_OD_BTN_TIP), FALSE);  // from the library's strings
  EXPECT_EQ(button.GetTooltip()->GetTool(0)->text, "A tip from the theme library's string table");
  MoveTo(50, 20);
  tarvo::clock::Advance(600);
  Pump();
  EXPECT_FALSE(button.GetTooltip()->IsWindowVisible());
  button.ActivateTooltip(TRUE);
  MoveTo(52, 20);
  tarvo::clock::Advance(600);
  Pump();
  EXPECT_TRUE(button.GetTooltip()->IsWindowVisible());
}

TEST_F(ODButtonTest, TheHoverCursorShowsOverTheButton) {
  CODButton button;
  Make(button, BS_PUSHBUTTON, 10, 10, 1);
  EXPECT_EQ(button.SetHoverCursor(9999), 1);
  ASSERT_EQ(button.SetHoverCursor(IDC_OD_ARROW), 0);
  MoveTo(50, 20);
  const HCURSOR over = GetCursor();
  MoveAway();
  EXPECT_NE(over, GetCursor());
  EXPECT_NE(over, LoadCursorA(nullptr, IDC_ARROW));
}

// A 20 x 10 picture: red with a black top-left corner pixel.
HBITMAP Picture() { return MakeBitmap(20, 10, [](int x, int y) { return x == 0 && y == 0 ? kBlack : kRed; }); }

TEST_F(ODButtonTest, APictureShowsItsDarkerCopyUntilHoveredAndKeysItsTransparentColour) {
  CODButton keyed, opaque;
  Make(keyed, BS_PUSHBUTTON, 10, 10, 1, "");
  Make(opaque, BS_PUSHBUTTON, 10, 50, 2, "");
  keyed.SetAlign(CODButton::kImageLeft);
  opaque.SetAlign(CODButton::kImageLeft);
  ASSERT_EQ(keyed.SetBitmaps(TRUE, Picture(), kBlack, CODButton::kDarkerBitmap, 0), 0);
  HBITMAP mine = Picture();
  ASSERT_EQ(opaque.SetBitmaps(FALSE, mine, CODButton::kNoColour, CODButton::kGreyBitmap, 0), 0);
  EXPECT_NE(GetObjectType(mine), 0u);  // not given up
  DeleteObject(mine);
  MoveAway();
  // Placed left of a caption, without one a picture is centred: (30, 7) to (50, 17).
  const COLORREF darker = RGB(191, 0, 0);
  EXPECT_TRUE(Near(At(keyed, 35, 10), darker)) << std::hex << At(keyed, 35, 10);
  EXPECT_EQ(At(keyed, 30, 7), kThemeA.colours[CODButton::kBkOut]);  // the key shows the background
  EXPECT_TRUE(Near(At(opaque, 35, 10), darker));                    // -2 gives the same darker copy
  EXPECT_EQ(At(opaque, 30, 7), kBlack);
  MoveTo(50, 20);
  EXPECT_EQ(At(keyed, 35, 10), kRed);
  EXPECT_EQ(At(keyed, 30, 7), kThemeA.colours[CODButton::kBkIn]);
  EXPECT_EQ(keyed.SetBitmaps(TRUE, nullptr, 0), 1);  // nothing to show
}

TEST_F(ODButtonTest, AnIconShowsItsGreyCopyUntilHoveredAndIsEmbossedWhenDisabled) {
  CODButton button;
  Make(button, BS_PUSHBUTTON, 10, 10, 1, "");
  HBITMAP colour = MakeBitmap(16, 16, [](int, int) { return kRed; });
  HBITMAP mask = MakeBitmap(16, 16, [](int, int) { return kBlack; });  // opaque everywhere
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(colour);
  DeleteObject(mask);
  button.SetAlign(CODButton::kImageLeft);
  ASSERT_EQ(button.SetIcon(icon, CODButton::kGreyIcon), 0);
  MoveAway();
  const BYTE grey = static_cast<BYTE>(0.299 * 255);
  EXPECT_EQ(At(button, 40, 12), RGB(grey, grey, grey));  // the icon lies at (32, 4) to (48, 20)
  MoveTo(50, 20);
  EXPECT_EQ(At(button, 40, 12), kRed);
  MoveAway();
  button.EnableWindow(FALSE);
  EXPECT_EQ(At(button, 40, 12), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(At(button, 48, 20), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(button.SetIcon(reinterpret_cast<HICON>(static_cast<INT_PTR>(0x1234)), nullptr), 1);  // no icon
}

TEST_F(ODButtonTest, PicturesByIdComeFromTheThemesLibrary) {
  CODButton button;
  Make(button, BS_PUSHBUTTON, 10, 10, 1, "");
  button.SetAlign(CODButton::kImageLeft);
  ASSERT_EQ(button.SetBitmaps(IDB_OD_BTN_FACE, kBlack, -3, kBlack), 0);
  MoveTo(50, 20);
  const COLORREF in = At(button, 40, 12);  // the middle of the 32 x 32 face at (24, -4)
  EXPECT_GT(GetRValue(in), 200);
  EXPECT_EQ(At(button, 25, 0), kThemeA.colours[CODButton::kBkIn]);  // its black corner is keyed
  MoveAway();
  const COLORREF out = At(button, 40, 12);
  EXPECT_LT(GetRValue(out), GetRValue(in));  // the darker copy
  struct Case {
    const char* what;
    int result;
  } cases[] = {
      {"no such bitmap", button.SetBitmaps(9999, kBlack, 0, 0)},
      {"no such icon", button.SetIcon(9999, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, CODButton::kNoImage) << c.what;
  EXPECT_EQ(At(button, 40, 12), kThemeA.colours[CODButton::kBkOut]);  // left without images
}

TEST_F(ODButtonTest, AnIrregularButtonTakesItsPicturesSizeAndShape) {
  CODButton button;
  Make(button, BS_PUSHBUTTON, 10, 10, 1, "");
  ASSERT_EQ(button.SetBitmaps(TRUE, Picture(), CODButton::kNoColour, nullptr, 0), 0);
  button.MakeIrregular(TRUE);
  CRect window;
  button.GetWindowRect(&window);
  EXPECT_EQ(window.Size(), CSize(20, 10));
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(button.GetWindowRgn(region), ERROR);
  EXPECT_FALSE(PtInRegion(region, 0, 0));  // the black pixel is cut away
  EXPECT_TRUE(PtInRegion(region, 1, 0));
  DeleteObject(region);
  EXPECT_EQ(At(button, 5, 5), kRed);  // drawn at its own size from the corner
}

}  // namespace
