// The speed comparison's timing thread and hidden window, shared by CTWSocket's files.
#pragma once

#include <thread>

#include "tw_socket.h"

// The speed test's own connection, which runs the relay's exchange itself.
class CTWSpeedTestSocket : public CTWMsgSocket {
 public:
  using CTWMsgSocket::Socks5Exchange;
};

// The hidden window "VaruDiridWnd": message 0x4D4 runs one round-trip test on the user-interface
// thread.
class CTWProxyWnd : public CWnd {
 public:
  explicit CTWProxyWnd(CTWSocket& socket) : m_socket(socket) {}
  BOOL CreateHidden();
  LRESULT OnSpeedTest(WPARAM, LPARAM);

 private:
  CTWSocket& m_socket;
  DECLARE_MESSAGE_MAP()
};

// Every GSTestTick seconds the thread asks the window for a test, then waits until that test
// has run, so that no more than one is ever asked for.
struct CTWSocket::TimingThread {
  HANDLE stop = nullptr;
  HANDLE roundDone = nullptr;
  std::thread thread;
  ~TimingThread();
};
