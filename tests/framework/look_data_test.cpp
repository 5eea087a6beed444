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
#include <vector>

#include "ini_file.h"
#include "pack_file.h"
#include "test_env.h"
#include "test_registry.h"
#include "tw_button_item.h"
#include "tw_layout_file.h"
#include "tw_picture.h"
#include "tw_picture_pack.h"
#include "tw_skin_manager.h"

namespace {

// The platform's shared folder of the build, with the skin list and the installed skins.
std::string BuildShare() { return tarvo::test::BinaryDir() + "/share"; }
std::string Winter() { return BuildShare() + "/skin/Tarvo/winter"; }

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
using Pictures = std::multimap<std::string, Use>;

void Name(Pictures& pictures, const std::string& name, const std::string& where, int width = 0,
          int height = 0) {
  if (!name.empty()) pictures.emplace(name, Use{where, width, height});
}

// A button value as the button items read it: its picture is a strip of four frames of its size.
void Button(Pictures& pictures, CTWPicturePack& pack, const std::string& value, const std::string& where,
            const std::vector<std::string>& others) {
  std::unique_ptr<CTWButtonItem> button(CTWButtonItem::Parse(value.c_str(), pack));
  ASSERT_NE(button, nullptr) << where << ": " << value;
  const RECT& r = button->GetDeclRect();
  char picture[260] = "";
  std::sscanf(value.c_str() + value.find(')'), "),%259s", picture);
  for (const std::string& name : others) Name(pictures, name, where, 4 * (r.right - r.left), r.bottom - r.top);
  Name(pictures, picture, where, 4 * (r.right - r.left), r.bottom - r.top);
}

// The title bar's pictures; its caption buttons lie inside the title strip of an 800 x 600 window.
void Title(Pictures& pictures, CTWPicturePack& pack, CIniFile& ini, int titleHeight) {
  const tw_layout::TitleInfo title = tw_layout::ReadTitleInfo(ini);
  EXPECT_TRUE(title.hasFont);
  EXPECT_TRUE(title.hasTextRect);
  EXPECT_FALSE(title.buttons.empty());
  const RECT strip = tw_layout::TitleRect(title, 800, 600, titleHeight);
  EXPECT_EQ(strip.bottom - strip.top, titleHeight);
  for (size_t i = 0; i < title.buttons.size(); ++i) {
    const tw_layout::ButtonKeys& keys = title.buttons[i];
    const std::string where = "btn" + std::to_string(i + 1);
    Button(pictures, pack, keys.declaration, where, {keys.other, keys.channel});
    std::unique_ptr<CTWButtonItem> button(CTWButtonItem::Parse(keys.declaration.c_str(), pack));
    if (!button) continue;
    button->Layout(RECT{0, 0, 800, 600});
    RECT inside;
    EXPECT_TRUE(IntersectRect(&inside, &button->GetRect(), &strip) && EqualRect(&inside, &button->GetRect()))
        << where << " lies outside the title";
    EXPECT_FALSE(keys.tip.empty()) << where;
  }
  for (const tw_layout::Anchor& picture : title.pictures) Name(pictures, picture.text, "title picture");
  Name(pictures, title.inactive, "inactive", 0, titleHeight);
}

// The area tree from its root: each section's pictures; the names of its splitters and areas.
void Areas(Pictures& pictures, CTWPicturePack& pack, CIniFile& ini, const std::string& section,
           std::set<std::string>& names) {
  const tw_layout::AreaInfo area = tw_layout::ReadAreaInfo(ini, section.c_str());
  ASSERT_FALSE(area.name.empty()) << section;
  ASSERT_TRUE(names.insert(area.name).second) << "two areas named " << area.name;
  for (const char* key : {"bkp_pic", "bkp_chn", "bkp_lt", "bkp_top", "bkp_rt", "bkp_right",
                          "bkp_rb", "bkp_bottom", "bkp_lb", "bkp_left"})
    Name(pictures, Value(ini, section, key), section + " " + key);
  if (area.isWindow) {
    EXPECT_EQ(area.name[0], '_') << section;
    return;
  }
  for (const char* key : {"slpicl", "slpicr", "slpicm"})
    Name(pictures, Value(ini, section, key), section + " " + key);
  for (const char* side : {"btn_left", "btn_right"}) {
    const std::string value = Value(ini, section, side);
    if (!value.empty())
      Button(pictures, pack, value, section + " " + side,
             {Value(ini, section, std::string(side) + "_hide"), Value(ini, section, std::string(side) + "_chn")});
  }
  Areas(pictures, pack, ini, area.left, names);
  Areas(pictures, pack, ini, area.right, names);
}

void ExpectPicture(CTWPicturePack& pack, const std::string& name, const Use& use, const char* from) {
  CTWPicture* picture = pack.GetPicture(name.c_str());
  ASSERT_NE(picture, nullptr) << name << " (" << use.where << ") is not in the " << from;
  if (use.width) {
    EXPECT_EQ(picture->GetWidth(), use.width) << name << " (" << use.where << ")";
  }
  if (use.height) {
    EXPECT_EQ(picture->GetHeight(), use.height) << name << " (" << use.where << ")";
  }
}

void CheckLook(const std::string& folder) {
  SCOPED_TRACE(folder);
  CIniFile ini;
  ASSERT_TRUE(ini.LoadFile((folder + "/tarvo_bk.bgd").c_str()));
  const tw_layout::PackInfo packs = tw_layout::ReadPackInfo(ini);
  // The persistent pack is the package, the one of each load the folder of loose files.
  CTWPicturePack package, loose;
  ASSERT_EQ(package.Open((folder + "/" + packs.PersistentPack()).c_str()), CTWPicturePack::kOpened);
  ASSERT_EQ(loose.Open((folder + "/" + packs.bk).c_str()), CTWPicturePack::kOpened);
  CString looseFolder;
  loose.GetFolder(looseFolder);
  ASSERT_FALSE(looseFolder.IsEmpty()) << packs.bk << " is not a folder";

  Pictures pictures;
  const tw_layout::BorderInfo border = tw_layout::ReadBorderInfo(ini, false);
  const tw_layout::BorderInfo inactive = tw_layout::ReadBorderInfo(ini, true);
  EXPECT_GT(border.round, 0);
  CTWPicture* top = loose.GetPicture(border.pieces[tw_layout::kTop].c_str());
  ASSERT_NE(top, nullptr);
  for (int i = 0; i < tw_layout::kBorderPieces; ++i) {
    Name(pictures, border.pieces[i], "border", 0, i == tw_layout::kTop ? top->GetHeight() : 0);
    Name(pictures, inactive.pieces[i], "border_dis", 0, i == tw_layout::kTop ? top->GetHeight() : 0);
  }
  EXPECT_NE(border.pieces[tw_layout::kTop], inactive.pieces[tw_layout::kTop]);
  Title(pictures, loose, ini, top->GetHeight());
  std::set<std::string> names;
  Areas(pictures, package, ini, tw_layout::kRootSection, names);
  // The areas and splitters the game's main frame looks for.
  for (const char* name : {"area", "area_advchat", "_area_game", "_area_chat", "_area_adv"})
    EXPECT_EQ(names.count(name), 1u) << name;

  for (const auto& [name, use] : pictures) {
    ExpectPicture(package, name, use, "package");
    ExpectPicture(loose, name, use, "folder");
  }
  // The package and the folder hold the same pictures, each named by the layout.
  std::set<std::string> named;
  for (const auto& [name, use] : pictures) named.insert(name);
  CPackFile entries;
  ASSERT_TRUE(entries.Open((folder + "/" + packs.PersistentPack()).c_str(), FALSE));
  EXPECT_EQ(entries.GetEntryCount(), static_cast<int>(named.size()));
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder + "/" + packs.bk)) {
    EXPECT_EQ(named.count(entry.path().filename().string()), 1u) << entry.path();
    ++files;
  }
  EXPECT_EQ(files, named.size());
}

TEST(LookData, TheDefaultLookIsWhole) { CheckLook(tarvo::test::InstallDir()); }

TEST(LookData, TheWinterSkinIsWhole) { CheckLook(Winter()); }

TEST(LookData, TheSkinListChoosesTheWinterSkinInWinterOnly) {
  tarvo::test::SetRegistryText("Software\\Tessarwind\\Game\\share", "Path", BuildShare().c_str());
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
      EXPECT_EQ(std::string(skins.GetPath1()), BuildShare() + "\\skin\\Tarvo\\winter");
    }
  }
}

}  // namespace
