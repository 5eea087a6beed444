// The game's connection over the program's message socket.
#include "socket_link.h"

#include <algorithm>
#include <cstring>

namespace {

// A record the socket can read as its message type: at least a whole header's room.
std::vector<BYTE> AsMessage(const std::vector<BYTE>& record) {
  std::vector<BYTE> copy(std::max(record.size(), sizeof(TW_MSG)));
  std::memcpy(copy.data(), record.data(), record.size());
  return copy;
}

const TW_MSG* Message(const std::vector<BYTE>& bytes) {
  return reinterpret_cast<const TW_MSG*>(bytes.data());
}

}  // namespace

bool CSocketGameLink::SendAndWait(const std::vector<BYTE>& record, DWORD replyId) {
  if (record.size() < 8) return false;
  const std::vector<BYTE> message = AsMessage(record);
  return m_socket.SendAndWait(Message(message), replyId) == 0;
}

bool CSocketGameLink::Send(const std::vector<BYTE>& record) {
  return !record.empty() &&
         m_socket.Send(record.data(), static_cast<int>(record.size()), 0) == static_cast<int>(record.size());
}

bool CSocketGameLink::SendMsg(const std::vector<BYTE>& record) {
  if (record.size() < 8) return false;
  const std::vector<BYTE> message = AsMessage(record);
  return m_socket.SendMsg(Message(message), kTWSendOnly, 0) != FALSE;
}
