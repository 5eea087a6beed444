// The message socket against the test game server over real loopback sockets: framing split
// across reads, the size limit, waiters, the wait's question on the virtual clock, compression,
// the stream transforms, hostile records, streams the server cuts, half-sends or garbles, the
// disconnect messages and leaving.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "enter_side.h"
#include "loopback.h"
#include "msg_socket.h"
#include "record_in_memory.h"
#include "resource_ids.h"
#include "scripted_boxes.h"
#include "server.h"
#include "test_env.h"

using tarvo::testserver::Connection;
using tarvo::testserver::Frame;
using tarvo::testserver::FrameCompressed;
using tarvo::testserver::Record;
using tarvo::testserver::Server;
using tarvo::testserver::U32;

namespace {

using tarvo::test::g_answers;
using tarvo::test::g_boxes;
using tarvo::test::Msg;
using tarvo::test::RunInPump;

int TextHook(LPCSTR, UINT, int) { return IDOK; }

// A socket that records what the dispatcher did not consume, and lets a test act inside dispatch.
struct TestSocket : CTWMsgSocket {
  struct Got {
    DWORD id;
    std::string body;
  };
  std::vector<Got> got;
  std::function<void(TW_MSG*)> onMessage;
  BOOL OnMessage(TW_MSG* m) override {
    if (CTWMsgSocket::OnMessage(m)) return TRUE;
    got.push_back({m->id, std::string(reinterpret_cast<char*>(MsgBody(m)), m->length)});
    if (onMessage) onMessage(m);
    return TRUE;
  }
  using CTWMsgSocket::OnClose;
};

class MsgSocket : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TARVO_PATH", tarvo::test::InstallDir().c_str(), 1);
    ASSERT_TRUE(AfxSocketInit());
    g_boxes.clear();
    g_answers.clear();
    server_ = std::make_unique<Server>();
    socket_.SetMessageHooks(TextHook, tarvo::test::ScriptedResourceHook);
    Connect();
  }
  void TearDown() override {
    socket_.Close();
    server_.reset();
  }
  // A connected socket attached with every notification, as the route code leaves it.
  void Connect() {
    ASSERT_TRUE(tarvo::test::AttachToLoopback(socket_, server_->Port()));
    conn_ = server_->WaitConnection(connections_++);
    ASSERT_NE(conn_, nullptr);
  }
  // Pumps the thread's messages until `done` (a watchdog fails a wait that never ends).
  bool PumpUntil(const std::function<bool()>& done) { return tarvo::test::PumpUntil(done); }
  bool PumpUntilGot(size_t n) { return PumpUntil([&] { return socket_.got.size() >= n; }); }
  bool PumpUntilClosed() { return PumpUntil([&] { return socket_.m_hSocket == INVALID_SOCKET; }); }

  std::unique_ptr<Server> server_;
  std::shared_ptr<Connection> conn_;
  size_t connections_ = 0;
  TestSocket socket_;
};

}  // namespace

TEST_F(MsgSocket, RecordsSplitAnywhereAreAssembledAndTheNextWaitsForItsTurn) {
  const std::string first = Frame(0x80000123, "body of the first", 77);
  const std::string second = Frame(0x124, "second");
  // Cuts inside the first header, at its 8 bytes, inside its result word, inside its body.
  for (size_t cut : {3u, 8u, 10u, 14u}) {
    socket_.got.clear();
    conn_->Send(first.substr(0, cut));
    ASSERT_TRUE(PumpUntil([&] {
      DWORD held = 0, total = 0;
      socket_.GetReceiveProgress(&held, &total);
      return held == cut;
    })) << cut;
    EXPECT_TRUE(socket_.got.empty());
    DWORD waitingInside = 0;
    size_t dispatchedInside = 0;
    socket_.onMessage = [&](TW_MSG* m) {
      if (m->id != 0x80000123) return;
      DWORD held = 0;
      socket_.GetReceiveProgress(&held, nullptr);
      waitingInside = socket_.GetReadableCount() + held;
      dispatchedInside = socket_.got.size();
    };
    conn_->Send(first.substr(cut) + second);
    ASSERT_TRUE(PumpUntilGot(2)) << cut;
    EXPECT_EQ(waitingInside, second.size());  // the next record, read ahead or not, waited whole
    EXPECT_EQ(dispatchedInside, 1u);
    EXPECT_EQ(socket_.got[0].id, 0x80000123u);
    EXPECT_EQ(socket_.got[0].body, "body of the first");
    EXPECT_EQ(socket_.got[1].id, 0x124u);
    EXPECT_EQ(socket_.got[1].body, "second");
    socket_.onMessage = nullptr;
  }
  const BYTE* last = socket_.LastHeader();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(last), 8), second.substr(0, 8));
}

// Records that are all there are taken in one read, then handed on one a notification: what the
// read took beyond the first gets a notification behind what is queued already, as bytes still
// in the socket would.
TEST_F(MsgSocket, RecordsReadTogetherAreHandedOnOneANotificationInTurn) {
  const std::string records = Frame(0x80000125, "first", 5) + Frame(0x126, "second") + Frame(0x127, "third");
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  conn_->Send(records);
  for (uint64_t end = tarvo::test::RealMilliseconds() + 10000;
       socket_.GetReadableCount() < records.size() && tarvo::test::RealMilliseconds() < end;) {
    pollfd arrived{static_cast<int>(socket_.m_hSocket), POLLIN, 0};
    poll(&arrived, 1, 1);  // the socket's descriptor: woken by the first bytes, then in steps
  }
  ASSERT_EQ(socket_.GetReadableCount(), records.size());
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));  // the loop posts the notification
  PostThreadMessageA(GetCurrentThreadId(), WM_USER + 5, 0, 0);

  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  DispatchMessageA(&m);
  EXPECT_EQ(socket_.GetReadableCount(), 0u);  // one read took them all
  ASSERT_EQ(socket_.got.size(), 1u);
  EXPECT_EQ(socket_.got[0].body, "first");
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 5));  // its turn comes before the second's
  EXPECT_EQ(socket_.got.size(), 1u);
  for (size_t n : {2u, 3u}) {
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&m);
    ASSERT_EQ(socket_.got.size(), n);
  }
  EXPECT_EQ(socket_.got[1].body, "second");
  EXPECT_EQ(socket_.got[2].body, "third");
}

// Bytes read with an earlier record are the later records' as if they were still in the socket:
// they pass through transforms the earlier one's handler installs, wait while its handler keeps
// notifications off, and reach a wait inside its handler.
TEST_F(MsgSocket, BytesReadAheadAreHandledAsTheirRecordsTurnComes) {
  // Holds the server's next bytes back until they are all at the socket, so one read takes them.
  auto sendTogether = [&](const std::function<void()>& send) {
    socket_.SuspendNotify();
    uint64_t before = conn_->BytesOut();
    send();
    ASSERT_TRUE(PumpUntil([&] {
      return conn_->BytesOut() > before && socket_.GetReadableCount() == conn_->BytesOut() - before;
    }));
    socket_.ResumeNotify();
  };
  const std::string body(300, 'q');
  sendTogether([&] {
    conn_->InstallTransforms(0x1234, 0x9876, "client send key", "client receive key, longer");
    conn_->SendRecord(0x501, body);
  });
  ASSERT_TRUE(PumpUntilGot(1));
  EXPECT_EQ(socket_.got[0].id, 0x501u);
  EXPECT_EQ(socket_.got[0].body, body);

  socket_.onMessage = [&](TW_MSG* m) {
    if (m->id == 0x502) socket_.SuspendNotify();
  };
  sendTogether([&] {
    conn_->SendRecord(0x502, "suspends");
    conn_->SendRecord(0x503, "held");
  });
  ASSERT_TRUE(PumpUntilGot(2));
  MSG m;
  for (int i = 0; i < 20; ++i)
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_EQ(socket_.got.size(), 2u);
  socket_.onMessage = nullptr;
  socket_.ResumeNotify();
  ASSERT_TRUE(PumpUntilGot(3));
  EXPECT_EQ(socket_.got[2].body, "held");

  TW_MSG* awaited = nullptr;
  BOOL waited = FALSE;
  socket_.onMessage = [&](TW_MSG* m) {
    if (m->id == 0x504) waited = socket_.SendMsg(nullptr, reinterpret_cast<INT_PTR>(&awaited), 0x80000505);
  };
  sendTogether([&] {
    conn_->SendRecord(0x504, "waits");
    conn_->SendRecord(0x80000505, "awaited", 7);
  });
  ASSERT_TRUE(PumpUntilGot(4));
  EXPECT_TRUE(waited);
  ASSERT_NE(awaited, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(MsgBody(awaited)), awaited->length), "awaited");
  TWFreeMsg(awaited);
  EXPECT_TRUE(g_boxes.empty());
  socket_.onMessage = nullptr;
}

TEST_F(MsgSocket, ARecordOfExactlyTheLimitIsSentAndOneByteMoreIsRefused) {
  Msg largest(0x200, std::string(0x10000 - 8, 'a'));
  EXPECT_TRUE(socket_.SendMsg(largest.get(), kTWSendOnly, 0));
  ASSERT_TRUE(conn_->WaitRecords(1));
  EXPECT_EQ(conn_->Records()[0].body.size(), 0x10000u - 8);

  Msg tooLarge(0x80000200, std::string(0x10000 - 12 + 1, 'b'));
  EXPECT_FALSE(socket_.SendMsg(tooLarge.get(), kTWSendOnly, 0));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].id, UINT{IDS_NET_TOO_LONG});
  EXPECT_EQ(g_boxes[0].style, static_cast<UINT>(MB_ICONINFORMATION));
  EXPECT_EQ(conn_->BytesIn(), 0x10000u);  // nothing of it went out

  // The wire bytes of a record with a result word, exactly.
  Msg small(0x80000005, "xy", 0x01020304);
  EXPECT_TRUE(socket_.SendMsg(small.get(), kTWSendOnly, 0));
  ASSERT_TRUE(conn_->WaitRecords(2));
  std::string log = conn_->Log();
  EXPECT_NE(log.find("< 05 00 00 80 02 00 00 00 04 03 02 01 78 79\n"), std::string::npos) << log;
}

TEST_F(MsgSocket, OneReplyServesBothKindsOfWaiterAndIsHandedOverUndispatched) {
  server_->SetHandler([](Connection& c, const Record& r) {
    if (r.id == 0x111) c.SendRecord(0x80000110, "the reply", 1);  // answers only the second
  });
  TW_MSG* handed = nullptr;
  BOOL innerResult = FALSE;
  // While the first waits (dispatching), a second waits for the same id (handed over).
  RunInPump([&] {
    Msg second(0x111);
    innerResult = socket_.SendMsg(second.get(), reinterpret_cast<INT_PTR>(&handed), 0x80000110);
  });
  Msg first(0x110);
  EXPECT_TRUE(socket_.SendMsg(first.get(), kTWWaitDispatched, 0));
  EXPECT_TRUE(innerResult);
  ASSERT_NE(handed, nullptr);
  EXPECT_EQ(handed->result, 1u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(MsgBody(handed)), handed->length), "the reply");
  TWFreeMsg(handed);
  EXPECT_TRUE(socket_.got.empty());  // never dispatched
  EXPECT_EQ(socket_.GetWaitDepth(), 0);
}

TEST_F(MsgSocket, AWaitOffersEachMessageToTheApplicationBeforeDispatchingIt) {
  // The application takes the keys (as a dialog or accelerators would); the rest goes on.
  struct KeyTakingApp : CWinApp {
    std::vector<WPARAM> keys;
    BOOL PreTranslateMessage(MSG* m) override {
      if (m->message != WM_KEYDOWN) return FALSE;
      keys.push_back(m->wParam);
      return TRUE;
    }
  } app;
  static int dispatchedKeys = 0;
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_KEYDOWN) ++dispatchedKeys;
    return DefWindowProcA(w, m, wp, lp);
  };
  wc.lpszClassName = "KeyTarget";
  RegisterClassA(&wc);
  HWND target = CreateWindowExA(0, "KeyTarget", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  server_->SetHandler([](Connection& c, const Record& r) {
    if (r.id == 0x120) c.SendRecord(0x80000120, "done", 1);
  });
  conn_->SetDelay(30);
  RunInPump([&] { PostMessageA(target, WM_KEYDOWN, VK_RETURN, 0); });
  Msg request(0x120);
  EXPECT_EQ(socket_.SendAndWait(request.get(), 0), 0);
  EXPECT_EQ(app.keys, std::vector<WPARAM>{VK_RETURN});
  EXPECT_EQ(dispatchedKeys, 0);
  ASSERT_EQ(socket_.got.size(), 1u);  // the socket's own notifications still reached it
  EXPECT_EQ(socket_.got[0].id, 0x80000120u);
  DestroyWindow(target);
}

TEST_F(MsgSocket, WhileTheEnterReplyIsAwaitedEveryOtherSendIsRefused) {
  server_->SetHandler([](Connection& c, const Record& r) {
    if (r.id == MSG_ENTER) c.SendRecord(MSG_ENTER_REPLY, "entered", 1);
  });
  conn_->SetDelay(30);
  int refused = -1;
  RunInPump([&] {
    Msg other(0x300);
    refused = socket_.SendMsg(other.get(), kTWSendOnly, 0);
  });
  Msg enter(MSG_ENTER, std::string(108, '\0'));
  EXPECT_EQ(socket_.SendAndWait(enter.get(), 0), 0);
  EXPECT_EQ(refused, FALSE);
  ASSERT_EQ(socket_.got.size(), 1u);
  EXPECT_EQ(socket_.got[0].body, "entered");
  // After the reply, sends go again.
  Msg after(0x300);
  EXPECT_TRUE(socket_.SendMsg(after.get(), kTWSendOnly, 0));
}

TEST_F(MsgSocket, TheQuietWaitAsksEveryIntervalOnTheVirtualClock) {
  socket_.SuspendNotify();  // no reply will come; the clock runs as fast as the wait asks it
  g_answers = {IDYES, IDNO};
  DWORD start = GetTickCount();
  Msg request(0x400);
  EXPECT_EQ(socket_.SendAndWait(request.get(), 0), 1);
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(g_boxes[0].id, UINT{IDS_NET_KEEP_WAITING});
  EXPECT_EQ(g_boxes[0].style, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_GE(g_boxes[0].tick - start, 30000u);
  EXPECT_LT(g_boxes[0].tick - start, 30100u);
  // Yes started the interval again.
  EXPECT_GE(g_boxes[1].tick - g_boxes[0].tick, 30000u);
  EXPECT_LT(g_boxes[1].tick - g_boxes[0].tick, 30100u);
  EXPECT_TRUE(socket_.GetCancelled());
  EXPECT_EQ(socket_.GetLastSocketError(), WSAETIMEDOUT);
  EXPECT_NE(socket_.m_hSocket, INVALID_SOCKET);  // a dispatched wait leaves the connection open

  // With the reply handed over, No closes the connection, and shows nothing: the user chose it.
  g_boxes.clear();
  g_answers = {IDNO};
  TW_MSG* reply = nullptr;
  EXPECT_FALSE(socket_.SendMsg(request.get(), reinterpret_cast<INT_PTR>(&reply), 0));
  EXPECT_EQ(socket_.m_hSocket, INVALID_SOCKET);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].id, UINT{IDS_NET_KEEP_WAITING});
}

TEST_F(MsgSocket, AQuietSocketTimesOutWithoutAskingAndTheCancelWordEndsAWait) {
  socket_.SuspendNotify();
  socket_.SetShowMessages(FALSE);
  Msg request(0x400);
  DWORD start = GetTickCount();
  EXPECT_EQ(socket_.SendAndWait(request.get(), 0), 1);
  EXPECT_GE(GetTickCount() - start, 30000u);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(socket_.GetLastSocketError(), WSAETIMEDOUT);
  EXPECT_FALSE(socket_.GetCancelled());

  static LONG cancel = 0;
  EXPECT_EQ(socket_.SetCancelFlag(&cancel), nullptr);
  SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    cancel = 1;
  });
  EXPECT_EQ(socket_.SendAndWait(request.get(), 0), 1);
  EXPECT_TRUE(socket_.GetCancelled());
  EXPECT_EQ(socket_.GetLastSocketError(), kTWErrWaitCancelled);
  socket_.SetCancelFlag(nullptr);
}

// The program's quit comes while a reply is awaited: the wait ends at once, without asking, and
// leaves the quit for the loop outside.
TEST_F(MsgSocket, TheQuitEndsAWaitAndIsLeftForTheLoopOutside) {
  socket_.SuspendNotify();  // no reply will come
  Msg request(0x400);
  SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    PostQuitMessage(3);
  });
  const DWORD start = GetTickCount();
  EXPECT_EQ(socket_.SendAndWait(request.get(), 0), 1);
  EXPECT_LT(GetTickCount() - start, 30000u);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(socket_.GetLastSocketError(), kTWErrWaitCancelled);
  EXPECT_FALSE(socket_.GetCancelled()) << "the user cancelled nothing";
  MSG quit;
  ASSERT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 3u);
}

TEST_F(MsgSocket, CompressedRecordsTravelBothWays) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "move " + std::to_string(i) + ";";
  conn_->SendCompressed(0x80000321, text, 9);
  // The server's error notice never counts as compressed, whatever its bits.
  conn_->SendRecord(0xFFFFFFFF, "plain", 4);
  ASSERT_TRUE(PumpUntilGot(2));
  EXPECT_EQ(socket_.got[0].id, 0x80000321u);
  EXPECT_EQ(socket_.got[0].body, text);
  EXPECT_EQ(socket_.got[1].id, 0xFFFFFFFFu);
  EXPECT_EQ(socket_.got[1].body, "plain");
  Connect();  // the error notice ended the connection

  Msg plain(0x322, text);
  TW_MSG* packed = CTWMsgSocket::CompressMessage(plain.get());
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(packed->id, 0x322u | kMsgCompressed);
  EXPECT_LT(packed->length, text.size());
  EXPECT_TRUE(socket_.SendMsg(packed, kTWSendOnly, 0));
  TWFreeMsg(packed);
  ASSERT_TRUE(conn_->WaitRecords(1));
  EXPECT_TRUE(conn_->Records()[0].compressed);
  EXPECT_EQ(conn_->Records()[0].body, text);
  Msg tiny(0x323, std::string(99, 'z'));
  EXPECT_EQ(CTWMsgSocket::CompressMessage(tiny.get()), nullptr);  // too small to be worth it
}

TEST_F(MsgSocket, TheServersTransformsApplyToEveryByteAfterMessage352) {
  server_->SetHandler([](Connection& c, const Record& r) { c.SendRecord(r.id | kMsgLongHeader, r.body, 1); });
  conn_->InstallTransforms(0x1234, 0x9876, "client send key", "client receive key, longer");
  const std::string body(300, 'q');
  conn_->SendRecord(0x501, body);
  conn_->SendCompressed(0x502, body);
  ASSERT_TRUE(PumpUntilGot(2));
  EXPECT_EQ(socket_.got[0].body, body);
  EXPECT_EQ(socket_.got[1].body, body);
  // The wire carried no plain body after 352.
  std::string log = conn_->Log();
  EXPECT_EQ(log.find("71 71 71 71 71 71 71 71"), std::string::npos);

  Msg echo(0x503, "echo me");
  EXPECT_EQ(socket_.SendAndWait(echo.get(), 0), 0);
  EXPECT_EQ(socket_.got.back().id, 0x80000503u);
  EXPECT_EQ(socket_.got.back().body, "echo me");
  EXPECT_EQ(conn_->Records()[0].body, "echo me");
}

TEST_F(MsgSocket, HostileRecordsEndTheConnectionOrAreDroppedNeverRead) {
  struct Case {
    const char* what;
    std::string bytes;
    bool closes;
    UINT box;
  };
  std::string badSize = FrameCompressed(0x600, std::string(500, 'c'));
  badSize[8] = 0x10;  // states 16 more bytes than the body restores to
  const Case cases[] = {
      {"absurd length", U32(0x601) + U32(0x7FFFFFFF), true, IDS_NET_ERROR},
      {"largest length with a result word", U32(0x80000601) + U32(0xFFFFFFFF), true, IDS_NET_ERROR},
      {"stated size does not match", badSize, true, IDS_NET_CLOSED},
      {"compressed body too short for its size", Frame(0x40000602, "ab"), true, IDS_NET_CLOSED},
      {"compressed body that is not compressed", Frame(0x40000602, U32(10) + "garbage!"), true, IDS_NET_CLOSED},
      {"352 too short for its fields", Frame(352, U32(1) + U32(2)), false, 0},
      {"352 stating more key than it holds", Frame(352, U32(1) + U32(2) + U32(100) + U32(0)), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_boxes.clear();
    socket_.got.clear();
    testing::internal::CaptureStderr();
    conn_->Send(c.bytes + Frame(0x700, "after"));
    if (c.closes) {
      ASSERT_TRUE(PumpUntilClosed());
      ASSERT_EQ(g_boxes.size(), 1u);
      EXPECT_EQ(g_boxes[0].id, c.box);
      EXPECT_EQ(g_boxes[0].style, static_cast<UINT>(MB_ICONEXCLAMATION));
      EXPECT_TRUE(socket_.got.empty());
      EXPECT_NE(testing::internal::GetCapturedStderr().find("[net] record"), std::string::npos);
      Connect();
    } else {
      ASSERT_TRUE(PumpUntilGot(1));  // dropped, and the stream goes on
      EXPECT_EQ(socket_.got[0].id, 0x700u);
      EXPECT_TRUE(g_boxes.empty());
      EXPECT_NE(testing::internal::GetCapturedStderr().find("record 352"), std::string::npos);
    }
  }
}

// The server sends a record in two writes a second apart: the socket holds the first half
// (the header and part of the body) and dispatches nothing until the rest has come.
TEST_F(MsgSocket, AHalfSentRecordIsHeldUntilItsRestComesThenReadWhole) {
  const std::string record = Frame(0x80000130, "a body long enough to be cut inside", 6);
  conn_->SetHalfSend(1000);
  conn_->Send(record);
  bool heldHalf = false;
  ASSERT_TRUE(PumpUntil([&] {
    DWORD held = 0, total = 0;
    socket_.GetReceiveProgress(&held, &total);
    if (held == record.size() / 2 && total == record.size() && socket_.got.empty()) heldHalf = true;
    return !socket_.got.empty();
  }));
  EXPECT_TRUE(heldHalf);
  ASSERT_EQ(socket_.got.size(), 1u);
  EXPECT_EQ(socket_.got[0].id, 0x80000130u);
  EXPECT_EQ(socket_.got[0].body, "a body long enough to be cut inside");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(socket_.LastHeader()), 12), record.substr(0, 12));
  EXPECT_TRUE(g_boxes.empty());
  // Written in two halves indeed (the server logs a write once it is done).
  ASSERT_TRUE(PumpUntil([&] { return conn_->BytesOut() == record.size(); }));
  std::string log = conn_->Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), '>'), 2) << log;
}

// A connection the server cuts, wherever in the stream, ends with the disconnect message; the
// records before the cut are dispatched and a record cut short never is.
TEST_F(MsgSocket, ACutConnectionShowsTheDisconnectMessageAndDropsTheRecordItCut) {
  const std::string first = Frame(0x140, "first whole");
  const std::string second = Frame(0x80000141, "second, never whole", 3);
  const struct {
    const char* what;
    uint64_t cutAfter;
    size_t dispatched;
  } cases[] = {
      {"inside the first header", 5, 0},
      {"right after the first record", first.size(), 1},
      {"inside the second header", first.size() + 10, 1},
      {"inside the second body", first.size() + 15, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_boxes.clear();
    socket_.got.clear();
    conn_->SetCutAfter(c.cutAfter);
    conn_->Send(first + second);
    ASSERT_TRUE(PumpUntilClosed());
    ASSERT_EQ(socket_.got.size(), c.dispatched);
    if (c.dispatched) {
      EXPECT_EQ(socket_.got[0].body, "first whole");
    }
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].id, UINT{IDS_NET_CLOSED});
    EXPECT_EQ(g_boxes[0].style, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(conn_->BytesOut(), c.cutAfter);
    Connect();
  }
}

// Garbled bytes make a header whose length is absurd: the socket refuses it as not a record and
// ends the connection rather than wait for gigabytes, and nothing after it is read.
TEST_F(MsgSocket, GarbledBytesEndTheConnectionAsNotARecord) {
  conn_->SendRecord(0x150, "plain");
  ASSERT_TRUE(PumpUntilGot(1));
  conn_->SetGarble(true);
  testing::internal::CaptureStderr();
  conn_->SendRecord(0x151, "garbled");
  conn_->SendRecord(0x152, "after");
  ASSERT_TRUE(PumpUntilClosed());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not a record"), std::string::npos);
  ASSERT_EQ(socket_.got.size(), 1u);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].id, UINT{IDS_NET_ERROR});  // WSAEMSGSIZE
  EXPECT_EQ(g_boxes[0].style, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(MsgSocket, ARecordArrivingWhileSuspendedIsHandledOnResume) {
  socket_.SuspendNotify();
  EXPECT_FALSE(socket_.IsNotifyOn());
  conn_->SendRecord(0x800, "held");
  // Once the bytes are at the socket and the thread has handled all it had, nothing was dispatched.
  ASSERT_TRUE(PumpUntil([&] {
    u_long waiting = 0;
    return ioctlsocket(socket_.m_hSocket, FIONREAD, &waiting) == 0 && waiting > 0;
  }));
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_TRUE(socket_.got.empty());
  socket_.ResumeNotify();
  ASSERT_TRUE(PumpUntilGot(1));
  EXPECT_EQ(socket_.got[0].body, "held");
}

TEST_F(MsgSocket, ASendAndWaitInsideDispatchGetsItsReply) {
  server_->SetHandler([](Connection& c, const Record& r) {
    if (r.id == 0x901) c.SendRecord(0x80000901, "inner reply", 1);
  });
  int inner = -1;
  socket_.onMessage = [&](TW_MSG* m) {
    if (m->id != 0x900) return;
    // As the game's callback runs: notifications off, switched on around its waiting send.
    socket_.SuspendNotify();
    socket_.ResumeNotify();
    Msg request(0x901);
    inner = socket_.SendAndWait(request.get(), 0);
    socket_.SuspendNotify();
    socket_.ResumeNotify();
  };
  conn_->SendRecord(0x900, "start");
  ASSERT_TRUE(PumpUntilGot(2));
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(socket_.got[1].body, "inner reply");
}

TEST_F(MsgSocket, EachDisconnectErrorShowsItsMessage) {
  const std::pair<int, UINT> cases[] = {
      {0, IDS_NET_CLOSED},     {WSAECONNRESET, IDS_NET_CLOSED}, {WSAECONNREFUSED, IDS_NET_REFUSED}, {WSAENETRESET, IDS_NET_RESET},
      {WSAECONNABORTED, IDS_NET_ABORTED}, {kTWErrProxyConnect, IDS_NET_PROXY_UNREACHABLE}, {kTWErrProxyHandshake, IDS_NET_PROXY_REFUSED},
      {WSAETIMEDOUT, IDS_NET_TIMED_OUT}, {WSAHOST_NOT_FOUND, IDS_NET_HOST_NOT_FOUND}, {WSAEMSGSIZE, IDS_NET_ERROR}, {-1, 0},
      {kTWErrWaitCancelled, 0},
  };
  for (auto [error, box] : cases) {
    g_boxes.clear();
    socket_.OnClose(error);
    if (box) {
      ASSERT_EQ(g_boxes.size(), 1u) << error;
      EXPECT_EQ(g_boxes[0].id, box) << error;
    } else {
      EXPECT_TRUE(g_boxes.empty()) << error;
    }
  }
  // A peer that vanishes (reset) and one that ends in order both say IDS_NET_CLOSED.
  for (bool reset : {true, false}) {
    Connect();
    g_boxes.clear();
    reset ? conn_->Reset() : conn_->Close();
    ASSERT_TRUE(PumpUntilClosed());
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].id, UINT{IDS_NET_CLOSED});
  }
}

TEST_F(MsgSocket, LeavingSendsItsMessageAndCloses) {
  socket_.SendMessage513();
  socket_.Logout();
  EXPECT_EQ(socket_.m_hSocket, INVALID_SOCKET);
  ASSERT_TRUE(conn_->WaitRecords(2));
  EXPECT_EQ(conn_->Records()[0].id, 513u);
  EXPECT_EQ(conn_->Records()[1].id, 514u);
  EXPECT_TRUE(conn_->WaitPeerClosed());
  EXPECT_FALSE(socket_.SendMsg(Msg(0x1).get(), kTWSendOnly, 0));  // no handle
}

// Leaving the table (515), as the enter side hears it: the message alone, a pause on the clock
// for it to go out, then the connection closed; without a connection nothing is sent.
TEST_F(MsgSocket, LeavingTheTableSendsItsMessageAndCloses) {
  tarvo::testserver::EnterSide side;
  side.Serve(*server_);
  const DWORD start = GetTickCount();
  socket_.SendMessage515();
  EXPECT_GE(GetTickCount() - start, 2000u);
  EXPECT_EQ(socket_.m_hSocket, INVALID_SOCKET);
  ASSERT_TRUE(conn_->WaitPeerClosed());
  EXPECT_EQ(side.Leaves(), std::vector<uint32_t>{MSG_LEAVE});
  EXPECT_EQ(conn_->Log(), "< 03 02 00 00 00 00 00 00\n");  // 515 with an empty body, nothing else
  EXPECT_TRUE(g_boxes.empty());  // a close of its own shows nothing

  const DWORD again = GetTickCount();
  socket_.SendMessage515();
  EXPECT_EQ(GetTickCount(), again);  // no connection: no message and no pause
  EXPECT_EQ(server_->ConnectionCount(), 1u);
}

namespace {

// The stream transform by its definition, a byte at a time: stream byte p is changed by byte
// p % 4 of Mix(p / 4 ^ seed), where the seed is FNV-1a of the key, and by key byte p % n.
void TransformByDefinition(const std::string& key, std::string& bytes, uint32_t pos) {
  auto mix = [](uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    return x ^ (x >> 16);
  };
  uint32_t seed = 0x811C9DC5u;
  for (unsigned char c : key) seed = (seed ^ c) * 0x01000193u;
  for (char& b : bytes) {
    b = static_cast<char>(b ^ static_cast<char>(mix((pos >> 2) ^ seed) >> (8 * (pos & 3))));
    if (!key.empty()) b = static_cast<char>(b ^ key[pos % key.size()]);
    ++pos;
  }
}

}  // namespace

// Seeded cases: key lengths around the word size, states at any offset, the bytes cut into calls
// anywhere; each must give the defined keystream.
TEST(StreamTransform, AnyCutOfTheStreamGivesTheDefinedBytes) {
  std::mt19937 random(20261212);
  for (size_t keyLength : {0u, 1u, 2u, 3u, 4u, 5u, 17u, 64u}) {
    std::string key;
    for (size_t i = 0; i < keyLength; ++i) key += static_cast<char>(random());
    CTWStreamTransform transform;
    ASSERT_TRUE(transform.SetKey(reinterpret_cast<const BYTE*>(key.data()), static_cast<DWORD>(key.size())));
    EXPECT_EQ(transform.KeyLength(), keyLength);
    for (int round = 0; round < 50; ++round) {
      const uint32_t start = random() % 100000;
      std::string bytes(random() % 300, '\0');
      for (char& b : bytes) b = static_cast<char>(random());
      std::string expected = bytes;
      TransformByDefinition(key, expected, start);
      DWORD state = start;
      for (size_t at = 0; at < bytes.size();) {
        size_t piece = std::min<size_t>(bytes.size() - at, 1 + random() % 40);
        transform.Apply(reinterpret_cast<BYTE*>(bytes.data() + at), static_cast<DWORD>(piece), &state);
        at += piece;
      }
      ASSERT_EQ(bytes, expected) << "key " << keyLength << " from " << start;
      EXPECT_EQ(state, start + bytes.size());
    }
  }
}

TEST(MsgSocketDeathTest, AnExceptionEscapingDispatchEndsTheProcessWithAFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ASSERT_TRUE(AfxSocketInit());
        Server server;
        struct Throwing : CTWMsgSocket {
          BOOL OnMessage(TW_MSG*) override { throw 1; }
        } s;
        SOCKET h = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(server.Port());
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(h, reinterpret_cast<sockaddr*>(&a), sizeof a);
        s.Attach(h);
        server.WaitConnection(0)->SendRecord(0x42, "boom");
        for (;;) {
          MSG m;
          if (GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
        }
      },
      testing::ExitedWithCode(3), "record 00000042: its handler failed");
}
