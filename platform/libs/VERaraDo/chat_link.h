// The chat control's connection to the chat server of the launch record: it sends the control's
// join once logged in and connected, and hands over the other members as the server tells them.
#pragma once

#include <functional>
#include <string>

#include "windows.h"
#include "winsock2.h"

namespace tarvo::chat {

class ChatLink {
 public:
  struct Sink {
    std::function<void(DWORD member, const std::string& join)> member;
    std::function<void(DWORD member)> gone;
    std::function<void()> ended;  // the server went away or broke the protocol
  };

  ChatLink() = default;
  ~ChatLink() { Close(); }
  ChatLink(const ChatLink&) = delete;
  ChatLink& operator=(const ChatLink&) = delete;

  // Starts connecting to host:port (a dotted address); its notifications come to `window` as
  // `message`. False when there is nothing to connect to or the socket cannot be made.
  bool Connect(const std::string& host, int port, HWND window, UINT message);
  // The join to send once connected (at once when connected already).
  void Join(std::string body);
  // A notification of the socket (the window's `message`).
  void OnNotify(LPARAM event, const Sink& sink);
  void Close();
  bool Connected() const { return m_connected; }

  /// Takes the whole records out of the bytes that came (what is left of a record stays in
  /// `pending`) and hands them to the sink; false when one breaks the protocol.
  static bool TakeRecords(std::string& pending, const Sink& sink);

 private:
  void SendJoin();
  void End(const Sink& sink);

  SOCKET m_socket = INVALID_SOCKET;
  bool m_started = false;  // WSAStartup answered
  bool m_connected = false;
  bool m_joinSent = false;
  std::string m_join;
  std::string m_pending;  // bytes of a record not yet whole
};

}  // namespace tarvo::chat
