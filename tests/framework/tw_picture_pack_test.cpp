// CTWPicturePack: shared pictures and INI documents from a folder of loose files and from a package.
#include "tw_picture_pack.h"

#include <gtest/gtest.h>

#include <string>

#include "grid_pictures.h"
#include "pack_file.h"

namespace {

using gridtest::kBlue;
using gridtest::kRed;
using gridtest::Solid;
using gridtest::Win;

// A folder with a picture, a text that is no picture, and an INI document.
std::string MakeFolder(const std::string& name) {
  const std::string dir = tarvo::test::MakeTempDir(name);
  gridtest::WriteBmp(dir, "red.bmp", 3, 2, Solid(kRed));
  tarvo::test::WriteFile(dir + "/notes.txt", "not a picture");
  tarvo::test::WriteFile(dir + "/effects.ini", "[fire]\nframes=12\n");
  return dir;
}

// Paints a mark into a shared picture, so a later request shows whether it was loaded anew.
void Mark(CTWPicture* p) { p->FillRect(0, 0, 1, 1, kBlue); }
// A null picture counts as unmarked, so a failed load also answers false; where that matters, the
// pointer is checked first.
bool Marked(CTWPicture* p) { return p && p->GetPixel(0, 0) == kBlue; }

TEST(PicturePack, FolderSourceSharesPicturesUntilCleared) {
  const std::string dir = MakeFolder("packFolder");
  CTWPicturePack pack;
  ASSERT_EQ(pack.Open(Win(dir).c_str()), CTWPicturePack::kOpened);
  CString folder;
  pack.GetFolder(folder);
  // The folder is given back with a closing backslash. Opening it again with one already written
  // must not add a second, so both answers have to be equal.
  EXPECT_EQ(std::string(folder), Win(dir) + "\\");
  ASSERT_EQ(pack.Open((Win(dir) + "\\").c_str()), CTWPicturePack::kOpened);
  CString again;
  pack.GetFolder(again);
  EXPECT_EQ(std::string(again), std::string(folder));

  CTWPicture* red = pack.GetPicture("red.bmp");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->GetPixel(2, 1), kRed);
  // The same pointer comes back, not a copy, so whatever one caller paints is seen by all who ask
  // for that name.
  EXPECT_EQ(pack.GetPicture("red.bmp"), red);
  EXPECT_EQ(std::string(pack.FindName(red)), "red.bmp");
  Mark(red);
  EXPECT_TRUE(Marked(pack.GetPicture("red.bmp")));
  // Clear drops the loaded pictures but keeps the source open, so the next request reads the file
  // again. The old pointer is not used after this.
  pack.Clear();
  CTWPicture* reloaded = pack.GetPicture("red.bmp");
  ASSERT_NE(reloaded, nullptr);
  EXPECT_FALSE(Marked(reloaded));

  // The folder finds a file without regard to case, as the platform's file system does.
  CTWPicture* upper = pack.GetPicture("RED.BMP");
  ASSERT_NE(upper, nullptr);
  EXPECT_EQ(upper->GetPixel(0, 0), kRed);

  EXPECT_EQ(pack.GetPicture("notes.txt"), nullptr);
  EXPECT_EQ(pack.GetPicture("missing.bmp"), nullptr);
  EXPECT_EQ(pack.GetPicture(""), nullptr);
  gridtest::WriteBmp(dir, "missing.bmp", 1, 1, Solid(kBlue));
  EXPECT_NE(pack.GetPicture("missing.bmp"), nullptr);  // a miss is looked for again

  pack.Close();
  // Close takes the source away as well: unlike after Clear, a request finds nothing to load from.
  EXPECT_EQ(pack.GetPicture("red.bmp"), nullptr);
}

// GetPicture loads a picture without counting a reference; AddRef counts one but does not load. A
// picture therefore has to be requested once before it can be held.
TEST(PicturePack, ReferencesKeepAPictureUntilTheLastRelease) {
  const std::string dir = MakeFolder("packRefs");
  CTWPicturePack pack;
  ASSERT_EQ(pack.Open(Win(dir).c_str()), CTWPicturePack::kOpened);
  EXPECT_EQ(pack.AddRef("red.bmp"), nullptr);  // not loaded yet
  Mark(pack.GetPicture("red.bmp"));
  ASSERT_NE(pack.AddRef("red.bmp"), nullptr);
  // This call is itself the second reference, hence 2, and it is why two releases are needed
  // below. The first leaves one and the mark survives; the second drops the picture, and the next
  // request loads it without the mark.
  EXPECT_EQ(pack.AddRef("red.bmp")->nRef, 2);
  pack.Release("red.bmp", FALSE);
  EXPECT_TRUE(Marked(pack.GetPicture("red.bmp")));
  pack.Release("red.bmp", FALSE);
  EXPECT_FALSE(Marked(pack.GetPicture("red.bmp")));

  Mark(pack.GetPicture("red.bmp"));
  pack.AddRef("red.bmp");
  // The single reference is given up with TRUE this time, and again the next request finds a
  // freshly loaded picture.
  pack.Release("red.bmp", TRUE);
  EXPECT_FALSE(Marked(pack.GetPicture("red.bmp")));
}

TEST(PicturePack, PackageSourceGivesPicturesAndDocuments) {
  const std::string dir = tarvo::test::MakeTempDir("packPackage");
  const std::string bmp = gridtest::BmpBytes(4, 3, Solid(kRed), dir + "/scratch.bmp");
  const std::string ini = "[fire]\nframes=12\n";
  const std::string path = Win(dir + "/look.dud");
  {
    // The writer lives in its own block and is closed before the pack opens the same path, so the
    // package is complete on disk by then.
    CPackFile writer;
    ASSERT_TRUE(writer.Open(path.c_str(), TRUE));
    ASSERT_TRUE(writer.AddEntry("Red.bmp", reinterpret_cast<const BYTE*>(bmp.data()),
                                static_cast<DWORD>(bmp.size()), 0, nullptr, 0, TRUE));
    ASSERT_TRUE(writer.AddEntry("effects.ini", reinterpret_cast<const BYTE*>(ini.data()),
                                static_cast<DWORD>(ini.size()), 0, nullptr, 0, FALSE));
    writer.Close();
  }
  CTWPicturePack pack;
  ASSERT_EQ(pack.Open(path.c_str()), CTWPicturePack::kOpened);
  // Filled beforehand, so an empty result shows that GetFolder clears the string for a package
  // rather than leaving it alone.
  CString folder = "x";
  pack.GetFolder(folder);
  EXPECT_TRUE(folder.IsEmpty());

  CTWPicture* red = pack.GetPicture("red.bmp");  // entries are found without regard to case
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->GetWidth(), 4);
  EXPECT_EQ(red->GetPixel(3, 2), kRed);
  EXPECT_EQ(pack.GetPicture("red.bmp"), red);
  // The entry exists but its bytes are no picture, and the answer is the same null as for a name
  // that is not there.
  EXPECT_EQ(pack.GetPicture("effects.ini"), nullptr);
  EXPECT_EQ(pack.GetPicture("blue.bmp"), nullptr);

  CIniFile* doc = pack.LoadIni("effects.ini");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetInt("fire", "frames", 0), 12);
  CTWPicturePack::FreeIni(doc);
  EXPECT_EQ(pack.LoadIni("other.ini"), nullptr);
  // With a package open, the folder variant does not look inside it: the document comes back
  // empty, not null, and the default -1 is returned although the package entry has frames=12. It
  // still has to be freed.
  CIniFile* empty = pack.LoadFolderIni("effects.ini");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetInt("fire", "frames", -1), -1);
  CTWPicturePack::FreeIni(empty);

  EXPECT_EQ(pack.Exists("effects.ini"), 1);
  EXPECT_EQ(pack.Exists("other.ini"), 0);
  BYTE* bytes = nullptr;
  // ReadFile returns the size and hands over a buffer that the caller gives back through
  // FreeBuffer. The text is built with that size, so no closing zero is relied on.
  EXPECT_EQ(pack.ReadFile("effects.ini", &bytes), ini.size());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), ini.size()), ini);
  CTWPicturePack::FreeBuffer(bytes);
}

TEST(PicturePack, FolderDocumentsAndFiles) {
  const std::string dir = MakeFolder("packFolderFiles");
  CTWPicturePack pack;
  ASSERT_EQ(pack.Open(Win(dir).c_str()), CTWPicturePack::kOpened);
  CIniFile* doc = pack.LoadIni("effects.ini");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetInt("fire", "frames", 0), 12);
  CTWPicturePack::FreeIni(doc);
  EXPECT_EQ(pack.LoadIni("missing.ini"), nullptr);
  EXPECT_EQ(pack.Exists("notes.txt"), 1);
  EXPECT_EQ(pack.Exists("missing.txt"), 0);
  BYTE* bytes = nullptr;
  // "not a picture" has 13 characters, and the count holds no closing zero.
  ASSERT_EQ(pack.ReadFile("notes.txt", &bytes), 13u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 13), "not a picture");
  CTWPicturePack::FreeBuffer(bytes);
  EXPECT_EQ(pack.ReadFile("missing.txt", &bytes), 0u);
  // The pointer still held the address of the freed buffer before the call, so a miss has to set
  // it to null itself.
  EXPECT_EQ(bytes, nullptr);
}

TEST(PicturePack, AFailedOpenLeavesNoSource) {
  const std::string dir = MakeFolder("packFailed");
  CTWPicturePack pack;
  ASSERT_EQ(pack.Open(Win(dir).c_str()), CTWPicturePack::kOpened);
  // The picture is loaded before the failing open, so the checks below also show that one already
  // in the map is not handed out afterwards.
  ASSERT_NE(pack.GetPicture("red.bmp"), nullptr);

  // Neither file nor folder: answered 3, and not even the folder's own files are found.
  EXPECT_EQ(pack.Open((Win(dir) + "\\nothing").c_str()), CTWPicturePack::kNotFound);
  EXPECT_EQ(pack.GetPicture("red.bmp"), nullptr);
  EXPECT_EQ(pack.Open(nullptr), CTWPicturePack::kNotFound);

  // A file that is no package: answered 2, no source either.
  EXPECT_EQ(pack.Open((Win(dir) + "\\notes.txt").c_str()), CTWPicturePack::kBadPackage);
  EXPECT_EQ(pack.GetPicture("red.bmp"), nullptr);
  // Documents are gone together with the pictures, though effects.ini still lies in the folder
  // opened first.
  EXPECT_EQ(pack.LoadIni("effects.ini"), nullptr);
}

// The lock is off in a new pack and can be switched before a source is opened or while one is.
// Everything runs on one thread, so this shows that a locked request returns, not how two threads
// share the map.
TEST(PicturePack, LockingGuardsTheMapWhenAsked) {
  const std::string dir = MakeFolder("packLock");
  CTWPicturePack pack;
  EXPECT_EQ(pack.HasLock(), 0);
  pack.SetLocking(TRUE);
  EXPECT_EQ(pack.HasLock(), 1);
  ASSERT_EQ(pack.Open(Win(dir).c_str()), CTWPicturePack::kOpened);
  EXPECT_NE(pack.GetPicture("red.bmp"), nullptr);
  pack.SetLocking(FALSE);
  EXPECT_EQ(pack.HasLock(), 0);
}

}  // namespace
