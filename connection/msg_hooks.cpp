// CTWMsgSocket: its own handling of the platform events that a subclass may take over.
#include "msg_socket.h"

void CTWMsgSocket::OnForceDisconnect(int) {
  if (m_hSocket == INVALID_SOCKET && !m_tunnelMode) return;
  m_reasonCode = 6;
  OnClose(-1);
}

// The dropped and returned notice boxes are shown by the platform dispatcher's notice code.
void CTWMsgSocket::OnPlayerDropped(TW_MSG*) {}
void CTWMsgSocket::OnPlayerReturned(TW_MSG*) {}

void CTWMsgSocket::OnTableNotice(TW_MSG*) {}
void CTWMsgSocket::OnTrusteeLeft(TW_MSG*) {}
