// CTWCallbackSocket: the platform dispatcher first, then the game's callbacks.
#include "callback_socket.h"

// Passes the connection's events to the game through one callback, told apart by its last
// argument: a message id or an event kind. A message reaches it only if the base dispatcher
// declines it, with notifications suspended during the call; without a callback it is dropped, and
// the result is TRUE either way. Filters run before the base's handling and can replace it.
BOOL CTWCallbackSocket::OnMessage(TW_MSG* message) {
  if (CTWMsgSocket::OnMessage(message)) return TRUE;
  if (!HasCallback()) return TRUE;
  SuspendNotify();
  m_callback(m_context, reinterpret_cast<LPARAM>(message), message->id);
  ResumeNotify();
  return TRUE;
}

void CTWCallbackSocket::OnClose(int error) {
  // Taken and cleared before the base closes, so a later close reports 0 unless a new reason is
  // set.
  const int reason = m_reasonCode;
  m_reasonCode = 0;
  CTWMsgSocket::OnClose(error);
  if (HasCallback()) m_callback(m_context, reason, kTWEventClosed);
}

void CTWCallbackSocket::OnForceDisconnect(int code) {
  if (!Filtered(m_forceDisconnectFilter, code)) CTWMsgSocket::OnForceDisconnect(code);
}

void CTWCallbackSocket::OnPlayerDropped(TW_MSG* message) {
  if (!Filtered(m_playerDroppedFilter, reinterpret_cast<LPARAM>(message)))
    CTWMsgSocket::OnPlayerDropped(message);
}

void CTWCallbackSocket::OnPlayerReturned(TW_MSG* message) {
  if (!Filtered(m_playerReturnedFilter, reinterpret_cast<LPARAM>(message)))
    CTWMsgSocket::OnPlayerReturned(message);
}

void CTWCallbackSocket::OnTableNotice(TW_MSG* message) {
  if (HasCallback()) m_callback(m_context, reinterpret_cast<LPARAM>(message), kTWEventTableNotice);
}

void CTWCallbackSocket::OnTrusteeLeft(TW_MSG* message) {
  if (HasCallback()) m_callback(m_context, reinterpret_cast<LPARAM>(message), kTWEventTrusteeLeft);
}

CTWCallbackSocket& GetGameSocket() {
  // Made on first use rather than during static initialisation: the platform's socket layer
  // must be there first.
  static CTWCallbackSocket socket;
  return socket;
}
