// CTWCallbackSocket: the program's one game-server connection, which hands everything the
// platform dispatcher leaves to plain callbacks of the game; CTWRequestSocket: a socket for one
// request.
#pragma once

#include "tw_socket.h"

// The game's message callback: (context, a record or a number, the record's id or an event
// kind below). The result is not used.
typedef int (*TW_GAME_CALLBACK)(void* context, LPARAM argument, DWORD kind);
// A filter of a platform event: (context, the code or the record) → nonzero when the game
// handled it, so that the socket's own handling does not run.
typedef int (*TW_EVENT_FILTER)(void* context, LPARAM argument);

// The kinds of event the callback receives in place of a message id (no message has these ids).
enum : DWORD {
  kTWEventClosed = 1,       // argument: the reason code (0 when none was set)
  kTWEventTableNotice = 2,  // argument: the MSG_TABLE_NOTICES record
  kTWEventTrusteeLeft = 3,  // argument: the MSG_TRUSTEE_EXIT record
};

class CTWCallbackSocket : public CTWSocket {
 public:
  CTWCallbackSocket() = default;

  /// The message callback and the context every callback gets back.
  void SetCallback(TW_GAME_CALLBACK callback, void* context) {
    m_callback = callback;
    m_context = context;
  }
  void SetForceDisconnectFilter(TW_EVENT_FILTER filter) { m_forceDisconnectFilter = filter; }
  void SetPlayerDroppedFilter(TW_EVENT_FILTER filter) { m_playerDroppedFilter = filter; }
  void SetPlayerReturnedFilter(TW_EVENT_FILTER filter) { m_playerReturnedFilter = filter; }

  /// The platform dispatcher first; what it leaves goes to the callback with notifications off.
  /// The record stays the socket's: a callback that needs its bytes later copies them.
  BOOL OnMessage(TW_MSG* message) override;
  void OnForceDisconnect(int code) override;
  void OnPlayerDropped(TW_MSG* message) override;
  void OnPlayerReturned(TW_MSG* message) override;
  void OnTableNotice(TW_MSG* message) override;
  void OnTrusteeLeft(TW_MSG* message) override;

 protected:
  /// The base's close (without the route log's line), then the callback with the reason code.
  void OnClose(int error) override;

 private:
  bool HasCallback() const { return m_callback && m_context; }
  // A filter that is set (with a context) and handled the event.
  bool Filtered(TW_EVENT_FILTER filter, LPARAM argument) {
    return filter && m_context && filter(m_context, argument) != 0;
  }

  TW_GAME_CALLBACK m_callback = nullptr;
  void* m_context = nullptr;
  TW_EVENT_FILTER m_forceDisconnectFilter = nullptr;
  TW_EVENT_FILTER m_playerDroppedFilter = nullptr;
  TW_EVENT_FILTER m_playerReturnedFilter = nullptr;
};

// A plain message socket the game creates for a single request.
class CTWRequestSocket : public CTWMsgSocket {};

/// The program's game-server socket, made on first use and living until the process ends.
CTWCallbackSocket& GetGameSocket();
