// CTWSocket's speed comparison of the straight route and the relay: its parameters, the timing
// thread and hidden window, the round-trip test and the decisions on the room's samples.
#include "tw_socket_speed.h"

#include <algorithm>
#include <cstring>

namespace {

// Compares the speed of the two routes and marks the server for the one its next connect should
// take; the running connection is not switched. SetSpeedTestParams fixes the limits and may start
// a thread that does nothing but post a message to a hidden window. The window runs RunSpeedTest,
// which fills the samples of the route not in use, and then sets roundDone so that the thread
// begins its next interval. OnRoomSpeedSample collects the room's own values, compares the
// averages, sets the marks and sends the statistics. Until parameters have arrived it drops its
// samples.
constexpr UINT kSpeedTestMessage = 0x4D4;
constexpr int kTestQuestionSeconds = 10;
constexpr int kIgnoredRoomSamples = 3;

//   0 id 272 | 4 length 8 | 8 last result u32 | 12 tick count u32
struct EchoMessage {
  TW_MSG head;
  DWORD tick;
};
// The struct is sent as raw bytes, so padding would change the message.
static_assert(sizeof(EchoMessage) == 16);

}  // namespace

BEGIN_MESSAGE_MAP(CTWProxyWnd, CWnd)
  ON_MESSAGE(kSpeedTestMessage, OnSpeedTest)
END_MESSAGE_MAP()

BOOL CTWProxyWnd::CreateHidden() {
  return CreateEx(0, AfxRegisterWndClass(0), "VaruDiridWnd", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
}

LRESULT CTWProxyWnd::OnSpeedTest(WPARAM, LPARAM) {
  m_socket.RunSpeedTest();
  // The timing may already be stopped: a message posted earlier can still arrive afterwards.
  if (m_socket.m_timing) SetEvent(m_socket.m_timing->roundDone);
  return 0;
}

// StopTimingThread does its work through this destructor. The thread waits on both events, so it
// has to be joined before they are closed.
CTWSocket::TimingThread::~TimingThread() {
  SetEvent(stop);
  if (thread.joinable()) thread.join();
  CloseHandle(stop);
  CloseHandle(roundDone);
}

void CTWSocket::StartTimingThread() {
  StopTimingThread();
  // The window is made once and kept over later restarts. If it cannot be made, no timing runs and
  // the connection goes on without it.
  if (!m_proxyWnd) {
    m_proxyWnd = std::make_unique<CTWProxyWnd>(*this);
    if (!m_proxyWnd->CreateHidden()) {
      m_proxyWnd.reset();
      return;
    }
  }
  m_timing = std::make_unique<TimingThread>();
  // stop is manual-reset and stays set for whichever of the thread's two waits meets it; roundDone
  // resets itself, so one finished test releases one round.
  m_timing->stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  m_timing->roundDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  // The thread works on copies of the interval and the window handle, because the socket's members
  // belong to the other thread.
  const DWORD tickMs = static_cast<DWORD>(m_gsTestTick) * 1000;
  // Posted, not sent: the user-interface thread stops this thread, and must never wait for it
  // while it waits on the window.
  m_timing->thread = std::thread([t = m_timing.get(), window = m_proxyWnd->GetSafeHwnd(), tickMs] {
    const HANDLE waits[2] = {t->stop, t->roundDone};
    // The wait on stop is also the interval: a timeout means that the tick has passed, while a set
    // event ends the loop at once.
    while (WaitForSingleObject(t->stop, tickMs) == WAIT_TIMEOUT) {
      PostMessageA(window, kSpeedTestMessage, 0, 0);
      // The next interval starts only after the posted test has finished, so tests do not pile up
      // in the window's queue. stop comes first in the array and wins when both events are set.
      if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) return;
    }
  });
}

void CTWSocket::StopTimingThread() { m_timing.reset(); }

void CTWSocket::ResetSpeedSamples() {
  m_roomSamples.SetSize(m_roomAvgCnt);
  m_directSamples.SetSize(m_gsAvgCnt);
  m_relaySamples.SetSize(m_gsAvgCnt);
  m_roomSampleCount = 0;
}

void CTWSocket::SetSpeedTestParams(BOOL enable, int valve, int roomAvgCnt, int gsAvgCnt,
                                   int gsTestTick, int sendStat) {
  if (m_connType == kUserProxy || m_connType == kRelayOff || !m_targetHost[0]) return;
  WriteProxyLog("[设置]Room设置测速参数");
  StopTimingThread();
  if (!enable) {
    ResetSpeedSamples();
    WriteProxyLog("[设置]游戏服务器设置了下次登录禁用互联代理标志，则本次不进行任何测速操作");
    MarkServerDirect(m_targetHost, m_targetPort);
    return;
  }
  // Lower bounds: a valve of 10 becomes 30, a statistics interval of 60 seconds becomes 300.
  m_valve = std::max(valve, 30);
  m_roomAvgCnt = std::max(roomAvgCnt, 1);
  m_gsAvgCnt = std::max(gsAvgCnt, 1);
  m_gsTestTick = std::max(gsTestTick, 30);
  m_sendStat = std::max(sendStat, 300);
  const relay::DebugSettings debug = m_routes.ReadDebug();
  const struct {
    int given;
    int* value;
    const char* name;
  } overrides[] = {{debug.valve, &m_valve, "valve"},      {debug.roomAvg, &m_roomAvgCnt, "roomavg"},
                   {debug.gsAvg, &m_gsAvgCnt, "gsavg"},   {debug.gsTick, &m_gsTestTick, "gstick"},
                   {debug.sendStat, &m_sendStat, "sendstat"}};
  // Applied after the bounds, so a debug value may go below them: gstick=5 does test every 5
  // seconds. Zero or less counts as not given.
  for (const auto& o : overrides)
    if (o.given > 0) {
      *o.value = o.given;
      WriteProxyLog("[调试]%s=%d", o.name, o.given);
    }
  // Sizes the sample sets by the final counts, so it has to follow the overrides.
  ResetSpeedSamples();
  WriteProxyLog("[设置]测速参数：Valve=%d, RoomAvgCnt=%d, GSAvgCnt=%d, GSTestTick=%d, nSendStat=%d",
                m_valve, m_roomAvgCnt, m_gsAvgCnt, m_gsTestTick, m_sendStat);
  if (IsOnRelay()) StartTimingThread();
}

BOOL CTWSocket::ConnectOtherRoute(CTWSpeedTestSocket& test) {
  if (m_onRelay) return test.Connect(m_targetHost, m_targetPort, FALSE);
  // m_relayAddress is what the last Connect looked up; it is empty when no relay was found for the
  // port.
  if (m_relayAddress.IsEmpty() || !test.Connect(m_relayAddress, m_relayPort, FALSE)) return FALSE;
  const int p80 = GetP80Port(static_cast<int>(m_targetPort));
  test.SuspendNotify();
  BOOL agreed = test.Socks5Exchange(m_targetHost, p80 > 0 ? static_cast<UINT>(p80) : m_targetPort,
                                    m_relayUser, m_relayPassword);
  test.ResumeNotify();
  if (agreed && p80 > 0) {
    struct {
      TW_MSG head;
      DWORD companion;
    } portHeader{{MSG_PORT_HEADER, 8, m_targetPort}, 0};
    agreed = test.SendMsg(&portHeader.head, kTWSendOnly, 0);
  }
  return agreed;
}

int CTWSocket::RunSpeedTest() {
  if (!m_targetHost[0]) return 0;
  CTWSpeedTestSocket test;
  test.SetShowMessages(FALSE);
  test.SetQuestionInterval(kTestQuestionSeconds);
  test.SetCancelFlag(nullptr);
  test.SetP80Ports(-1, 0);  // the relay and the server are asked for by their own ports
  int result = 0;
  if (ConnectOtherRoute(test)) {
    DWORD elapsed = 0;
    for (int round = 0; round < 2; ++round) {
      EchoMessage echo{{MSG_ECHO, 8, static_cast<DWORD>(m_lastSpeedResult)}, GetTickCount()};
      TW_MSG* reply = nullptr;
      const DWORD sent = GetTickCount();
      // A round without an answer leaves the result at 0, so the test counts as failed and adds no
      // sample.
      if (!test.SendMsg(&echo.head, reinterpret_cast<INT_PTR>(&reply), MSG_ECHO)) break;
      elapsed = GetTickCount() - sent;
      TWFreeMsg(reply);
      // 235 ms gives 23. Anything under 20 ms gives 1 and not 0, because 0 means failure.
      if (round == 1) result = static_cast<int>(std::clamp<DWORD>(elapsed / 10, 1, 9999));
    }
  }
  test.Close();
  if (!result) {
    WriteProxyLog("[测速]%s测速失败", m_onRelay ? "直连" : "互联代理");
    return 0;
  }
  // Goes to the server in the echoes of the next test.
  m_lastSpeedResult = result;
  (m_onRelay ? m_directSamples : m_relaySamples).Add(result);
  WriteProxyLog("[测速]%s测速结果 = %d", m_onRelay ? "直连" : "互联代理", result);
  return result;
}

void CTWSocket::OnRoomSpeedSample(int value) {
  if (m_roomAvgCnt < 1) return;  // no parameters yet
  // Samples 1 to 3 are dropped and the fourth is the first to count. A dropped sample sends no
  // statistics either.
  if (++m_roomSampleCount <= kIgnoredRoomSamples) {
    WriteProxyLog("[切换]第[%d]个Room单次测速传入值 = %d，忽略", m_roomSampleCount, value);
    return;
  }
  m_roomSamples.Add(value);
  const int room = m_roomSamples.Average();
  if (room >= 0) {
    if (m_onRelay) {
      const int direct = m_directSamples.Average();
      // With a room average of 40 on the relay, a straight average of 35 marks the server
      // straight, while 40 keeps the relay: a tie stays with the route in use. A negative average
      // counts as no value, and then no mark is changed.
      if (direct >= 0 && direct < room) {
        WriteProxyLog("[切换]互联代理速度%d慢于直连速度%d，下次使用直连", room, direct);
        MarkServerDirect(m_targetHost, m_targetPort);
      } else if (direct >= 0) {
        WriteProxyLog("[切换]互联代理速度%d不慢于直连速度%d，继续使用互联代理", room, direct);
        MarkServerRelay(m_targetHost, m_targetPort);
      }
    } else if (room >= m_valve) {
      const int relayed = m_relaySamples.Average();
      if (relayed >= 0 && relayed >= room) {
        WriteProxyLog("[切换]直连速度%d超过阀值%d，但互联代理速度%d不快于直连", room, m_valve, relayed);
        m_connType = kRelaySlower;
      } else if (relayed >= 0) {
        WriteProxyLog("[切换]直连速度%d超过阀值%d，互联代理速度%d更快，下次使用互联代理", room, m_valve, relayed);
        MarkServerRelay(m_targetHost, m_targetPort);
      }
    }
  }
  const DWORD now = GetTickCount();
  // The unsigned difference stays right when the tick count wraps around. The first statistics go
  // out without waiting.
  if (m_statSent && now - m_lastStatTick < static_cast<DWORD>(m_sendStat) * 1000) return;
  //   0 id 425 | 4 length 8 | 8 relay speed u16 | 10 direct speed u16 | 12 connection type u32
  struct {
    TW_MSG head;
    DWORD type;
  } statistics{{MSG_SPEED_STATS, 8, 0}, static_cast<DWORD>(m_connType)};
  const int relaySpeed = m_onRelay ? room : m_relaySamples.Average();
  const int directSpeed = m_onRelay ? m_directSamples.Average() : room;
  const WORD speeds[2] = {static_cast<WORD>(relaySpeed > 0 ? relaySpeed : 0),
                          static_cast<WORD>(directSpeed > 0 ? directSpeed : 0)};
  // The two speeds share the four bytes of result: relay 20 and straight 35 make it 0x00230014.
  std::memcpy(&statistics.head.result, speeds, 4);
  // The time is noted only after a successful send, so a failed one is tried again with the next
  // sample.
  if (SendMsg(&statistics.head, kTWSendOnly, 0)) {
    m_statSent = TRUE;
    m_lastStatTick = now;
    WriteProxyLog("[切换]向游戏服务器发送了统计消息 wWellNetSpeed=%d, wDCSpeed=%d, nConnType=%d", speeds[0],
                  speeds[1], m_connType);
  }
}
