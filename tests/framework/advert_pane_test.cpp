// The advert pane and the platform's advert control: advert records resolved to local pages, web
// addresses, built-in pages and fallbacks (hostile lengths included), adverts shown in the pane or
// as pop-ups, the first page on an old and a new control, and what the control draws.
#include "advert_pane_host.h"

#include <gtest/gtest.h>

#include "test_env.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control_module_fixture.h"

using tarvo::test::CallsOf;
using tarvo::test::HostWindow;
using tarvo::test::Release;

namespace {

std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// An advert record as the game hands it over.
struct Advert {
  uint32_t kind = 3;
  uint32_t number = 5;
  uint16_t firstPage = 0, secondPage = 0;
  uint16_t type = 0, seconds = 0;
  uint16_t x = 0, y = 0;
  std::string texts[4];                          // address 1, address 2, pop-up page, text
  std::optional<std::vector<uint8_t>> lengths;   // as stated, when not the texts' own
  std::optional<size_t> cutAt;                   // the record ends here

  // Kept in words, so that the record is aligned as a received one is.
  std::vector<uint32_t> Record() const {
    std::string body = U32(kind) + U32(number) + U32(uint32_t{firstPage} << 16 | secondPage) +
                       U32(uint32_t{type} << 16 | seconds) + U32(0) + U32(uint32_t{x} << 16 | y);
    for (int i = 0; i < 4; ++i)
      body += static_cast<char>(lengths ? (*lengths)[i] : static_cast<uint8_t>(texts[i].size()));
    for (const std::string& t : texts) body += t;
    if (cutAt) body.resize(*cutAt - 8);
    std::string bytes = U32(0x205) + U32(static_cast<uint32_t>(body.size())) + body;
    std::vector<uint32_t> words((bytes.size() + 3) / 4 + 1);
    std::memcpy(words.data(), bytes.data(), bytes.size());
    return words;
  }
};

const TW_MSG* AsMessage(const std::vector<uint32_t>& words) { return reinterpret_cast<const TW_MSG*>(words.data()); }

// The shared folder as the resolver writes it into addresses.
std::string Share() { return tarvo::test::SharedFolder(); }

class AdvertPane : public testing::Test {
 protected:
  void SetUp() override {
    tarvo::test::RegisterControl("VAReZoro.ocx");
    tarvo::test::InstallSharedFile("VAReZoro.ocx", Release::kCurrent);
    tarvo::test::WriteFile(Share() + "/Advert/5/ad.htm", "<html></html>");
    tarvo::test::WriteFile(Share() + "/pack/logo.htm", "<html></html>");
  }
  // An advert pane made as the game window makes it (id 3), in a host of 300 x 120.
  std::unique_ptr<CVAReZoro> MakePane(Release release) {
    tarvo::test::InstallSharedFile("VAReZoro.ocx", release);
    auto pane = std::make_unique<CVAReZoro>();
    EXPECT_TRUE(pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 120), &host_.window, 3));
    return pane;
  }
  HostWindow host_;
};

TEST_F(AdvertPane, RecordsResolveToPagesAddressesAndFallbacks) {
  struct Case {
    const char* what;
    Advert advert;
    const char* fallback;
    const char* user;
    std::optional<std::string> address1;  // none: no entry at all
  } cases[] = {
      {"empty address, small kind: the built-in page of the kind", {.kind = 1}, nullptr, nullptr,
       "file://" + Share() + "\\gg.htm"},
      {"empty address, kind 1004: its built-in page", {.kind = 1004}, nullptr, nullptr,
       "file://" + Share() + "\\warning60.htm"},
      {"empty address, kind 1007", {.kind = 1007}, nullptr, nullptr, "file://" + Share() + "\\exdlgad.htm"},
      {"empty address with a fallback", {.kind = 1}, "", nullptr, ""},
      {"empty address of another kind stays empty", {.kind = 5}, nullptr, nullptr, ""},
      {"a local page with a query, found", {.texts = {"ad.htm?x=1"}}, nullptr, nullptr,
       "file://" + Share() + "\\Advert\\5\\ad.htm?x=1"},
      {"a local page not found: the built-in page", {.kind = 1009, .texts = {"gone.htm"}}, nullptr, nullptr,
       "file://" + Share() + "\\default_hzh.htm"},
      {"a local page not found: the fallback", {.texts = {"gone.htm"}}, "", nullptr, ""},
      {"a web address with the user's name", {.texts = {"http://ads.example/?u=%1&n=%2"}}, nullptr, "abc",
       "http://ads.example/?u=abc&n=阿布"},
      {"a web address in capitals stays as it is", {.texts = {"HTTP://ADS.EXAMPLE/A.HTM"}}, nullptr, nullptr,
       "HTTP://ADS.EXAMPLE/A.HTM"},
      {"names that make a text longer than its field are cut to it",
       {.texts = {"http://" + std::string(240, 'a') + "%1"}}, nullptr, "0123456789abcdefghij",
       "http://" + std::string(240, 'a') + "01234567"},
      {"texts that end exactly at the record's end", {.texts = {"http://a", "", "", "end"}}, nullptr, nullptr,
       "http://a"},
      {"a text longer than the record", {.texts = {"http://a"}, .lengths = std::vector<uint8_t>{8, 0, 0, 200}},
       nullptr, nullptr, std::nullopt},
      {"lengths that together pass the record's end",
       {.texts = {"http://a", "b"}, .lengths = std::vector<uint8_t>{8, 2, 0, 0}}, nullptr, nullptr, std::nullopt},
      {"a record cut inside its fixed part", {.cutAt = 30}, nullptr, nullptr, std::nullopt},
      {"a record cut before its lengths", {.cutAt = 34}, nullptr, nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::vector<uint32_t> record = c.advert.Record();
    auto entry = CVAReZoro::ResolveAdvertEntry(AsMessage(record), c.user, c.user ? "阿布" : nullptr, c.fallback);
    ASSERT_EQ(entry != nullptr, c.address1.has_value()) << c.what;
    if (!entry) continue;
    EXPECT_EQ(std::string(entry->address1), *c.address1) << c.what;
    EXPECT_EQ(entry->kind, c.advert.kind) << c.what;
    EXPECT_EQ(entry->number, 5u) << c.what;
  }
  EXPECT_EQ(CVAReZoro::ResolveAdvertEntry(nullptr, nullptr, nullptr, nullptr), nullptr);
}

// A page whose path fits MAX_PATH but whose "file://" address would be cut by the 256-byte field:
// a cut address names another page, so the built-in page of the kind is shown instead.
TEST_F(AdvertPane, ALocalPageWhoseAddressWouldNotFitIsNotShownCut) {
  const std::string folder = Share() + "\\Advert\\5\\";
  const std::string name = std::string(252 - folder.size() - 4, 'p') + ".htm";
  tarvo::test::WriteFile(Share() + "/Advert/5/" + name, "<html></html>");
  Advert advert{.kind = 1009, .texts = {name}};
  auto entry = CVAReZoro::ResolveAdvertEntry(AsMessage(advert.Record()), nullptr, nullptr, nullptr);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::string(entry->address1), "file://" + Share() + "\\default_hzh.htm");
  // Eight bytes shorter, the address fits and is the page's own.
  const std::string shorter = std::string(name.size() - 12, 'q') + ".htm";
  tarvo::test::WriteFile(Share() + "/Advert/5/" + shorter, "<html></html>");
  advert.texts[0] = shorter;
  entry = CVAReZoro::ResolveAdvertEntry(AsMessage(advert.Record()), nullptr, nullptr, nullptr);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::string(entry->address1), "file://" + folder + shorter);
}

TEST_F(AdvertPane, TheEntryKeepsEveryValueOfTheRecord) {
  Advert a{.kind = 0x100001, .number = 9, .firstPage = 1, .secondPage = 2, .type = 3, .seconds = 15, .x = 40,
           .y = 50, .texts = {"http://one", "http://two", "http://pop", "文字 %1"}};
  auto entry = CVAReZoro::ResolveAdvertEntry(AsMessage(a.Record()), "abc", "阿布", nullptr);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->firstPageValue, 1);
  EXPECT_EQ(entry->secondPageValue, 2);
  EXPECT_EQ(entry->popupType, 3);
  EXPECT_EQ(entry->popupSeconds, 15);
  EXPECT_EQ(entry->popupX, 40);
  EXPECT_EQ(entry->popupY, 50);
  EXPECT_STREQ(entry->address2, "http://two");
  EXPECT_STREQ(entry->popupPage, "http://pop");
  EXPECT_STREQ(entry->text, "文字 abc");
}

// Adverts for the pane's position are shown by method 9; others are left alone.
TEST_F(AdvertPane, AdvertsForThePanesPositionAreShown) {
  auto pane = MakePane(Release::kCurrent);
  CVAReZoro* panes[] = {nullptr, pane.get()};
  Advert mine{.kind = 3, .firstPage = 7, .secondPage = 8, .texts = {"http://a/?u=%1", "", "", "文字"}};
  Advert other{.kind = 4, .texts = {"http://b"}};
  CVAReZoro::DispatchAdvertMessage(AsMessage(mine.Record()), "abc", "阿布", panes);
  CVAReZoro::DispatchAdvertMessage(AsMessage(other.Record()), "abc", "阿布", panes);
  EXPECT_EQ(CallsOf(*pane), (std::vector<std::string>{"2()", "9(5,\"http://a/?u=abc\",null,\"文字\",8,7)", "2()"}));
}

TEST_F(AdvertPane, PopUpsFollowTheirTypeAndPlace) {
  struct Case {
    uint16_t type, x, y;
    std::string call;  // empty: none
  } cases[] = {
      {2, 0, 0, "11(5,\"http://pop\",4,0,0,0,15000,1)"},
      {1, 0, 0, "11(5,\"http://pop\",4,0,0,0,15000,0)"},
      {3, 0, 0, "10(5,\"http://pop\",0,20,15000)"},
      {3, 30, 40, "12(5,\"http://pop\",30,40,20,15000,0)"},
      {4, 30, 0, "12(5,\"http://pop\",30,0,20,15000,1)"},
      {5, 0, 0, ""},
  };
  for (const Case& c : cases) {
    auto pane = MakePane(Release::kCurrent);
    Advert a{.kind = 0x100000, .type = c.type, .seconds = 15, .x = c.x, .y = c.y, .texts = {"", "", "http://pop"}};
    CVAReZoro::ShowAdvertEntry(AsMessage(a.Record()), nullptr, nullptr, pane.get());
    EXPECT_EQ(CallsOf(*pane), c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call})
        << c.type;
  }
  // A pop-up placed by type 1 or 2 is attached to the main window.
  auto pane = MakePane(Release::kCurrent);
  CWinApp app;
  app.m_pMainWnd = &host_.window;
  Advert a{.kind = 0x100000, .type = 2, .seconds = 1, .x = 3, .y = 4, .texts = {"", "", "http://pop"}};
  CVAReZoro::ShowAdvertEntry(AsMessage(a.Record()), nullptr, nullptr, pane.get());
  app.m_pMainWnd = nullptr;
  const LONG main = static_cast<LONG>(reinterpret_cast<UINT_PTR>(host_.window.GetSafeHwnd()));
  EXPECT_EQ(CallsOf(*pane), (std::vector<std::string>{"11(5,\"http://pop\",4," + std::to_string(main) + ",3,4,1000,1)"}));
}

// An old control shows the local page beside the first page and then no adverts; a new one takes
// the page itself and shows later adverts without falling back to the built-in pages.
TEST_F(AdvertPane, TheFirstPageDependsOnTheControlsVersion) {
  const std::string logo = Share() + "/pack/logo.swf";
  Advert advert{.kind = 3};
  {
    auto pane = MakePane(Release::kOld);
    EXPECT_FALSE(pane->IsNewControl());
    EXPECT_FALSE(pane->ShowPage(logo.c_str(), TRUE));
    CVAReZoro::ShowAdvertEntry(AsMessage(advert.Record()), nullptr, nullptr, pane.get());
    EXPECT_EQ(CallsOf(*pane), (std::vector<std::string>{"9(0,\"" + Share() + "/pack/logo.htm\",null,null,0,0)"}));
    EXPECT_FALSE(pane->CanShowAdverts());
  }
  {
    auto pane = MakePane(Release::kOld);
    EXPECT_FALSE(pane->ShowPage((Share() + "/pack/none.swf").c_str(), TRUE));
    EXPECT_FALSE(pane->ShowPage("", TRUE));
    EXPECT_TRUE(CallsOf(*pane).empty());
  }
  {
    auto pane = MakePane(Release::kCurrent);
    EXPECT_TRUE(pane->IsNewControl());
    EXPECT_TRUE(pane->ShowPage(logo.c_str(), TRUE));
    EXPECT_TRUE(pane->IsNewPageShown());
    Advert empty{.kind = 1};
    CVAReZoro::ShowAdvertEntry(AsMessage(empty.Record()), nullptr, nullptr, pane.get());
    EXPECT_EQ(CallsOf(*pane), (std::vector<std::string>{"13(1,0,\"" + logo + "\")", "9(0,null,null,null,0,0)",
                                                        "9(5,null,null,null,0,0)"}));
  }
}

TEST_F(AdvertPane, TheBuiltInPages) {
  struct Case {
    DWORD page;
    const char* file;
  } cases[] = {{1003, "default_hzh.htm"}, {1009, "default_hzh.htm"}, {1004, "warning60.htm"},
               {1006, "exitad.htm"},      {1007, "exdlgad.htm"},      {1, "gg.htm"}, {1005, "gg.htm"}};
  for (const Case& c : cases) {
    char url[MAX_PATH];
    CVAReZoro::GetAdvertPageUrl(c.page, url, "C:\\Share");
    EXPECT_EQ(std::string(url), std::string("file://C:\\Share\\") + c.file) << c.page;
  }
}

TEST_F(AdvertPane, TheControlShowsTheAdvertItWasGiven) {
  auto pane = MakePane(Release::kCurrent);
  CVAReZoro* panes[] = {pane.get()};
  Advert a{.kind = 3, .texts = {"http://ads.example/a.htm", "", "", "文字"}};
  CVAReZoro::DispatchAdvertMessage(AsMessage(a.Record()), nullptr, nullptr, panes);
  pane->UpdateWindow();
  CClientDC dc(pane.get());
  int heading = 0, text = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 300; ++x) {
      const COLORREF c = dc.GetPixel(x, y);
      heading += y < 20 && GetRValue(c) > 100 && GetRValue(c) < 160 && GetGValue(c) < 80 && GetBValue(c) < 50;
      text += y >= 20 && y < 40 && GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90;
    }
  EXPECT_GT(heading, 10);  // "Advert 5"
  EXPECT_GT(text, 10);     // the address
  EXPECT_EQ(dc.GetPixel(290, 110), RGB(0xFA, 0xF6, 0xEC));
}

}  // namespace
