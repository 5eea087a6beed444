// The routing of the game server's messages to the board view: the callbacks the game registers
// on the callback socket, the table of the ids the game takes and the handler of each.
#pragma once

#include <span>
#include <string>

#include "callback_socket.h"
#include "game_table.h"
#include "table_panes.h"

/// What the routing asks of the program around the board view.
class CRoutingHost {
 public:
  virtual ~CRoutingHost() = default;
  /// The board view's window exists; before it does every game message is dropped.
  virtual bool ViewExists() = 0;
  /// MSG_ADVERT: the whole record for the main frame's advert pane.
  virtual void OnAdvert(const BYTE* data, size_t size) = 0;
  /// MSG_SKIN_DATA: the server's profile section for the application's skin manager, its lines
  /// each ended by a NUL and the whole by an empty line.
  virtual void OnSkinData(const std::string& section) = 0;
  /// The currency dialog's list, refreshed when the dialog exists.
  virtual void RefreshCurrency() = 0;
};

/// The game's side of the callback socket: every message the platform dispatcher leaves, by id,
/// to the table's and the panes' handlers, with the socket's notifications switched off around
/// those that must not be interrupted.
class CGameRouting {
 public:
  CGameRouting(CGameTable& table, CTablePanes& panes, CViewEffects& view, CGameLink& link,
               CRoutingHost& host)
      : m_table(table), m_panes(panes), m_view(view), m_link(link), m_host(host) {}

  /// The message callback with this routing as its context, then the three notice filters.
  void RegisterGameCallbacks(CTWCallbackSocket& socket);

  /// The socket's callback: a message (argument, its id as kind) or an event (kinds 1 to 3).
  static int DispatchGameMessage(void* context, LPARAM argument, DWORD kind);
  static int OnForceDisconnectFilter(void* context, LPARAM code);
  static int OnPlayerDroppedFilter(void* context, LPARAM record);
  static int OnPlayerReturnedFilter(void* context, LPARAM record);

  /// How a handler's notifications are guarded: left as the socket's dispatch set them, switched
  /// off and on again around it, or switched off for good (the session is over).
  enum class Notify { kAsIs, kSuspended, kOffOnly };
  /// One id the game takes: its notification guard and its handler.
  struct Route {
    DWORD id;
    Notify notify;
    void (*handle)(CGameRouting& routing, const BYTE* data, size_t size);
  };

  /// A record whose id is in the game's table (header included, size its whole length); the
  /// result is the handler's (0 when nothing ran).
  int OnGameMessage(const BYTE* data, size_t size);
  /// Whether the game takes messages of that id.
  static bool IsGameMessage(DWORD id);
  /// The game's routes, in the order they are looked up.
  static std::span<const Route> Routes();

  /// Set by MSG_OVERLAY; the view draws its overlay while it is set.
  bool OverlayFlag() const { return m_overlay; }

 private:
  static const Route kRoutes[];
  static const Route* FindRoute(DWORD id);
  // Route handlers that hand the record to a member function of the table, the panes or this.
  template <void (CGameTable::*F)(const BYTE*, size_t)>
  static void ToTable(CGameRouting& r, const BYTE* d, size_t n) { (r.m_table.*F)(d, n); }
  template <void (CTablePanes::*F)(const BYTE*, size_t)>
  static void ToPanes(CGameRouting& r, const BYTE* d, size_t n) { (r.m_panes.*F)(d, n); }
  template <void (CGameRouting::*F)(const BYTE*, size_t)>
  static void ToSelf(CGameRouting& r, const BYTE* d, size_t n) { (r.*F)(d, n); }
  static void SessionEnd(CGameRouting& r, const BYTE*, size_t) { r.m_table.OnSessionEnd(); }
  void OnCurrencyValues(const BYTE* data, size_t size);
  void OnTableValues(const BYTE* data, size_t size);
  void OnTableMessage(const BYTE* data, size_t size);
  void OnSkinData(const BYTE* data, size_t size);
  // The player named at +8 of a platform notice (within its body).
  static std::string NoticeName(const TW_MSG* record);

  CGameTable& m_table;
  CTablePanes& m_panes;
  CViewEffects& m_view;
  CGameLink& m_link;
  CRoutingHost& m_host;
  bool m_overlay = false;
};
