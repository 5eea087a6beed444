// The platform dispatcher against the test game server over a real loopback socket: every
// platform message (consumed or passed on, the box shown, the answer sent, the flags left),
// the document notice, the process registration, the client's own platform messages, and
// records spoiled every way the server can spoil them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat_double.h"
#include "launch_record.h"
#include "loopback.h"
#include "msg_socket.h"
#include "platform_env.h"
#include "platform_messages.h"
#include "resource_ids.h"
#include "resource_text.h"
#include "scripted_boxes.h"
#include "server.h"
#include "test_registry.h"
#include "widgets/notice_wnd.h"
#include "widgets/tip_dlg.h"
#include "test_env.h"

namespace pm = tarvo::testserver::platform;
using tarvo::testserver::Connection;
using tarvo::testserver::Frame;
using tarvo::testserver::Record;
using tarvo::testserver::Server;
using tarvo::testserver::U32;
using tarvo::test::ChatControlDouble;
using tarvo::test::g_answers;
using tarvo::test::Res;
using Arg = tarvo::test::RecordingDispatch::Arg;

namespace {

// A box as the socket's hooks saw it: a text, or a string id when id is not 0.
struct ShownBox {
  std::string text;
  UINT id = 0;
  UINT style = 0;
  // Kept as the hook received it. The rows below expect -1 for the end of the session, 0 for the
  // plain boxes and 3, 4, 5 or 30 for timed ones.
  int seconds = 0;
  // Member by member equality lets a test compare the whole list of boxes at once, so an extra
  // box, a missing one, a different order, style or time fails it.
  bool operator==(const ShownBox&) const = default;
};
// GoogleTest finds this through the type's namespace and uses it to print the expected and the
// actual lists when a comparison fails.
std::ostream& operator<<(std::ostream& out, const ShownBox& b) {
  return out << "{\"" << b.text << "\", " << b.id << ", " << b.style << ", " << b.seconds << "}";
}
// The hooks are free functions with no way to reach the fixture, so their record is global. SetUp
// empties it, and a test that runs several cases on one fixture must empty it between them.
std::vector<ShownBox> g_shownBoxes;

// The id stays 0, which marks the entry as a text box. The button returned to the socket comes
// from the test's script, so whatever the client does after the box is driven by g_answers.
int RecordTextBox(LPCSTR text, UINT style, int seconds) {
  g_shownBoxes.push_back({text, 0, style, seconds});
  return tarvo::test::NextAnswer();
}
int RecordResourceBox(UINT id, UINT style, int seconds) {
  g_shownBoxes.push_back({"", id, style, seconds});
  return tarvo::test::NextAnswer();
}

// Formats the expected text from the same string resource by id, so the wording may change without
// touching the tests. The arguments must fit the resource's format in number and type: it is not a
// literal, so the compiler cannot check them. Text beyond 1023 characters is cut.
template <class... A> std::string Fmt(UINT id, A... args) {
  char text[1024];
  std::snprintf(text, sizeof text, Res(id).c_str(), args...);
  return text;
}

// A socket that records each dispatch and whether it was consumed, and the events it raised.
struct DispatchSocket : CTWMsgSocket {
  struct Seen {
    DWORD id;
    BOOL consumed;
  };
  // An entry is added after the base dispatcher has returned. A test that waits for the entry can
  // therefore look at once at the boxes, flags and connection state which that record left.
  std::vector<Seen> seen;
  std::vector<std::string> events;
  BOOL OnMessage(TW_MSG* m) override {
    BOOL consumed = CTWMsgSocket::OnMessage(m);
    seen.push_back({m->id, consumed});
    return consumed;
  }
  // This and the next override stop at the recording and do not call the base class.
  // OnForceDisconnect does call it, because the force switch case also checks the disconnect that
  // follows.
  void OnTableNotice(TW_MSG* m) override { events.push_back("table notice " + std::to_string(m->result)); }
  void OnTrusteeLeft(TW_MSG*) override { events.push_back("trustee left"); }
  void OnForceDisconnect(int code) override {
    events.push_back("force disconnect " + std::to_string(code));
    CTWMsgSocket::OnForceDisconnect(code);
  }
  using CTWMsgSocket::OnClose;
};

// The application's main window: counts the close requests it gets and stays.
int g_closeRequests = 0;
// The class stays registered for the life of the process, so from the second test on
// RegisterClassA fails and the window is made from the class already there; its result is not
// needed. The window starts visible, which the boxes for the player's own notices depend on.
HWND MakeMainWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_CLOSE) {
      ++g_closeRequests;
      // Returning here keeps the message from DefWindowProcA, which would destroy the window. The
      // fixture needs it for the rest of the test, and the count shows how often the client asked
      // to close.
      return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
  };
  wc.lpszClassName = "DispatchTestMain";
  RegisterClassA(&wc);
  return CreateWindowExA(0, wc.lpszClassName, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                         100, nullptr, nullptr, nullptr, nullptr);
}

// Each test gets a fresh server, main window and socket, already connected. The test sends records
// from conn_, pumps messages until the socket has dispatched them, then compares what the hooks,
// the events and the server side recorded.
class MsgDispatch : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TARVO_PATH", tarvo::test::InstallDir().c_str(), 1);
    ASSERT_TRUE(AfxSocketInit());
    resources_ = LoadLibraryA(tarvo::test::kResDll.c_str());
    ASSERT_NE(resources_, nullptr);
    AfxSetResourceHandle(resources_);
    // Zeroing the whole record matters, not just the name's first bytes: the name goes out as a
    // 20-byte field, and one test leaves a 19-character name here, whose tail would otherwise
    // follow "Me" and its terminator.
    std::memset(&g_LaunchRecord, 0, sizeof g_LaunchRecord);
    std::strcpy(g_LaunchRecord.UserName, "Me");
    g_shownBoxes.clear();
    g_answers.clear();
    g_closeRequests = 0;
    tarvo::user::ResetMessageBoxes();
    tarvo::process::StartRecording(false);
    main_.Attach(MakeMainWindow());
    app_.m_pMainWnd = &main_;
    server_ = std::make_unique<Server>();
    socket_.SetMessageHooks(RecordTextBox, RecordResourceBox);
    // Connecting comes last, so the name, resources, main window and hooks are in place before the
    // first record can be dispatched.
    Connect();
  }
  // The socket closes first, while the server, the main window and the resources it may use are
  // still there. The app lets go of the window before it is destroyed, and the resource handle is
  // reset before its library is unloaded.
  void TearDown() override {
    socket_.Close();
    server_.reset();
    app_.m_pMainWnd = nullptr;
    main_.DestroyWindow();
    tarvo::process::StopRecording();
    AfxSetResourceHandle(nullptr);
    FreeLibrary(resources_);
  }
  void Connect() {
    ASSERT_TRUE(tarvo::test::AttachToLoopback(socket_, server_->Port()));
    // The server's connections are numbered from 0, so the counter must advance with each connect.
    // After a case that ended the connection, the next call waits for connection 1 and not for the
    // closed one.
    conn_ = server_->WaitConnection(connections_++);
    // A failed assertion in a helper leaves the helper and not the test, so the caller still runs
    // on after it.
    ASSERT_NE(conn_, nullptr);
  }
  static bool PumpUntil(const std::function<bool()>& done) { return tarvo::test::PumpUntil(done); }
  // The count runs from the start of the test, across reconnects. Callers who want the next
  // dispatch take seen.size() first and wait for one more.
  bool PumpUntilSeen(size_t n) { return PumpUntil([&] { return socket_.seen.size() >= n; }); }
  // These records belong to the current connection, so unlike the dispatch count this one starts
  // again at 0 after Connect.
  bool PumpUntilRecords(size_t n) { return PumpUntil([&] { return conn_->Records().size() >= n; }); }
  bool Connected() const { return socket_.m_hSocket != INVALID_SOCKET; }
  // What the client answers MSG_QUERY_ADDRESS with: its own end of the connection.
  std::string LocalAddressAnswer() {
    sockaddr_in local{};
    int length = sizeof local;
    socket_.GetSockName(reinterpret_cast<SOCKADDR*>(&local), &length);
    // Address and port are taken as sockaddr_in holds them, in network byte order, and each is
    // widened to a 32-bit word. There is no ntohs, because the client is expected to send the port
    // unconverted.
    return U32(local.sin_addr.s_addr) + U32(local.sin_port);
  }
  // Sends the record, waits for its dispatch, then proves with MSG_QUERY_ADDRESS (answered by the
  // client) that everything the client sent for it has arrived: the records it sent for it.
  std::vector<Record> Exchange(const std::string& record) {
    // Both counts are taken before sending: one finds the dispatch of this record, the other
    // separates its answers from records that earlier exchanges left on the same connection.
    size_t before = socket_.seen.size();
    size_t had = conn_->Records().size();
    conn_->Send(record);
    EXPECT_TRUE(PumpUntilSeen(before + 1));
    // Without a connection the address question could not be answered, so the caller gets an empty
    // list.
    if (!Connected()) return {};
    conn_->Send(pm::QueryLocalAddress());
    EXPECT_TRUE(PumpUntilSeen(before + 2));
    std::vector<Record> all;
    if (!PumpUntil([&] {
          all = conn_->Records();
          // The size check keeps the address answer of an earlier exchange from ending the wait.
          // Records arrive in the order sent, so once a new address answer is last, whatever the
          // client sent before it is in the list too.
          return all.size() > had && all.back().id == MSG_LOCAL_ADDRESS;
        })) {
      ADD_FAILURE() << "the client did not answer the address question";
      return {};
    }
    // Leaves out the earlier records and the closing address answer. With 2 records before and one
    // answer to this one, the list grows to 4 and the element at index 2 is returned.
    return std::vector<Record>(all.begin() + static_cast<long>(had), all.end() - 1);
  }

  HMODULE resources_ = nullptr;
  CWinApp app_{"Tarvo"};
  CWnd main_;
  std::unique_ptr<Server> server_;
  std::shared_ptr<Connection> conn_;
  size_t connections_ = 0;
  DispatchSocket socket_;
};

}  // namespace

// The rows run in order on one socket, and some rely on those before them. The foreign player
// block must come before the own one to find the block still empty, and the second score list
// counts on the entries of the first. Rows that end the connection stand last; the loop reconnects
// after them.
TEST_F(MsgDispatch, EveryPlatformMessageAsATable) {
  ChatControlDouble chat;
  socket_.SetChatControl(&chat.window);
  struct Answer {
    DWORD id;
    std::string body;
  };
  struct Case {
    const char* what;
    std::string record;
    bool consumed;
    std::vector<ShownBox> boxes;
    // Left empty, it demands that the client sends nothing back, not merely that the answer goes
    // unchecked.
    std::optional<Answer> answer;
    bool staysConnected;
    std::function<void()> check;  // the flags it left
    std::vector<int> answers = {};
  };
  // The loop also uses this id to recognise the row whose message box needs a scripted button
  // before the record is sent.
  const DWORD ownerAnswered = MSG_QUESTION_ANSWER;
  // How the own name is compared depends on the message. The trustee rows and the player block
  // take "ME", "me" or "mE" for the player "Me", but result 4 of the error record needs the exact
  // case: "Me" gives the text for the own name, "ME" the one that names somebody else.
  const Case cases[] = {
      {"417 registers the process", pm::RecordProcess(), true, {}, {}, true,
       [&] { EXPECT_TRUE(socket_.IsProcessRegistered()); }},
      {"553 a player dropped", pm::PlayerDropped("Bob"), true, {{Fmt(IDS_PLAYER_DROPPED, "Bob"), 0, 0, 5}}, {},
       true, nullptr},
      {"554 the player came back", pm::PlayerReturned("Bob"), true, {{Fmt(IDS_PLAYER_RETURNED, "Bob"), 0, 0, 5}},
       {}, true, nullptr},
      {"557 may not leave", pm::MayLeave(0), true, {}, {}, true,
       [&] { EXPECT_FALSE(socket_.GetMayLeave()); }},
      {"557 may leave", pm::MayLeave(1), true, {}, {}, true,
       [&] { EXPECT_TRUE(socket_.GetMayLeave()); }},
      {"560 without text asks nothing", pm::Question(7, MB_YESNO, 0, false, "", true), true, {}, {},
       true, [&] { EXPECT_TRUE(tarvo::user::ShownMessageBoxes().empty()); }},
      {"560 asks and answers with the button", pm::Question(7, MB_YESNO, 0, false, "Sure?"), true, {},
       Answer{ownerAnswered, U32(7) + U32(IDNO)}, true,
       [&] {
         // This question goes through the system message box and not through the socket's hooks,
         // so it is looked up here and the row's own list of boxes is empty.
         auto shown = tarvo::user::ShownMessageBoxes();
         ASSERT_EQ(shown.size(), 1u);
         EXPECT_EQ(shown[0].text, "Sure?");
         // The mask leaves the button type for comparison, so icon or modality bits that the
         // client adds do not matter.
         EXPECT_EQ(shown[0].style & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
       }},
      {"564 a text notice", pm::ServerText(0, MB_ICONINFORMATION, 3, "hello"), true,
       {{"hello", 0, MB_ICONINFORMATION, 3}}, {}, true, nullptr},
      {"564 a resource notice", pm::ServerText(IDS_SERVER_GAME_ENDED, MB_ICONEXCLAMATION, 4, "ignored"), true,
       {{"", IDS_SERVER_GAME_ENDED, MB_ICONEXCLAMATION, 4}}, {}, true, nullptr},
      {"580 another player's block is not taken", pm::OwnPlayerInfo("Other", "values of other"),
       true, {}, {}, true, [&] { EXPECT_EQ(socket_.GetOwnPlayerBlock()[0], 0); }},
      {"580 the own block, named in another case", pm::OwnPlayerInfo("mE", "own values"), true, {},
       {}, true,
       [&] {
         // The block is stored as sent, with the server's spelling "mE" and not the launch
         // record's "Me". The name takes the first 20 bytes and the values follow.
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(socket_.GetOwnPlayerBlock())), "mE");
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(socket_.GetOwnPlayerBlock()) + 20),
                   "own values");
       }},
      {"0x80000219 the server ends the session", pm::ServerExit(), true,
       {{"", IDS_SERVER_GAME_ENDED, MB_ICONINFORMATION, -1}}, {}, true,
       [&] {
         // The end of the session asks the main window to close once but leaves the connection up,
         // unlike the row where the own trustee left, which expects the client to disconnect.
         EXPECT_TRUE(socket_.IsServerExit());
         EXPECT_TRUE(socket_.GetMayLeave());
         EXPECT_EQ(g_closeRequests, 1);
       }},
      {"0x8000021A another player's trustee left", pm::TrusteeExit(1, "Bob"), true, {}, {}, true,
       [&] { EXPECT_EQ(socket_.events, std::vector<std::string>{"trustee left"}); }},
      {"0x8000021A the own trustee could not leave", pm::TrusteeExit(0, "ME"), true,
       {{"", IDS_TRUSTEE_EXIT_FAILED, 0, 5}}, {}, true, [&] { EXPECT_FALSE(socket_.IsOwnExit()); }},
      {"0x8000021B refused, kind 1", pm::TableNotices(0, 1, 0, 0, "Me"), true, {{"", IDS_TRUSTEE_REFUSED, 0, 5}},
       {}, true, [&] { EXPECT_EQ(socket_.events, std::vector<std::string>{"table notice 0"}); }},
      {"0x8000021B refused with a limit", pm::TableNotices(0, 0, 2, 3, "Me"), true,
       {{Fmt(IDS_TRUSTEE_USED_UP, 3), 0, 0, 5}}, {}, true, nullptr},
      {"0x8000021B refused without values", pm::TableNotices(0, 0, 0, 0, "Me"), true,
       {{"", IDS_TRUSTEE_NOT_NOW, 0, 5}}, {}, true, nullptr},
      {"0x8000021B another player: a notice line only", pm::TableNotices(1, 2, 1, 3, "Bob"), true, {},
       {}, true, [&] { EXPECT_EQ(socket_.events, std::vector<std::string>{"table notice 1"}); }},
      {"0x8000021B own, kind 1", pm::TableNotices(1, 1, 1, 3, "me"), true,
       {{Fmt(IDS_TRUSTEE_ON, 1, 3), 0, MB_ICONINFORMATION, 0}}, {}, true, nullptr},
      {"0x8000021B own, kind 2", pm::TableNotices(1, 2, 2, 3, "Me"), true,
       {{Fmt(IDS_TRUSTEE_ON_TIMEOUT, 2, 3), 0, MB_ICONINFORMATION, 0}}, {}, true, nullptr},
      {"0x8000021B own, another kind", pm::TableNotices(1, 5, 0, 3, "Me"), true,
       {{Fmt(IDS_TRUSTEE_ON_SERVER, 0, 3), 0, MB_ICONINFORMATION, 5}}, {}, true, nullptr},
      {"0x8000021C the table word", pm::TableWord(0x1234), true, {}, {}, true,
       [&] { EXPECT_EQ(socket_.GetTableWord(), 0x1234u); }},
      {"0x80000233 the score list", pm::ScoreList(1, {{"Bob", 5, static_cast<uint32_t>(-3)}, {"Me", 2, 10}}),
       true, {{Res(IDS_SCORE_LIST) + "[Bob] : -3\n[Me] : 10\n", 0, MB_ICONINFORMATION, 30}}, {}, true,
       [&] {
         // The two outputs take different numbers of an entry. From {"Bob", 5, -3} the chat pane
         // gets 5 and the box shows -3.
         EXPECT_EQ(chat.Scores(), (std::vector<std::vector<Arg>>{{Arg::Text("Bob"), Arg::I4(5)},
                                                                 {Arg::Text("Me"), Arg::I4(2)}}));
       }},
      {"0x80000233 not final: only the chat pane", pm::ScoreList(0, {{"Bob", 1, 2}}), true, {}, {},
       true,
       [&] {
         // Two entries came from the final list in the row before and one from this list, which
         // makes 3.
         ASSERT_EQ(chat.Scores().size(), 3u);
         EXPECT_EQ(chat.Scores().back(), (std::vector<Arg>{Arg::Text("Bob"), Arg::I4(1)}));
       }},
      {"585 a page for the tip window", pm::Popup("title", "http://example.test/tip", 300, 200), true,
       {}, {}, true, nullptr},
      {"an id of the game's passes on", Frame(0x8001, "move"), false, {}, {}, true, nullptr},
      {"0x8000021A the own trustee left", pm::TrusteeExit(1, "Me"), true, {}, {}, false,
       [&] {
         EXPECT_TRUE(socket_.IsOwnExit());
         EXPECT_EQ(g_closeRequests, 1);
       }},
      {"0x80000202 the server sends the client away", pm::Leave("bye"), false,
       {{Fmt(IDS_SERVER_LEAVE, "bye"), 0, MB_ICONHAND, 0}}, {}, false,
       [&] { EXPECT_EQ(socket_.GetReasonCode(), 5); }},
      {"0xFFFFFFFF result 1", pm::ServerError(1, "oops"), false, {{Fmt(IDS_SERVER_ERROR, "oops"), 0, MB_ICONHAND, 0}},
       {}, false, [&] { EXPECT_EQ(socket_.GetReasonCode(), 1); }},
      {"0xFFFFFFFF result 2", pm::ServerError(2, "x"), false, {{Res(IDS_SERVER_REFUSED), 0, MB_ICONHAND, 0}}, {},
       false, [&] { EXPECT_EQ(socket_.GetReasonCode(), 2); }},
      {"0xFFFFFFFF result 4, the own name", pm::ServerError(4, "Me"), false,
       {{Res(IDS_SERVER_KICKED_OWN), 0, MB_ICONHAND, 0}}, {}, false, [&] { EXPECT_EQ(socket_.GetReasonCode(), 3); }},
      {"0xFFFFFFFF result 4, the own name in another case", pm::ServerError(4, "ME"), false,
       {{Fmt(IDS_SERVER_KICKED_BY, "ME"), 0, MB_ICONHAND, 0}}, {}, false, nullptr},
      {"0xFFFFFFFF result 4, another name", pm::ServerError(4, "Bob"), false,
       {{Fmt(IDS_SERVER_KICKED_BY, "Bob"), 0, MB_ICONHAND, 0}}, {}, false, nullptr},
      {"0xFFFFFFFF result 8", pm::ServerError(8, "why"), false, {{Fmt(IDS_SERVER_DISCONNECT, "why"), 0, MB_ICONHAND, 0}},
       {}, false, [&] { EXPECT_EQ(socket_.GetReasonCode(), 4); }},
      {"0xFFFFFFFF another result", pm::ServerError(16, "x"), false, {{Res(IDS_SERVER_UNKNOWN_ERROR), 0, MB_ICONHAND, 0}},
       {}, false, [&] { EXPECT_EQ(socket_.GetReasonCode(), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A row that ended the connection leaves the next one to reconnect. The socket object stays
    // the same, so its dispatch count runs on.
    if (!Connected()) Connect();
    g_shownBoxes.clear();
    g_answers = c.answers;
    g_closeRequests = 0;
    socket_.events.clear();
    tarvo::user::ResetMessageBoxes();
    // The button must be scripted before the record is sent, because the box opens while the
    // record is being dispatched.
    if (c.answer && c.answer->id == ownerAnswered) tarvo::user::ScriptMessageBoxAnswer(IDNO);
    size_t before = socket_.seen.size();
    std::vector<Record> sent = Exchange(c.record);
    ASSERT_GT(socket_.seen.size(), before);
    // Exchange dispatches the address question after the row's record, so the row's own entry is
    // the one at the old count and not the last.
    EXPECT_EQ(socket_.seen[before].consumed, c.consumed);
    EXPECT_EQ(g_shownBoxes, c.boxes);
    if (c.answer) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].id, c.answer->id);
      EXPECT_EQ(sent[0].result, 0u);
      EXPECT_EQ(sent[0].body, c.answer->body);
    } else {
      EXPECT_TRUE(sent.empty());
    }
    EXPECT_EQ(Connected(), c.staysConnected);
    if (!c.staysConnected) {
      // An invalid handle on the client's side is not enough; the server must see the connection
      // end as well.
      EXPECT_TRUE(conn_->WaitPeerClosed());
    }
    // Runs last, when the record has been handled and its answers collected, so the flags it reads
    // are final.
    if (c.check) c.check();
  }
}

TEST_F(MsgDispatch, TheLocalAddressIsAnsweredAsItTravels) {
  std::string expected = LocalAddressAnswer();
  conn_->Send(pm::QueryLocalAddress());
  ASSERT_TRUE(PumpUntilRecords(1));
  Record r = conn_->Records()[0];
  // The id is written as a number here, while Exchange uses the constant, so a change of the
  // constant's value would show up in this test.
  EXPECT_EQ(r.id, 0x80000231u);
  EXPECT_EQ(r.result, 0u);
  EXPECT_EQ(r.body, expected);
  EXPECT_EQ(std::string(r.body, 0, 4), U32(inet_addr("127.0.0.1")));
}

TEST_F(MsgDispatch, AQuestionWantingTextSendsTheButtonAndWhatWasTyped) {
  // The box's second field (bit 31) reaches the box; the button comes back with the request word.
  tarvo::user::ScriptMessageBoxAnswer(IDOK);
  // 0x80000001 is bit 31, which asks for typed text, together with MB_OKCANCEL.
  conn_->Send(pm::Question(0xABCD, 0x80000001u, 9, true, "Your name?"));
  ASSERT_TRUE(PumpUntilRecords(1));
  Record r = conn_->Records()[0];
  EXPECT_EQ(r.id, 0x80000230u);
  ASSERT_GE(r.body.size(), 8u);
  EXPECT_EQ(r.body.substr(0, 8), U32(0xABCD) + U32(IDOK));
  // Nothing typed: no text follows the two words.
  EXPECT_EQ(r.body.size(), 8u);
}

TEST_F(MsgDispatch, APageWhilePopupsAreOffPassesOnToTheGame) {
  socket_.SetPopupEnabled(FALSE);
  conn_->Send(pm::Popup("title", "http://example.test/", 10, 10));
  ASSERT_TRUE(PumpUntilSeen(1));
  // With pages switched off the record is left unconsumed, so the game's own handling can still
  // have it.
  EXPECT_FALSE(socket_.seen[0].consumed);
  // An empty address shows nothing either way.
  socket_.SetPopupEnabled(TRUE);
  testing::internal::CaptureStderr();
  conn_->Send(pm::Popup("title", "", 10, 10));
  ASSERT_TRUE(PumpUntilSeen(2));
  EXPECT_TRUE(socket_.seen[1].consumed);
  // The record with the empty address is consumed without a line in the log.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(MsgDispatch, OwnNoticesShowOnlyWhileTheMainWindowIsVisible) {
  ChatControlDouble chat;
  socket_.SetChatControl(&chat.window);
  // The window has to be hidden before the records arrive, since the client is expected to check
  // its visibility when it handles them.
  ShowWindow(main_.GetSafeHwnd(), SW_HIDE);
  Exchange(pm::TableNotices(1, 1, 1, 3, "Me"));
  Exchange(pm::ScoreList(1, {{"Bob", 7, 8}}));
  EXPECT_TRUE(g_shownBoxes.empty());
  EXPECT_EQ(chat.Scores().size(), 1u);  // the chat pane is told all the same
  // A chat pane that refuses an entry hears no more of the list; the notice shows all the same.
  ShowWindow(main_.GetSafeHwnd(), SW_SHOW);
  chat.control.answer = DISP_E_TYPEMISMATCH;
  testing::internal::CaptureStderr();
  Exchange(pm::ScoreList(1, {{"Bob", 7, 8}, {"Me", 1, 2}}));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("refused"), std::string::npos);
  // One entry was there before. Bob's is recorded and refused, so Me's is not sent: 1 + 1 = 2,
  // while the box below still lists both players.
  EXPECT_EQ(chat.Scores().size(), 2u);
  EXPECT_EQ(g_shownBoxes, (std::vector<ShownBox>{{Res(IDS_SCORE_LIST) + "[Bob] : 8\n[Me] : 2\n", 0, MB_ICONINFORMATION, 30}}));
  // A chat pane whose window is gone is not told.
  chat.window.DestroyWindow();
  Exchange(pm::ScoreList(1, {{"Bob", 7, 8}}));
  EXPECT_EQ(chat.Scores().size(), 2u);
}

TEST_F(MsgDispatch, TheDocumentNoticeShowsOpensClosesAndDisconnectsAsItSays) {
  struct Case {
    const char* what;
    pm::DocumentNotice notice;
    int button;                   // the box's answer
    std::vector<ShownBox> boxes;
    std::vector<std::string> opened;
    bool staysConnected;
    bool forced;
  };
  // Builds a notice with an OK and Cancel box. As the cases show, string id 0 shows the record's
  // own text and another id a string of the language file; open switch 0 opens the document and
  // 0xFFFFFFFF does not.
  auto notice = [](uint32_t stringId, uint32_t expected, uint32_t open, std::string text,
                   std::string document) {
    pm::DocumentNotice n;
    n.stringId = stringId;
    n.style = MB_OKCANCEL;
    n.expectedButton = expected;
    n.openSwitch = open;
    n.text = std::move(text);
    n.document = std::move(document);
    return n;
  };
  // With no text to show, the text area itself names the document, and as no box is shown, no
  // button decides whether it opens. The case with string id 31000 takes its document from the
  // text area too.
  pm::DocumentNotice onlyDocument = notice(0xFFFFFFFF, IDOK, 0, "", "http://example.test/only");
  onlyDocument.withText = false;
  pm::DocumentNotice closes = notice(0, IDOK, 0, "closing", "http://example.test/c");
  closes.closeSwitch = 1;
  // Starts from the close case and changes just the expected button. The box is answered with OK,
  // so the document stays shut, yet the connection still ends: the close switch does not depend on
  // the button.
  pm::DocumentNotice stopsButCloses = closes;
  stopsButCloses.expectedButton = IDCANCEL;
  pm::DocumentNotice forces = notice(0xFFFFFFFF, IDOK, 0xFFFFFFFF, "", "http://example.test/f");
  forces.withText = false;
  forces.forceSwitch = 1;
  const Case cases[] = {
      {"the text, then the document", notice(0, IDOK, 0, "read this", "http://example.test/doc"),
       IDOK, {{"read this", 0, MB_OKCANCEL, 0}}, {"http://example.test/doc"}, true, false},
      {"another button than expected opens nothing",
       notice(0, IDOK, 0, "read this", "http://example.test/doc"), IDCANCEL,
       {{"read this", 0, MB_OKCANCEL, 0}}, {}, true, false},
      {"the open switch off", notice(0, IDOK, 0xFFFFFFFF, "read", "http://example.test/doc"), IDOK,
       {{"read", 0, MB_OKCANCEL, 0}}, {}, true, false},
      {"no box: the area is the document", onlyDocument, IDOK, {}, {"http://example.test/only"},
       true, false},
      {"a string of the language file, missing, shows empty",
       notice(31000, IDOK, 0, "the document, not a text", ""), IDOK, {{"", 0, MB_OKCANCEL, 0}},
       {"the document, not a text"}, true, false},
      {"an empty document opens nothing", notice(0, IDOK, 0, "text", ""), IDOK,
       {{"text", 0, MB_OKCANCEL, 0}}, {}, true, false},
      {"the close switch", closes, IDOK, {{"closing", 0, MB_OKCANCEL, 0}}, {"http://example.test/c"},
       false, false},
      {"the close switch after another button", stopsButCloses, IDOK,
       {{"closing", 0, MB_OKCANCEL, 0}}, {}, false, false},
      {"the force switch", forces, IDOK, {}, {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!Connected()) Connect();
    g_shownBoxes.clear();
    g_answers = {c.button};
    socket_.events.clear();
    // Restarting the recorder drops the launches of the case before, so a case that opens nothing
    // can be compared with an empty list.
    tarvo::process::StopRecording();
    tarvo::process::StartRecording(false);
    size_t before = socket_.seen.size();
    conn_->Send(pm::OpenDocument(c.notice));
    // Waiting for the dispatch is enough here, without the address question: the cases look at
    // boxes, launches and the connection, not at records sent back.
    ASSERT_TRUE(PumpUntilSeen(before + 1));
    EXPECT_TRUE(socket_.seen[before].consumed);
    EXPECT_EQ(g_shownBoxes, c.boxes);
    std::vector<std::string> opened;
    for (const auto& launch : tarvo::process::RecordedLaunches()) {
      EXPECT_EQ(launch.verb, "open");
      opened.push_back(launch.program);
    }
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(Connected(), c.staysConnected);
    if (c.forced) {
      // The forced end goes through OnForceDisconnect with code 0 and leaves reason 6 and the
      // server exit flag; the other closing cases are not checked for these.
      EXPECT_EQ(socket_.events, std::vector<std::string>{"force disconnect 0"});
      EXPECT_EQ(socket_.GetReasonCode(), 6);
      EXPECT_TRUE(socket_.IsServerExit());
    }
  }
}

TEST_F(MsgDispatch, TheDocumentNoticeTextIsConvertedFromItsCodePage) {
  ASSERT_EQ(ConvertCodePage(), 1);
  pm::DocumentNotice n;
  n.text = "\xE4\xBD\xA0\xE5\xA5\xBD";  // two characters in UTF-8
  n.codePage = 65001;
  // Keeps the notice from opening a document, so the text of the box is the one result to look at.
  n.openSwitch = 0xFFFFFFFF;
  conn_->Send(pm::OpenDocument(n));
  n.text = "\xC4\xE3\xBA\xC3";  // the same two in the client's own code page: taken as they are
  n.codePage = 936;
  conn_->Send(pm::OpenDocument(n));
  ASSERT_TRUE(PumpUntilSeen(2));
  FreeCodePageLibrary();
  ASSERT_EQ(g_shownBoxes.size(), 2u);
  // The six UTF-8 bytes became the four bytes of the same two characters in code page 936. Both
  // boxes therefore hold equal text, one by conversion and one by being left alone.
  EXPECT_EQ(g_shownBoxes[0].text, "\xC4\xE3\xBA\xC3");
  EXPECT_EQ(g_shownBoxes[1].text, "\xC4\xE3\xBA\xC3");
}

TEST_F(MsgDispatch, TheProcessIsRegisteredUntilTheConnectionEnds) {
  // Static because the window procedure is a lambda without captures, which can reach static
  // variables but not locals.
  static std::vector<int> modes;  // what the platform's switch window was told
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == 0x1212) modes.push_back(static_cast<int>(wp));
    return DefWindowProcA(w, m, wp, lp);
  };
  wc.lpszClassName = "DispatchTestSwitch";
  RegisterClassA(&wc);
  HWND switcher = CreateWindowExA(0, wc.lpszClassName, "switch window", WS_POPUP, 0, 0, 1, 1,
                                  nullptr, nullptr, nullptr, nullptr);
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  // The registry value is named after the program file without its folder. The module path is a
  // full one, so there is a backslash to find.
  std::string program = std::strrchr(path, '\\') + 1;
  // A missing key, a missing value and a value of another type all count as not registered, so a
  // failed read cannot pass for a process id.
  auto registered = [&]() -> std::optional<DWORD> {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tessarwind\\Game\\Share\\Settings\\MPID", 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
      return std::nullopt;
    DWORD value = 0, size = sizeof value, type = 0;
    LONG rc = RegQueryValueExA(key, program.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                               &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
    return value;
  };
  Exchange(pm::RecordProcess());
  // The result is not checked here: if the window is told nothing, the comparison of modes below
  // fails and shows what was received.
  PumpUntil([] { return !modes.empty(); });
  EXPECT_EQ(registered(), GetCurrentProcessId());
  EXPECT_EQ(modes, std::vector<int>{1});
  // The server ends the connection, so the client has to undo the registration on its own when it
  // notices, without a call to Close from the test.
  conn_->Close();
  ASSERT_TRUE(PumpUntil([&] { return !Connected(); }));
  PumpUntil([] { return modes.size() >= 2; });
  EXPECT_EQ(registered(), std::nullopt);
  EXPECT_EQ(modes, (std::vector<int>{1, 0}));
  EXPECT_FALSE(socket_.IsProcessRegistered());
  DestroyWindow(switcher);
}

TEST_F(MsgDispatch, TheTrusteeRequestTakesItsReplyOrCountsSilenceAsRefusal) {
  server_->SetHandler([](Connection& c, const Record& r) {
    if (r.id == MSG_TRUSTEE_REQUEST) c.Send(pm::TrusteeExit(1, "Me"));
  });
  // Returns after the reply has been handled or the wait given up, which is why the flags can be
  // checked without pumping messages.
  socket_.SendTrusteeRequest();
  ASSERT_TRUE(conn_->WaitRecords(1));
  Record request = conn_->Records()[0];
  EXPECT_EQ(request.id, 538u);
  // The name is sent as a field of 20 bytes: 2 for "Me" and 18 zeros.
  EXPECT_EQ(request.body, std::string("Me") + std::string(18, '\0'));
  EXPECT_TRUE(socket_.IsOwnExit());
  EXPECT_FALSE(Connected());
  EXPECT_EQ(g_closeRequests, 1);
  // The reply goes straight to the waiting request and so bypasses OnMessage, yet it has the same
  // effects as the dispatched record in the table: own exit, disconnect and one close request.
  EXPECT_TRUE(socket_.seen.empty());  // handed over, never dispatched

  // No reply: the wait's question (answered with OK, not Yes) gives up, as a refusal.
  Connect();
  server_->SetHandler(nullptr);
  socket_.SuspendNotify();  // no reply will come; the clock runs as fast as the wait asks it
  socket_.SendTrusteeRequest();
  // The first half showed no box, so these two belong to the silent server: the question whether
  // to keep waiting, then the refusal.
  ASSERT_EQ(g_shownBoxes.size(), 2u);
  EXPECT_EQ(g_shownBoxes[0].id, UINT{IDS_NET_KEEP_WAITING});
  EXPECT_EQ(g_shownBoxes[1], (ShownBox{"", IDS_TRUSTEE_EXIT_FAILED, 0, 5}));
}

TEST_F(MsgDispatch, Message372CarriesTheFlagOfItsKind) {
  for (int kind = 0; kind <= 5; ++kind) socket_.SendMessage372(kind, 40 + kind);
  ASSERT_TRUE(conn_->WaitRecords(6));
  // Indexed by kind; -1 means that no flag is set. Kind 4 sets flag 5 and not flag 4, so the flag
  // cannot be computed from the kind.
  const int flagOfKind[] = {-1, 1, 2, 3, 5, -1};
  for (int kind = 0; kind <= 5; ++kind) {
    Record r = conn_->Records()[kind];
    EXPECT_EQ(r.id, 372u);
    std::string expected = U32(40 + kind);
    // The body is the value followed by six flag words. Kind 3 gives 43, 0, 0, 0, 1, 0, 0.
    for (int flag = 0; flag < 6; ++flag) expected += U32(flag == flagOfKind[kind] ? 1 : 0);
    EXPECT_EQ(r.body, expected) << kind;
  }
}

TEST_F(MsgDispatch, SpoiledRecordsAreReadWithinTheirBodiesAndDropped) {
  // Every message cut at the edges of its fields, its texts left without terminators. A record
  // is a block of exactly its size, so a read past it is caught by the address checker.
  pm::DocumentNotice document;
  document.text = "text";
  document.document = "doc";
  document.openSwitch = 0xFFFFFFFF;
  document.codePage = 936;
  const std::string records[] = {
      pm::OpenDocument(document), pm::PlayerDropped("Bob"), pm::PlayerReturned("Bob"),
      pm::MayLeave(1), pm::Question(1, 0, 0, false, "q?"), pm::ServerText(0, 0, 0, "text"),
      pm::OwnPlayerInfo("Me", "values"), pm::Popup("t", "http://example.test/", 1, 1),
      pm::TrusteeExit(0, "Bob"), pm::TableNotices(0, 0, 0, 0, "Bob"),
      pm::ScoreList(1, {{"Bob", 1, 2}, {"Me", 3, 4}}), pm::Transforms(1, 2, "key", "key"),
  };
  // Where each message's fixed fields end (from the record's start).
  auto fieldsEnd = [](DWORD id) -> DWORD {
    // Cuts before these offsets must be logged as too short. Messages under default, such as the
    // player names and the score list, have no such limit here, so their cuts add no expected
    // drop.
    switch (id) {
      case MSG_OPEN_DOCUMENT: return 36;
      case MSG_MAY_LEAVE: return 12;
      case MSG_QUESTION: return 24;
      case MSG_SERVER_TEXT: return 20;
      case MSG_OWN_PLAYER_INFO: return 52;
      case MSG_POPUP: return 656;
      case MSG_TABLE_NOTICES: return 16;
      case MSG_TRANSFORMS: return 24;
      default: return 0;
    }
  };
  const size_t cuts[] = {0, 1, 3, 4, 5, 8, 11, 12, 15, 16, 17, 19, 20, 23, 27, 28, 29, 31, 32, 43,
                         44, 47, 55, 60, 643, 647, 648, 651};
  size_t expectedDrops = 0;
  std::string stream;
  for (const std::string& record : records) {
    // Byte 3 is the top byte of the little-endian id. Its high bit, bit 31 of the id, marks the
    // long header of 12 bytes with a result word; without it the header has 8.
    size_t header = (static_cast<unsigned char>(record[3]) & 0x80) ? 12 : 8;
    DWORD id;
    std::memcpy(&id, record.data(), 4);
    for (size_t cut : cuts) {
      // A cut at or beyond the end of the body would leave the record whole, so it is not sent.
      if (header + cut >= record.size()) continue;
      stream += pm::CutBody(record, cut);
      // The cut is counted from the body, the limit from the start of the record. For
      // MSG_MAY_LEAVE, with a header of 8 and fields up to 12, the cuts 0, 1 and 3 give 8, 9 and
      // 11 and count as drops.
      if (header + cut < fieldsEnd(id)) ++expectedDrops;
    }
  }
  // A document notice whose text area states more bytes than the record holds.
  pm::DocumentNotice overstated = document;
  overstated.statedAreaSize = 0x7FFFFFFF;
  overstated.codePage = -1;
  stream += pm::OpenDocument(overstated);
  // A score list with a broken last entry: the whole entries only.
  stream += pm::PadBody(pm::ScoreList(0, {{"Bob", 1, 2}}), 27);
  testing::internal::CaptureStderr();
  conn_->Send(stream);
  // The answer to this last question shows that the records before it have been handled and that
  // the client still finds record boundaries after the spoiled ones.
  conn_->Send(pm::QueryLocalAddress());
  ASSERT_TRUE(PumpUntil(
      [&] {
        auto r = conn_->Records();
        return !r.empty() && r.back().id == MSG_LOCAL_ADDRESS;
      }));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Connected());
  size_t drops = 0;
  for (size_t at = log.find("too short for its fields"); at != std::string::npos;
       at = log.find("too short for its fields", at + 1))
    ++drops;
  // Comparing the exact number catches a short record that was let through as well as a usable one
  // that was dropped.
  EXPECT_EQ(drops, expectedDrops);
  EXPECT_NE(log.find("record 549 states a text area of 2147483647 bytes"), std::string::npos);
  // Nothing went back but the answers of the questions that kept their fields, and the address.
  std::vector<Record> sent = conn_->Records();
  // The last record is the address answer, so the loop stops before it.
  for (size_t i = 0; i + 1 < sent.size(); ++i) EXPECT_EQ(sent[i].id, 0x80000230u);
}

TEST_F(MsgDispatch, ErrorsWithoutTheirTextStillCloseAndPassOn) {
  for (const std::string& record :
       {pm::CutBody(pm::ServerError(1, "unterminated"), 5), pm::CutBody(pm::Leave("x"), 0)}) {
    if (!Connected()) Connect();
    size_t before = socket_.seen.size();
    g_shownBoxes.clear();
    conn_->Send(record);
    ASSERT_TRUE(PumpUntilSeen(before + 1));
    // Losing the text does not change the handling: one box is still shown, the connection ends
    // and the record is passed on unconsumed.
    EXPECT_FALSE(socket_.seen[before].consumed);
    EXPECT_FALSE(Connected());
    ASSERT_EQ(g_shownBoxes.size(), 1u);
  }
  // The loop clears the list for each record, so this is the box of the second one, whose missing
  // text is shown as empty.
  EXPECT_EQ(g_shownBoxes[0].text, Fmt(IDS_SERVER_LEAVE, ""));
}

TEST_F(MsgDispatch, TheOwnBlockIsTakenForTheOverridingNameWhenOneIsSet) {
  socket_.SetOwnNameOverride("Alias");
  Exchange(pm::OwnPlayerInfo("Me", "launch name"));
  // While an override is set, the launch record's name "Me" no longer counts as the own one, so
  // the block stays empty.
  EXPECT_EQ(socket_.GetOwnPlayerBlock()[0], 0);
  Exchange(pm::OwnPlayerInfo("ALIAS", "alias values"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(socket_.GetOwnPlayerBlock()) + 20),
            "alias values");
  // A name that fills its 20 bytes compares by all of them.
  socket_.SetOwnNameOverride(nullptr);
  // 19 characters and the terminator fill the field. The server's name has the same 19 and then
  // "T" where the terminator stands, so it belongs to another player and the block keeps the
  // values of the alias.
  std::strcpy(g_LaunchRecord.UserName, "abcdefghijklmnopqrs");
  Exchange(pm::OwnPlayerInfo("abcdefghijklmnopqrsT", "cut"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(socket_.GetOwnPlayerBlock()) + 20),
            "alias values");
}


namespace {

// The tip window's browser: keeps the pages it was sent.
struct PageBrowser : CTWTipBrowser {
  // Shared by the instances because the factory hands the browser over to the tip window, where
  // the test has no pointer to it. The test empties the list before use.
  static inline std::vector<std::string> pages;
  CWnd window;
  BOOL Create(CWnd* parent, UINT id, const RECT& rect, std::function<void()>) override {
    // A plain static control gives the tip window a real child to place. The callback is ignored,
    // as no page is really loaded.
    return window.Create("STATIC", "", WS_CHILD | WS_VISIBLE, rect, parent, id);
  }
  void Navigate(LPCSTR url) override { pages.push_back(url); }
  CWnd* GetWnd() override { return &window; }
};
std::unique_ptr<CTWTipBrowser> MakePageBrowser() { return std::make_unique<PageBrowser>(); }

}  // namespace

TEST_F(MsgDispatch, APageIsShownInTheTipWindowUntilTheConnectionCloses) {
  // The factory must be set before the first page arrives, because the tip window is created while
  // that record is handled.
  SetTipBrowserFactory(MakePageBrowser);
  PageBrowser::pages.clear();
  Exchange(pm::Popup("news", "http://example.test/first", 300, 200));
  CTWTipDlg* tip = socket_.GetTipPopup();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(std::string(tip->GetCurrentUrl()), "http://example.test/first");
  EXPECT_EQ(std::string(tip->GetCaption()), std::string(CTWTipDlg::kCaption) + " - news");
  EXPECT_TRUE(tip->IsWindowVisible());
  // A second page reuses the socket's window.
  Exchange(pm::Popup("", "http://example.test/second", 300, 200));
  // The window is kept between pages, so the same pointer comes back and the second address joins
  // the first in the list.
  EXPECT_EQ(socket_.GetTipPopup(), tip);
  EXPECT_EQ(PageBrowser::pages,
            (std::vector<std::string>{"http://example.test/first", "http://example.test/second"}));
  socket_.Close();
  // Closing the connection also takes the tip window from the socket, so the pointer kept in tip
  // must not be used from here on.
  EXPECT_EQ(socket_.GetTipPopup(), nullptr);
  SetTipBrowserFactory(nullptr);
}

TEST_F(MsgDispatch, NoticeLinesRiseInTheNoticeWindowWhenTheSocketHasOne) {
  auto anyRising = [](const CNoticeWnd& notice) {
    for (int i = 0; i < CNoticeWnd::kBubbles; ++i)
      if (!notice.GetBubble(i).IsIdle()) return true;
    return false;
  };
  CNoticeWnd notice;
  ASSERT_TRUE(notice.Create("", WS_CHILD, CRect(0, 0, 10, 10), &main_, 1));
  // Without a notice window the lines go nowhere.
  Exchange(pm::TableNotices(1, 0, 0, 0, "Bob"));
  socket_.SetNoticeWnd(&notice);
  // The own trusteeship shows a box, not a line.
  Exchange(pm::TableNotices(1, 1, 1, 3, "Me"));
  // Covers both steps before it: the line sent while no window was set was not kept for later, and
  // the own notice went to a box.
  EXPECT_FALSE(anyRising(notice));
  Exchange(pm::PlayerDropped("Bob"));
  EXPECT_TRUE(anyRising(notice));
  // The notice window is local to this test, while the socket lives on until TearDown closes it,
  // so the socket must drop its pointer first.
  socket_.SetNoticeWnd(nullptr);
}
