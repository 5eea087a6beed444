// The callback socket against the test game server: what the platform dispatcher leaves reaches
// the game's callback (a recording game double) with notifications off, the socket's events come
// as kinds 1 to 3, the filters take over the platform's own handling, and a send-and-wait inside
// the callback gets its reply when the game's sender switches notifications on around it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "callback_socket.h"
#include "loopback.h"
#include "platform_messages.h"
#include "record_in_memory.h"
#include "resource_ids.h"
#include "scripted_boxes.h"
#include "server.h"

using tarvo::test::AttachToLoopback;
using tarvo::test::BoxIds;
using tarvo::test::g_boxes;
using tarvo::test::Msg;
using tarvo::test::PumpUntil;
using tarvo::testserver::Connection;
using tarvo::testserver::Record;
using tarvo::testserver::Server;

namespace {

std::vector<std::string> g_texts;
int RecordText(LPCSTR text, UINT, int) {
  g_texts.push_back(text);
  return IDOK;
}

// The game as the socket sees it: every call recorded; the filters answer as told.
struct RecordingGame {
  struct Call {
    DWORD kind;       // the message id, or the event kind
    LPARAM argument;  // the reason code of a close
    std::string body;
    BOOL notifyOn;
  };
  CTWCallbackSocket* socket = nullptr;
  std::vector<Call> calls;
  std::vector<std::string> filtered;  // "force <code>", "dropped <name>", "returned <name>"
  int filterResult = 1;
  std::function<void(TW_MSG*)> onMessage;  // acts inside the callback

  static int Callback(void* context, LPARAM argument, DWORD kind) {
    auto* game = static_cast<RecordingGame*>(context);
    std::string body;
    if (kind > kTWEventTrusteeLeft || kind == kTWEventTableNotice) {
      auto* m = reinterpret_cast<TW_MSG*>(argument);
      body.assign(reinterpret_cast<const char*>(MsgBody(m)), m->length);
    }
    game->calls.push_back({kind, kind == kTWEventClosed ? argument : 0, body, game->socket->IsNotifyOn()});
    if (kind > kTWEventTrusteeLeft && game->onMessage) game->onMessage(reinterpret_cast<TW_MSG*>(argument));
    return 0;
  }
  static int ForceFilter(void* context, LPARAM code) {
    auto* game = static_cast<RecordingGame*>(context);
    game->filtered.push_back("force " + std::to_string(code));
    return game->filterResult;
  }
  static std::string NameAt8(LPARAM record) {
    return reinterpret_cast<const char*>(reinterpret_cast<const BYTE*>(record) + 8);
  }
  static int DroppedFilter(void* context, LPARAM record) {
    auto* game = static_cast<RecordingGame*>(context);
    game->filtered.push_back("dropped " + NameAt8(record));
    return game->filterResult;
  }
  static int ReturnedFilter(void* context, LPARAM record) {
    auto* game = static_cast<RecordingGame*>(context);
    game->filtered.push_back("returned " + NameAt8(record));
    return game->filterResult;
  }
  void Register(CTWCallbackSocket& s) {
    socket = &s;
    s.SetCallback(Callback, this);
    s.SetForceDisconnectFilter(ForceFilter);
    s.SetPlayerDroppedFilter(DroppedFilter);
    s.SetPlayerReturnedFilter(ReturnedFilter);
  }
};

// The hooks are the dispatcher's to call; the test calls them as it would.
struct ExposedCallbackSocket : CTWCallbackSocket {
  using CTWCallbackSocket::OnClose;
  using CTWMsgSocket::m_reasonCode;
};

class CallbackSocket : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AfxSocketInit());
    tarvo::test::ResetBoxes();
    g_texts.clear();
    socket_.SetMessageHooks(RecordText, tarvo::test::ScriptedResourceHook);
    ASSERT_TRUE(AttachToLoopback(socket_, server_.Port()));
    conn_ = server_.WaitConnection(0);
    ASSERT_NE(conn_, nullptr);
  }
  void TearDown() override { socket_.Close(); }
  bool PumpUntilCalls(size_t n) { return PumpUntil([&] { return game_.calls.size() >= n; }); }

  Server server_;
  std::shared_ptr<Connection> conn_;
  ExposedCallbackSocket socket_;
  RecordingGame game_;
};

}  // namespace

TEST_F(CallbackSocket, WhatTheDispatcherLeavesReachesTheGameWithNotificationsOff) {
  game_.Register(socket_);
  // MSG_TRANSFORMS installs the transforms and is consumed; the others are the game's.
  conn_->InstallTransforms(3, 4, "send key", "receive key");
  conn_->SendRecord(0x8003, std::string(4, '\0'));
  conn_->SendRecord(0x80008002, "result", 7);
  conn_->SendRecord(MSG_SESSION_END, "leave text");
  ASSERT_TRUE(PumpUntilCalls(4));
  ASSERT_EQ(game_.calls.size(), 4u);
  EXPECT_EQ(game_.calls[0].kind, 0x8003u);
  EXPECT_EQ(game_.calls[1].kind, 0x80008002u);
  EXPECT_EQ(game_.calls[1].body, "result");
  // The leave notice ends the connection (reason 5) and still reaches the game.
  EXPECT_EQ(game_.calls[2].kind, kTWEventClosed);
  EXPECT_EQ(game_.calls[2].argument, 5);
  EXPECT_EQ(game_.calls[3].kind, 0x80000202u);
  for (size_t i : {0, 1, 3}) EXPECT_FALSE(game_.calls[i].notifyOn) << i;
  EXPECT_TRUE(socket_.IsNotifyOn());  // on again after each callback
}

TEST_F(CallbackSocket, WithoutACallbackEveryRecordIsTakenAndDropped) {
  Msg m(0x8003, std::string(4, '\0'));
  EXPECT_TRUE(socket_.OnMessage(m.get()));
  // A context without a callback, or a callback without a context, counts as none.
  socket_.SetCallback(RecordingGame::Callback, nullptr);
  EXPECT_TRUE(socket_.OnMessage(m.get()));
  EXPECT_TRUE(socket_.IsNotifyOn());
  game_.Register(socket_);
  EXPECT_TRUE(socket_.OnMessage(m.get()));
  EXPECT_EQ(game_.calls.size(), 1u);
}

TEST_F(CallbackSocket, AClosedConnectionReachesTheGameWithTheReasonItHad) {
  game_.Register(socket_);
  socket_.m_reasonCode = 2;
  conn_->Reset();
  ASSERT_TRUE(PumpUntilCalls(1));
  EXPECT_EQ(game_.calls[0].kind, kTWEventClosed);
  EXPECT_EQ(game_.calls[0].argument, 2);
  EXPECT_EQ(socket_.GetReasonCode(), 0);  // cleared for the next session
  EXPECT_EQ(socket_.m_hSocket, INVALID_SOCKET);
  EXPECT_EQ(BoxIds(), std::vector<UINT>{IDS_NET_CLOSED});  // the socket's own message still shows
}

TEST_F(CallbackSocket, TheFiltersTakeOverThePlatformsOwnHandling) {
  game_.Register(socket_);
  Msg dropped(MSG_PLAYER_DROPPED, std::string("lin") + '\0');
  Msg returned(MSG_PLAYER_RETURNED, std::string("ming") + '\0');
  socket_.OnPlayerDropped(dropped.get());
  socket_.OnPlayerReturned(returned.get());
  // Handled forced disconnect: the connection stays.
  socket_.OnForceDisconnect(9);
  EXPECT_NE(socket_.m_hSocket, INVALID_SOCKET);
  EXPECT_TRUE(game_.calls.empty());
  // Not handled: the socket's own end, reason 6, which the close callback receives.
  game_.filterResult = 0;
  socket_.OnForceDisconnect(0);
  EXPECT_EQ(game_.filtered,
            (std::vector<std::string>{"dropped lin", "returned ming", "force 9", "force 0"}));
  EXPECT_EQ(socket_.m_hSocket, INVALID_SOCKET);
  ASSERT_EQ(game_.calls.size(), 1u);
  EXPECT_EQ(game_.calls[0].kind, kTWEventClosed);
  EXPECT_EQ(game_.calls[0].argument, 6);
  EXPECT_TRUE(g_boxes.empty());  // -1 shows nothing
}

TEST_F(CallbackSocket, WithoutFiltersAForcedDisconnectEndsTheSession) {
  socket_.OnForceDisconnect(0);
  EXPECT_EQ(socket_.m_hSocket, INVALID_SOCKET);
  EXPECT_TRUE(g_boxes.empty());  // closed by the client: no disconnect message
  ASSERT_TRUE(conn_->WaitPeerClosed());
}

TEST_F(CallbackSocket, TableNoticesAndTrusteesLeavingComeAsKindsTwoAndThree) {
  game_.Register(socket_);
  Msg notice(MSG_TABLE_NOTICES, std::string("\1\0\0\0lin\0", 8), 1);
  Msg trustee(MSG_TRUSTEE_EXIT, std::string("ming\0", 5), 1);
  socket_.OnTableNotice(notice.get());
  socket_.OnTrusteeLeft(trustee.get());
  ASSERT_EQ(game_.calls.size(), 2u);
  EXPECT_EQ(game_.calls[0].kind, kTWEventTableNotice);
  EXPECT_EQ(game_.calls[0].body, std::string("\1\0\0\0lin\0", 8));
  EXPECT_EQ(game_.calls[1].kind, kTWEventTrusteeLeft);
}

// The game's senders switch notifications on around a send-and-wait made inside a handler: the
// reply arrives within the wait; without that the socket keeps to its own rule and the wait can
// only end by the question.
TEST_F(CallbackSocket, ASendAndWaitInsideTheCallbackGetsItsReply) {
  server_.SetHandler([](Connection& c, const Record& r) {
    if (r.id == 0x8005) c.SendRecord(0x80008005, "start board", 0);
  });
  game_.Register(socket_);
  int waited = -1;
  bool resumeAround = true;
  game_.onMessage = [&](TW_MSG* m) {
    if (m->id != 0x8003) return;
    Msg settle(0x8005, std::string(8, '\0'));
    if (resumeAround) socket_.ResumeNotify();
    waited = socket_.SendAndWait(settle.get(), 0);
    if (resumeAround) socket_.SuspendNotify();
  };
  conn_->SendRecord(0x8003, std::string(4, '\0'));
  ASSERT_TRUE(PumpUntilCalls(2));
  EXPECT_EQ(waited, 0);
  // The reply was dispatched inside the wait, after the callback that waited for it began.
  EXPECT_EQ(game_.calls[1].kind, 0x80008005u);
  EXPECT_EQ(game_.calls[1].body, "start board");
  EXPECT_TRUE(socket_.IsNotifyOn());

  resumeAround = false;
  socket_.SetQuestionInterval(1);
  tarvo::test::g_answers = {IDNO};
  conn_->SendRecord(0x8003, std::string(4, '\0'));
  ASSERT_TRUE(PumpUntil([&] { return !g_boxes.empty(); }));
  EXPECT_EQ(BoxIds(), std::vector<UINT>{IDS_NET_KEEP_WAITING});  // answered No: the wait fails
  EXPECT_EQ(waited, 1);
  // The reply that came meanwhile is handled once notifications are on again.
  ASSERT_TRUE(PumpUntilCalls(4));
  EXPECT_EQ(game_.calls[3].kind, 0x80008005u);
}

TEST_F(CallbackSocket, ThePlatformsEventsReachTheGameThroughTheDispatcher) {
  namespace platform = tarvo::testserver::platform;
  game_.Register(socket_);
  conn_->Send(platform::PlayerDropped("lin"));
  conn_->Send(platform::PlayerReturned("lin"));
  conn_->Send(platform::TableNotices(1, 2, 0, 0, "ming"));
  conn_->Send(platform::TrusteeExit(1, "ming"));
  ASSERT_TRUE(PumpUntilCalls(2));
  EXPECT_EQ(game_.filtered, (std::vector<std::string>{"dropped lin", "returned lin"}));
  ASSERT_EQ(game_.calls.size(), 2u);
  EXPECT_EQ(game_.calls[0].kind, kTWEventTableNotice);
  EXPECT_EQ(game_.calls[1].kind, kTWEventTrusteeLeft);
  EXPECT_TRUE(g_boxes.empty() && g_texts.empty());  // the game showed the drops its own way

  // A drop the game leaves: the platform's own notice.
  game_.filterResult = 0;
  conn_->Send(platform::PlayerDropped("lin"));
  ASSERT_TRUE(PumpUntil([] { return !g_texts.empty() || !g_boxes.empty(); }));
  EXPECT_EQ(game_.calls.size(), 2u);

  // The server's error notice 2 ends the connection with reason 2, and still reaches the game.
  g_texts.clear();
  conn_->Send(platform::ServerError(2, ""));
  ASSERT_TRUE(PumpUntilCalls(4));
  EXPECT_EQ(game_.calls[2].kind, kTWEventClosed);
  EXPECT_EQ(game_.calls[2].argument, 2);
  EXPECT_EQ(game_.calls[3].kind, MSG_SERVER_ERROR);
  EXPECT_FALSE(socket_.IsOpen());
}
