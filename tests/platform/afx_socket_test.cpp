// The framework's sockets: notifications as virtual calls on the owning thread, attach and
// detach, and CSocket's blocking calls that keep the thread's messages flowing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "afx.h"

namespace {

struct Recording : CAsyncSocket {
  std::vector<std::string> calls;
  void OnConnect(int e) override { calls.push_back("connect " + std::to_string(e)); }
  void OnSend(int e) override { calls.push_back("send " + std::to_string(e)); }
  void OnReceive(int e) override {
    char buf[64];
    int n = Receive(buf, sizeof buf);
    calls.push_back("receive " + std::string(buf, n > 0 ? n : 0));
  }
  void OnClose(int e) override { calls.push_back("close " + std::to_string(e)); }
};

// A CSocket that, while it blocks, is asked to block again from a message handler.
struct Nested : CSocket {
  int nestedResult = 0, nestedError = 0;
};

// Pumps messages until the calls number `count`, for at most a second.
void PumpUntil(const std::vector<std::string>& calls, size_t count) {
  for (int i = 0; i < 200 && calls.size() < count; ++i) {
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    else usleep(5000);
  }
}

class AfxSocket : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AfxSocketInit());
    ASSERT_TRUE(listener_.Create(0, SOCK_STREAM, "127.0.0.1"));
    ASSERT_TRUE(listener_.Listen());
    CString address;
    ASSERT_TRUE(listener_.GetSockName(address, port_));
    EXPECT_STREQ(static_cast<LPCSTR>(address), "127.0.0.1");
  }
  // The accepted end, as a plain blocking socket.
  SOCKET AcceptPeer() {
    SOCKET peer = accept(listener_.m_hSocket, nullptr, nullptr);
    EXPECT_NE(peer, INVALID_SOCKET);
    return peer;
  }
  CSocket listener_;
  UINT port_ = 0;
};

}  // namespace

TEST_F(AfxSocket, NotificationsArriveAsVirtualCallsUntilDetached) {
  Recording client;
  ASSERT_TRUE(client.Create());
  EXPECT_FALSE(client.Connect("127.0.0.1", port_));
  EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
  SOCKET peer = AcceptPeer();
  PumpUntil(client.calls, 2);
  EXPECT_EQ(client.calls, (std::vector<std::string>{"connect 0", "send 0"}));
  EXPECT_EQ(CAsyncSocket::FromHandle(client.m_hSocket), &client);

  send(peer, "hello", 5, 0);
  PumpUntil(client.calls, 3);
  EXPECT_EQ(client.calls.back(), "receive hello");

  // Detached, the socket is open but no longer notifies its old object.
  SOCKET raw = client.Detach();
  EXPECT_EQ(client.m_hSocket, INVALID_SOCKET);
  EXPECT_EQ(CAsyncSocket::FromHandle(raw), nullptr);
  send(peer, "more", 4, 0);
  PumpUntil(client.calls, 4);  // a second of nothing
  EXPECT_EQ(client.calls.size(), 3u);

  Recording other;
  ASSERT_TRUE(other.Attach(raw));
  EXPECT_FALSE(other.Attach(raw));  // holds one already
  PumpUntil(other.calls, 1);
  closesocket(peer);
  PumpUntil(other.calls, 3);
  EXPECT_EQ(other.calls, (std::vector<std::string>{"receive more", "send 0", "close 0"}));
}

TEST_F(AfxSocket, BlockingCallsPumpMessagesAndRefuseASecondCall) {
  CSocket client;
  ASSERT_TRUE(client.Create());
  ASSERT_TRUE(client.Connect("127.0.0.1", port_));  // pumps until connected
  SOCKET peer = AcceptPeer();

  // While Receive blocks, a posted message is handled; its handler's own Receive is refused, and
  // its bytes then end the wait.
  static CSocket* blocking;
  static int nested, nestedError;
  static SOCKET feeder;
  blocking = &client;
  feeder = peer;
  nested = 0;
  auto timerProc = [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    char c;
    nested = blocking->Receive(&c, 1);
    nestedError = WSAGetLastError();
    send(feeder, "xyz", 3, 0);
  };
  SetTimer(nullptr, 0, 50, timerProc);
  char buf[8] = {};
  EXPECT_EQ(client.Receive(buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "xyz");
  EXPECT_EQ(nested, SOCKET_ERROR);
  EXPECT_EQ(nestedError, WSAEINPROGRESS);
  EXPECT_FALSE(client.IsBlocking());

  // A refused connect comes back with its code.
  CSocket refused;
  ASSERT_TRUE(refused.Create());
  listener_.Close();
  EXPECT_FALSE(refused.Connect("127.0.0.1", port_));
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  closesocket(peer);
  EXPECT_EQ(client.Receive(buf, sizeof buf), 0);  // the peer's end, after pumping
}

TEST_F(AfxSocket, AReadNotificationWhoseBytesWereTakenMeanwhileIsNotPassedOn) {
  Recording client;
  ASSERT_TRUE(client.Create());
  client.Connect("127.0.0.1", port_);
  SOCKET peer = AcceptPeer();
  PumpUntil(client.calls, 2);
  ASSERT_EQ(client.calls.size(), 2u);  // connect, send

  send(peer, "early", 5, 0);
  MSG m;
  for (int i = 0; i < 200 && !PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE); ++i) usleep(5000);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));  // the read notification is queued
  char taken[8];
  EXPECT_EQ(client.Receive(taken, sizeof taken), 5);  // before it is handled
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_EQ(client.calls.size(), 2u);

  // Bytes nobody touched are passed on.
  send(peer, "late", 4, 0);
  PumpUntil(client.calls, 3);
  EXPECT_EQ(client.calls.back(), "receive late");
  closesocket(peer);
}
