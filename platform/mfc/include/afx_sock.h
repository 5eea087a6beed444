// The framework's sockets: CAsyncSocket (notifications as virtual calls on the thread that owns
// the socket) and CSocket (calls that block while pumping messages), and AfxSocketInit.
#pragma once

#include "afx_string.h"
#include "windows.h"
#include "winsock2.h"

// The framework's message for socket notifications to its thread's hidden window (wParam the
// socket, lParam WSAMAKESELECTREPLY(event, error)).
constexpr UINT WM_SOCKET_NOTIFY = 0x0373;

// Starts the platform's sockets for the process (once); FALSE when they cannot start.
BOOL AfxSocketInit(WSADATA* data = nullptr);

// A socket whose notifications arrive as OnReceive, OnSend, OnConnect, OnAccept, OnClose calls on
// the thread that created or attached it, through that thread's hidden notification window.
class CAsyncSocket {
 public:
  CAsyncSocket();
  virtual ~CAsyncSocket();
  CAsyncSocket(const CAsyncSocket&) = delete;
  CAsyncSocket& operator=(const CAsyncSocket&) = delete;

  SOCKET m_hSocket = INVALID_SOCKET;
  operator SOCKET() const { return m_hSocket; }

  // A new socket bound to the port (0: any) and address (NULL: any), asking for `events`.
  BOOL Create(UINT port = 0, int type = SOCK_STREAM,
              LONG events = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE,
              LPCSTR address = nullptr);
  // Takes over an open socket and asks for `events`; FALSE when this object already holds one.
  BOOL Attach(SOCKET socket,
              LONG events = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE);
  // Gives up the socket without closing it; its notifications stop.
  SOCKET Detach();
  // The object of a socket attached on the calling thread, or NULL.
  static CAsyncSocket* FromHandle(SOCKET socket);
  virtual void Close();

  BOOL AsyncSelect(LONG events = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE);
  BOOL Bind(UINT port, LPCSTR address = nullptr);
  // A dotted address or a host name (looked up); FALSE with WSAEWOULDBLOCK while under way.
  virtual BOOL Connect(LPCSTR host, UINT port);
  virtual BOOL Connect(const SOCKADDR* address, int length);
  BOOL Listen(int backlog = 5);
  virtual BOOL Accept(CAsyncSocket& connected, SOCKADDR* address = nullptr, int* length = nullptr);
  virtual int Send(const void* buffer, int length, int flags = 0);
  virtual int Receive(void* buffer, int length, int flags = 0);
  BOOL ShutDown(int how = SD_SEND);
  BOOL IOCtl(LONG command, DWORD* argument);
  BOOL GetSockName(CString& address, UINT& port);
  BOOL GetPeerName(CString& address, UINT& port);
  BOOL GetSockName(SOCKADDR* address, int* length);
  BOOL GetPeerName(SOCKADDR* address, int* length);
  BOOL SetSockOpt(int name, const void* value, int length, int level = SOL_SOCKET);
  BOOL GetSockOpt(int name, void* value, int* length, int level = SOL_SOCKET);
  static int GetLastError() { return WSAGetLastError(); }

  // Notifications, each with the error the platform reported (0 when none).
  virtual void OnReceive(int error);
  virtual void OnSend(int error);
  virtual void OnOutOfBandData(int error);
  virtual void OnAccept(int error);
  virtual void OnConnect(int error);
  virtual void OnClose(int error);

  // Routes one notification (wParam/lParam of the platform's message) to its object's handler.
  static void DoCallBack(WPARAM wParam, LPARAM lParam);
  // The hidden window of the calling thread that receives the notifications (made on first use).
  static HWND NotifyWindow();

 protected:
  // Registers the socket on the calling thread and asks for events.
  BOOL AttachHandle(SOCKET socket, LONG events);
  void DetachHandle();
  // Handling a notification; CSocket keeps those that arrive while it blocks.
  virtual void Dispatch(LONG event, int error);

  friend class CSocket;
};

// A socket whose Connect, Send, Receive and Accept wait for completion, pumping the thread's
// messages meanwhile; notifications for the socket that arrive while it blocks are delivered when
// the call ends. A second blocking call on the same socket fails with WSAEINPROGRESS.
class CSocket : public CAsyncSocket {
 public:
  CSocket();
  ~CSocket() override;

  BOOL Create(UINT port = 0, int type = SOCK_STREAM, LPCSTR address = nullptr);
  BOOL IsBlocking() const { return m_pbBlocking != nullptr; }
  // Ends the blocking call in progress: it fails with WSAEINTR.
  void CancelBlockingCall();
  void Close() override;

  BOOL Connect(LPCSTR host, UINT port) override;
  BOOL Connect(const SOCKADDR* address, int length) override;
  BOOL Accept(CAsyncSocket& connected, SOCKADDR* address = nullptr, int* length = nullptr) override;
  int Send(const void* buffer, int length, int flags = 0) override;
  int Receive(void* buffer, int length, int flags = 0) override;

  // Called with each message the pump takes while the socket blocks; TRUE when handled.
  virtual BOOL OnMessagePending();

 protected:
  // Pumps messages until `event` (or FD_CLOSE) arrives for this socket; FALSE when cancelled.
  BOOL PumpMessages(LONG event);
  void Dispatch(LONG event, int error) override;

  BOOL* m_pbBlocking = nullptr;
  int m_nConnectError = -1;
  int m_nTimeOut = 2000;
  LONG m_awaited = 0;       // the event the blocking call waits for
  bool m_arrived = false;   // it (or the close) came
  struct Held {
    LONG event;
    int error;
  };
  Held m_held[8] = {};
  int m_heldCount = 0;
};
