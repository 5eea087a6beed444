// Entering the table against the test server's enter side over real loopback sockets: the enter
// request's bytes, the reply's results, entries, code pages and blocks, a send while the reply is
// awaited, the wait's question answered Yes, No and by the cancel word on the virtual clock, and
// the popup and wait cursor around it all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entering_fixture.h"
#include "platform_env.h"
#include "resource_ids.h"
#include "test_env.h"
#include "wire_ids.h"

using tarvo::testserver::Connection;
using tarvo::testserver::EnterAnswer;
using tarvo::testserver::EnterPlayer;
using tarvo::testserver::EnterReplyBody;
using tarvo::testserver::EnterSide;
using tarvo::testserver::Record;
using tarvo::testserver::Server;
using tarvo::testserver::U32;

namespace {

using tarvo::test::Entering;
using tarvo::test::Field;
using tarvo::test::g_answers;
using tarvo::test::g_boxes;
using tarvo::test::g_onBox;
using tarvo::test::g_popupSkinned;
using tarvo::test::g_popupTexts;
using tarvo::test::RunInPump;
using tarvo::test::ThreePlayers;

TEST_F(Entering, TheRequestCarriesTheLaunchRecordAndTheReplyBecomesTheTable) {
  CWinApp app;  // the wait cursor's owner
  int cursorDuringWait = -1;
  // The sample is taken inside the message pump while Enter waits, since the count is back to 0
  // once it returns. A remaining -1 would mean the callback never ran.
  RunInPump([&] { cursorDuringWait = app.m_nWaitCursorCount; });
  ASSERT_TRUE(Enter());

  ASSERT_EQ(side_.Requests().size(), 1u);
  // The body is 20 + 40 + 40 + 8 = 108 bytes. Its tail is little-endian: f0 23 is 0x23F0 = 9200,
  // the next two bytes are seat 2, and then comes the version, 3.
  const std::string expected = Field("Zhang", 20) + Field("key-42", 40) + Field("10.0.0.7", 40) +
                               std::string("\xf0\x23\x02\x00\x03\x00\x00\x00", 8);
  EXPECT_EQ(side_.Requests()[0].body, expected);
  std::string log = server_->WaitConnection(0)->Log();
  // rfind limited to position 0 is a starts-with test. The header shows id 0x200 (512) and length
  // 0x6c (108), followed by "Zhang" and its terminator.
  EXPECT_EQ(log.rfind("< 00 02 00 00 6c 00 00 00 5a 68 61 6e 67 00", 0), 0u) << log;

  ASSERT_EQ(count_, 3);
  const char* names[] = {"Li", "Wang", "Zhang"};
  const char* nicks[] = {"李四", "王五", "张三"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(entries_[i].Seat, static_cast<DWORD>(i));
    EXPECT_STREQ(entries_[i].UserName, names[i]);
    EXPECT_STREQ(entries_[i].NickName, nicks[i]);
    EXPECT_EQ(entries_[i].Value, 100 + i);
  }
  EXPECT_EQ(Block(data1_, length1_), "block one");
  EXPECT_EQ(Block(data2_, length2_), "block two");
  EXPECT_EQ(g_nServerValue, 7);
  EXPECT_EQ(socket_.GetEnterResult(), 1u);
  EXPECT_FALSE(socket_.GetEnterResultFlag());
  // The game's view resumes notifications when it is ready; until then the socket holds them.
  EXPECT_FALSE(socket_.IsNotifyOn());
  EXPECT_FALSE(Closed());
  EXPECT_TRUE(g_boxes.empty());

  EXPECT_EQ(g_popupTexts, (std::vector<UINT>{IDS_NET_CONNECTING, IDS_ENTER_WAIT}));
  EXPECT_FALSE(g_popupSkinned);
  EXPECT_EQ(cursorDuringWait, 1);
  EXPECT_EQ(app.m_nWaitCursorCount, 0);
}

TEST_F(Entering, TheReplysBlocksAreReadAsFarAsItsBodyGoes) {
  // `blocks` is how many blocks the body carries, while got1 and got2 are what must come out. A
  // text beyond that count, such as "x", is set but must not appear.
  struct Case {
    const char* what;
    int players;
    int blocks;
    std::string block1, block2;
    bool askBlocks;
    std::string got1, got2;
  } cases[] = {
      {"no players, empty first block", 0, 1, "", "x", true, "", ""},
      {"no players, no blocks at all", 0, 0, "a", "b", true, "", ""},
      {"ends after the first block", 2, 1, "first", "x", true, "first", ""},
      {"empty second block", 1, 2, "first", "", true, "first", ""},
      {"both", 3, 2, "one", "two", true, "one", "two"},
      {"blocks not asked for", 3, 2, "one", "two", false, "", ""},
  };
  for (const Case& c : cases) {
    EnterAnswer a = ThreePlayers();
    // Keeps the first `players` of the three entries, none at all for 0.
    a.players.resize(static_cast<size_t>(c.players));
    a.blocks = c.blocks;
    a.block1 = c.block1;
    a.block2 = c.block2;
    side_.SetAnswer(a);
    if (c.askBlocks) {
      ASSERT_TRUE(Enter()) << c.what;
    } else {
      // Marker values the call must overwrite: count_ becomes 3 and length2_ becomes 0. The null
      // pair stands for the first block; without it the second block is not given out either,
      // although its own pointers are passed.
      count_ = -1;
      length2_ = 0xDEAD;
      ASSERT_TRUE(socket_.EnterServer(record_, &count_, &entries_, nullptr, nullptr, &length2_, &data2_));
      // The call had no pointers to these two, so what an earlier case left is cleared by hand for
      // the shared checks below.
      length1_ = 0;
      data1_ = nullptr;
    }
    EXPECT_EQ(count_, c.players) << c.what;
    EXPECT_EQ(length1_, c.got1.size()) << c.what;
    EXPECT_EQ(Block(data1_, length1_), c.got1) << c.what;
    EXPECT_EQ(length2_, c.got2.size()) << c.what;
    EXPECT_EQ(Block(data2_, length2_), c.got2) << c.what;
  }
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(Entering, EachResultEntersOrClosesWithItsMessage) {
  const std::string good = EnterReplyBody(ThreePlayers());
  // A box of 0 means no message. The low byte decides: 0x301 ends in 0x01 and enters, 0x80000104
  // ends in 0x04 and is full. The malformed bodies carry result 1, so their refusal can come only
  // from the body, as with five entries stated over 48 bytes or a length of 50 before the 5 bytes
  // of "short".
  struct Case {
    const char* what;
    uint32_t result;
    std::string body;   // empty: the good body
    BOOL entered;
    UINT box;
  } cases[] = {
      {"entered", 1, "", TRUE, 0},
      {"entered, flag kept", 0x80000001, "", TRUE, 0},
      {"entered, only the low byte counts", 0x301, "", TRUE, 0},
      {"full", 4, "", FALSE, IDS_ENTER_TABLE_FULL},
      {"full with high bits", 0x80000104, "", FALSE, IDS_ENTER_TABLE_FULL},
      {"refused", 0, "", FALSE, IDS_ENTER_FAILED},
      {"unknown", 2, "", FALSE, IDS_ENTER_FAILED},
      // A hostile reply that states more than it holds is refused as a whole.
      {"entries past the body", 1, std::string("\x05\x00\x02\x00", 4) + good.substr(4, 48), FALSE, IDS_ENTER_FAILED},
      {"first block past the body", 1, std::string("\x00\x00\x02\x00", 4) + U32(50) + "short", FALSE, IDS_ENTER_FAILED},
      {"second length cut", 1, std::string("\x00\x00\x02\x00", 4) + U32(1) + "a" + std::string("\x02\x00", 2), FALSE, IDS_ENTER_FAILED},
      {"second block past the body", 1, std::string("\x00\x00\x02\x00", 4) + U32(0) + U32(9) + "b", FALSE, IDS_ENTER_FAILED},
      {"no count", 1, std::string("\x01", 1), FALSE, IDS_ENTER_FAILED},
  };
  for (const Case& c : cases) {
    for (BOOL show : {TRUE, FALSE}) {
      g_boxes.clear();
      socket_.SetShowMessages(show);
      // This handler answers with any pairing of body and result, and a new one is set for each
      // pass.
      server_->SetHandler([&c, &good](Connection& conn, const Record& r) {
        if (r.id == MSG_ENTER) conn.SendRecord(MSG_ENTER_REPLY, c.body.empty() ? good : c.body, c.result);
      });
      EXPECT_EQ(Enter(), c.entered) << c.what;
      // A reply that does not enter must also close the socket, whether or not messages are shown.
      EXPECT_EQ(Closed(), !c.entered) << c.what;
      if (c.entered) {
        EXPECT_EQ(count_, 3) << c.what;
        // The result is kept whole, high bits included, although its low byte alone decided the
        // entering.
        EXPECT_EQ(socket_.GetEnterResult(), c.result) << c.what;
        EXPECT_EQ(socket_.GetEnterResultFlag(), (c.result & kMsgLongHeader) != 0) << c.what;
      }
      if (c.box && show) {
        ASSERT_EQ(g_boxes.size(), 1u) << c.what;
        EXPECT_EQ(g_boxes[0].id, c.box) << c.what;
        EXPECT_EQ(g_boxes[0].style, static_cast<UINT>(MB_ICONHAND)) << c.what;
      } else {
        EXPECT_TRUE(g_boxes.empty()) << c.what;
      }
    }
  }
}

TEST_F(Entering, NicknamesComeToTheClientsCodePageAndIdentifiersLoseTheirCodePage) {
  // The last number is the nickname's code page, 0 where none is stated. The fourth player fills
  // both names with 20 characters, which leaves no room for a terminator.
  auto withPages = [] {
    EnterAnswer a;
    a.players = {{0, "Li", "中文", 1, 0},
                 {1, "Wang", "中文", 2, 936},
                 {2, "Zhang", std::string("\xa4\xa4\xa4\xe5"), 3, 950},  // 中文 in code page 950
                 {3, "LongNameOfTwentyByte", "NicknameOfTwentyByte", 4, 0}};
    return a;
  };
  // Without the converter the texts stay as they came; the identifiers lose their code page.
  side_.SetAnswer(withPages());
  // This pass has to come first, because the converter loaded below stays in use from then on.
  ASSERT_TRUE(Enter());
  ASSERT_EQ(count_, 4);
  EXPECT_STREQ(entries_[2].NickName, "\xa4\xa4\xa4\xe5");
  // The seats are plain 0 to 3 even for the players sent with 936 and 950, so nothing of the code
  // page remains in the identifier.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(entries_[i].Seat, static_cast<DWORD>(i));

  // With it, only the entry of another code page is converted.
  g_hCodeCvtModule = LoadLibraryA((tarvo::test::InstallDir() + "/codecvt.dll").c_str());
  ASSERT_NE(g_hCodeCvtModule, nullptr);
  // GetProcAddress returns a generic function pointer; the step through void (*)() avoids the
  // compiler's warning about casting between mismatched function types.
  g_pfnTranStrCodePage = reinterpret_cast<TranStrCodePageProc>(
      reinterpret_cast<void (*)()>(GetProcAddress(g_hCodeCvtModule, "TranStrCodePage")));
  ASSERT_NE(g_pfnTranStrCodePage, nullptr);
  ASSERT_TRUE(Enter());
  EXPECT_STREQ(entries_[0].NickName, "中文");
  EXPECT_STREQ(entries_[1].NickName, "中文");
  EXPECT_STREQ(entries_[2].NickName, "中文");
  EXPECT_STREQ(entries_[2].UserName, "Zhang");
  // Fields the server filled to their last byte end within themselves.
  EXPECT_EQ(std::strlen(entries_[3].UserName), 19u);
  EXPECT_EQ(std::strlen(entries_[3].NickName), 19u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(entries_[i].Seat, static_cast<DWORD>(i));
  // The converter sits in globals, so it is released here to keep it from outlasting this test.
  FreeCodePageLibrary();
}

TEST_F(Entering, ASendWhileTheReplyIsAwaitedIsRefusedAndGoesOnceEntered) {
  // The delay gives the pump callback time to run while Enter is still waiting.
  server_->SetAcceptHandler([](const std::shared_ptr<Connection>& c) { c->SetDelay(50); });
  // Starts as TRUE, so the FALSE checked below proves both that the callback ran and that the send
  // was refused.
  BOOL sent = TRUE;
  RunInPump([&] {
    socket_.SendMessage513();  // the game window's keep-alive timer, firing meanwhile
    TW_MSG other{0x300, 0, 0};
    sent = socket_.SendMsg(&other, kTWSendOnly, 0);
  });
  ASSERT_TRUE(Enter());
  EXPECT_FALSE(sent);
  socket_.SendMessage513();
  auto conn = server_->WaitConnection(0);
  ASSERT_TRUE(conn->WaitRecords(2));
  std::vector<Record> in = conn->Records();
  // The two sends made during the wait were dropped, not queued: just the enter request and the
  // 513 sent after entering arrive.
  ASSERT_EQ(in.size(), 2u);
  EXPECT_EQ(in[0].id, 512u);
  EXPECT_EQ(in[1].id, 513u);
}

TEST_F(Entering, TheQuestionAnsweredYesWaitsOnForTheReply) {
  EnterAnswer silent = ThreePlayers();
  // The server takes the request but does not answer it; the reply comes from g_onBox below.
  silent.answer = false;
  side_.SetAnswer(silent);
  g_answers = {IDYES};
  g_onBox = [&] {  // the reply comes while the question is open
    server_->WaitConnection(0)->SendRecord(MSG_ENTER_REPLY, EnterReplyBody(ThreePlayers()), 1);
  };
  const DWORD start = GetTickCount();
  ASSERT_TRUE(Enter());
  EXPECT_EQ(count_, 3);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].id, UINT{IDS_NET_KEEP_WAITING});
  EXPECT_EQ(g_boxes[0].style, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_GE(g_boxes[0].tick - start, 30000u);
  // Asked at the first interval, not a later one. The connect before the wait runs on the real
  // clock, and the virtual one may run ahead meanwhile by however long that takes.
  EXPECT_LT(g_boxes[0].tick - start, 60000u);
  EXPECT_FALSE(Closed());
}

TEST_F(Entering, TheQuestionAnsweredNoClosesWithoutAMessage) {
  CWinApp app;
  EnterAnswer silent = ThreePlayers();
  silent.answer = false;
  side_.SetAnswer(silent);
  // The answers are used up in order, one for each question.
  g_answers = {IDYES, IDNO};
  const DWORD start = GetTickCount();
  EXPECT_FALSE(Enter());
  // Yes asked again one interval later; No ended it, and the user chose that: no message.
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(g_boxes[0].id, UINT{IDS_NET_KEEP_WAITING});
  EXPECT_EQ(g_boxes[1].id, UINT{IDS_NET_KEEP_WAITING});
  EXPECT_GE(g_boxes[0].tick - start, 30000u);
  EXPECT_GE(g_boxes[1].tick - g_boxes[0].tick, 30000u);
  // Nothing but the wait lies between the two questions, so 100 ms of tolerance is enough here,
  // whereas the time to the first question also includes the connect.
  EXPECT_LT(g_boxes[1].tick - g_boxes[0].tick, 30100u);
  EXPECT_TRUE(Closed());
  EXPECT_TRUE(server_->WaitConnection(0)->WaitPeerClosed());
  EXPECT_EQ(app.m_nWaitCursorCount, 0);
  EXPECT_EQ(count_, -1);  // nothing was given out
}

TEST_F(Entering, TheCancelWordEndsTheWaitWithoutAQuestionOrMessage) {
  EnterAnswer silent = ThreePlayers();
  silent.answer = false;
  side_.SetAnswer(silent);
  // Static because the timer takes a plain function pointer, and a lambda that captured a local
  // would not convert to one.
  static LONG cancel = 0;
  socket_.SetCancelFlag(&cancel);
  const DWORD start = GetTickCount();
  SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR id, DWORD) {
    // A timer repeats until it is killed, so killing it first makes this one fire once.
    KillTimer(nullptr, id);
    cancel = 1;
  });
  EXPECT_FALSE(Enter());
  // Cancelled at 5000 ms, the wait ends well before its first question is due at 30000 ms.
  EXPECT_LT(GetTickCount() - start, 30000u);
  EXPECT_GE(GetTickCount() - start, 5000u);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_TRUE(Closed());
  socket_.SetCancelFlag(nullptr);
}

TEST_F(Entering, AServerThatCannotBeReachedShowsTheConnectionsMessageOnly) {
  CWinApp app;
  // The port is read while the server still exists, and the connection is then tried on a port
  // without a listener.
  const int port = server_->Port();
  server_.reset();  // nobody listens there now
  record_.GameServerPort = static_cast<WORD>(port);
  EXPECT_FALSE(Enter());
  // Exactly one box: the failed connection reports itself, and entering adds no IDS_ENTER_FAILED
  // on top.
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].id, UINT{IDS_NET_REFUSED});
  // The popup never reaches IDS_ENTER_WAIT, because no request went out to wait for.
  EXPECT_EQ(g_popupTexts, std::vector<UINT>{IDS_NET_CONNECTING});
  EXPECT_EQ(app.m_nWaitCursorCount, 0);
  // Replaces the server taken away above, so server_ is not left null when the test ends.
  server_ = std::make_unique<Server>();
}

TEST_F(Entering, WithoutTheWaitPopupFlagNothingIsShownAndTheRequestIsTheSame) {
  EXPECT_EQ(socket_.SetWaitPopup(1, 0), 0);
  ASSERT_TRUE(Enter());
  EXPECT_TRUE(g_popupTexts.empty());
  ASSERT_TRUE(Enter());
  // Equal bodies alone would not show that they are right, so the parsed fields are also checked
  // against the launch record's user and seat.
  ASSERT_EQ(side_.Requests().size(), 2u);
  EXPECT_EQ(side_.Requests()[0].body, side_.Requests()[1].body);
  EXPECT_EQ(side_.Requests()[0].user, "Zhang");
  EXPECT_EQ(side_.Requests()[0].seat, 2);
  EXPECT_EQ(side_.Requests()[0].version, 3);
}

}  // namespace
