// The owner-drawn library's theme: both theme forms, the readers, the pictures, cursors and dialog
// templates they hold, the failures shown, and the theme-change broadcast.
#include "od_theme.h"

#include "afx_dlg.h"
#include "afx_res.h"
#include "od_image.h"
#include "od_ncmgr_wnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "test_env.h"
#include "windows_path.h"

namespace {

using tarvo::test::MakeTempDir;
using tarvo::test::ReadFile;
using tarvo::test::WriteFile;

// The module the mode-1 themes use as their resource library. The tests count on it holding bitmap
// 5, which is 2 x 1 pixels, and dialog template 100, and on it having no picture 999 and no dialog
// 101.
const std::string kImagingModule = tarvo::test::BinaryDir() + "/tests/imaging_modules/Imaging.dll";
// A fixture of another test area.
std::string Fixture(const char* area, const char* name) {
  // Climbs two steps from TestData() before going down into the other area's folder. A trailing
  // slash on TestData() would use up one of the two steps.
  return (std::filesystem::path(tarvo::test::TestData()).parent_path().parent_path() / area / "fixtures" / name)
      .string();
}

using tarvo::test::Windows;

// The structure starts zeroed, so a handle GetObjectA cannot read gives a size of 0 x 0 instead of
// stray values.
SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  return {info.bmWidth, info.bmHeight};
}

// Reads the recorded boxes in the order they were shown and checks on the way that each has the
// stop icon. Reading does not clear the record, so a test that wants the texts of a single call
// resets it first.
std::vector<std::string> ShownTexts() {
  std::vector<std::string> texts;
  for (const auto& box : tarvo::user::ShownMessageBoxes()) {
    EXPECT_EQ(box.icon, static_cast<UINT>(MB_ICONSTOP)) << box.text;
    texts.push_back(box.text);
  }
  return texts;
}

// Gives each test a folder of its own and a library that is not started. The started state is
// shared by the whole process, and ODInit keeps a theme already loaded, so a test that left the
// library running would pass its theme on to the next one.
class ODTheme : public testing::Test {
 protected:
  void SetUp() override { folder_ = MakeTempDir("theme"); }
  void TearDown() override {
    // Also called when the test stopped the library itself or never got it started; ODExit then
    // just returns 0.
    ODExit();
    tarvo::user::ResetMessageBoxes();
  }
  // A mode-1 theme INI naming the fixture module by its full path.
  std::string WriteIni(const std::string& body) {
    // The path is the same on each call, so a second call replaces the theme's text under a
    // running library. The body follows the [Resource] section directly: keys placed before a
    // section header of their own would belong to [Resource].
    return Windows(WriteFile(folder_ + "/skin.ini",
                             "[Resource]\nResFile=" + Windows(kImagingModule) + "\n" + body));
  }
  std::string folder_;
};

TEST_F(ODTheme, ReadersTakeColoursNumbersPointsAndTexts) {
  ASSERT_EQ(ODInit(WriteIni("[ODButton]\nrgb=#10#20#30\nred=#10\nnumber=123\nempty=\n"
                            "point=(5,7)\nhalf=(9)\ntext=hello\n")
                       .c_str(),
                   1),
            1);
  // Both number readers must give the same result for each value. "#10#20#30" puts red in the low
  // byte: 10 is 0x0A, 20 is 0x14 and 30 is 0x1E, which makes 0x1E140A. A lone "#10" leaves green
  // and blue at 0, and an empty value counts as missing, so the default -5 comes back.
  struct Case {
    const char* key;
    int expected;
  } cases[] = {{"rgb", 0x1E140A}, {"red", 0x0A}, {"number", 123}, {"empty", -5}, {"missing", -5}};
  for (const auto& c : cases) {
    EXPECT_EQ(ODGetColor("ODButton", c.key, -5), c.expected) << c.key;
    EXPECT_EQ(ODGetInt("ODButton", c.key, -5), c.expected) << c.key;
  }

  POINT point{-1, -1};
  // An empty value returns 0 and leaves the point as it was, which the starting -1 shows.
  EXPECT_EQ(ODGetPoint("ODButton", "empty", &point), 0);
  EXPECT_EQ(point.x, -1);
  EXPECT_EQ(ODGetPoint("ODButton", "point", &point), 1);
  EXPECT_EQ(point.x, 5);
  EXPECT_EQ(point.y, 7);
  // A point with one number still succeeds, and its y is set to 0: the 7 left by the call before
  // must not survive.
  EXPECT_EQ(ODGetPoint("ODButton", "half", &point), 1);
  EXPECT_EQ(point.x, 9);
  EXPECT_EQ(point.y, 0);

  // Room for three characters and the terminating null. "hello" is therefore cut to "hel", and the
  // result is the 3 characters copied, not the 5 of the full value.
  char text[4];
  EXPECT_EQ(ODGetString("ODButton", "text", "", text, sizeof text), 3);
  EXPECT_STREQ(text, "hel");
  EXPECT_EQ(ODGetString("ODButton", "empty", "x", text, sizeof text), 1);  // as the INI reads it
  EXPECT_STREQ(text, "x");
  EXPECT_EQ(ODGetString("ODButton", "missing", "ab", text, sizeof text), 2);
  // A null default reads as an empty text. The calls after it pass a null buffer, a size of 0 and
  // a null key, and each returns 0.
  EXPECT_EQ(ODGetString("ODButton", "missing", nullptr, text, sizeof text), 0);
  EXPECT_EQ(ODGetString("ODButton", "text", "", nullptr, 4), 0);
  EXPECT_EQ(ODGetString("ODButton", "text", "", text, 0), 0);
  EXPECT_EQ(ODGetString("ODButton", nullptr, "", text, sizeof text), 0);
  EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(ODTheme, ABareLibraryNameIsLoadedFromTheIniFolderAndHoldsTheLook) {
  // The INI written next has no ResFile key, so the library's own default name has to lead to this
  // copy beside it.
  std::filesystem::copy_file(kImagingModule, folder_ + "/ODCtrlRes.dll");
  const std::string ini = Windows(WriteFile(folder_ + "/skin.ini", "[ODStatic]\nback=#1#2#3\n"));
  ASSERT_EQ(ODInit(ini.c_str(), 1), 1);
  ASSERT_NE(ODGetThemeModule(), nullptr);

  HBITMAP picture = ODLoadImage(5, "TWImage");  // no such typed picture: the bitmap of that id
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(BitmapSize(picture).cx, 2);
  EXPECT_EQ(BitmapSize(picture).cy, 1);
  // The picture belongs to the caller, who deletes it; the dialog template below is an array the
  // caller frees with delete[].
  DeleteObject(picture);
  EXPECT_EQ(ODLoadImage(999, "TWImage"), nullptr);
  BYTE* dialog = ODLoadDialogTemplate(100);
  EXPECT_NE(dialog, nullptr);
  delete[] dialog;
  EXPECT_EQ(ODLoadDialogTemplate(101), nullptr);

  // Started once: a second call neither reloads nor fails.
  WriteFile(folder_ + "/skin.ini", "[ODStatic]\nback=#9#9#9\n");
  // Returns 1 although the path does not exist, since a started library does not look at it. The
  // colour stays #1#2#3, that is 0x030201, and not the #9#9#9 now in the file.
  EXPECT_EQ(ODInit("C:\\nowhere.ini", 1), 1);
  EXPECT_EQ(ODGetColor("ODStatic", "back", 0), 0x030201);

  // Returns 1 when it stops a started library and 0 when there is nothing to stop.
  EXPECT_EQ(ODExit(), 1);
  EXPECT_EQ(ODGetThemeModule(), nullptr);
  EXPECT_EQ(ODExit(), 0);
}

// Counts this thread's top-level windows that carry the theme window's property with the library's
// mark as its value. The callback returns TRUE to keep the enumeration going and reaches the
// counter through its LPARAM.
int ThemeWindowCount() {
  int count = 0;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM counted) {
        if (GetPropA(window, kODThemeWndProp) == kODCtrlMark) ++*reinterpret_cast<int*>(counted);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

// The folder starts with neither an INI nor a resource library, so one failed call shows both
// messages, the one for the INI first. The record is reset before the third call so that the texts
// compared come from that call alone.
TEST_F(ODTheme, FailuresAreShownAndALaterCallTriesAgain) {
  const std::string ini = Windows(folder_ + "/skin.ini");
  EXPECT_EQ(ODInit(ini.c_str(), 1), 0);
  EXPECT_EQ(ODInit(ini.c_str(), 1), 0);
  EXPECT_EQ(ThemeWindowCount(), 1);  // a retry reuses the theme window it made
  tarvo::user::ResetMessageBoxes();
  EXPECT_EQ(ODInit(ini.c_str(), 1), 0);
  EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"无法找到配置文件，初始化自绘控件类库失败！",
                                                    "无法找到资源文件，初始化自绘控件类库失败！"}));
  tarvo::user::ResetMessageBoxes();

  // Puts the INI at the path that failed before. No ODExit is needed in between, because a failed
  // start does not count as started.
  WriteIni("");
  EXPECT_EQ(ODInit(ini.c_str(), 1), 1);
  EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(ODTheme, APackageHoldsTheIniAndItsPicturesCursorsAndDialogs) {
  const std::string path = folder_ + "/theme.pak";
  {
    // The inner block closes the package before ODInit opens the same path.
    CPackFile pack;
    ASSERT_TRUE(pack.Open(Windows(path).c_str(), TRUE));
    // Each key joins a kind and an id, and its value names the package entry with the bytes.
    // Several ids may share an entry: 7 and 120 are the same picture, and "box" serves both as a
    // cursor it cannot be and as a dialog.
    const std::string ini = "[Resource]\nTWImage7=pic\nTWImage120=pic\nCursor3=arrow\nCursor4=box\nDialog9=box\n";
    const std::string picture = ReadFile(Fixture("toolkit", "red_blue.bmp")), cursor = ReadFile(Fixture("platform", "tiny.cur")), dialog = "DLG!";
    ASSERT_FALSE(picture.empty());
    ASSERT_FALSE(cursor.empty());
    for (const auto& [name, bytes] : {std::pair<const char*, const std::string*>{"ZEZavur.ini", &ini},
                                      {"pic", &picture}, {"arrow", &cursor}, {"box", &dialog}})
      ASSERT_TRUE(pack.AddEntry(name, reinterpret_cast<const BYTE*>(bytes->data()),
                                static_cast<DWORD>(bytes->size()), 0, nullptr, 0, FALSE));
  }
  ASSERT_EQ(ODInit(Windows(path).c_str(), 0), 1);
  // A package start loads no resource module, so null here does not mean that the start failed.
  EXPECT_EQ(ODGetThemeModule(), nullptr);

  HBITMAP picture = ODLoadImage(7, "TWImage");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(BitmapSize(picture).cx, 2);
  DeleteObject(picture);
  EXPECT_EQ(ODLoadImage(8, "TWImage"), nullptr);

  // A user's own "temp.cur" in the current folder is left as it is: the cursor comes from memory.
  WriteFile("temp.cur", "mine");
  EXPECT_NE(ODLoadCursor(3), nullptr);
  EXPECT_EQ(ReadFile("temp.cur"), "mine");
  std::filesystem::remove("temp.cur");
  EXPECT_EQ(ODLoadCursor(4), nullptr);  // an entry that is no cursor file
  EXPECT_EQ(ODLoadCursor(5), nullptr);  // no entry

  // Image values: a picture by id cut into its layout, a GIF by file name, too few fields.
  struct Spec {
    // The picture is 2 pixels wide. A fourth field of 2 cuts it into frames 1 pixel wide, while 3
    // gives 2 / 3 = 0 and the value is refused. The other values that end up empty have too few
    // fields, an id without an entry (121) or an unknown leading number (7).
    std::string value;
    // The kind is compared for each value; -1 leaves the width or the frame count unchecked.
    int kind, width, frames;
  } specs[] = {
      {"0,120", CODImage::kStrip, 2, 1},
      {"0,120,-1,2,1,2,50", CODImage::kStrip, 1, 2},
      {"0,120,-1,3,1,1,0", CODImage::kEmpty, 0, 0},  // frames of no width: refused
      {"1," + Fixture("toolkit", "green_white_black.gif"), CODImage::kGif, -1, -1},
      {"0", CODImage::kEmpty, 0, 0},
      {"", CODImage::kEmpty, 0, 0},
      {"0,121", CODImage::kEmpty, 0, 0},
      {"7,120", CODImage::kEmpty, 0, 0},
  };
  for (const auto& spec : specs) {
    // A new image for each value, so that an empty result cannot be hidden by the picture loaded
    // before it.
    CODImage image;
    ODLoadImageFromSpec(spec.value.c_str(), &image);
    EXPECT_EQ(image.GetKind(), spec.kind) << spec.value;
    if (spec.width >= 0) {
      EXPECT_EQ(image.GetSize().cx, spec.width) << spec.value;
    }
    if (spec.frames >= 0) {
      EXPECT_EQ(image.GetFrameCount(), spec.frames) << spec.value;
    }
    if (spec.kind == CODImage::kStrip) {
      // Only the two-frame value gives a delay, the 50 in its last field; the single picture has
      // 0.
      EXPECT_EQ(image.GetFrameDelay(), spec.frames == 2 ? 50 : 0) << spec.value;
    }
  }

  BYTE* dialog = ODLoadDialogTemplate(9);
  ASSERT_NE(dialog, nullptr);
  // The entry's bytes come back as stored, without a check that they form a dialog template. Four
  // characters are compared because the array carries neither a length nor a terminating null.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dialog), 4), "DLG!");
  delete[] dialog;
  // Pictures, cursors and image values that cannot be loaded are reported by their results alone,
  // not by a message box.
  EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(ODTheme, APackageMayHoldItsIniPlainOrEnciphered) {
  // The same theme text, once as it stands and once enciphered as the INI document writes it.
  const std::string text = "[ODNcMgrWnd]\nColorBorder=#1#2#3\n";
  const std::string plainPath = folder_ + "/plain.ini", cipherPath = folder_ + "/cipher.ini";
  WriteFile(plainPath, text);
  {
    CIniFile ini;
    // Asked for the enciphered form, the plain text counts as changed and is written enciphered.
    ASSERT_TRUE(ini.LoadBuffer(text.data(), static_cast<DWORD>(text.size()), TRUE));
    ASSERT_TRUE(ini.Save(Windows(cipherPath).c_str(), TRUE));
  }
  // Makes sure the saved file really is in the enciphered form. Were it plain, the second round
  // below would only repeat the first.
  const std::string cipher = ReadFile(cipherPath);
  ASSERT_GE(cipher.size(), 4u);
  ASSERT_EQ(cipher.substr(0, 4), std::string("\x01\xBE\x02\xED", 4));
  for (const std::string* ini : {&text, &cipher}) {
    const std::string path = folder_ + (ini == &text ? "/plain.pak" : "/cipher.pak");
    {
      CPackFile pack;
      ASSERT_TRUE(pack.Open(Windows(path).c_str(), TRUE));
      ASSERT_TRUE(pack.AddEntry("ZEZavur.ini", reinterpret_cast<const BYTE*>(ini->data()),
                                static_cast<DWORD>(ini->size()), 0, nullptr, 0, FALSE));
    }
    ASSERT_EQ(ODInit(Windows(path).c_str(), 0), 1) << path;
    EXPECT_EQ(ODGetColor("ODNcMgrWnd", "ColorBorder", 0), 0x030201) << path;
    // Starting the library has to fill this static as well, not just make the colour readable
    // through ODGetColor.
    EXPECT_EQ(CODNcMgrWnd::s_crBorder, 0x030201u) << path;  // the class loaders ran
    ODExit();
    // Moves the static away from the expected colour, so the enciphered round cannot pass on the
    // value the plain round left there.
    CODNcMgrWnd::s_crBorder = 0xFF0000;
  }
}

// The first package is never made and the second is made without an entry, so the two starts fail
// at different steps. The record is not reset between them, hence one list with both messages in
// order; only the first names the path.
TEST_F(ODTheme, AMissingPackageOrIniEntryIsShown) {
  const std::string missing = Windows(folder_ + "/none.pak");
  EXPECT_EQ(ODInit(missing.c_str(), 0), 0);
  const std::string empty = Windows(folder_ + "/empty.pak");
  {
    CPackFile pack;
    ASSERT_TRUE(pack.Open(empty.c_str(), TRUE));
  }
  EXPECT_EQ(ODInit(empty.c_str(), 0), 0);
  EXPECT_EQ(ShownTexts(),
            (std::vector<std::string>{"无法找到资源包" + missing + "，初始化自绘控件类库失败",
                                      "无法在资源包中找到配置文件，初始化自绘控件类库失败！"}));
}

// Windows that count the messages of one id they receive.
std::vector<HWND> g_received;
// Notes which window got the theme-change message, in order of arrival, and then handles it as
// usual. The list is not cleared here, so another test using this procedure would have to empty it
// first.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == ODThemeChangeMessage()) g_received.push_back(window);
  return DefWindowProcA(window, message, w, l);
}

// The library started again after ODExit has a theme window again, which hears theme changes.
TEST_F(ODTheme, AfterARestartTheThemeChangeStillReloadsTheTheme) {
  const std::string ini = WriteIni("[ODEdit]\ntext=#1#0#0\n");
  ASSERT_EQ(ODInit(ini.c_str(), 1), 1);
  ASSERT_EQ(ODExit(), 1);
  ASSERT_EQ(ODInit(ini.c_str(), 1), 1);

  // Same path, new colour: the library is told nothing yet and still holds the value 1.
  WriteIni("[ODEdit]\ntext=#2#0#0\n");
  // Works on a copy, since ODThemeBroadcast() hands out the library's own record and the changed
  // flag would stay set for later broadcasts. With send TRUE the message is handled before the
  // enumeration returns, so the colour can be read at once without a message loop.
  OD_BROADCAST record = *ODThemeBroadcast();
  record.send = TRUE;
  EnumWindows(ODThemeWndTopLevelProc, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(ODGetColor("ODEdit", "text", 0), 2);
}

TEST_F(ODTheme, TheThemeChangeReloadsTheThemeAndReachesEveryMarkedWindow) {
  const std::string ini = WriteIni("[ODEdit]\ntext=#1#0#0\n");
  ASSERT_EQ(ODInit(ini.c_str(), 1), 1);

  WNDCLASSA cls{};
  cls.lpfnWndProc = CountingProc;
  cls.lpszClassName = "ODThemeTestWindow";
  RegisterClassA(&cls);
  HWND marked = CreateWindowExA(0, cls.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                nullptr, nullptr, nullptr);
  HWND markedChild = CreateWindowExA(0, cls.lpszClassName, "", WS_CHILD, 0, 0, 5, 5, marked, nullptr,
                                     nullptr, nullptr);
  // An unmarked child, which must hear nothing.
  CreateWindowExA(0, cls.lpszClassName, "", WS_CHILD, 0, 0, 5, 5, marked, nullptr, nullptr, nullptr);
  HWND plain = CreateWindowExA(0, cls.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
  // Marked is the window whose kODCtrlProp holds exactly kODCtrlMark. The plain window has the
  // same property with another value, which shows that the value decides and not the presence of
  // the property.
  SetPropA(marked, kODCtrlProp, kODCtrlMark);
  SetPropA(markedChild, kODCtrlProp, kODCtrlMark);
  SetPropA(plain, kODCtrlProp, reinterpret_cast<HANDLE>(0x1005));  // a class mark, not the library's

  // The new theme in place, the theme window reloads it first, then the controls hear of it.
  WriteIni("[ODEdit]\ntext=#2#0#0\n");
  OD_BROADCAST record = *ODThemeBroadcast();
  EXPECT_EQ(record.message, ODThemeChangeMessage());
  EXPECT_FALSE(record.send);
  record.send = TRUE;
  // Run before the controls are told, so that a control reading its colours on the message finds
  // the new theme already loaded.
  EnumThreadWindows(GetCurrentThreadId(), ODThemeWndTopLevelProc, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(ODGetColor("ODEdit", "text", 0), 2);
  EXPECT_TRUE(g_received.empty());  // only the theme window is marked as one

  // This time the library's own record is used, whose send flag is FALSE: the messages are posted
  // and arrive only once the loop below takes them from the queue.
  EnumThreadWindows(GetCurrentThreadId(), ODBroadcastTopLevelProc, reinterpret_cast<LPARAM>(ODThemeBroadcast()));
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  // The top-level window comes before its child. The unmarked child and the window with the class
  // mark are absent.
  EXPECT_EQ(g_received, (std::vector<HWND>{marked, markedChild}));
  DestroyWindow(plain);
  // Destroys both of its children along with it.
  DestroyWindow(marked);
}

// Stand-ins of the composite controls DDX_ODControl knows by their run-time class names, kept to
// their own namespace so that they do not meet the library's own classes of those names.
namespace ddx_stand_in {

// Notes the item it is offered and answers with `succeed`, so a test can play both an accepted and
// a refused takeover.
class CODEdit : public CWnd, public CODTakeOver {
  DECLARE_DYNAMIC(CODEdit)
 public:
  BOOL TakeOverItem(HWND item) override {
    taken = item;
    return succeed;
  }
  HWND taken = nullptr;
  BOOL succeed = TRUE;
};
// The run-time class name is the bare "CODEdit", without the namespace, and that name is what
// DDX_ODControl goes by.
IMPLEMENT_DYNAMIC(CODEdit, CWnd)

class CODPlainCtrl : public CWnd {
  // Has run-time class information but neither a name DDX_ODControl knows nor the CODTakeOver
  // interface.
  DECLARE_DYNAMIC(CODPlainCtrl)
};
IMPLEMENT_DYNAMIC(CODPlainCtrl, CWnd)

}  // namespace ddx_stand_in

TEST(ODDataExchange, CompositeControlsTakeOverTheirItemAndOthersAreLeftAlone) {
  CWnd dialog;
  ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  HWND item = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 10, 10, dialog.m_hWnd,
                              reinterpret_cast<HMENU>(1001), nullptr, nullptr);
  ASSERT_NE(item, nullptr);
  // FALSE is the direction that fills the dialog, the one in which controls are tied to their
  // items.
  CDataExchange dx(&dialog, FALSE);

  ddx_stand_in::CODEdit edit;
  DDX_ODControl(&dx, 1001, &edit);
  EXPECT_EQ(edit.taken, item);
  ddx_stand_in::CODPlainCtrl plain;
  DDX_ODControl(&dx, 1001, &plain);
  // An unknown class is passed over without an exception, and its object is not attached to the
  // item either.
  EXPECT_EQ(plain.m_hWnd, nullptr);
  // A null control must simply return; there is no result to compare.
  DDX_ODControl(&dx, 1001, nullptr);

  ddx_stand_in::CODEdit refusing;
  refusing.succeed = FALSE;
  bool thrown = false;
  try {
    DDX_ODControl(&dx, 1001, &refusing);
  } catch (CNotSupportedException* e) {
    thrown = true;
    // MFC exceptions are caught by pointer, and the handler that ends one has to release it with
    // Delete().
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  dialog.DestroyWindow();
}

TEST(ODWindowClasses, AControlClassIsRegisteredOnceAndMarksNameTheClass) {
  ODRegisterControlClass("ODProbeClass", CS_DBLCLKS, nullptr);
  ODRegisterControlClass("ODProbeClass", 0, nullptr);  // already there: kept as it was
  WNDCLASSA wc{};
  ASSERT_TRUE(GetClassInfoA(AfxGetInstanceHandle(), "ODProbeClass", &wc));
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_DBLCLKS));
  // The class has a cursor although the registering call passed null as its last argument.
  EXPECT_NE(wc.hCursor, nullptr);

  HWND window = CreateWindowExA(0, "ODProbeClass", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  // Sets two properties: the library's general mark under "ODCtrl", and under the class's own name
  // the number of that class.
  ODMarkWindow(window, kODButtonMark);
  EXPECT_EQ(GetPropA(window, "ODCtrl"), kODCtrlMark);
  EXPECT_EQ(GetPropA(window, "ODButton"), reinterpret_cast<HANDLE>(0x1005));
  // The marks are taken off while the window still exists, as window properties should be removed
  // before it is destroyed.
  ODUnmarkWindow(window, kODButtonMark);
  EXPECT_EQ(GetPropA(window, "ODCtrl"), nullptr);
  DestroyWindow(window);
}

TEST(ODSplitString, CountsEveryFieldAndCopiesTheFirstOnesCutToTheirBuffers) {
  // Each buffer holds three characters and a null. One size is passed for both, so they have to be
  // equally long.
  char a[4], b[4];
  char* fields[] = {a, b};
  struct Case {
    const char* text;
    int count;
    const char* first;
    const char* second;
  } cases[] = {
      {"0,120", 2, "0", "120"},
      {"x,,y,z", 4, "x", ""},
      {"", 1, "", "-"},
      {"abcdef,0", 2, "abc", "0"},  // a field longer than its buffer is cut, not written past it
  };
  // The result counts all fields, even those with no buffer: "x,,y,z" gives 4 although only "x"
  // and the empty second field are copied.
  for (const auto& c : cases) {
    // Preset so that an untouched buffer can be told from one filled with an empty field: the
    // empty text has a single field and leaves "-" here.
    std::strcpy(b, "-");
    EXPECT_EQ(SplitString(',', c.text, 2, sizeof a, fields), c.count) << c.text;
    EXPECT_STREQ(a, c.first) << c.text;
    EXPECT_STREQ(b, c.second) << c.text;
  }
  // A null text has no fields, unlike the empty text, which counts as one.
  EXPECT_EQ(SplitString(',', nullptr, 2, sizeof a, fields), 0);
}

}  // namespace
