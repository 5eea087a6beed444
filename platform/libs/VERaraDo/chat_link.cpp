// The chat control's connection to the chat server.
#include "chat_link.h"

#include <cstring>

#include "chat_wire.h"

namespace tarvo::chat {
namespace {

// Copies the four bytes out because a record field need not be aligned. The caller must have
// checked that at + 4 bytes are there.
DWORD Word(const std::string& bytes, size_t at) {
  DWORD value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// The length field counts the body alone: a 100-byte body gives length 100 and 108 bytes to send.
std::string Record(DWORD id, const std::string& body) {
  std::string bytes(kHeaderBytes, '\0');
  const DWORD length = static_cast<DWORD>(body.size());
  std::memcpy(bytes.data(), &id, 4);
  std::memcpy(bytes.data() + 4, &length, 4);
  return bytes + body;
}

}  // namespace

bool ChatLink::Connect(const std::string& host, int port, HWND window, UINT message) {
  // Any earlier connection goes first, even when the new address is then refused.
  Close();
  // Takes dotted addresses only; a host name gives INADDR_NONE and is not looked up.
  const u_long address = inet_addr(host.c_str());
  if (host.empty() || port <= 0 || port > 0xFFFF || address == INADDR_NONE) return false;
  WSADATA data;
  m_started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  if (!m_started) return false;
  m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (m_socket == INVALID_SOCKET) {
    Close();
    return false;
  }
  // Also makes the socket non-blocking, so connect normally reports WSAEWOULDBLOCK and the outcome
  // arrives later as FD_CONNECT in OnNotify.
  WSAAsyncSelect(m_socket, window, message, FD_CONNECT | FD_READ | FD_CLOSE);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<u_short>(port));
  to.sin_addr.s_addr = address;
  if (connect(m_socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == SOCKET_ERROR &&
      WSAGetLastError() != WSAEWOULDBLOCK) {
    Close();
    return false;
  }
  return true;
}

// May come before or after the connection is up: the body is kept, and FD_CONNECT sends it if it
// could not go now.
void ChatLink::Join(std::string body) {
  m_join = std::move(body);
  m_joinSent = false;
  if (m_connected) SendJoin();
}

// A join is a few hundred bytes on a fresh connection: one that does not go out whole means the
// server is not reading, and the members are left as they are.
void ChatLink::SendJoin() {
  if (m_join.empty() || m_joinSent) return;
  const std::string bytes = Record(kJoin, m_join);
  m_joinSent = send(m_socket, bytes.data(), static_cast<int>(bytes.size()), 0) == static_cast<int>(bytes.size());
}

void ChatLink::OnNotify(LPARAM event, const Sink& sink) {
  // A notification already queued when Close ran can still arrive; it is dropped here.
  if (m_socket == INVALID_SOCKET) return;
  const WORD what = WSAGETSELECTEVENT(event);
  if (WSAGETSELECTERROR(event) != 0 || what == FD_CLOSE) return End(sink);
  if (what == FD_CONNECT) {
    m_connected = true;
    SendJoin();
    return;
  }
  if (what != FD_READ) return;
  char buffer[2048];
  // One read per notification is enough, since Winsock posts FD_READ again while data remains.
  const int n = recv(m_socket, buffer, sizeof buffer, 0);
  if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) return;
  if (n <= 0) return End(sink);
  m_pending.append(buffer, static_cast<size_t>(n));
  if (!TakeRecords(m_pending, sink)) End(sink);
}

bool ChatLink::TakeRecords(std::string& pending, const Sink& sink) {
  while (pending.size() >= kHeaderBytes) {
    const DWORD id = Word(pending, 0), length = Word(pending, 4);
    // Checked before waiting for the body, so an oversized length ends the connection instead of
    // letting pending grow towards it.
    if (length > kMaxBody) return false;
    // With length 10 and 15 bytes pending, 18 are needed, so the bytes stay until the next read
    // completes them.
    if (pending.size() < kHeaderBytes + length) return true;
    const std::string body = pending.substr(kHeaderBytes, length);
    // Removed before the sink is called; a record with an unknown id is thus skipped whole.
    pending.erase(0, kHeaderBytes + length);
    if (body.size() < 4) return false;
    const DWORD member = Word(body, 0);
    if (id == kMember && sink.member) sink.member(member, body.substr(4));
    else if (id == kGone && sink.gone) sink.gone(member);
  }
  return true;
}

void ChatLink::End(const Sink& sink) {
  // Closes first, so the sink's ended handler finds the link already reset.
  Close();
  if (sink.ended) sink.ended();
}

// Can be called repeatedly: m_started pairs each successful WSAStartup with one WSACleanup. m_join
// is kept, so a later Connect sends it again.
void ChatLink::Close() {
  if (m_socket != INVALID_SOCKET) {
    WSAAsyncSelect(m_socket, nullptr, 0, 0);
    closesocket(m_socket);
  }
  m_socket = INVALID_SOCKET;
  if (m_started) WSACleanup();
  m_started = m_connected = m_joinSent = false;
  m_pending.clear();
}

}  // namespace tarvo::chat
