// The board view's game as a whole, without its window: the table, the pane data, the watchers'
// permissions and the routing over the program's game socket, and the view's start at a table.
#pragma once

#include <memory>
#include <vector>

#include "game_routing.h"
#include "socket_link.h"

class CTableSession {
 public:
  CTableSession(CTWCallbackSocket& socket, CViewEffects& view, CLowerPaneSink& pane,
                CRoutingHost& host)
      : m_socket(socket), m_view(view), m_link(socket), m_table(view, m_link), m_panes(pane),
        m_routing(m_table, m_panes, view, m_link, host) {}
  /// The socket outlives the view: its callbacks stop reaching this session.
  ~CTableSession();
  CTableSession(const CTableSession&) = delete;
  CTableSession& operator=(const CTableSession&) = delete;

  /// The view's start at an entered table: the players seated by their lobby seats (the own
  /// name and lobby seat as the launch record has them), the enter data's values, the watcher
  /// mode, the look permission, then the game's callbacks registered and the socket's
  /// notifications back on, so that what arrived since entering is handled. False when the table
  /// has no players: nothing is registered.
  bool Start(const std::vector<SeatPlayer>& players, const std::string& ownName, int ownLobbySeat,
             const BYTE* enterData, size_t enterSize, bool front);

  CGameTable& Table() { return m_table; }
  CTablePanes& Panes() { return m_panes; }
  CGameRouting& Routing() { return m_routing; }
  CGameLink& Link() { return m_link; }
  /// Made by Start, with the own seat and table state.
  CWatcherKeeper* Watchers() { return m_watchers.get(); }

 private:
  CTWCallbackSocket& m_socket;
  CViewEffects& m_view;
  CSocketGameLink m_link;
  CGameTable m_table;
  CTablePanes m_panes;
  CGameRouting m_routing;
  std::unique_ptr<CWatcherKeeper> m_watchers;
};
