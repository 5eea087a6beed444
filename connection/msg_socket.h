// CTWMsgSocket: the client's carrier of framed messages to and from the game server, with
// compression, the server's stream transforms, reply waiters and a modal wait that keeps the user
// interface alive.
#pragma once

#include <memory>
#include <vector>

#include "afx.h"
#include "enter_table.h"
#include "http_tunnel.h"
#include "msg_wire.h"
#include "proxy_settings.h"
#include "socks_requests.h"

struct TW_CONNECT_ATTEMPT;
class CNoticeWnd;
class CTWTipDlg;

// Replacements for the socket's own message boxes: (text or resource id, style, auto-close
// seconds) → the button pressed.
typedef int (*TW_TEXT_HOOK)(LPCSTR text, UINT style, int seconds);
typedef int (*TW_RESOURCE_HOOK)(UINT id, UINT style, int seconds);

// The client's own socket error codes, next to the platform's.
constexpr int kTWErrWaitCancelled = 10200;
constexpr int kTWErrProxyConnect = 10201;
constexpr int kTWErrProxyHandshake = 10202;
constexpr int kTWErrNoReply = 10203;
constexpr int kTWErrInitial = 10300;
// Reply modes of SendMsg besides the address of a record pointer.
constexpr INT_PTR kTWSendOnly = 0;
constexpr INT_PTR kTWWaitDispatched = 1;

class CTWMsgSocket : public CSocket {
 public:
  CTWMsgSocket();
  ~CTWMsgSocket() override;

  // Connects to the game server on a worker thread while the calling thread pumps messages,
  // through the user's SOCKS proxy or HTTP mode when they are set, at the platform's remapped
  // port (then telling the server the port meant with message 1635). 1 connected, 0 failed (the
  // failure has gone through OnClose, which shows its message when showErrors is set).
  virtual BOOL Connect(LPCSTR host, UINT port, BOOL showErrors);
  using CSocket::Connect;
  // The port to use in place of `port` (0: none).
  static int GetP80Port(int port) { return ::GetP80Port(port); }
  void ReadSocksSettings();
  BOOL SendSocks4Request(LPCSTR host, UINT port);
  BOOL SendSocks5Request(LPCSTR host, UINT port);
  // Abandons a running connect attempt: its worker finishes on its own, never touching this
  // object again, and closes what it opened.
  void StopConnectThread();
  // 1 when no connect is running; else abandons it and returns 0.
  BOOL CancelConnect();

  // Sends a record (or none) and, by `reply`, returns at once (0), waits for the reply and lets it
  // be dispatched (1), or waits and stores the undispatched reply at the TW_MSG* whose address
  // `reply` is (the caller frees it with TWFreeMsg). The reply's id is `replyId`, else the
  // record's id with bit 31. 1 on success, 0 on failure.
  virtual BOOL SendMsg(const TW_MSG* message, INT_PTR reply, DWORD replyId);
  // SendMsg with a dispatched reply; note the inverted result: 0 on success, 1 on failure.
  int SendAndWait(const TW_MSG* message, DWORD replyId);
  // Sends through the send transform when it is on; the count sent, 0 on failure.
  int Send(const void* bytes, int count, int flags = 0) override;
  // Receives and passes what came through the receive transform when it is on.
  int Receive(void* buffer, int count, int flags = 0) override;
  // The platform dispatcher: 1 when it consumed the record.
  virtual BOOL OnMessage(TW_MSG* message);
  void Close() override;

  // The platform events a subclass may take over; the dispatcher calls them.
  // A forced disconnect: with a handle, reason 6 and the connection ends.
  virtual void OnForceDisconnect(int code);
  // A player's connection dropped (name at +8) / the player came back: a notice box.
  virtual void OnPlayerDropped(TW_MSG* message);
  virtual void OnPlayerReturned(TW_MSG* message);
  // The table notice (0x8000021B) and another player's trustee leaving (0x8000021A), after the
  // dispatcher's own notices.
  virtual void OnTableNotice(TW_MSG* message) {}
  virtual void OnTrusteeLeft(TW_MSG* message) {}
  // The server ends the session: the flags, a box, and the main window is told to close.
  virtual void OnServerExit();
  // Registers the process in the platform's list of running games.
  virtual void OnRecordProcess(TW_MSG* message);
  // Shows the server's page in the tip window (only while popups are enabled).
  virtual void OnServerPopup(TW_MSG* message);

  // Platform messages the client sends.
  // 538 with the own name; the reply (0x8000021A) or, when none comes, a refusal goes to the
  // trustee handler.
  void SendTrusteeRequest();
  // 372 (kind 1-4 sets one of its flags), sent as it stands.
  void SendMessage372(int kind, DWORD value);

  // Notice boxes: the main window's modes cancelled, then the socket's hook or the own box.
  int ShowTextNotice(LPCSTR text, UINT style, int seconds);
  int ShowResourceNotice(UINT id, UINT style, int seconds);
  // A line for the notice window, when the socket has one.
  void ShowNoticeLine(LPCSTR text);
  // Writes (mode 1) or removes (other modes) the program's process id under the platform's
  // "MPID" key and tells the platform's "switch window".
  static void RegisterProcessId(LPCSTR name, DWORD processId, int mode);

  void SuspendNotify();
  void ResumeNotify();
  void EnterQuiet();
  void LeaveQuiet();
  // One round of the modal wait's pump: a wait of at most idleMs for a message (none when one is
  // waiting), then one message dispatched. FALSE when the message was the quit, which is posted
  // again for the loop outside: the caller's wait ends.
  BOOL PumpOneMessage(DWORD idleMs = 1);
  int GetReasonCode() const { return m_reasonCode; }
  // Why the last connect's SOCKS exchange or HTTP tunnel failed, for the connection log; empty
  // when no proxy step failed.
  const std::string& GetProxyFailure() const { return m_proxyFailure; }
  int GetDispatchDepth() const { return m_dispatchDepth; }
  BOOL IsOpen() const { return HasHandle(); }
  // Reads exactly `count` bytes, pumping messages while it waits; 1 or 0.
  BOOL ReceiveExact(void* buffer, int count, int flags = 0);
  void SendMessage513();
  void Logout();
  void SendMessage515();
  void SendMessage520();
  void WaitBriefly();
  int ShowMessage(UINT id, UINT style);
  int ShowText(LPCSTR text, UINT style);
  // Installs the stream transforms of message 352; FALSE (after OnClose(-1)) when they cannot be
  // stored or the record is too short for what it states.
  BOOL InstallTransforms(const TW_MSG* message);
  // A compressed copy of a record with a body of 100 bytes or more (free with TWFreeMsg); NULL
  // when it is not worth it or the library is missing.
  static TW_MSG* CompressMessage(const TW_MSG* message);
  // The restored copy of a compressed record; NULL when the body does not restore to exactly the
  // size it states.
  static TW_MSG* RestoreMessage(const TW_MSG* message);

  /// Connects to the launch record's game server, sends the enter request and waits for its
  /// reply, showing the wait popup and the wait cursor meanwhile. Entered: the entries (their
  /// code pages converted) and the two blocks of the reply, which this socket keeps for the
  /// session; notifications are left suspended. Without length1 the blocks are not read.
  /// 1 entered; 0 not (closed, after the message of the cause when show-messages is on).
  BOOL EnterServer(const TW_LAUNCH_REC& record, int* count, TW_PLAYER_ENTRY** entries,
                   DWORD* length1 = nullptr, const void** data1 = nullptr, DWORD* length2 = nullptr,
                   const void** data2 = nullptr);
  /// Enters the table again with the launch record: read anew when the program has the 13 or 14
  /// arguments of the command-line form, else as it stands; either way with the seat the first
  /// entering sent. The reply's parts go to the socket's enter outputs (GetEntered). 0 with
  /// IDS_ENTER_NO_LAUNCH_RECORD shown (when show-messages is on) when the record cannot be read;
  /// else EnterServer's result.
  BOOL ReReadLaunchAndEnter();
  /// ReReadLaunchAndEnter; entered, the socket keeps the chat control and logs it in to the chat
  /// (InitFromLaunchInfo with the other arguments). ReReadLaunchAndEnter's result.
  BOOL ReconnectAndEnter(CWnd* chat, UINT roomColumnId, UINT numberColumnId, LPCSTR extraText);
  /// What the last ReReadLaunchAndEnter yielded.
  const TW_ENTER_RESULT& GetEntered() const { return m_entered; }
  /// The enter reply's result word, and whether its bit 31 was set.
  DWORD GetEnterResult() const { return m_enterResult; }
  BOOL GetEnterResultFlag() const { return (m_enterResult & kMsgLongHeader) != 0; }

  int GetWaitDepth() const { return m_waitDepth; }
  BOOL IsNotifyOn() const { return m_notifyOn; }
  BOOL GetCancelled() const { return m_cancelled; }
  LONG* GetCancelFlag() const { return m_cancelFlag; }
  int GetLastSocketError() const { return m_lastError; }
  int SetQuestionInterval(int seconds);
  LONG* SetCancelFlag(LONG* flag);
  void SetShowMessages(BOOL on) { m_showMessages = on; }
  void SetAskWhenQuiet(BOOL on) { m_askWhenQuiet = on; }
  void SetPumpDuringConnect(BOOL on) { m_pumpDuringConnect = on; }
  void SetTunnelAllowed(BOOL on) { m_tunnelAllowed = on; }
  void SetMessageHooks(TW_TEXT_HOOK text, TW_RESOURCE_HOOK resource);
  void SetP80Ports(int remapped, DWORD companion);
  int SetWaitPopup(int option, int value);
  // Bytes held of the record being assembled and its total (0 until its header is whole).
  BOOL GetReceiveProgress(DWORD* held, DWORD* total) const;
  static DWORD ResolveAddress(LPCSTR host);
  DWORD GetReadableCount();
  const BYTE* LastHeader() const { return m_lastHeader; }

  // What the platform messages left for the game client to read when the window closes.
  BOOL GetMayLeave() const { return m_mayLeave; }
  BOOL IsServerExit() const { return m_serverExit; }
  BOOL IsOwnExit() const { return m_ownExit; }
  DWORD GetTableWord() const { return m_tableWord; }
  BOOL IsProcessRegistered() const { return m_processRegistered; }
  // The own player's block of message 580.
  const BYTE* GetOwnPlayerBlock() const { return m_ownPlayer; }
  // The tip window of message 585, while the socket has one.
  CTWTipDlg* GetTipPopup() const { return m_tipPopup; }
  // The chat control of the table (a window hosting the chat control; chat_login.h), which
  // the score list (method 64) and the chat login reach.
  void SetChatControl(CWnd* chat) { m_chat = chat; }
  CWnd* GetChatControl() const { return m_chat; }
  void SetNoticeWnd(CNoticeWnd* notice) { m_noticeWnd = notice; }
  void SetPopupEnabled(BOOL on) { m_popupEnabled = on; }
  // The name that message 580 is taken for (empty: the launch record's own name).
  void SetOwnNameOverride(LPCSTR name);

 protected:
  // Notes a read notification, whose bytes the framework counts before OnReceive.
  void Dispatch(LONG event, int error) override;
  void OnReceive(int error) override;
  void OnClose(int error) override;
  // One step of a wait: the question after the interval, the cancel word, one pumped message
  // (waiting for one at most idleMs, or until the question when idleMs is kUntilQuestion).
  static constexpr DWORD kUntilQuestion = 0xFFFFFFFFu;
  BOOL PumpWait(DWORD& start, BOOL pump, DWORD idleMs = 1);
  void NotifyDisconnect(int error);
  void Rearm();
  void ResetState();
  // Handlers of the platform messages the dispatcher consumes or passes on.
  void OnOpenDocument(const TW_MSG* message);
  void OnServerQuestion(const TW_MSG* message);
  void OnQueryLocalAddress();
  void OnServerText(const TW_MSG* message);
  void OnOwnPlayerInfo(const TW_MSG* message);
  void OnServerLeave(const TW_MSG* message);
  void OnServerError(const TW_MSG* message);
  void OnTrusteeExit(TW_MSG* message);
  void OnTableNotices(TW_MSG* message);
  void OnScoreList(const TW_MSG* message);
  // The tip window for message 585: made on first use, then given the page.
  void ShowTipPopup(LPCSTR title, LPCSTR address, int width, int height);
  void DestroyTipPopup();
  // Removes the registration of message 417 when the connection ends.
  void UnregisterProcess();
  // The SOCKS 5 exchange with an account over Send and ReceiveExact; 1 when the proxy agreed.
  BOOL Socks5Exchange(LPCSTR host, UINT port, LPCSTR user, LPCSTR password);
  // Starts the attempt's worker, pumps until it ends, then attaches its socket and runs the user
  // proxy's exchange and the port header.
  BOOL RunConnect(const std::shared_ptr<TW_CONNECT_ATTEMPT>& attempt, LPCSTR host, UINT port);
  // The port asked of a proxy: the remapped one when in force.
  UINT AskedPort(UINT port) const { return m_p80Port >= 1 ? static_cast<UINT>(m_p80Port) : port; }

  struct Waiter {
    BOOL active = FALSE;
    DWORD expected = 0;
    TW_MSG* message = nullptr;
    BOOL arrived = FALSE;
    BOOL handOver = FALSE;
  };

  TW_TEXT_HOOK m_textHook = nullptr;
  TW_RESOURCE_HOOK m_resourceHook = nullptr;
  BOOL m_userProxy = FALSE;
  TW_MSG m_keepAlive{MSG_KEEP_ALIVE, 0, 0};
  BYTE m_lastHeader[12] = {};
  BYTE m_replyScratch[12] = {};
  int m_dispatchDepth = 0;
  BOOL m_showMessages = TRUE;
  int m_reasonCode = 0;
  BOOL m_askWhenQuiet = FALSE;
  int m_lastError = kTWErrInitial;
  int m_questionInterval = 30;
  LONG* m_cancelFlag = nullptr;
  BOOL m_cancelled = FALSE;
  BOOL m_notifyOn = TRUE;
  BOOL m_receivePending = FALSE;
  BOOL m_readCounted = FALSE;  // OnReceive runs for a read notification with bytes to read
  int m_quietDepth = 0;
  Waiter m_waiters[10];
  // Bytes read and not yet taken, from the start of a record; the first m_unmasked of them
  // (the current record's) have been through the receive transform.
  BYTE* m_receiveBuffer = nullptr;
  DWORD m_receiveRoom = 0;
  DWORD m_held = 0;
  DWORD m_unmasked = 0;
  // The block of the last record a handler was done with, kept for the next record that fits
  // (a round trip then allocates nothing); the record taken last and its block's size.
  TW_MSG* m_spareRecord = nullptr;
  size_t m_spareRoom = 0;
  TW_MSG* m_takenRecord = nullptr;
  size_t m_takenRoom = 0;
  BOOL m_closing = FALSE;
  int m_waitDepth = 0;
  BOOL m_loginPending = FALSE;
  BOOL m_sendTransformOn = FALSE, m_receiveTransformOn = FALSE;
  DWORD m_sendState = 0, m_receiveState = 0;
  CTWStreamTransform m_sendTransform, m_receiveTransform;
  BOOL m_pumpDuringConnect = TRUE;
  BOOL m_mayLeave = TRUE;
  BOOL m_serverExit = FALSE;
  int m_p80Port = 0;
  DWORD m_p80Companion = 0;
  BOOL m_waitPopup = TRUE;
  // Every enter reply, kept for the socket's life: the player table and what the game took from
  // an entering point into its reply, and entering again does not renew them. The last result.
  std::vector<TW_MSG*> m_enterReplies;
  DWORD m_enterResult = 0;
  TW_ENTER_RESULT m_entered;  // the enter outputs of ReReadLaunchAndEnter
  BOOL m_tunnelMode = FALSE, m_tunnelAllowed = FALSE;
  // Left by the platform messages.
  CWnd* m_chat = nullptr;
  CNoticeWnd* m_noticeWnd = nullptr;
  DWORD m_tableWord = 0;
  BOOL m_ownExit = FALSE;
  BOOL m_processRegistered = FALSE;
  BYTE m_ownPlayer[44] = {};
  CTWTipDlg* m_tipPopup = nullptr;
  BOOL m_popupEnabled = TRUE;
  char m_ownNameOverride[20] = {};
  // Connecting: the attempt the worker shares with this socket, the user's proxy, the tunnel.
  std::shared_ptr<TW_CONNECT_ATTEMPT> m_attempt;
  BOOL m_connectInProgress = FALSE;
  TW_PROXY_SETTINGS m_proxySettings;
  std::string m_proxyFailure;
  sockaddr_in m_tunnelTarget{};
  std::unique_ptr<CTWHttpTunnel> m_tunnel = std::make_unique<CTWHttpTunnel>();

 private:
  // One read of what the socket has (at most `readable` bytes) after the bytes held: the rest of
  // the current record and what follows it. FALSE when nothing came or the connection ended.
  BOOL ReadAhead(DWORD readable);
  // Takes the current record out of the bytes held when it is whole (*out NULL when it is not,
  // its header checked either way). FALSE when the connection ended on it.
  BOOL TakeHeldRecord(TW_MSG** out);
  // Passes the held bytes up to `end` through the receive transform, once each.
  void UnmaskHeld(uint64_t end);
  // Drops the first `count` held bytes (a record taken).
  void DropHeld(DWORD count);
  // Passes received bytes through the receive transform when it is on; returns `received`.
  int Unmask(void* buffer, int received);
  // Hands a complete record to its waiters or to OnMessage.
  void Deliver(TW_MSG* record);
  // A block for a record of `size` bytes: the spare when it fits, else a new one.
  TW_MSG* RecordBlock(size_t size);
  // Frees a delivered record, or keeps its block as the spare.
  void DropRecord(TW_MSG* record);
  // EnterServer's steps once the request is answered: the reply taken or refused.
  BOOL TakeEnterReply(TW_MSG* reply, int* count, TW_PLAYER_ENTRY** entries, DWORD* length1,
                      const void** data1, DWORD* length2, const void** data2);
  BOOL HasHandle() const { return m_hSocket != INVALID_SOCKET || m_tunnelMode; }
};
