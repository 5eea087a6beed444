// The skin manager: its choice over skin lists, periods and installed versions, and the fetch requests.
#include "tw_skin_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby.h"
#include "test_env.h"
#include "test_registry.h"

namespace {

using tarvo::test::MakeTempDir;
using tarvo::test::ReadFile;
using tarvo::test::SetRegistryText;
using tarvo::test::WriteFile;

// A Friday afternoon.
constexpr SYSTEMTIME kNow{2026, 3, 5, 6, 14, 10, 0, 0};

// A shared folder with the skin list and installed packages, and the game's install folder.
class SkinManager : public ::testing::Test {
 protected:
  // The clock is fixed and both registry values are written before a test builds its manager,
  // because the expected periods and paths depend on them. The share goes into the registry with
  // backslashes, while share_ keeps the form the file helpers use.
  void SetUp() override {
    tarvo::clock::UseVirtual(kNow);
    share_ = MakeTempDir("share");
    SetRegistryText("Software\\Tessarwind\\Game\\share", "Path", Windows(share_).c_str());
    SetRegistryText("Software\\Tessarwind\\Game\\Tarvo", "Path", "C:\\Games\\Tarvo");
  }

  // Takes the path by value, so the conversion changes a copy and share_ stays as it was.
  static std::string Windows(std::string path) {
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
  }
  // The folder of a package, as the manager names it.
  std::string Folder(const std::string& folder) const {
    return Windows(share_) + "\\skin\\Tarvo\\" + folder;
  }
  void WriteList(const std::vector<std::string>& lines) {
    // The [Other] section holds a line for the same identity. It stands beside the manager's own
    // section, and the server list test checks that it survives a rewrite.
    std::string text = "[Other]\n1=1,Tarvo_skin_1,other,2026.1.1-2026.12.31,o,1.0,1\n[Tarvo]\n";
    // Keys run s0, s1 and so on in the order of the vector, so the order of a case's lines is
    // their order in the file. "The later line wins" depends on this.
    for (size_t i = 0; i < lines.size(); ++i) text += "s" + std::to_string(i) + "=" + lines[i] + "\n";
    WriteFile(share_ + "/skin/GameClientSkin.ini", text);
  }
  // An installed package is just a version.ini in its folder here. Its version is what a list
  // line's sixth field is compared with.
  void Install(const std::string& folder, const std::string& version) {
    WriteFile(share_ + "/skin/Tarvo/" + folder + "/version.ini", "[Version]\nVersion=" + version + "\n");
  }

  std::string share_;
};

TEST_F(SkinManager, InitOnceWithBothNamesAndLoadOnlyAfterIt) {
  CTWSkinManager manager;
  EXPECT_EQ(manager.LoadSkins(), 0);
  EXPECT_EQ(manager.Init(nullptr, "Tarvo_skin_1"), 0);
  // A null or empty name is refused without using up the single initialization, so the valid call
  // that follows still succeeds.
  EXPECT_EQ(manager.Init("Tarvo", ""), 0);
  EXPECT_EQ(manager.Init("Tarvo", "Tarvo_skin_1"), 1);
  // A second Init fails and changes nothing: the game name read next is still the first one.
  EXPECT_EQ(manager.Init("Other", "Other_skin"), 0);
  EXPECT_STREQ(manager.GetGameName(), "Tarvo");
  EXPECT_EQ(manager.GetListFile(), Windows(share_) + "\\skin\\GameClientSkin.ini");

  CTWSkinManager longNames;
  // An overlong name is cut, not refused: 40 characters go in and 31 remain.
  ASSERT_EQ(longNames.Init(std::string(40, 'g').c_str(), "id"), 1);
  EXPECT_EQ(std::string(longNames.GetGameName()), std::string(31, 'g'));
}

TEST_F(SkinManager, LinesCutIntoTheirSevenFieldsOrFail) {
  CTWSkinManager manager;
  ASSERT_EQ(manager.Init("Tarvo", "Tarvo_skin_1"), 1);
  // One struct serves every parse below, so hasPeriod must be written on each success; a true left
  // from an earlier line would show up in the later checks.
  TWSkinLine line;
  ASSERT_EQ(manager.ParseIniLine(
                "7,Tarvo_skin_1,winter,2026.1.1-2026.12.31,tarvo_winter,1.0.0.1,15", &line), 1);
  EXPECT_EQ(line.id, 7);
  EXPECT_STREQ(line.identify, "Tarvo_skin_1");
  EXPECT_STREQ(line.folder, "winter");
  EXPECT_STREQ(line.package, "tarvo_winter");
  EXPECT_STREQ(line.version, "1.0.0.1");
  // 15 is 1+2+4+8; dropping the 4 leaves 1+2+8 = 11.
  EXPECT_EQ(line.flags, 11);  // 4 is not a flag
  EXPECT_TRUE(line.hasPeriod);
  EXPECT_EQ(line.period.end.wYear, 2026);

  const std::string longField(40, 'x');
  ASSERT_EQ(manager.ParseIniLine(("1," + longField + ",f,2026.1.1-2026.12.31,p,v,1").c_str(), &line), 1);
  EXPECT_EQ(std::string(line.identify), std::string(31, 'x'));

  // A span that ended yesterday or does not parse leaves the line without a period.
  ASSERT_EQ(manager.ParseIniLine("1,a,f,2026.1.1-2026.3.5,p,v,1", &line), 1);
  // The parse itself still returns 1: an unusable span costs the line its period, not its
  // validity.
  EXPECT_FALSE(line.hasPeriod);
  ASSERT_EQ(manager.ParseIniLine("1,a,f,whenever,p,v,1", &line), 1);
  EXPECT_FALSE(line.hasPeriod);

  // These have one to six fields, or no text at all. A missing field fails the whole line, unlike
  // a bad span in a complete one.
  for (const char* bad : {"1", "1,a", "1,a,f", "1,a,f,2026.1.1-2026.12.31", "1,a,f,2026.1.1-2026.12.31,p",
                          "1,a,f,2026.1.1-2026.12.31,p,v", ""})
    EXPECT_EQ(manager.ParseIniLine(bad, &line), 0) << bad;
}

// One row of the table: the lines put under [Tarvo], what LoadSkins returns for them, and the
// folder each of the four paths then names.
struct Choice {
  const char* what;
  std::vector<std::string> lines;
  BOOL result;
  const char* path1;  // folder names; "" = the install folder
  const char* path2;
  const char* path3;
  const char* path4;
};

TEST_F(SkinManager, ChoosesTheLinesOfItsIdentityInTimeWithTheirVersionInstalled) {
  constexpr char kYear[] = "2026.1.1-2026.12.31";
  // Joins the seven fields in file order and derives the package from the folder: folder "a" with
  // flags "3" gives "1,Tarvo_skin_1,a,2026.1.1-2026.12.31,pkg_a,1.0,3".
  auto line = [](const char* id, const char* who, const char* folder, const char* span,
                 const char* version, const char* flags) {
    return std::string(id) + "," + who + "," + folder + "," + span + ",pkg_" + folder + "," +
           version + "," + flags;
  };
  // Flag 1 sets paths 1 and 2, flag 2 sets paths 2 and 4, flag 8 sets path 3, and combined flags
  // add up: 3 gives 1, 2 and 4. The timed cases hang on the fixed 14:10, which lies inside
  // 14:00-15:00, before 20:00 and after 12:00.
  const Choice cases[] = {
      {"flags 3 set paths 1, 2 and 4", {line("1", "Tarvo_skin_1", "a", kYear, "1.0", "3")}, 1, "a", "a", "", "a"},
      {"flags 8 sets path 3 only", {line("1", "Tarvo_skin_1", "a", kYear, "1.0", "8")}, 1, "", "", "a", ""},
      {"flags 2 sets paths 2 and 4", {line("1", "Tarvo_skin_1", "a", kYear, "1.0", "2")}, 1, "", "a", "", "a"},
      {"flags 4 sets nothing", {line("1", "Tarvo_skin_1", "a", kYear, "1.0", "4")}, 0, "", "", "", ""},
      {"the later line wins",
       {line("1", "Tarvo_skin_1", "a", kYear, "1.0", "1"), line("2", "Tarvo_skin_1", "b", kYear, "2.0", "1")},
       1, "b", "b", "", ""},
      {"identity without regard to case", {line("1", "TARVO_SKIN_1", "a", kYear, "1.0", "1")}, 1, "a", "a", "", ""},
      {"another identity", {line("1", "Tarvo_skin_2", "a", kYear, "1.0", "1")}, 0, "", "", "", ""},
      {"id 0 is off", {line("0", "Tarvo_skin_1", "a", kYear, "1.0", "1")}, 0, "", "", "", ""},
      {"another version installed", {line("1", "Tarvo_skin_1", "a", kYear, "1.1", "1")}, 0, "", "", "", ""},
      {"version written in another case", {line("1", "Tarvo_skin_1", "c", kYear, "V1", "1")}, 1, "c", "c", "", ""},
      {"package not installed", {line("1", "Tarvo_skin_1", "none", kYear, "1.0", "1")}, 0, "", "", "", ""},
      {"period to come", {line("1", "Tarvo_skin_1", "a", "2026.3.7-2026.12.31", "1.0", "1")}, 0, "", "", "", ""},
      {"period ended this morning",
       {line("1", "Tarvo_skin_1", "a", "2026.3.6 8:00-2026.3.6 12:00", "1.0", "1")}, 0, "", "", "", ""},
      {"this afternoon's window", {line("1", "Tarvo_skin_1", "a", "2026.1.1-2026.12.31&14:00-15:00", "1.0", "1")},
       1, "a", "a", "", ""},
      {"tonight's window", {line("1", "Tarvo_skin_1", "a", "2026.1.1-2026.12.31&20:00-22:00", "1.0", "1")},
       0, "", "", "", ""},
      {"an ended line is not chosen for an earlier line's period",
       {line("1", "Tarvo_skin_2", "a", kYear, "1.0", "1"), line("2", "Tarvo_skin_1", "b", "2026.1.1-2026.3.6 12:00", "2.0", "1")},
       0, "", "", "", ""},
      {"six fields are no line", {"1,Tarvo_skin_1,a,2026.1.1-2026.12.31,pkg_a,1.0"}, 0, "", "", "", ""},
      {"no lines", {}, 0, "", "", "", ""},
  };
  for (const Choice& c : cases) {
    WriteList(c.lines);
    Install("a", "1.0");
    Install("b", "2.0");
    Install("c", "v1");
    // Each case needs a new manager, since Init succeeds once per object and paths from the
    // previous case must not carry over.
    CTWSkinManager manager;
    ASSERT_EQ(manager.Init("Tarvo", "Tarvo_skin_1"), 1);
    EXPECT_EQ(manager.LoadSkins(), c.result) << c.what;
    // A path that no chosen line sets is expected to hold the install folder, not an empty string,
    // even when LoadSkins returns 0.
    auto expected = [&](const char* folder) {
      return *folder ? Folder(folder) : std::string("C:\\Games\\Tarvo");
    };
    EXPECT_EQ(manager.GetPath1(), expected(c.path1)) << c.what;
    EXPECT_EQ(manager.GetPath2(), expected(c.path2)) << c.what;
    EXPECT_EQ(manager.GetPath3(), expected(c.path3)) << c.what;
    EXPECT_EQ(manager.GetPath4(), expected(c.path4)) << c.what;
  }
}

// No list is written here, so LoadSkins has nothing to read and returns 0, yet the paths are still
// filled in.
TEST_F(SkinManager, WithoutAListThePathsAreTheInstallFolder) {
  CTWSkinManager manager;
  ASSERT_EQ(manager.Init("Tarvo", "Tarvo_skin_1"), 1);
  EXPECT_EQ(manager.LoadSkins(), 0);
  EXPECT_STREQ(manager.GetPath1(), "C:\\Games\\Tarvo");
  EXPECT_STREQ(manager.GetPath3(), "C:\\Games\\Tarvo");
}

TEST_F(SkinManager, TheServersListReplacesTheSectionAndFetchesWhatIsMissingOrOld) {
  // This line must be gone afterwards, which shows that the server's section replaces the old one
  // instead of being merged into it.
  WriteList({"1,Tarvo_skin_1,old,2026.1.1-2026.12.31,pkg_old,1.0.0.1,1"});
  Install("current", "1.0.0.2");
  Install("stale", "1.0.0.1");
  // The lobby is opened before the data is handled so that it is there to record the fetch
  // requests.
  tarvo::lobby::Lobby lobby;
  ASSERT_TRUE(lobby.IsOpen());
  CTWSkinManager manager;
  ASSERT_EQ(manager.Init("Tarvo", "Tarvo_skin_1"), 1);

  // Entries end in a null and an extra null ends the block. The nulls are appended as characters
  // because a string literal would stop at the first one. Entry 2 is already installed at its
  // version, 5 ended at noon, 6 has another identity and 7 has id 0, so none of these is fetched.
  const std::string section = std::string("1=1,Tarvo_skin_1,missing,2026.1.1-2026.12.31,pkg_missing,1.2.3.4,1") +
                              '\0' + "2=1,Tarvo_skin_1,current,2026.1.1-2026.12.31,pkg_current,1.0.0.2,1" +
                              '\0' + "3=1,Tarvo_skin_1,stale,2026.1.1-2026.12.31,pkg_stale,1.0.0.2,1" +
                              '\0' + "4=1,Tarvo_skin_1,later,2026.6.1-2026.8.31,pkg_later,2.0.0.0,1" +
                              '\0' + "5=1,Tarvo_skin_1,over,2026.1.1-2026.3.6 12:00,pkg_over,1.0.0.0,1" +
                              '\0' + "6=1,Tarvo_skin_2,theirs,2026.1.1-2026.12.31,pkg_theirs,1.0.0.0,1" +
                              '\0' + "7=0,Tarvo_skin_1,off,2026.1.1-2026.12.31,pkg_off,1.0.0.0,1" + '\0' + '\0';
  manager.HandleNetSkinData(section.c_str());

  std::vector<std::pair<std::string, DWORD>> fetched;
  for (const auto& e : lobby.Events())
    if (e.message == WM_COPYDATA) fetched.emplace_back(e.text, e.value);
  const std::vector<std::pair<std::string, DWORD>> expected = {
      {"pkg_missing", 0x01020304}, {"pkg_stale", 0x01000002}, {"pkg_later", 0x02000000}};
  EXPECT_EQ(fetched, expected);

  const std::string list = ReadFile(share_ + "/skin/GameClientSkin.ini");
  EXPECT_EQ(list.find("pkg_old"), std::string::npos);
  EXPECT_NE(list.find("[Other]"), std::string::npos);
  EXPECT_NE(list.find("pkg_missing"), std::string::npos);
}

}  // namespace
