// The chat login and entering again: the chat control's calls and the exact bytes of its column
// table and own row for every choice of columns, a control that refuses a call, and the re-entry
// operations against the test server (the record read anew or kept, the seat sent, the re-read
// that fails, the chat control kept only once entered).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chat_double.h"
#include "chat_login.h"
#include "entering_fixture.h"
#include "launch_record.h"
#include "platform_env.h"
#include "resource_ids.h"
#include "resource_text.h"
#include "test_env.h"

using tarvo::test::ChatControlDouble;
using tarvo::test::Field;
using tarvo::test::g_boxes;
using tarvo::test::RecordingDispatch;
using tarvo::test::Res;
using tarvo::test::ThreePlayers;
using tarvo::testserver::EnterAnswer;
using tarvo::testserver::U32;
using Arg = RecordingDispatch::Arg;

namespace {

// Starts "the program" with the words after its name.
void CommandLine(const std::vector<std::string>& words) {
  // The program name takes slot 0, so thirteen words give an argc of 14 and an empty list gives 1,
  // the form without launch parameters.
  std::vector<const char*> argv{"Tarvo"};
  for (const std::string& w : words) argv.push_back(w.c_str());
  tarvo::process::SetCommandLine(static_cast<int>(argv.size()), argv.data());
}

class ChatLogin : public tarvo::test::Entering {
 protected:
  void SetUp() override {
    Entering::SetUp();
    resources_ = LoadLibraryA(tarvo::test::kResDll.c_str());
    ASSERT_NE(resources_, nullptr);
    AfxSetResourceHandle(resources_);
    // The login reads the global record, so the changes below go there and leave record_ as the
    // fixture made it.
    g_LaunchRecord = record_;
    std::strcpy(g_LaunchRecord.RoomTag, "Room");
    g_LaunchRecord.RoomNumber = 17;
    std::strcpy(g_LaunchRecord.ChatServerAddress, "chat.example");
    g_LaunchRecord.ChatServerPort = 40000;  // beyond a short: the control gets its bits
    // This value comes back as the sixth argument of the login call, the Arg::I4(7) expected
    // below.
    g_nServerValue = 7;
  }
  void TearDown() override {
    Entering::TearDown();
    CommandLine({});
    g_LaunchRecord = TW_LAUNCH_REC{};
    // The resource handle is dropped before the library is freed, so no lookup can reach an
    // unloaded module.
    AfxSetResourceHandle(nullptr);
    FreeLibrary(resources_);
  }
  // The calls a login makes before its two tables.
  static std::vector<RecordingDispatch::Call> Opening() {
    // A property put names its value argument DISPID_PROPERTYPUT, as Automation requires, while
    // the method calls name none. Port 40000 arrives as the short with the same bits: 40000 -
    // 65536 = -25536.
    return {{kChatBeginLogin, DISPATCH_METHOD, {Arg::I4(1)}, {}, false},
            {kChatServerAddress, DISPATCH_PROPERTYPUT, {Arg::Text("chat.example")}, {DISPID_PROPERTYPUT}, false},
            {kChatServerPort, DISPATCH_PROPERTYPUT, {Arg::I2(static_cast<short>(40000))}, {DISPID_PROPERTYPUT}, false},
            {kChatConnect, DISPATCH_METHOD, {}, {}, false}};
  }
  static void ExpectCalls(const std::vector<RecordingDispatch::Call>& got,
                          const std::vector<RecordingDispatch::Call>& expected, const char* what) {
    // The sizes must agree before the loop indexes both lists. A fatal check leaves just this
    // helper, so the caller carries on with its next case.
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].id, expected[i].id) << what << " call " << i;
      EXPECT_EQ(got[i].flags, expected[i].flags) << what << " call " << i;
      EXPECT_EQ(got[i].args, expected[i].args) << what << " call " << i;
      EXPECT_EQ(got[i].named, expected[i].named) << what << " call " << i;
    }
  }

  HMODULE resources_ = nullptr;
};

TEST_F(ChatLogin, TheControlGetsTheServerTheColumnTableAndTheOwnRowForEveryChoiceOfColumns) {
  // At 25 characters the text is too long for a 20-byte column: 19 stay and the last byte ends the
  // string.
  const std::string longExtra = "an extra text of 25 bytes";
  // One column as both tables see it: the title goes to the column table and the text to the own
  // row, both in fields of `width` bytes.
  struct Column {
    uint32_t width;
    std::string title, text;
  };
  const Column user{20, Res(IDS_CHAT_USER_NAME), "Zhang"}, nick{20, Res(IDS_CHAT_NICK_NAME), "张三"};
  const Column room{16, Res(IDS_CHAT_ROOM), "Room"}, number{16, Res(IDS_CHAT_TABLE), "17"};
  // tableSize is worked out by hand: 8 bytes of header, then for a column 4 bytes of width plus
  // its title field. Two columns of 20 give 8 + 2 * 24 = 56; the room adds 4 + 16 for 76, the
  // extra text 4 + 20 for 80, and all five columns come to 56 + 20 + 20 + 24 = 120.
  struct Case {
    const char* what;
    UINT roomId, numberId;
    const char* extra;
    std::vector<Column> columns;
    uint32_t tableSize;
  } cases[] = {
      {"no optional column", 0, 0, nullptr, {user, nick}, 56},
      {"the room", IDS_CHAT_ROOM, 0, nullptr, {user, nick, room}, 76},
      {"the room number", 0, IDS_CHAT_TABLE, nullptr, {user, nick, number}, 76},
      {"the extra text", 0, 0, "watching Li", {user, nick, {20, Res(IDS_CHAT_EXTRA), "watching Li"}}, 80},
      {"all, the extra text cut", IDS_CHAT_ROOM, IDS_CHAT_TABLE, longExtra.c_str(),
       {user, nick, room, number, {20, Res(IDS_CHAT_EXTRA), longExtra.substr(0, 19)}}, 120},
  };
  // The expected titles come from the resource library too, so after a failed load empty titles
  // could match on both sides and pass unnoticed.
  ASSERT_FALSE(Res(IDS_CHAT_USER_NAME).empty());
  for (const Case& c : cases) {
    ChatControlDouble chat;
    ASSERT_TRUE(InitFromLaunchInfo(&chat.window, c.roomId, c.numberId, c.extra)) << c.what;

    // The table holds its total size, the column count, all widths and then all titles, which is
    // why the titles gather in a string of their own. The row has no header: with two columns it
    // is 40 bytes.
    std::string table = U32(c.tableSize) + U32(static_cast<uint32_t>(c.columns.size()));
    std::string titles, row;
    for (const Column& col : c.columns) {
      table += U32(col.width);
      titles += Field(col.title, col.width);
      row += Field(col.text, col.width);
    }
    table += titles;
    // Checks the bytes built here against the hand-made size before the control's bytes are
    // compared with them.
    ASSERT_EQ(table.size(), c.tableSize) << c.what;
    std::vector<RecordingDispatch::Call> expected = Opening();
    expected.push_back({kChatMemberColumns, DISPATCH_METHOD,
                        {Arg::Bytes(table), Arg::I4(static_cast<LONG>(table.size()))}, {}, false});
    expected.push_back({kChatLogin, DISPATCH_METHOD,
                        {Arg::Bytes(row), Arg::I4(static_cast<LONG>(row.size())), Arg::Text("key-42"),
                         Arg::I4(0), Arg::I4(0), Arg::I4(7), Arg::I4(0)},
                        {}, false});
    ExpectCalls(chat.control.calls, expected, c.what);
  }
}

TEST_F(ChatLogin, ARoomNumberPrintsSignedAndTextsFillingTheirFieldsAreCut) {
  // As a signed 32-bit number 0xFFFFFFFF is -1, the text expected in the row's last field.
  g_LaunchRecord.RoomNumber = 0xFFFFFFFF;
  // A reader that looked for a terminator would run on into whatever follows the field. Expected
  // are 19 of these 20 characters and 15 of the 16 below.
  std::memcpy(g_LaunchRecord.UserName, "a-user-name-of-20-ch", 20);  // unterminated in its field
  std::memcpy(g_LaunchRecord.RoomTag, "a-room-tag-of-16", 16);   // unterminated in its field
  ChatControlDouble chat;
  ASSERT_TRUE(InitFromLaunchInfo(&chat.window, IDS_CHAT_ROOM, IDS_CHAT_TABLE, nullptr));
  ASSERT_EQ(chat.control.Ids().back(), kChatLogin);
  EXPECT_EQ(chat.control.calls.back().args[0].bytes,
            Field("a-user-name-of-20-c", 20) + Field("张三", 20) + Field("a-room-tag-of-1", 16) + Field("-1", 16));
}

TEST_F(ChatLogin, AControlThatRefusesACallEndsTheLoginThere) {
  ChatControlDouble chat;
  // The double still records a call it refuses, so a single recorded id shows that the login
  // stopped at its first call.
  chat.control.answer = DISP_E_MEMBERNOTFOUND;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(InitFromLaunchInfo(&chat.window, 0, 0, nullptr));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("[InitFromLaunchInfo]"), std::string::npos);
  EXPECT_EQ(chat.control.Ids(), std::vector<DISPID>{kChatBeginLogin});

  // No control at all: nothing to call.
  EXPECT_FALSE(InitFromLaunchInfo(nullptr, 0, 0, nullptr));
  CWnd plain;
  ASSERT_TRUE(plain.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
  // Captured to keep the expected complaint out of the test output; its text is not checked.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(InitFromLaunchInfo(&plain, 0, 0, nullptr));
  testing::internal::GetCapturedStderr();
}

TEST_F(ChatLogin, EnteringAgainSendsTheSeatOfTheFirstEntering) {
  const std::string port = std::to_string(server_->Port());
  struct Case {
    const char* what;
    std::vector<std::string> words;  // none: the record as it stands
  } cases[] = {
      {"read anew from the command line", {"3", "Zhang", "张三", "10.0.0.7", "9200", "key-42", "127.0.0.1",
                                           port, "extra", "chat.example", "40000", "Room", "17"}},
      {"with the launch mode too", {"3", "Zhang", "张三", "10.0.0.7", "9200", "key-42", "127.0.0.1", port,
                                    "extra", "chat.example", "40000", "Room", "17", "1"}},
      {"kept as it stands", {}},
  };
  // side_ keeps the requests of earlier cases, so this count marks where the present case begins:
  // the first entering is at [requests], the second right after it.
  size_t requests = 0;
  for (const Case& c : cases) {
    CommandLine(c.words);
    g_LaunchRecord = record_;
    if (!c.words.empty()) {
      ASSERT_TRUE(ReadLaunchParameters()) << c.what;
    }
    // The command line's first word "3" and Seat 2 mean the same seat: one counts from one, the
    // other from zero.
    ASSERT_EQ(g_LaunchRecord.Seat, 2u) << c.what;
    ASSERT_TRUE(socket_.EnterServer(g_LaunchRecord, &count_, &entries_)) << c.what;
    // What a re-read replaces: it must not be what goes out.
    if (!c.words.empty()) std::strcpy(g_LaunchRecord.UserName, "stale");

    // With words on the command line the record is read anew, which undoes "stale"; without them
    // it is used as it stands. Equal bodies show that entering again repeats the first request
    // either way.
    ASSERT_TRUE(socket_.ReReadLaunchAndEnter()) << c.what;
    const auto sent = side_.Requests();
    ASSERT_EQ(sent.size(), requests + 2) << c.what;
    EXPECT_EQ(sent[requests + 1].body, sent[requests].body) << c.what;
    EXPECT_EQ(sent[requests + 1].seat, 2) << c.what;
    EXPECT_EQ(g_LaunchRecord.Seat, 2u) << c.what;
    EXPECT_STREQ(g_LaunchRecord.UserName, "Zhang") << c.what;
    // The second entering leaves its table with the socket, apart from the one handed out through
    // entries_.
    const TW_ENTER_RESULT& entered = socket_.GetEntered();
    ASSERT_EQ(entered.count, 3) << c.what;
    EXPECT_STREQ(entered.entries[2].NickName, "张三") << c.what;
    EXPECT_STREQ(entries_[2].NickName, "张三") << c.what;  // the first table is still there
    EXPECT_EQ(std::string(static_cast<const char*>(entered.data2), entered.length2), "block two") << c.what;
    requests = sent.size();
  }
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(ChatLogin, ARecordThatCannotBeReadAgainShowsItsMessageOnlyWhenMessagesAreShown) {
  for (BOOL show : {TRUE, FALSE}) {
    g_boxes.clear();
    socket_.SetShowMessages(show);
    // The command-line form whose words are gone.
    __argc = 14;
    // An argc of 14 promises thirteen words, but there is no array to read them from.
    __argv = nullptr;
    EXPECT_FALSE(socket_.ReReadLaunchAndEnter());
    CommandLine({});
    ASSERT_EQ(g_boxes.size(), show ? 1u : 0u);
    if (show) {
      EXPECT_EQ(g_boxes[0].id, UINT{IDS_ENTER_NO_LAUNCH_RECORD});
      EXPECT_EQ(g_boxes[0].style, static_cast<UINT>(MB_ICONHAND));
    }
  }
  // The record is read before connecting, so a failed read never reaches the server.
  EXPECT_EQ(server_->ConnectionCount(), 0u);
  EXPECT_TRUE(side_.Requests().empty());
}

TEST_F(ChatLogin, ReconnectingKeepsTheChatControlAndLogsItInOnlyOnceEntered) {
  EnterAnswer answer = ThreePlayers();
  // Differs from the 7 set in SetUp, so a login still using the old value would be noticed.
  answer.serverValue = 0x1234;
  side_.SetAnswer(answer);
  ChatControlDouble chat;
  ASSERT_TRUE(socket_.ReconnectAndEnter(&chat.window, IDS_CHAT_ROOM, 0, nullptr));
  EXPECT_EQ(socket_.GetChatControl(), &chat.window);
  EXPECT_EQ(chat.control.Ids(), (std::vector<DISPID>{kChatBeginLogin, kChatServerAddress, kChatServerPort,
                                                      kChatConnect, kChatMemberColumns, kChatLogin}));
  // The login carries the server value of this reply.
  EXPECT_EQ(chat.control.calls.back().args[5], Arg::I4(0x1234));
  // Call 4 is the column table; with the room column its size is 56 + 4 + 16 = 76.
  EXPECT_EQ(chat.control.calls[4].args[1], Arg::I4(76));

  // Refused: the socket keeps no control and the control hears nothing.
  CTWMsgSocket other;
  // The new socket holds no control from the success above, and it needs the hook itself for its
  // message box to be recorded.
  other.SetMessageHooks(nullptr, tarvo::test::ScriptedResourceHook);
  answer.result = 4;
  side_.SetAnswer(answer);
  ChatControlDouble unused;
  EXPECT_FALSE(other.ReconnectAndEnter(&unused.window, IDS_CHAT_ROOM, 0, nullptr));
  EXPECT_EQ(other.GetChatControl(), nullptr);
  EXPECT_TRUE(unused.control.calls.empty());
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].id, UINT{IDS_ENTER_TABLE_FULL});
}

}  // namespace
