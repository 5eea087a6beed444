// The platform environment: code pages, the platform's registry keys and language file, INI
// readers, folders and macros, advert files, file types and the theme set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "gdi_surface.h"
#include "platform_env.h"
#include "resource_ids.h"
#include "test_env.h"
#include "test_registry.h"

namespace {

// Opened below under HKEY_CURRENT_USER. It is also the key that profile calls reach when the
// application's profile name is "Share", which is how the advert test fills it.
const char kShare[] = "Software\\Tessarwind\\Game\\Share";

using tarvo::test::SetRegistryDword;
using tarvo::test::SetRegistryText;

// The application as the framework sets it up: profile under Software\Tessarwind\Game\Tarvo.
class PlatformEnv : public testing::Test {
 protected:
  // SetRegistryKey has to come before any profile call, because until then the framework keeps the
  // profile in an INI file instead of the registry. "Path" then leads the readers to a temporary
  // folder.
  void SetUp() override {
    app.SetRegistryKey("Tessarwind\\Game");
    share = tarvo::test::MakeTempDir("share");
    SetRegistryText(kShare, "Path", share.c_str());
  }
  // The name may hold a subfolder, as in "Theme/Blue.thm". The result is the path that the INI
  // tests hand to the readers.
  std::string WriteShareFile(const std::string& name, const std::string& text) {
    return tarvo::test::WriteFile(share + "/" + name, text);
  }
  CWinApp app{"Tarvo"};
  std::string share;  // the platform's shared folder (a host path, which is a valid path here too)
};

TEST_F(PlatformEnv, RegistryReaders) {
  EXPECT_EQ(ReadRegistryString("Software\\Nowhere", "Path", "dflt"), "dflt");
  EXPECT_EQ(ReadRegistryString("Software\\Nowhere", "Path", nullptr), "");
  // Registry value names ignore case, so "PATH" finds the "Path" written by SetUp.
  EXPECT_EQ(ReadRegistryString(kShare, "PATH", "dflt"), share.c_str());
  SetRegistryDword(kShare, "Number", 5);
  EXPECT_EQ(ReadRegistryString(kShare, "Number", "dflt"), "dflt");  // not text
  // A text too long for the reader gives the default, not a shortened text.
  SetRegistryText(kShare, "Long", std::string(1100, 'x').c_str());         // over 1024 bytes
  EXPECT_EQ(ReadRegistryString(kShare, "Long", "dflt"), "dflt");

  EXPECT_EQ(GetIdleSecond(), 120u);
  SetRegistryDword(kShare, "IdleSecond", 30);
  EXPECT_EQ(GetIdleSecond(), 30u);

  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kShare, 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD value = 0;
  EXPECT_TRUE(ReadRegistryValue(key, "IdleSecond", reinterpret_cast<LPBYTE>(&value), 4));
  EXPECT_EQ(value, 30u);
  char small[4];
  // The four-byte buffer cannot hold the folder's path, so the read fails. The caller has to pass
  // the true buffer size for this to work.
  EXPECT_FALSE(ReadRegistryValue(key, "Path", reinterpret_cast<LPBYTE>(small), sizeof small));
  EXPECT_FALSE(ReadRegistryValue(key, "Missing", reinterpret_cast<LPBYTE>(&value), 4));
  RegCloseKey(key);
}

// The keep-alive interval is taken only as a number of seconds within its range.
TEST_F(PlatformEnv, TheIdleSecondsOutsideTheirRangeGiveTheDefault) {
  // Both ends of the range, 10 and 3600, are accepted, and 9 and 3601 are refused. The values from
  // 0x80000000 up would be negative as signed numbers and must give 120 too. The REG_BINARY row
  // holds a valid 30 in four bytes, so it is the type that rules it out, not the size or the
  // number.
  struct Case {
    DWORD type;
    DWORD value;
    DWORD expected;
  } cases[] = {
      {REG_DWORD, 10, 10},           {REG_DWORD, 3600, 3600},   {REG_DWORD, 300, 300},
      {REG_DWORD, 9, 120},           {REG_DWORD, 0, 120},       {REG_DWORD, 3601, 120},
      {REG_DWORD, 0x7FFFFFFF, 120},  {REG_DWORD, 0x80000000, 120}, {REG_DWORD, 0xFFFFFFFF, 120},
      {REG_BINARY, 30, 120},
  };
  for (const Case& c : cases) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kShare, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    // Written through the raw call because the type varies by row. Each row overwrites the value
    // left by the one before.
    RegSetValueExA(key, "IdleSecond", 0, c.type, reinterpret_cast<const BYTE*>(&c.value), sizeof c.value);
    RegCloseKey(key);
    EXPECT_EQ(GetIdleSecond(), c.expected) << c.type << " " << c.value;
  }
  // 30 lies within the range, so the default here comes from the value being stored as text.
  SetRegistryText(kShare, "IdleSecond", "30");
  EXPECT_EQ(GetIdleSecond(), 120u) << "a text";
}

TEST_F(PlatformEnv, GameRegistryValues) {
  EXPECT_TRUE(WriteGameRegistryValue("NewGame", "Path", "C:\\Games\\New"));
  char buf[32];
  // The filler makes a missing terminator or a buffer left untouched show up in the comparisons.
  std::memset(buf, 'x', sizeof buf);
  DWORD type = 0;
  // Game and value names are found whatever their case: "newgame" and "path" reach what was
  // written as "NewGame" and "Path".
  EXPECT_TRUE(ReadGameRegistryValue("newgame", "path", reinterpret_cast<LPBYTE>(buf), sizeof buf,
                                    &type));
  EXPECT_STREQ(buf, "C:\\Games\\New");
  EXPECT_EQ(type, REG_SZ);
  // Filled again so that the failing read has something to clear. That call also passes null for
  // the type, which a caller may do when it does not need it.
  std::memset(buf, 'x', sizeof buf);
  EXPECT_FALSE(ReadGameRegistryValue("NoGame", "Path", reinterpret_cast<LPBYTE>(buf), sizeof buf,
                                     nullptr));
  EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, '\0'));  // zeroed first
}

TEST_F(PlatformEnv, LanguageFileStrings) {
  // Numbers are looked up in [String] and names in [URL]. An absent number gives an empty string.
  WriteShareFile("LangRsc.ini", "[String]\n5=Hello\n[URL]\nTarvo=http://example.org/tarvo\n");
  EXPECT_EQ(GetLangStringEx(5), "Hello");
  EXPECT_EQ(GetLangStringEx(6), "");
  EXPECT_EQ(GetLangString("tarvo"), "http://example.org/tarvo");
  EXPECT_STREQ(app.m_pszProfileName, "Tarvo");  // the switch to "Share" is undone

  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kShare, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  // The language file itself stays on disk, so the empty results below come from the missing
  // "Path" alone.
  RegDeleteValueA(key, "Path");
  RegCloseKey(key);
  EXPECT_EQ(GetLangStringEx(5), "");  // no shared folder: nothing to read
  EXPECT_EQ(GetLangString("Tarvo"), "");
}

TEST_F(PlatformEnv, IniColours) {
  std::string file = WriteShareFile("colours.ini",
                                    "[C]\nrgb=255,0,10\nshort=1,2\nhex=0x102030\ndec=1056816\n"
                                    "digit=7\nempty=\n");
  // A plain number is read as red, green, blue from the top byte down: 1056816 is 0x102030 and
  // gives RGB(0x10, 0x20, 0x30), which a COLORREF stores as 0x302010. The single digit 7 is taken
  // as it stands, without that swap. A list of two leaves blue at 0, and an empty value counts as
  // missing and gives the default.
  struct Case {
    const char* key;
    COLORREF expected;
  } cases[] = {
      {"rgb", RGB(255, 0, 10)},       {"short", RGB(1, 2, 0)}, {"hex", RGB(0x10, 0x20, 0x30)},
      {"dec", RGB(0x10, 0x20, 0x30)}, {"digit", 7},            {"empty", 0xABCDEF},
      {"missing", 0xABCDEF},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadIniColor("C", c.key, 0xABCDEF, file.c_str()), c.expected) << c.key;
}

TEST_F(PlatformEnv, IniPairs) {
  std::string file = WriteShareFile("pairs.ini", "[P]\nboth=3,4\none=5\nempty=\n");
  struct Case {
    const char* key;
    int first, second;
  } cases[] = {{"both", 3, 4}, {"one", 5, -1}, {"empty", -1, -1}, {"missing", -1, -1}};
  for (const Case& c : cases) {
    // The slots start at -1 and must still hold it where the file gives no number, so "one=5" ends
    // as 5 and -1.
    int out[2] = {-1, -1};
    ReadIniPair("P", c.key, out, file.c_str());
    EXPECT_EQ(out[0], c.first) << c.key;
    EXPECT_EQ(out[1], c.second) << c.key;
  }
}

TEST(PlatformEnvText, FindLastSubstring) {
  // The long text holds "\share" at 2 and at 10. The start is the last index at which a match may
  // begin: 9 rules out the one at 10 and gives 2, and 1 rules out both. A start of -1 or one past
  // the end searches the whole text. An empty part is never found, unlike with std::string::rfind,
  // which would give 3 for "abc".
  struct Case {
    const char* text;
    const char* part;
    int start, expected;
  } cases[] = {
      {"c:\\share\\a\\share\\b", "\\share", -1, 10},
      {"c:\\share\\a\\share\\b", "\\share", 9, 2},
      {"c:\\share\\a\\share\\b", "\\share", 1, -1},
      {"c:\\share\\a\\share\\b", "\\share", 100, 10},
      {"\\share", "\\share", -1, 0},
      {"abc", "abcd", -1, -1},
      {"abc", "x", -1, -1},
      {"", "a", -1, -1},
      {"abc", "", -1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindLastSubstring(c.text, c.part, c.start), c.expected) << c.text << " " << c.start;
}

TEST_F(PlatformEnv, PlatformFolders) {
  // A game's folder comes from the "path" value in the key named after it, whereas "TWWorld" below
  // gives the shared folder.
  SetRegistryText("Software\\Tessarwind\\Game\\Chess", "path", "C:\\Chess");
  char out[MAX_PATH];
  GetPlatformFolder("TWWorld", "LangRsc.ini", out);
  EXPECT_EQ(std::string(out), share + "\\LangRsc.ini");
  // Without a file name the folder comes back with no trailing backslash.
  GetPlatformFolder("Chess", nullptr, out);
  EXPECT_STREQ(out, "C:\\Chess");
  GetPlatformFolder("", "x.dll", out);
  char program[MAX_PATH];
  // An empty name stands for the program's own folder, so the expected path is the module's path
  // cut at its last backslash.
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  *std::strrchr(program, '\\') = '\0';
  EXPECT_EQ(std::string(out), std::string(program) + "\\x.dll");
}

TEST_F(PlatformEnv, PathMacros) {
  // The empty section name puts "Path" directly in the application's own key, where %Game% looks
  // for it.
  app.WriteProfileString("", "Path", "C:\\Games\\Tarvo");
  // %LRCMusic% is not a built-in macro. Its text comes from the [WorldPath] section of the
  // language file.
  WriteShareFile("LangRsc.ini", "[WorldPath]\nLRCMusic=D:\\Music\n");
  char windows[MAX_PATH], system[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  GetSystemDirectoryA(system, MAX_PATH);
  // The result is 1 when something was replaced and 0 when the text is left alone. A macro is
  // replaced wherever it occurs and in any case, as the two %Game% spellings show, but a second,
  // different macro stays: "%room%%game%" keeps its "%game%".
  struct Case {
    const char* text;
    std::string expected;
    int result;
  } cases[] = {
      {"%ROOM%\\a", share + "\\a", 1},
      {"%advert%\\b", share + "\\Advert\\b", 1},
      {"%Game%\\c;%game%", "C:\\Games\\Tarvo\\c;C:\\Games\\Tarvo", 1},
      {"%windows%", windows, 1},
      {"%System%\\d", std::string(system) + "\\d", 1},
      {"%room%%game%", share + "%game%", 1},  // only the first macro found
      {"%LRCMusic%\\e", "D:\\Music\\e", 1},
      {"x%LRCMusic%", "x%LRCMusic%", 0},  // only at the start
      {"plain", "plain", 0},
  };
  for (const Case& c : cases) {
    // The expansion is done in place, so the text needs a writable buffer with room for the longer
    // result.
    char text[MAX_PATH];
    std::strcpy(text, c.text);
    EXPECT_EQ(ExpandPathMacros(text), c.result) << c.text;
    EXPECT_EQ(std::string(text), c.expected) << c.text;
  }
}

// A platform message record: id, body length, then the body (offsets from the record's start).
std::vector<BYTE> AdvertMessage(DWORD id, const char* text, DWORD number, DWORD value,
                                DWORD length) {
  // Never smaller than 56 bytes, so the copies at 48 and 52 stay inside the buffer even for a
  // record that claims to be shorter.
  std::vector<BYTE> record(std::max<DWORD>(length, 56), 0);
  // The length field leaves out the 8 bytes of id and length: 56 gives 48, and 50 gives 42. A
  // length under 8 would wrap round.
  DWORD body = length - 8;
  std::memcpy(record.data(), &id, 4);
  std::memcpy(record.data() + 4, &body, 4);
  // The text field runs from 8 to 47. Copying at most 39 characters leaves byte 47 zero as the
  // terminator.
  std::strncpy(reinterpret_cast<char*>(record.data()) + 8, text, 39);
  std::memcpy(record.data() + 48, &number, 4);
  std::memcpy(record.data() + 52, &value, 4);
  return record;
}

TEST_F(PlatformEnv, AdvertFileList) {
  // The profile name is switched for one write, so that "File3" lands in the Share key, and is
  // then put back because later profile calls depend on it.
  LPCSTR own = app.m_pszProfileName;
  app.m_pszProfileName = "Share";
  app.WriteProfileString("FileAdvert", "File3", "ad3.swf");
  app.m_pszProfileName = own;
  // Number 0 takes the name carried in the message, while 3 takes "File3" from the registry. Of
  // these ids, 519 also hands out the value, and 520 is unknown and gives nothing. In the last row
  // the record ends at 50, inside the number at 48 to 51, so its 3 is ignored and the message's
  // own name is used.
  struct Case {
    DWORD id;
    DWORD number;
    DWORD length;
    const char* expected;
    DWORD value;
  } cases[] = {
      {517, 0, 56, "own.gif", 0},
      {518, 3, 56, "ad3.swf", 0},
      {519, 0, 56, "own.gif", 77},
      {519 | 0xC0000000u, 3, 56, "ad3.swf", 77},  // bits 30 and 31 do not matter
      {520, 0, 56, "", 0},
      {519, 3, 50, "own.gif", 0},  // too short for the number and the value
  };
  for (const Case& c : cases) {
    std::vector<BYTE> message = AdvertMessage(c.id, "own.gif", c.number, 77, c.length);
    // Starting at 99 shows that the reader itself sets the value to 0 when the message has none to
    // give.
    DWORD value = 99;
    EXPECT_EQ(ReadAdvertFileList(message.data(), &value), c.expected) << c.id;
    EXPECT_EQ(value, c.value) << c.id;
  }
  EXPECT_EQ(ReadAdvertFileList(nullptr, nullptr), "");
}

std::string ClassesDefault(const std::string& subKey) {
  char buf[MAX_PATH] = {};
  LONG size = sizeof buf;
  return RegQueryValueA(HKEY_CLASSES_ROOT, subKey.c_str(), buf, &size) == ERROR_SUCCESS ? buf
                                                                                         : "<none>";
}

TEST_F(PlatformEnv, FileAssociations) {
  // The icon's path is built from the game's own "Path", while the command line below uses run.exe
  // in the shared folder.
  SetRegistryText("Software\\Tessarwind\\Game\\Tarvo", "Path", "C:\\Games\\Tarvo");
  // The extension's key names the class "Tessarwind.kxh", and the icon and commands hang below
  // that class, so all of these keys must be present for the association to work.
  ASSERT_TRUE(RegisterFileAssociation(".kxh", "Tarvo", 3, FALSE));
  std::string run = "\"" + share + "\\run.exe\" Tessarwind.kxh";
  EXPECT_EQ(ClassesDefault(".kxh"), "Tessarwind.kxh");
  EXPECT_EQ(ClassesDefault("Tessarwind.kxh"), "Tessarwind.kxh");
  EXPECT_EQ(ClassesDefault("Tessarwind.kxh\\DefaultIcon"), "C:\\Games\\Tarvo\\Tarvo_Res.Dll,3");
  EXPECT_EQ(ClassesDefault("Tessarwind.kxh\\Shell\\Open\\Command"), run + " \"%1\"");
  EXPECT_EQ(ClassesDefault("Tessarwind.kxh\\Shell\\Print\\Command"), run + " /p \"%1\"");

  // The extension may come without its dot. The command starts this program itself instead of
  // run.exe, and printing uses /pt with four arguments instead of /p with one.
  ASSERT_TRUE(RegisterFileAssociationDirect("kxs", "Tarvo", 4, TRUE));
  char program[MAX_PATH];
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  EXPECT_EQ(ClassesDefault("Tessarwind.kxs\\Shell\\Print\\Command"),
            "\"" + std::string(program) + "\" Tessarwind.kxs /pt \"%1\" \"%2\" \"%3\" \"%4\"");
  EXPECT_FALSE(RegisterFileAssociation("", "Tarvo", 0, FALSE));
}

TEST(PlatformEnvShell, ShellOpenUsesTheOpenVerb) {
  tarvo::process::StartRecording(false);
  ShellOpen("http://example.org/tarvo");
  std::vector<tarvo::process::Launch> launches = tarvo::process::RecordedLaunches();
  tarvo::process::StopRecording();
  // Has to be an ASSERT, since the lines after it index the first launch.
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, "http://example.org/tarvo");
  EXPECT_EQ(launches[0].verb, "open");
}

// What the status-bar helpers send the main window: (wParam, the text at lParam).
std::vector<std::pair<WPARAM, std::string>> g_statusTexts;
// A text arrives at lParam with wParam 0, and a resource id arrives in wParam with a null lParam,
// recorded as "(none)". Texts are copied into strings, so the record does not depend on the
// sender's buffer.
LRESULT CALLBACK StatusWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == 0x0362)
    g_statusTexts.push_back({wParam, lParam ? reinterpret_cast<LPCSTR>(lParam) : "(none)"});
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(PlatformEnv, StatusTextsGoToTheMainWindowOnlyWhenThereIsOne) {
  // The list is a global and outlives a single test run, so it is emptied first. No main window is
  // set yet, and the call after it must record nothing.
  g_statusTexts.clear();
  SetStatusText("nobody hears this");
  EXPECT_TRUE(g_statusTexts.empty());
  WNDCLASSA wc{};
  wc.lpfnWndProc = StatusWindowProc;
  wc.lpszClassName = "StatusTextMain";
  RegisterClassA(&wc);
  CWnd main;
  main.Attach(CreateWindowExA(0, wc.lpszClassName, "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                              nullptr, nullptr, nullptr, nullptr));
  app.m_pMainWnd = &main;
  SetStatusText("就绪");
  SetStatusTextId(IDS_CODE_PAGE);
  // The pointer is cleared before the window goes, so the application never refers to a dead one.
  // Detach takes the handle from the CWnd, whose destructor would otherwise destroy the window as
  // well.
  app.m_pMainWnd = nullptr;
  DestroyWindow(main.Detach());
  // No message loop runs in this test, so these entries also show that the helpers send their
  // message directly and do not post it.
  const std::vector<std::pair<WPARAM, std::string>> expected{{0, "就绪"}, {IDS_CODE_PAGE, "(none)"}};
  EXPECT_EQ(g_statusTexts, expected);
}

// The people icons: the shared folder's "people.dll" draws its figure 32 by 32 where asked, and a
// copy outlives what the caller does with it.
TEST_F(PlatformEnv, PeopleIconsComeFromTheSharedFoldersLibrary) {
  // Replaces the temporary folder from SetUp with the install folder, which holds the library.
  SetRegistryText(kShare, "Path", tarvo::test::InstallDir().c_str());
  HDC dc = CreateCompatibleDC(nullptr);
  // Large enough for two icons that do not overlap: one covers x 10 to 41 and y 20 to 51, the
  // other x 45 to 76 and y 0 to 31.
  HBITMAP surface = CreateBitmap(80, 60, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, surface);
  RECT all{0, 0, 80, 60};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const COLORREF white = RGB(255, 255, 255);

  GetPeopleIcon(dc, 10, 20, 0);
  // A point inside the figure's head, 16 across and 10 down from the icon's corner. The second
  // icon is sampled at the same offset, so the two colours can be compared.
  const COLORREF head0 = GetPixel(dc, 10 + 16, 20 + 10);
  EXPECT_NE(head0, white);
  EXPECT_EQ(GetPixel(dc, 10 + 1, 20 + 1), white);    // the icon's corner shows what was there
  EXPECT_EQ(GetPixel(dc, 10 + 16, 20 - 1), white);   // nothing above the icon ...
  EXPECT_EQ(GetPixel(dc, 10 + 32, 20 + 28), white);  // ... or right of it
  EXPECT_NE(GetPixel(dc, 10 + 16, 20 + 31), white);  // its shoulders reach its bottom row

  GetPeopleIcon(dc, 45, 0, -1);  // a negative index draws nothing
  EXPECT_EQ(GetPixel(dc, 45 + 16, 10), white);
  HICON copy = CopyPeopleIcon(1);
  ASSERT_NE(copy, nullptr);
  DrawIconEx(dc, 45, 0, copy, 32, 32, 0, nullptr, DI_NORMAL);
  const COLORREF head1 = GetPixel(dc, 45 + 16, 10);
  EXPECT_NE(head1, white);
  EXPECT_NE(head1, head0);  // another person
  // The copy belongs to the caller, who has to destroy it.
  DestroyIcon(copy);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  GetPeopleIcon(dc, 45, 0, 1);  // the library's own icon is untouched by the copy's end
  EXPECT_EQ(GetPixel(dc, 45 + 16, 10), head1);
  EXPECT_EQ(CopyPeopleIcon(-1), nullptr);
  EXPECT_EQ(CopyPeopleIcon(16), nullptr);  // past the library's list

  // The bitmap must be out of the device context before it is deleted, because GDI does not delete
  // a selected one.
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
}

TEST(PlatformEnvScreen, FullScreenAreaAndColourDepthComeFromTheScreen) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(GetFullScreenWidth(), width);
  EXPECT_EQ(GetFullScreenHeight(), height - GetSystemMetrics(SM_CYCAPTION));  // below a caption
  EXPECT_FALSE(IsLowColourScreen());
  tarvo::gdi::ConfigureScreen(width, height, 16);
  EXPECT_FALSE(IsLowColourScreen());  // 16 bits hold more than 256 colours
  // The screen set-up outlasts the test, so the depth is put back to 32 bits for those that
  // follow.
  tarvo::gdi::ConfigureScreen(width, height, 32);
}

TEST(PlatformEnvStub, ResolveAddressOnce) {
  // The function remembers across the whole process that it was called, so this holds only if
  // nothing has called it earlier. The upper 16 bits 0xC0A8 are 192.168, which puts the first part
  // of the address in the top byte.
  DWORD first = ResolveAddressOnce();
  EXPECT_EQ(first >> 16, 0xC0A8u);  // a private address
  EXPECT_EQ(ResolveAddressOnce(), 0xFFFFFFFFu);
  EXPECT_EQ(ResolveAddressOnce(), 0xFFFFFFFFu);
}

}  // namespace

namespace {

TEST_F(PlatformEnv, ThemeSetUp) {
  // With no theme file there is nothing to set up: the result is 0 and the message box flag stays
  // off.
  EXPECT_EQ(GetThemeIniPath("Blue"), 0);
  EXPECT_FALSE(g_bSkinnedMessageBox);

  WriteShareFile("Theme/Blue.thm", "[Settings]\nUseThemeResDll=1\n");
  ASSERT_EQ(GetThemeIniPath("Blue"), 1);
  EXPECT_EQ(std::string(g_szSkinIniPath), share + "\\Theme\\Blue.thm");
  // The folder is worked out from the path alone, as it is not created until further down.
  EXPECT_EQ(std::string(g_szSkinFolder), share + "\\Theme\\share\\");
  EXPECT_TRUE(g_bSkinnedMessageBox);

  // Any module will do as the theme's resource library.
  std::filesystem::create_directories(share + "/Theme/share");
  // The library's name is the theme's name followed by "_thm.dll", inside the skin folder.
  std::filesystem::copy_file(tarvo::test::InstallDir() + "/codecvt.dll", share + "/Theme/share/Blue_thm.dll");
  ASSERT_TRUE(LoadThemeResDll("Blue"));
  EXPECT_TRUE(g_bThemeModule);
  HMODULE loaded = g_hThemeModule;
  EXPECT_NE(loaded, nullptr);
  EXPECT_NE(loaded, AfxGetResourceHandle());

  // The setting picks the source of the resources: 1 loads the theme's own library, 2 uses the
  // application's current resource handle, and 0 turns theme resources off and makes the call
  // fail.
  WriteShareFile("Theme/Blue.thm", "[Settings]\nUseThemeResDll=2\n");
  EXPECT_TRUE(LoadThemeResDll("Blue"));
  EXPECT_EQ(g_hThemeModule, AfxGetResourceHandle());

  // With the setting absent, the 2 from the step before still applies, so the order of these steps
  // matters.
  WriteShareFile("Theme/Blue.thm", "[Settings]\n");  // the last value read stays
  EXPECT_TRUE(LoadThemeResDll("Blue"));
  EXPECT_EQ(g_hThemeModule, AfxGetResourceHandle());

  WriteShareFile("Theme/Blue.thm", "[Settings]\nUseThemeResDll=0\n");
  EXPECT_FALSE(LoadThemeResDll("Blue"));
  EXPECT_FALSE(g_bThemeModule);
  FreeThemeResDll();
  EXPECT_EQ(g_hThemeModule, nullptr);
}

}  // namespace

namespace {

// The converter is found in the install folder, as it is beside the program.
class CodePages : public testing::Test {
 protected:
  void SetUp() override {
    // Lets "codecvt.dll" be found by its bare name, so this must come before a test loads it.
    tarvo::modules::SetProgramPath((tarvo::test::InstallDir() + "/Tarvo").c_str());
    library = LoadLibraryA((tarvo::test::BinaryDir() + "/tests/resource_check/match/Tarvo_Res.dll").c_str());
    ASSERT_NE(library, nullptr);
    // Zero shows afterwards whether ConvertCodePage got as far as setting the page.
    g_nClientCodePage = 0;
  }
  // The resource handle is dropped before the library behind it is freed. The hidden modules, the
  // program path and the code page are process-wide, so they are put back for other tests.
  void TearDown() override {
    FreeCodePageLibrary();
    AfxSetResourceHandle(nullptr);
    FreeLibrary(library);
    tarvo::modules::ResetHidden();
    tarvo::modules::SetProgramPath(nullptr);
    g_nClientCodePage = 936;
  }
  HMODULE library = nullptr;  // a resource library whose string IDS_CODE_PAGE is "936"
};

TEST_F(CodePages, ConverterBoundFromTheResourceString) {
  AfxSetResourceHandle(library);
  ASSERT_EQ(ConvertCodePage(), 1);
  EXPECT_EQ(g_nClientCodePage, 936);
  EXPECT_NE(g_pfnTranCodePage, nullptr);
  EXPECT_NE(g_pfnTranDatCodePage, nullptr);

  char text[16] = "中文";
  // Converts from 936 to 950 with the same buffer as source and target. Both code pages use two
  // bytes for each of these characters, so the result takes exactly the room of the source.
  EXPECT_EQ(ConvertTextCodePage(text, text, 950, 936, 0x5F5F), 1);
  EXPECT_STREQ(text, "\xa4\xa4\xa4\xe5");
  EXPECT_EQ(ConvertTextCodePage(text, "abc", 12345, 936, 0x5F5F), 0);  // refused: copied
  EXPECT_STREQ(text, "abc");

  FreeCodePageLibrary();
  EXPECT_EQ(g_hCodeCvtModule, nullptr);
  // Once the converter is freed, the call still copies the text unchanged and returns 0, so a
  // caller always gets a usable string.
  EXPECT_EQ(ConvertTextCodePage(text, "中文", 950, 936, 0x5F5F), 0);
  EXPECT_STREQ(text, "中文");
}

TEST_F(CodePages, NothingBoundWithoutTheStringOrAnEntry) {
  // Without the string the work stops before the code page is set, which is why it stays 0 here.
  HMODULE noStrings = LoadLibraryA("codecvt.dll");  // a module without string resources
  AfxSetResourceHandle(noStrings);
  EXPECT_EQ(ConvertCodePage(), 0);
  EXPECT_EQ(g_nClientCodePage, 0);
  EXPECT_EQ(g_hCodeCvtModule, nullptr);
  FreeLibrary(noStrings);

  AfxSetResourceHandle(library);
  // One missing entry undoes the whole binding: the module is released and the other pointers are
  // null again. The code page is already 936, because it is read from the string before the
  // library is bound.
  tarvo::modules::HideEntry("codecvt.dll", "TranDatCodePage");
  EXPECT_EQ(ConvertCodePage(), 0);
  EXPECT_EQ(g_nClientCodePage, 936);
  EXPECT_EQ(g_hCodeCvtModule, nullptr);
  EXPECT_EQ(g_pfnTranStrCodePage, nullptr);

  // The hidden entry is restored first, so that the next failure comes from the missing module
  // itself.
  tarvo::modules::ResetHidden();
  tarvo::modules::HideModule("codecvt.dll");
  EXPECT_EQ(ConvertCodePage(), 0);
}

}  // namespace
