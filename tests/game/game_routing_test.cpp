// The game's routing of the server's messages: the id table, the notification guard around each
// handler, the handlers of its own (currency and table values, the table message, skin data), the
// socket's events and the notice filters.
#include <gtest/gtest.h>

#include <cstring>

#include "game_routing.h"
#include "game_table_support.h"

using namespace gametest;

namespace {

// The link with every switch of the notification guard recorded.
class GuardLink : public FakeLink {
 public:
  void SuspendNotify() override {
    FakeLink::SuspendNotify();
    guard += "-";
  }
  void ResumeNotify() override {
    FakeLink::ResumeNotify();
    guard += "+";
  }
  std::string guard;
};

class RecordingHost : public CRoutingHost, public CLowerPaneSink {
 public:
  bool ViewExists() override { return viewExists; }
  void OnAdvert(const BYTE*, size_t size) override { adverts.push_back(size); }
  void OnSkinData(const std::string& text) override { skin = text; }
  void RefreshCurrency() override { ++currencyRefreshes; }
  void ShowNotice(const std::string&) override {}
  void TaskProgress(LONG, LONG, LONG) override {}
  void RedrawNotice() override {}
  void RedrawSeats() override { ++seatRedraws; }

  bool viewExists = true;
  std::vector<size_t> adverts;
  std::string skin;
  int currencyRefreshes = 0, seatRedraws = 0;
};

// A record with a body of raw bytes (and the third header word for bit-31 ids).
std::vector<BYTE> Raw(DWORD id, const std::string& body, DWORD answer = 0) {
  std::vector<BYTE> r(HeaderBytes(id) + body.size());
  const DWORD length = static_cast<DWORD>(body.size());
  std::memcpy(r.data(), &id, 4);
  std::memcpy(r.data() + 4, &length, 4);
  if (HasAnswerWord(id)) std::memcpy(r.data() + 8, &answer, 4);
  std::memcpy(r.data() + HeaderBytes(id), body.data(), body.size());
  r.resize(std::max<size_t>(r.size(), 12));  // the socket's records have a whole header's room
  return r;
}

class Routing : public testing::Test {
 protected:
  void SetUp() override {
    TableDocument& doc = table_.Doc();
    doc.playerCount = 2;
    doc.names[0] = "south";
    doc.names[2] = "north";
    doc.ownName = "south";
    table_.Start(0, kTablePlaying, false);
    view_.calls.clear();
  }
  // As the socket calls it: the record and its id.
  int Dispatch(const std::vector<BYTE>& record) {
    return CGameRouting::DispatchGameMessage(&routing_, reinterpret_cast<LPARAM>(record.data()),
                                             FakeLink::Id(record));
  }

  RecordingView view_;
  GuardLink link_;
  RecordingHost host_;
  CGameTable table_{view_, link_};
  CTablePanes panes_{host_};
  CGameRouting routing_{table_, panes_, view_, link_, host_};
};

}  // namespace

TEST(RoutingTable, TheGameTakesItsThirtyFourIdsAndNoOthers) {
  for (DWORD id : {0x248u, 0xFFFFFFFFu, 0x80000202u, 0x8000u, 0x8003u, 0x8001u, 0x8004u, 0x8006u,
                   0x8007u, 0x8008u, 0x8009u, 0x205u, 0x206u, 0x800Bu, 0x80008005u, 0x80008002u,
                   0x80008004u, 0x80008007u, 0x8000800Au, 0x8000022Bu, 0x8000022Eu, 0x8005u,
                   0x113u, 0x800Cu, 0x800Du, 0x800Fu, 0x8010u, 0x8011u, 0x80008012u, 0x80008013u,
                   0x80008014u, 0x80008015u, 0x80008016u, 0x80008017u})
    EXPECT_TRUE(CGameRouting::IsGameMessage(id)) << std::hex << id;
  for (DWORD id : {0x8002u, 0x800Au, 0x800Eu, 0x8012u, 0x80008003u, 0x8000021Bu, 0u, 1u, 2u, 3u})
    EXPECT_FALSE(CGameRouting::IsGameMessage(id)) << std::hex << id;
}

// The guard each handler runs under: "-+" suspended, "-" off only, "" as the socket left it.
TEST_F(Routing, EachHandlerRunsUnderItsNotificationGuard) {
  struct Case {
    std::vector<BYTE> record;
    std::string guard;
  } cases[] = {
      {BuildRecord(GameStartRecord{}), "-+"},
      {LayoutOf(2), "-+"},
      {BuildRecord(CurrencyValuesRecord{}), "-+"},
      {BuildRecord(TableValuesRecord{}), "-+"},
      {BuildRecord(TableMessageRecord{"x"}), "-+"},
      {BuildRecord(StartBoardRecord{}), "-+"},
      {BuildRecord(TimeoutRecord{}), ""},
      {BuildRecord(StepNumberRecord{}), ""},
      {Raw(MSG_OVERLAY, ""), ""},
      {Raw(MSG_SESSION_END, "gone", 0), "-"},
      {Raw(MSG_SERVER_ERROR, "closed", 2), "-"},
      {Raw(GM_MOVE, std::string(8, '\0')), ""},  // the request form: not the game's
  };
  for (const Case& c : cases) {
    link_.guard.clear();
    Dispatch(c.record);
    EXPECT_EQ(link_.guard, c.guard) << std::hex << FakeLink::Id(c.record);
  }
}

TEST_F(Routing, TheRoutingsOwnHandlersFillTheDocumentAndTellTheHost) {
  CurrencyValuesRecord currency;
  for (int s = 0; s < kSeatCount; ++s) currency.totals[s] = 100 + s, currency.values[s] = -s;
  Dispatch(BuildRecord(currency));
  EXPECT_EQ(table_.Doc().totals[3], 103);
  EXPECT_EQ(table_.Doc().gameValues[2], -2);
  EXPECT_EQ(host_.currencyRefreshes, 1);

  TableValuesRecord values;
  for (int s = 0; s < kSeatCount; ++s) values.set1[s] = 10 + s, values.set2[s] = 20 + s;
  Dispatch(BuildRecord(values));
  EXPECT_EQ(table_.Doc().tableValues1[1], 11);
  EXPECT_EQ(table_.Doc().tableValues2[1], 21);

  Dispatch(BuildRecord(TableMessageRecord{"the table closes at ten"}));
  EXPECT_TRUE(view_.Has("text the table closes at ten /10"));

  SkinDataRecord skin;
  skin.lines = {"skin=blue"};
  Dispatch(BuildRecord(skin));
  EXPECT_EQ(host_.skin, std::string("skin=blue\0\0", 11));
  Dispatch(Raw(MSG_ADVERT, std::string(20, 'a')));
  EXPECT_EQ(host_.adverts, std::vector<size_t>{28});
  EXPECT_FALSE(routing_.OverlayFlag());
  Dispatch(Raw(MSG_OVERLAY, ""));
  EXPECT_TRUE(routing_.OverlayFlag());

  // A prompt shows its text; its kind word is no count of steps left.
  PromptRecord prompt;
  prompt.text = "mind the clock";
  const int stepsBefore = table_.Turns().GetDrawStepsLeft();
  Dispatch(BuildRecord(prompt));
  EXPECT_TRUE(view_.Has("text mind the clock /10"));
  EXPECT_EQ(table_.Turns().GetDrawStepsLeft(), stepsBefore);

  // A record that does not hold its fields changes nothing.
  Dispatch(Raw(GM_SETTLE, std::string(31, '\1')));
  EXPECT_EQ(table_.Doc().totals[3], 103);
  EXPECT_EQ(host_.currencyRefreshes, 1);
}

TEST_F(Routing, BeforeTheViewExistsEveryGameMessageIsDropped) {
  host_.viewExists = false;
  CurrencyValuesRecord currency;
  currency.totals[0] = 7;
  Dispatch(BuildRecord(currency));
  Dispatch(Raw(MSG_SERVER_ERROR, "closed", 2));
  EXPECT_EQ(table_.Doc().totals[0], 0);
  EXPECT_FALSE(table_.ServerClosed());
  EXPECT_EQ(link_.guard, "");
}

TEST_F(Routing, TheServersCloseNoticeAndTheClosedConnectionEndTheSession) {
  ServerCloseRecord close;
  close.answer = 2;
  close.text = "server going down";
  Dispatch(BuildRecord(close));
  EXPECT_TRUE(table_.ServerClosed());
  EXPECT_EQ(table_.ServerText(), "server going down");
  EXPECT_TRUE(view_.Has("close game"));

  // The close event: notifications off and left off, then the session's end.
  view_.calls.clear();
  link_.guard.clear();
  link_.notify = true;
  CGameRouting::DispatchGameMessage(&routing_, 2, kTWEventClosed);
  EXPECT_EQ(link_.guard, "-");
  EXPECT_FALSE(link_.notify);
  EXPECT_TRUE(view_.Has("close game"));
  // Table notices and trustees leaving are the platform's business.
  view_.calls.clear();
  std::vector<BYTE> notice = Raw(MSG_TABLE_NOTICES, std::string(24, '\0'), 1);
  CGameRouting::DispatchGameMessage(&routing_, reinterpret_cast<LPARAM>(notice.data()), kTWEventTableNotice);
  CGameRouting::DispatchGameMessage(&routing_, reinterpret_cast<LPARAM>(notice.data()), kTWEventTrusteeLeft);
  EXPECT_TRUE(view_.calls.empty());
}

TEST_F(Routing, TheFiltersMarkDroppedAndReturnedPlayersAndLeaveForcedDisconnects) {
  std::vector<BYTE> dropped = Raw(MSG_PLAYER_DROPPED, std::string("north") + '\0');
  std::vector<BYTE> returned = Raw(MSG_PLAYER_RETURNED, std::string("north") + '\0');
  std::vector<BYTE> stranger = Raw(MSG_PLAYER_DROPPED, "nobody");  // no terminator within the body
  EXPECT_EQ(CGameRouting::OnPlayerDroppedFilter(&routing_, reinterpret_cast<LPARAM>(stranger.data())), 1);
  EXPECT_EQ(table_.Doc().statusWords[2], 0u);
  EXPECT_EQ(CGameRouting::OnPlayerDroppedFilter(&routing_, reinterpret_cast<LPARAM>(dropped.data())), 1);
  EXPECT_EQ(table_.Doc().statusWords[2], kStatusDropped);
  EXPECT_EQ(table_.Doc().statusWords[0], 0u);
  EXPECT_EQ(CGameRouting::OnPlayerReturnedFilter(&routing_, reinterpret_cast<LPARAM>(returned.data())), 1);
  EXPECT_EQ(table_.Doc().statusWords[2], 0u);
  // The stranger changed nothing and was drawn for nothing.
  EXPECT_EQ(host_.seatRedraws, 2);
  EXPECT_EQ(CGameRouting::OnForceDisconnectFilter(&routing_, 0), 0);
}

// A server may repeat the status words at any rate: only a change redraws the seats.
TEST_F(Routing, SeatValuesRedrawTheSeatsOnlyWhenAWordChanges) {
  SeatValuesRecord values;
  values.entries.resize(2);
  std::strcpy(values.entries[0].name, "north");
  values.entries[0].value = 9;
  std::strcpy(values.entries[1].name, "nobody");
  values.entries[1].value = 3;
  const std::vector<BYTE> record = BuildRecord(values);
  for (int i = 0; i < 1000; ++i) Dispatch(record);
  EXPECT_EQ(table_.Doc().statusWords[2], 9u);
  EXPECT_EQ(host_.seatRedraws, 1);
  values.entries[0].value = 0;
  Dispatch(BuildRecord(values));
  EXPECT_EQ(table_.Doc().statusWords[2], 0u);
  EXPECT_EQ(host_.seatRedraws, 2);
}
