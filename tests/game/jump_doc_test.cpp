// The document's settings: defaults on an empty registry, the values written back and read again,
// and the background picture from the skin or the install folder.
#include "jump_doc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../framework/grid_pictures.h"
#include "registry_values.h"
#include "sound_player.h"

namespace {

// The full path below HKEY_CURRENT_USER, as the raw registry calls need it; the Put helpers pass
// shorter sub-keys that begin at "Game".
const char kSettingsKey[] = "Software\\Tessarwind\\Game\\Tarvo\\Settings";

// The stored value's type and bytes, or type 0 when it is not there.
struct Stored {
  DWORD type = 0;
  std::string bytes;
};

// Asks Windows directly instead of going through a document, so a test sees what is really stored.
// The type tells an empty text, stored as REG_SZ, from a value that was never written.
Stored Query(const char* name) {
  Stored s;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return s;
  char buf[1100];
  DWORD size = sizeof buf;
  // A failed query can still fill in the type, for instance when the value is larger than buf, so
  // the type is set back to 0 on failure and such a value counts as not there.
  if (RegQueryValueExA(key, name, nullptr, &s.type, reinterpret_cast<BYTE*>(buf), &size) ==
      ERROR_SUCCESS)
    s.bytes.assign(buf, size);
  else
    s.type = 0;
  RegCloseKey(key);
  return s;
}

// A missing or wrongly sized value comes back as 0xDEAD, which no test here expects, so the
// caller's comparison fails along with the type check.
DWORD Number(const char* name) {
  const Stored s = Query(name);
  EXPECT_EQ(s.type, static_cast<DWORD>(REG_DWORD)) << name;
  DWORD v = 0xDEAD;
  if (s.bytes.size() == 4) memcpy(&v, s.bytes.data(), 4);
  return v;
}

// The ASSERT leaves only this helper; a test whose write failed is marked as failed but runs on.
void PutNumber(const char* subKey, const char* name, DWORD v) {
  ASSERT_TRUE(WriteTWRegistryValue(subKey, name, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4));
}

// The size passed leaves out the closing NUL, unlike the REG_SZ rows in
// NumbersAreReadByTypeAndRange, whose bytes include it.
void PutText(const char* subKey, const char* name, const std::string& text) {
  ASSERT_TRUE(WriteTWRegistryValue(subKey, name, REG_SZ,
                                   reinterpret_cast<const BYTE*>(text.data()),
                                   static_cast<DWORD>(text.size())));
}

TEST(JumpDocSettings, EmptyRegistryGivesTheDefaultsAndWritesTheChangeableOnes) {
  {
    // The inner block matters: the document writes its settings when it is destroyed, so the
    // registry must still be empty at the last check inside and filled after the brace.
    CJumpDoc doc;
    EXPECT_EQ(doc.m_strMidiFile, "");
    EXPECT_EQ(doc.m_bSoundOn, 1u);
    EXPECT_TRUE(g_soundPlayer.m_bEnabled);
    EXPECT_EQ(doc.m_bMusicOn, 0u);
    EXPECT_EQ(doc.m_bMusicRepeat, 0u);
    EXPECT_EQ(doc.m_bGreenChg, 0u);
    EXPECT_EQ(doc.m_bBmpBackground, 1u);
    EXPECT_EQ(doc.m_crBackColor, 0x808000u);
    EXPECT_EQ(doc.m_strArrayFile, "");
    EXPECT_EQ(doc.m_bAgreeLook, 1u);
    EXPECT_EQ(doc.m_bAutoSave, 0u);
    EXPECT_EQ(doc.m_bHintWin, 0u);
    EXPECT_EQ(doc.m_dwIdleSecond, 120u);
    // The page is the shared Path with "\\gg.htm" added. With no Path stored only the ending is
    // left; with "C:\\Platform" it becomes "C:\\Platform\\gg.htm".
    EXPECT_EQ(doc.m_strPlatformPage, "\\gg.htm");
    EXPECT_EQ(doc.m_bClockWise, 1u);
    EXPECT_EQ(doc.m_strScrnShotPath, "");
    EXPECT_EQ(doc.m_strVideoPath, "");
    EXPECT_EQ(doc.m_bClosing, 0u);
    EXPECT_EQ(doc.m_dwLimit, 40u);
    EXPECT_EQ(doc.m_dwMoveSeconds, 30u);
    EXPECT_EQ(doc.m_dwAutoStartSeconds, 180u);
    EXPECT_EQ(Query("SoundOnOff").type, 0u) << "nothing is written before the document goes";
  }
  // These are the value names as stored, "BmpBackgound" included; any other spelling would be
  // looked up as a missing value. The comparisons build a std::string because == on two char
  // pointers would compare addresses.
  for (const char* name : {"SoundOnOff", "MusicOnOff", "MusicRepeat", "GreenChg", "ClockWise",
                           "AutoSave", "HintWin", "BmpBackgound"})
    EXPECT_EQ(Number(name), name == std::string("SoundOnOff") || name == std::string("ClockWise") ||
                                    name == std::string("BmpBackgound")
                                ? 1u
                                : 0u)
        << name;
  // Registry value names ignore case, so this finds the same value as "BackColor" in the later
  // tests.
  EXPECT_EQ(Number("backColor"), 0x808000u);
  for (const char* name : {"Midifile", "Arrayfile", "ScrnShotPath", "VideoPath"}) {
    const Stored s = Query(name);
    EXPECT_EQ(s.type, static_cast<DWORD>(REG_SZ)) << name;
    EXPECT_STREQ(s.bytes.c_str(), "") << name;
  }
  EXPECT_EQ(Query("AgreeLook").type, 0u) << "unchanged AgreeLook is left alone";
  // Opening the key, rather than a value in it, also catches a document that creates the key while
  // looking for its values.
  HKEY share;
  EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tessarwind\\Game\\Share", 0, KEY_READ,
                          &share),
            ERROR_SUCCESS)
      << "the shared values are only read";
}

TEST(JumpDocSettings, ChangedValuesComeBackAtTheNextStart) {
  {
    CJumpDoc doc;
    doc.m_strMidiFile = "C:\\music\\a.mid";
    doc.m_bSoundOn = 0;
    doc.m_bMusicOn = 1;
    doc.m_bMusicRepeat = 1;
    doc.m_bGreenChg = 1;
    doc.m_bBmpBackground = 0;  // the player chose the colour
    doc.m_crBackColor = 0x123456;
    doc.m_strArrayFile = "C:\\layouts\\one.jql";
    doc.m_bAgreeLook = 0;
    // AgreeLook is saved only with this flag set; the other fields here are written back without
    // one.
    doc.m_bAgreeLookChanged = 1;
    doc.m_bAutoSave = 1;
    doc.m_bHintWin = 1;
    doc.m_bClockWise = 0;
    doc.m_strScrnShotPath = "C:\\shots";
    doc.m_strVideoPath = "C:\\videos";
  }
  // Looked up in the registry itself, because a document that wrote and read under the same wrong
  // name would still pass the round trip below.
  EXPECT_STREQ(Query("Midifile").bytes.c_str(), "C:\\music\\a.mid");
  EXPECT_STREQ(Query("ScrnShotPath").bytes.c_str(), "C:\\shots");

  CJumpDoc again;
  EXPECT_EQ(again.m_strMidiFile, "C:\\music\\a.mid");
  EXPECT_EQ(again.m_bSoundOn, 0u);
  EXPECT_FALSE(g_soundPlayer.m_bEnabled) << "the sound player follows the setting at once";
  EXPECT_EQ(again.m_bMusicOn, 1u);
  EXPECT_EQ(again.m_bMusicRepeat, 1u);
  EXPECT_EQ(again.m_bGreenChg, 1u);
  EXPECT_EQ(again.m_bBmpBackground, 0u) << "the chosen background colour is kept";
  EXPECT_EQ(again.m_crBackColor, 0x123456u);
  EXPECT_EQ(again.m_strArrayFile, "C:\\layouts\\one.jql");
  EXPECT_EQ(again.m_bAgreeLook, 0u);
  EXPECT_EQ(again.m_bAutoSave, 1u);
  EXPECT_EQ(again.m_bHintWin, 1u);
  EXPECT_EQ(again.m_bClockWise, 0u);
  EXPECT_EQ(again.m_strScrnShotPath, "C:\\shots");
  EXPECT_EQ(again.m_strVideoPath, "C:\\videos");
  // The player is a global that outlives the document, and the stored 0 has switched it off; it is
  // switched on again for the tests that follow in this process.
  g_soundPlayer.m_bEnabled = TRUE;
}

TEST(JumpDocSettings, AgreeLookChangedBackIsStillWritten) {
  PutNumber("Game\\Tarvo\\Settings", "AgreeLook", 0);
  {
    CJumpDoc doc;
    EXPECT_EQ(doc.m_bAgreeLook, 0u);
    doc.m_bAgreeLook = 1;
    doc.m_bAgreeLookChanged = 1;
    doc.m_bAgreeLook = 0;
  }
  EXPECT_EQ(Number("AgreeLook"), 0u);
  // Unchanged, a stored value is not touched even when the field differs.
  {
    // The flag is not set here. If a differing field were enough to save, the 1 would replace the
    // stored 0 and the check below would fail.
    CJumpDoc doc;
    doc.m_bAgreeLook = 1;
  }
  EXPECT_EQ(Number("AgreeLook"), 0u);
}

TEST(JumpDocSettings, SharedValuesAndLongTextsAreRead) {
  PutNumber("Game\\Share", "IDleSecond", 45);
  PutText("Game\\Share", "Path", "C:\\Platform");
  const std::string longText(1500, 'x');
  PutText("Game\\Tarvo\\Settings", "VideoPath", longText);
  PutNumber("Game\\Tarvo\\Settings", "BackColor", 0x00FF00);
  // Made only after every value is stored, since the constructor does the reading.
  CJumpDoc doc;
  EXPECT_EQ(doc.m_dwIdleSecond, 45u);
  EXPECT_EQ(doc.m_strPlatformPage, "C:\\Platform\\gg.htm");
  EXPECT_EQ(doc.m_strVideoPath, "") << "a text larger than the buffer is not read";
  EXPECT_EQ(doc.m_crBackColor, 0x00FF00u);
}

// A value of the wrong type or out of its range is not taken: the document keeps the default.
TEST(JumpDocSettings, NumbersAreReadByTypeAndRange) {
  struct Case {
    const char* subKey;
    const char* name;
    DWORD type;
    std::string bytes;
    // A pointer to member lets one table check different settings; it fits only members declared
    // as DWORD or a typedef of it, such as COLORREF.
    DWORD CJumpDoc::*field;
    DWORD expected;
  };
  // Gives the four bytes as they lie in memory, low byte first: 30 becomes 1E 00 00 00.
  auto word = [](DWORD v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  // The idle time is taken from 10 to 3600, so 9 and 3601 both leave 120. Type and length count as
  // well as the number: 30 is in range, yet it is refused as text, as REG_BINARY and as a two-byte
  // REG_DWORD. A switch must be exactly 0 or 1, so 7 is not read as "on", and neither is 0x100. A
  // colour may go up to 0xFFFFFF.
  const Case cases[] = {
      {"Game\\Share", "IDleSecond", REG_DWORD, word(0), &CJumpDoc::m_dwIdleSecond, 120},
      {"Game\\Share", "IDleSecond", REG_DWORD, word(9), &CJumpDoc::m_dwIdleSecond, 120},
      {"Game\\Share", "IDleSecond", REG_DWORD, word(10), &CJumpDoc::m_dwIdleSecond, 10},
      {"Game\\Share", "IDleSecond", REG_DWORD, word(3600), &CJumpDoc::m_dwIdleSecond, 3600},
      {"Game\\Share", "IDleSecond", REG_DWORD, word(3601), &CJumpDoc::m_dwIdleSecond, 120},
      {"Game\\Share", "IDleSecond", REG_DWORD, word(0xFFFFFFFF), &CJumpDoc::m_dwIdleSecond, 120},
      {"Game\\Share", "IDleSecond", REG_SZ, std::string("30\0", 3), &CJumpDoc::m_dwIdleSecond, 120},
      {"Game\\Share", "IDleSecond", REG_BINARY, word(30), &CJumpDoc::m_dwIdleSecond, 120},
      {"Game\\Share", "IDleSecond", REG_DWORD, std::string("\x1e\0", 2), &CJumpDoc::m_dwIdleSecond, 120},
      {"Game\\Tarvo\\Settings", "SoundOnOff", REG_SZ, std::string("0\0", 2), &CJumpDoc::m_bSoundOn, 1},
      {"Game\\Tarvo\\Settings", "SoundOnOff", REG_DWORD, word(7), &CJumpDoc::m_bSoundOn, 1},
      {"Game\\Tarvo\\Settings", "ClockWise", REG_DWORD, word(0), &CJumpDoc::m_bClockWise, 0},
      {"Game\\Tarvo\\Settings", "AutoSave", REG_DWORD, word(0x100), &CJumpDoc::m_bAutoSave, 0},
      {"Game\\Tarvo\\Settings", "BackColor", REG_DWORD, word(0xFFFFFF), &CJumpDoc::m_crBackColor, 0xFFFFFF},
      {"Game\\Tarvo\\Settings", "BackColor", REG_DWORD, word(0x01000000), &CJumpDoc::m_crBackColor, 0x808000},
  };
  // The rows share one registry, and each document writes its settings back at the end of its
  // round. The 0 from the ClockWise row therefore stays stored for the rows after it, none of
  // which checks that field.
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteTWRegistryValue(c.subKey, c.name, c.type, reinterpret_cast<const BYTE*>(c.bytes.data()),
                                     static_cast<DWORD>(c.bytes.size())));
    CJumpDoc doc;
    EXPECT_EQ(doc.*c.field, c.expected) << c.name << " of type " << c.type << " and " << c.bytes.size() << " bytes";
  }
  g_soundPlayer.m_bEnabled = TRUE;
}

TEST(JumpDocSettings, TextsAreReadByType) {
  PutNumber("Game\\Share", "Path", 0x00433A43);  // "C:C" as a number is no folder
  // As bytes this is "AAAA" with no closing NUL, so a reader that ignored the type would take it
  // for a file name.
  PutNumber("Game\\Tarvo\\Settings", "Arrayfile", 0x41414141);
  CJumpDoc doc;
  EXPECT_EQ(doc.m_strPlatformPage, "\\gg.htm");
  EXPECT_EQ(doc.m_strArrayFile, "");
}

// An application whose profile holds the install folder.
class InstallApp : public CWinApp {
 public:
  // SetRegistryKey makes MFC keep the profile in the registry; without it WriteProfileString would
  // write to an INI file.
  InstallApp() : CWinApp("Tarvo") { SetRegistryKey("Tessarwind"); }
  void SetInstall(const std::string& folder) { WriteProfileString("", "Path", folder.c_str()); }
};

class JumpDocPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = tarvo::test::MakeTempDir("skin");
    install_ = tarvo::test::MakeTempDir("install");
    // The install folder gets its theme folder here, while the skin folder starts without one; a
    // test that wants a skin picture adds it.
    tarvo::test::MakeTempDir("install/theme");
    app_.SetInstall(gridtest::Win(install_));
  }
  // The skin folder is static, so it would otherwise carry over into documents of later tests.
  void TearDown() override { CJumpDoc::s_strSkinFolder.Empty(); }

  // As a member, the application exists before SetUp and outlives every document made in a test
  // body.
  InstallApp app_;
  std::string skin_, install_;
};

TEST_F(JumpDocPicture, SkinWithoutThemePictureFallsBackToTheInstallFolder) {
  gridtest::WriteBmp(install_ + "/theme", "BK_0.bmp", 6, 4, gridtest::Solid(RGB(1, 2, 3)));
  CJumpDoc::s_strSkinFolder = gridtest::Win(skin_).c_str();
  // Held by pointer so that the document can be destroyed inside the test and the global pointer
  // checked afterwards.
  std::unique_ptr<CJumpDoc> doc(new CJumpDoc);
  ASSERT_TRUE(doc->OnNewDocument());
  EXPECT_EQ(g_pJumpDoc, doc.get());
  EXPECT_EQ(doc->m_bBmpBackground, 1u);
  SIZE size{};
  ASSERT_TRUE(doc->m_bmpBackground.GetSize(&size));
  EXPECT_EQ(size.cx, 6);
  doc.reset();
  EXPECT_EQ(g_pJumpDoc, nullptr);
}

TEST_F(JumpDocPicture, TheSkinsPictureWins) {
  gridtest::WriteBmp(install_ + "/theme", "BK_0.bmp", 6, 4, gridtest::Solid(RGB(1, 2, 3)));
  tarvo::test::MakeTempDir("skin/theme");
  // The pictures share a colour and differ in size, so the width alone tells which was loaded: 9
  // for the skin's, 6 for the install folder's.
  gridtest::WriteBmp(skin_ + "/theme", "BK_0.bmp", 9, 5, gridtest::Solid(RGB(1, 2, 3)));
  CJumpDoc::s_strSkinFolder = gridtest::Win(skin_).c_str();
  CJumpDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  SIZE size{};
  ASSERT_TRUE(doc.m_bmpBackground.GetSize(&size));
  EXPECT_EQ(size.cx, 9);
}

TEST_F(JumpDocPicture, NoPictureMeansTheColourButKeepsTheChoice) {
  {
    // No skin folder is set and the install theme folder is empty, so neither place has a picture.
    CJumpDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_bBmpBackground, 0u);
  }
  // The field was 0 when the document went, yet 1 is stored. A 0 set by the player must be saved,
  // as ChangedValuesComeBackAtTheNextStart checks, so the two cases have to stay distinct.
  EXPECT_EQ(Number("BmpBackgound"), 1u) << "a missing picture does not overwrite the choice";
}

}  // namespace
