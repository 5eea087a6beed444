// The game's connection over the program's message socket.
#pragma once

#include "msg_socket.h"
#include "view_effects.h"

/// CGameLink over a message socket (the program's callback socket): whole records in, the
/// socket's framing, waits and notification guard out.
class CSocketGameLink : public CGameLink {
 public:
  explicit CSocketGameLink(CTWMsgSocket& socket) : m_socket(socket) {}

  bool SendAndWait(const std::vector<BYTE>& record, DWORD replyId) override;
  bool Send(const std::vector<BYTE>& record) override;
  bool SendMsg(const std::vector<BYTE>& record) override;
  void SuspendNotify() override { m_socket.SuspendNotify(); }
  void ResumeNotify() override { m_socket.ResumeNotify(); }
  int GetWaitDepth() override { return m_socket.GetWaitDepth(); }
  bool IsDispatching() override { return m_socket.GetDispatchDepth() > 0; }
  bool IsOpen() override { return m_socket.IsOpen() != FALSE; }
  bool PumpOneMessage() override { return m_socket.PumpOneMessage() != FALSE; }
  void SendMessage515() override { m_socket.SendMessage515(); }

 private:
  CTWMsgSocket& m_socket;
};
