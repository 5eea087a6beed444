// The look the build installs: every picture its layout files name is in the package and in the
// folder and decodes at the size its use needs; the area tree is whole; the skin list picks the skin.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "ini_file.h"
#include "pack_file.h"
#include "test_env.h"
#include "test_registry.h"
#include "tw_picture.h"
#include "tw_skin_manager.h"

namespace {

const std::string kInstall = TARVO_INSTALL_DIR;
const std::string kShare = std::string(TARVO_BINARY_DIR) + "/share";
const std::string kWinter = kShare + "/skin/Tarvo/winter";

std::string Value(CIniFile& ini, const std::string& section, const std::string& key) {
  char text[260] = "";
  ini.GetString(section.c_str(), key.c_str(), "", text, sizeof text);
  return text;
}

// Where a picture is used, and the size its use needs (0 = any).
struct Use {
  std::string where;
  int width = 0;
  int height = 0;
};

// A layout file with the pictures it names.
class Layout {
 public:
  explicit Layout(const std::string& folder) : folder_(folder) {
    loaded_ = ini_.LoadFile((folder + "/tarvo_bk.bgd").c_str());
  }
  bool Loaded() const { return loaded_; }
  CIniFile& Ini() { return ini_; }
  const std::string& Folder() const { return folder_; }
  const std::multimap<std::string, Use>& Pictures() const { return pictures_; }

  void Name(const std::string& name, const std::string& where, int width = 0, int height = 0) {
    if (!name.empty()) pictures_.emplace(name, Use{where, width, height});
  }
  // A button value "command,anchor,(l,t,r,b),picture": its picture is a strip of four frames.
  void Button(const std::string& value, const std::string& where) {
    int l, t, r, b;
    char picture[260] = "";
    const size_t open = value.find('(');
    ASSERT_NE(open, std::string::npos) << where << ": " << value;
    ASSERT_EQ(std::sscanf(value.c_str() + open, "(%d,%d,%d,%d),%259s", &l, &t, &r, &b, picture), 5)
        << where << ": " << value;
    Name(picture, where, 4 * (r - l), b - t);
  }
  void Title() {
    const int count = ini_.GetInt("title", "btncount", 0);
    EXPECT_GT(count, 0);
    for (int i = 1; i <= count; ++i) {
      const std::string n = std::to_string(i), value = Value(ini_, "title", "btn" + n);
      ASSERT_FALSE(value.empty()) << "btn" << n;
      Button(value, "btn" + n);
      int l, t, r, b;
      std::sscanf(value.c_str() + value.find('('), "(%d,%d,%d,%d)", &l, &t, &r, &b);
      Name(Value(ini_, "title", "btn_other" + n), "btn_other" + n, 4 * (r - l), b - t);
      Name(Value(ini_, "title", "btn_chn" + n), "btn_chn" + n, 4 * (r - l), b - t);
    }
    for (int i = 1; i <= ini_.GetInt("title", "piccount", 0); ++i) {
      const std::string value = Value(ini_, "title", "pic" + std::to_string(i));
      char picture[260] = "";
      ASSERT_EQ(std::sscanf(value.c_str() + 2, ",%*d,%*d,%259s", picture), 1) << value;
      Name(picture, "pic" + std::to_string(i));
    }
    Name(Value(ini_, "title", "inactive"), "inactive");
  }
  void Border(const std::string& section) {
    for (const char* key : {"lt", "top", "rt", "right", "rb", "bottom", "lb", "left"}) {
      const std::string name = Value(ini_, section, key);
      EXPECT_FALSE(name.empty()) << section << " " << key;
      Name(name, section + " " + key);
    }
  }
  // The area tree from "area": each section's pictures; the names of its splitters and areas.
  void Areas(const std::string& section, std::set<std::string>& names) {
    const std::string frame = Value(ini_, section, "frame"), name = Value(ini_, section, "name");
    ASSERT_FALSE(name.empty()) << section;
    ASSERT_TRUE(names.insert(name).second) << "two areas named " << name;
    for (const char* key : {"bkp_pic", "bkp_chn", "bkp_lt", "bkp_top", "bkp_rt", "bkp_right",
                            "bkp_rb", "bkp_bottom", "bkp_lb", "bkp_left"})
      Name(Value(ini_, section, key), section + " " + key);
    if (frame.empty() || frame == "w" || frame == "W") {
      EXPECT_EQ(name[0], '_') << section;
      return;
    }
    for (const char* key : {"slpicl", "slpicr", "slpicm"}) Name(Value(ini_, section, key), section + " " + key);
    for (const char* side : {"btn_left", "btn_right"}) {
      const std::string value = Value(ini_, section, side);
      if (value.empty()) continue;
      Button(value, section + " " + side);
      Name(Value(ini_, section, std::string(side) + "_hide"), section + " " + side + "_hide");
    }
    Areas(Value(ini_, section, "left"), names);
    Areas(Value(ini_, section, "right"), names);
  }

 private:
  std::string folder_;
  CIniFile ini_;
  bool loaded_ = false;
  std::multimap<std::string, Use> pictures_;
};

void ExpectSize(const CTWPicture& picture, const Use& use, const std::string& name, const char* from) {
  ASSERT_GT(picture.GetWidth(), 0) << name << " (" << use.where << ") does not decode from the " << from;
  if (use.width) {
    EXPECT_EQ(picture.GetWidth(), use.width) << name << " (" << use.where << ")";
  }
  if (use.height) {
    EXPECT_EQ(picture.GetHeight(), use.height) << name << " (" << use.where << ")";
  }
}

void CheckLook(const std::string& folder) {
  SCOPED_TRACE(folder);
  Layout layout(folder);
  ASSERT_TRUE(layout.Loaded());
  layout.Title();
  layout.Border("border");
  layout.Border("border_dis");
  std::set<std::string> names;
  layout.Areas("area", names);
  // The areas and splitters the game's main frame looks for.
  for (const char* name : {"area", "area_advchat", "_area_game", "_area_chat", "_area_adv"})
    EXPECT_EQ(names.count(name), 1u) << name;

  const std::string package = Value(layout.Ini(), "pack", "neverclose");
  const std::string loose = Value(layout.Ini(), "pack", "bk");
  ASSERT_FALSE(package.empty());
  ASSERT_FALSE(loose.empty());
  CPackFile pack;
  ASSERT_TRUE(pack.Open((folder + "/" + package).c_str(), FALSE));
  for (const auto& [name, use] : layout.Pictures()) {
    BYTE* bytes = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(pack.ReadEntry(name.c_str(), &bytes, &size)) << name << " missing from " << package;
    CTWPicture fromPack;
    fromPack.LoadMemory(bytes, size);
    delete[] bytes;
    ExpectSize(fromPack, use, name, "package");
    CTWPicture fromFolder;
    fromFolder.LoadFile((folder + "/" + loose + "/" + name).c_str());
    ExpectSize(fromFolder, use, name, "folder");
  }
  // The package and the folder hold the same pictures, each named by the layout.
  std::set<std::string> named;
  for (const auto& [name, use] : layout.Pictures()) named.insert(name);
  EXPECT_EQ(pack.GetEntryCount(), static_cast<int>(named.size()));
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder + "/" + loose)) {
    EXPECT_EQ(named.count(entry.path().filename().string()), 1u) << entry.path();
    ++files;
  }
  EXPECT_EQ(files, named.size());
}

TEST(LookData, TheDefaultLookIsWhole) { CheckLook(kInstall); }

TEST(LookData, TheWinterSkinIsWhole) { CheckLook(kWinter); }

TEST(LookData, TheSkinListChoosesTheWinterSkinInWinterOnly) {
  tarvo::test::SetRegistryText("Software\\Tessarwind\\Game\\share", "Path", kShare.c_str());
  const struct { SYSTEMTIME day; BOOL chosen; } cases[] = {
      {{2026, 12, 0, 20, 18, 0, 0, 0}, TRUE},
      {{2027, 2, 0, 28, 23, 59, 0, 0}, TRUE},
      {{2026, 11, 0, 30, 12, 0, 0, 0}, FALSE},
      {{2027, 3, 0, 1, 0, 0, 0, 0}, FALSE},
  };
  for (const auto& c : cases) {
    tarvo::clock::UseVirtual(c.day);
    CTWSkinManager skins;
    ASSERT_EQ(skins.Init("Tarvo", "Tarvo_skin_1"), 1);
    EXPECT_EQ(skins.LoadSkins(), c.chosen) << c.day.wYear << "-" << c.day.wMonth;
    if (c.chosen) {
      EXPECT_EQ(std::string(skins.GetPath1()), kShare + "\\skin\\Tarvo\\winter");
    }
  }
}

}  // namespace
