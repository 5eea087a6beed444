// Who sits where at the table: lobby seats turned into board seats, the enter data's rule values,
// and the watchers' permissions.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game_types.h"
#include "view_effects.h"

// The name every seat but the own shows in match mode.
inline constexpr char kMatchPlayerName[] = "比赛选手";
// The name of the empty fourth seat of a three-player game.
inline constexpr char kEmptySeatName[] = "Wasteland";

/// One entry of the framework's player table.
struct SeatPlayer {
  int lobbySeat = 0;
  std::string name, secondName;
  LONG value = 0;
};

/// The board seats of a table and what the document takes from the players.
struct SeatAssignment {
  int playerCount = 0;
  int ownSeat = 0;
  int tableState = kTablePlaying;
  bool taken[kSeatCount] = {};
  std::string names[kSeatCount], secondNames[kSeatCount];
  LONG values[kSeatCount] = {};
  int lobbySeats[3] = {0, 1, 2};  // three players: the lobby seat of board seats 0 to 2
};

/// The board seat of each player by its lobby seat (-1 when none is left), and for three players
/// the lobby seat of board seats 0 to 2. Four players keep their seats; two players sit at 0 (lobby
/// 0, 1) and 2 (lobby 2, 3); three players take 0, 1, 2 with the two who sit opposite at 0 and 2. A
/// player whose board seat is taken already gets the first free seat of the game instead.
std::vector<int> MapLobbySeats(const std::vector<int>& lobbySeats, int lobbyOf[3]);

/// The seats of a table from its player entries (watchers, lobby seat 4 or more, not counted) and
/// the own lobby seat; a watcher takes the board seat of the player it watches (table state 3).
SeatAssignment AssignSeats(const std::vector<SeatPlayer>& players, int ownLobbySeat,
                           bool matchMode);

/// The rule values of the enter data, each taken only when the block holds it.
struct EnterData {
  DWORD ruleA = 0, ruleB = 0, ruleValue = 0, ruleKind = 0;
  int secondsPerMove = 30;
  bool matchMode = false;
  int autoStartDelay = 180;
  LONG tableValue = 0, tableFlag = 0, seatBase = 0;
};
EnterData ReadEnterData(const BYTE* block, size_t size);

/// A watcher as the lower pane's member list shows it.
struct WatcherRecord {
  std::string name, text1, text2;
  LONG value = 0;
  bool allowedBefore = false, allowedAfter = false;
};

/// True when HKCU "Software\Tessarwind\Game\Share\SpecialPlayers" holds a DWORD 1 named by name.
bool IsSpecialPlayer(const std::string& name);

/// Who may watch: the watcher mode, the permission map, and the 562 and look-permission sends.
class CWatcherKeeper {
 public:
  enum : DWORD { kModeNone = 0, kModeAll = 1 };
  static constexpr char kAllowedMarker[] = "1";
  static constexpr char kRefusedMarker[] = "0";

  /// ownSeat and tableState as the table has them (the look permission needs both).
  CWatcherKeeper(CGameLink& link, int ownSeat, int tableState, std::function<void(bool)> onLookSent = {})
      : m_link(link), m_ownSeat(ownSeat), m_tableState(tableState), m_onLookSent(std::move(onLookSent)) {}

  /// The mode the player chose last: the DWORD "AssignWatcherMode" under the game's settings.
  static DWORD ReadMode();
  /// Keeps a mode chosen in the watcher dialog for the next start.
  static void WriteMode(DWORD mode);
  void SetMode(DWORD mode) { m_mode = mode; }
  DWORD Mode() const { return m_mode; }
  void AllowSpecialPlayers(bool on) { m_special = on; }
  void AllowNamedWatcher(bool on, const std::string& name);
  /// Whether the watcher was allowed by the last change sent.
  bool IsAllowed(const std::string& name) const;
  DWORD AgreeLook() const { return m_agreeLook; }
  bool LookSent() const { return m_lookSent; }

  /// Each record's allowed state before (from the map) and after (allowed before, or by the
  /// mode's rules); then applied.
  void Refresh(std::vector<WatcherRecord>& records);
  /// Marks each changed record in the map and sends the allowed names (562, 1), the refused
  /// names (562, 0) and, when either went out, the look permission with the mode's flag.
  void ApplyChanges(std::vector<WatcherRecord>& records);
  /// Only at a table the player plays at: 0x8000800A with the own seat and bit 31 = flag; the
  /// flag is then the document's AgreeLook (told through onLookSent).
  void SendLookPermission(bool flag);

 private:
  CGameLink& m_link;
  int m_ownSeat;
  int m_tableState;
  DWORD m_mode = kModeNone;
  bool m_special = false;
  bool m_named = false;
  std::string m_namedWatcher;
  std::map<std::string, std::string> m_permissions;
  DWORD m_agreeLook = 0;
  bool m_lookSent = false;
  std::function<void(bool)> m_onLookSent;
};
