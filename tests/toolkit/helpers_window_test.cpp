// Window helpers: slides across each screen edge on the virtual clock, the screen size, display
// modes, a message box with a module's icon, a file's shell icon, and the default mail program
// started from the registry with its command's variables expanded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "helpers_draw.h"
#include "helpers_window.h"
#include "imaging_module.h"
#include "windows.h"

namespace {

// Positions from each WM_WINDOWPOSCHANGED, in order of arrival. The list is shared by the whole
// process, so a test clears it before the slide it wants to measure.
std::vector<POINT> g_moves;
// wParam is the new colour depth in bits per pixel; lParam packs the width in its low word and the
// height in its high word.
std::vector<std::pair<WPARAM, LPARAM>> g_displayChanges;

LRESULT CALLBACK MovesProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_WINDOWPOSCHANGED) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
    g_moves.push_back({pos->x, pos->y});
  }
  if (m == WM_DISPLAYCHANGE) g_displayChanges.emplace_back(wp, lp);
  return DefWindowProcA(h, m, wp, lp);
}

// Called by more than one test. A second RegisterClassA of the same name fails, which does no
// harm: the class from the first call still serves CreateWindowExA. The window is 50 by 40 at
// (100, 120), numbers the slide cases depend on, and the caller destroys it.
HWND MovingWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = MovesProc;
  wc.lpszClassName = "SlideTest";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "SlideTest", "", WS_POPUP | WS_VISIBLE, 100, 120, 50, 40, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(WindowHelpers, SlidesLeaveAndReturnAcrossEachEdgeOverTheirTime) {
  int w = 0, h = 0;
  GetScreenSize(&w, &h);
  ASSERT_EQ(w, GetSystemMetrics(SM_CXSCREEN));
  ASSERT_EQ(h, GetSystemMetrics(SM_CYSCREEN));
  HWND window = MovingWindow();
  ASSERT_NE(window, nullptr);
  // `past` is the top-left corner once the window is just wholly off the screen: minus its width
  // (-50) or height (-40) on the left and top, the screen's own width or height on the right and
  // bottom. The other coordinate keeps its starting value.
  struct Case {
    TWSlideEdge edge;
    POINT past;
  } cases[] = {{kSlideLeft, {-50, 120}}, {kSlideTop, {100, -40}}, {kSlideRight, {w, 120}}, {kSlideBottom, {100, h}}};
  for (const Case& c : cases) {
    g_moves.clear();
    const DWORD start = GetTickCount();
    ASSERT_TRUE(SlideWindowOut(window, c.edge, 200));
    // Unsigned subtraction stays right even if the tick count wraps during the slide.
    EXPECT_GE(GetTickCount() - start, 200u);
    ASSERT_GE(g_moves.size(), 10u) << c.edge;  // a step at each tick
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, c.past.x) << c.edge;
    EXPECT_EQ(r.top, c.past.y) << c.edge;
    for (size_t i = 1; i < g_moves.size(); ++i) {  // steadily away from where it stood
      // Equality is allowed because the axis that does not slide stays at distance 0 throughout;
      // on the sliding axis the distance may stand still but must not grow.
      EXPECT_LE(std::abs(g_moves[i].x - c.past.x), std::abs(g_moves[i - 1].x - c.past.x));
      EXPECT_LE(std::abs(g_moves[i].y - c.past.y), std::abs(g_moves[i - 1].y - c.past.y));
    }
    // Back in from the edge to where it stood.
    SetWindowPos(window, nullptr, 100, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Cleared after the SetWindowPos above, whose own move would otherwise be the first entry and
    // hide where the slide in begins.
    g_moves.clear();
    ASSERT_TRUE(SlideWindowIn(window, c.edge, 100));
    // The slide in takes the window's position at the call as its goal, so its first move must
    // jump to the point past the edge and its last must come back to (100, 120).
    EXPECT_EQ(g_moves.front().x, c.past.x) << c.edge;
    EXPECT_EQ(g_moves.front().y, c.past.y) << c.edge;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 120);
  }
  DestroyWindow(window);
  EXPECT_FALSE(SlideWindowOut(window, kSlideLeft, 100));
}

TEST(WindowHelpers, TheMailProgramComesFromTheRegistryWithItsVariablesExpanded) {
  tarvo::process::StartRecording(false);
  EXPECT_FALSE(LaunchMailClient());  // none set
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Clients\\Mail", &key), ERROR_SUCCESS);
  // The key's default value names the mail client, and that name is the subkey under which the
  // command is looked up. The 8 bytes are seven letters and the terminator.
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("Letters"), 8);
  RegCloseKey(key);
  EXPECT_FALSE(LaunchMailClient());  // no command
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Clients\\Mail\\Letters\\shell\\open\\command", &key),
            ERROR_SUCCESS);
  // The quotes keep the space of the expanded path inside the program name, so "/compose" starts
  // the arguments.
  const char command[] = "\"%TARVO_MAIL_HOME%\\Letters.exe\" /compose %NOT_SET%";
  RegSetValueExA(key, nullptr, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(command), sizeof command);
  RegCloseKey(key);
  // Set only after the command is stored, so the variable has to be expanded at launch.
  setenv("TARVO_MAIL_HOME", "C:\\Mail Programs", 1);
  EXPECT_TRUE(LaunchMailClient());
  auto launches = tarvo::process::RecordedLaunches();
  // Recording has run since the start of the test, so a count of one also shows that the two
  // failed calls launched nothing.
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, "C:\\Mail Programs\\Letters.exe");
  // A variable that is not defined stays in the text as written, percent signs included.
  EXPECT_EQ(launches[0].arguments, (std::vector<std::string>{"/compose", "%NOT_SET%"}));
  EXPECT_EQ(launches[0].verb, "open");
  tarvo::process::StopRecording();
  unsetenv("TARVO_MAIL_HOME");
}

TEST(WindowHelpers, TheScreenTakesOnlyAModeTheDisplayOffersAndTellsTheWindows) {
  HWND window = MovingWindow();
  g_displayChanges.clear();
  int w = 0, h = 0;
  GetScreenSize(&w, &h);
  EXPECT_FALSE(ChangeScreenResolution(1000, 700, 32));  // not a mode of the display
  // 800 by 600 is offered at 16 bits, as used below, so here the depth alone is the reason for the
  // refusal.
  EXPECT_FALSE(ChangeScreenResolution(800, 600, 8));
  EXPECT_TRUE(g_displayChanges.empty());

  ASSERT_TRUE(ChangeScreenResolution(800, 600, 16));
  int nowW = 0, nowH = 0;
  GetScreenSize(&nowW, &nowH);
  EXPECT_EQ(nowW, 800);
  EXPECT_EQ(nowH, 600);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 16);
  ReleaseDC(nullptr, screen);
  ASSERT_EQ(g_displayChanges.size(), 1u);
  EXPECT_EQ(g_displayChanges[0].first, 16u);
  EXPECT_EQ(g_displayChanges[0].second, MAKELPARAM(800, 600));

  // A null mode with no flags restores the default mode. Without it, tests that run later in this
  // process would find an 800 by 600 screen.
  ASSERT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);  // back to the start mode
  GetScreenSize(&nowW, &nowH);
  EXPECT_EQ(nowW, w);
  EXPECT_EQ(nowH, h);
  DestroyWindow(window);
}

TEST(WindowHelpers, AMessageBoxShowsTheIconOfTheModuleItNames) {
  tarvo::user::ResetMessageBoxes();
  // The answer is queued before the call, since the box returns only once it has one.
  tarvo::user::ScriptMessageBoxAnswer(IDNO);
  EXPECT_EQ(ShowMessageBoxWithIcon(nullptr, "Keep it?", "Tarvo", MB_YESNO | MB_ICONHAND, MAKEINTRESOURCEA(1),
                                   tarvo::test::ImagingModule()),
            IDNO);
  auto shown = tarvo::user::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].icon, MB_USERICON);  // the module's icon replaces the style's
  EXPECT_EQ(shown[0].text, "Keep it?");

  // A structure size four bytes short is refused with 0, and the count of shown boxes stays at
  // one.
  MSGBOXPARAMSA wrongSize{};
  wrongSize.cbSize = sizeof wrongSize - 4;
  EXPECT_EQ(MessageBoxIndirectA(&wrongSize), 0);
  EXPECT_EQ(tarvo::user::ShownMessageBoxes().size(), 1u);
}

TEST(WindowHelpers, AFileHasAShellIconOfEitherSizeAndAMissingOneNone) {
  const std::string file = tarvo::test::ImagingFixture("two.ico");
  for (BOOL small : {TRUE, FALSE}) {
    HICON icon = GetShellFileInfo(file.c_str(), small);
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm{};
    GetObjectA(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, small ? 16 : 32);
    // GetIconInfo hands out fresh copies of both bitmaps, which the caller must delete in addition
    // to destroying the icon.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  EXPECT_EQ(GetShellFileInfo((file + ".missing").c_str(), TRUE), nullptr);
}
