// Who sits where at the table: lobby seats turned into board seats, the enter data's rule values,
// and the watchers' permissions.
#include "table_seats.h"

#include <algorithm>
#include <array>

#include "game_log.h"
#include "game_records.h"
#include "record_io.h"
#include "registry_keys.h"
#include "registry_values.h"

namespace {

// Seats the players at the board, decodes the enter data's words and keeps which watchers may look
// on. AssignSeats leaves out the watchers, has MapLobbySeats number the others, and files names
// and values under the resulting board seats. In CWatcherKeeper the permission map is the memory:
// Refresh works out who gains permission, ApplyChanges writes the differences to the map and sends
// them, and SendLookPermission follows with the own seat's answer. The mode and the special and
// named switches must be set before a Refresh for it to see them.
constexpr char kWatcherModeName[] = "AssignWatcherMode";
constexpr char kSpecialPlayersKey[] = "Software\\Tessarwind\\Game\\Share\\SpecialPlayers";

// The board seats of three players by their lobby seats: the two who sit opposite take 0 and 2.
// Each board seat takes one entry, so entries of one lobby seat still get seats of their own.
std::vector<int> MapThree(const std::vector<int>& lobby, int lobbyOf[3]) {
  // Needs three entries in lobby; the caller checks the count.
  std::array<int, 3> s{lobby[0], lobby[1], lobby[2]};
  std::sort(s.begin(), s.end());
  int a = s[0], b = s[1], c = s[2];
  // After sorting, the opposite pair is the two seats that differ by 2, and these swaps bring it
  // to a and c. Lobby 0, 2, 3 becomes 0, 3, 2 by the first swap; 0, 1, 3 becomes 1, 0, 3 by the
  // second; 0, 1, 2 and 1, 2, 3 stay as they are.
  if (a + 2 == b) std::swap(b, c);
  if (a + 2 != c) std::swap(a, b);
  const int ordered[3] = {a, b, c};
  std::vector<int> board(3, -1);
  for (int seat = 0; seat < 3; ++seat) {
    lobbyOf[seat] = ordered[seat];
    for (int i = 0; i < 3; ++i) {
      // The test for a board seat below 0 passes over entries already placed, so a repeated lobby
      // seat goes on to the next entry.
      if (board[i] < 0 && lobby[i] == ordered[seat]) {
        board[i] = seat;
        break;
      }
    }
  }
  return board;
}

int WantedSeat(int lobbySeat, int playerCount) {
  // With two players each half of the lobby seats shares one board seat: 0 and 1 want 0, 2 and 3
  // want 2.
  if (playerCount == 2) return lobbySeat < 2 ? 0 : 2;
  return lobbySeat;
}

// Tells which board seats the fallback search may hand out, so that a two-player game never gets
// seat 1 or 3.
bool IsGameSeat(int seat, int playerCount) {
  if (playerCount == 2) return seat == 0 || seat == 2;
  if (playerCount == 3) return seat < 3;
  return true;
}

}  // namespace

// The result runs parallel to lobbySeats, entry by entry. lobbyOf is written only for three
// players; otherwise the caller's values stay.
std::vector<int> MapLobbySeats(const std::vector<int>& lobbySeats, int lobbyOf[3]) {
  const int count = static_cast<int>(lobbySeats.size());
  if (count == 3) return MapThree(lobbySeats, lobbyOf);
  std::vector<int> board(lobbySeats.size(), -1);
  bool taken[kSeatCount] = {};
  for (size_t i = 0; i < lobbySeats.size(); ++i) {
    if (!IsSeat(lobbySeats[i])) continue;
    int seat = WantedSeat(lobbySeats[i], count);
    // Two players that would share a board seat: the later one sits at the first free seat.
    for (int s = 0; taken[seat] && s < kSeatCount; ++s) {
      // A candidate is taken over even when it is occupied; the loop condition then tests it and
      // goes on. Two players from lobby seats 0 and 1: the second wants 0, finds it taken, passes
      // over 1 and ends at 2.
      if (IsGameSeat(s, count)) seat = s;
    }
    if (taken[seat]) {
      GameLog("table: no board seat left for lobby seat %d", lobbySeats[i]);
      continue;
    }
    taken[seat] = true;
    board[i] = seat;
  }
  return board;
}

SeatAssignment AssignSeats(const std::vector<SeatPlayer>& players, int ownLobbySeat,
                           bool matchMode) {
  SeatAssignment result;
  // seated, lobby and later board share one index. The pointers refer into players, which must
  // stay unchanged until the copying below is done.
  std::vector<const SeatPlayer*> seated;
  std::vector<int> lobby;
  for (const SeatPlayer& p : players) {
    if (!IsSeat(p.lobbySeat)) continue;  // a watcher
    seated.push_back(&p);
    lobby.push_back(p.lobbySeat);
  }
  result.playerCount = static_cast<int>(seated.size());
  const std::vector<int> board = MapLobbySeats(lobby, result.lobbySeats);
  // A watcher's lobby seat is the watched player's plus kSeatCount: with four seats, 6 watches
  // lobby seat 2. If no seated player matches, ownSeat keeps its default 0.
  const int ownLobby = ownLobbySeat >= kSeatCount ? ownLobbySeat - kSeatCount : ownLobbySeat;
  if (ownLobbySeat >= kSeatCount) result.tableState = kTableWatching;
  for (size_t i = 0; i < seated.size(); ++i) {
    const int seat = board[i];
    if (seat < 0) continue;
    result.taken[seat] = true;
    result.names[seat] = seated[i]->name;
    result.secondNames[seat] = seated[i]->secondName;
    result.values[seat] = seated[i]->value;
    if (seated[i]->lobbySeat == ownLobby) result.ownSeat = seat;
  }
  if (result.playerCount == 3) result.names[3] = result.secondNames[3] = kEmptySeatName;
  // Runs last so that it also covers the empty fourth seat's name. Just the own seat keeps its
  // real names.
  for (int s = 0; matchMode && s < kSeatCount; ++s) {
    if (s != result.ownSeat) result.names[s] = result.secondNames[s] = kMatchPlayerName;
  }
  return result;
}

EnterData ReadEnterData(const BYTE* block, size_t size) {
  EnterData data;
  // Reads one little-endian 32-bit word, byte by byte, so the block needs no alignment. A word
  // that does not fit whole leaves the field's default: index 2 needs 12 bytes, so a 10-byte block
  // passes the size test below but still sets nothing. For matchMode the cast turns any nonzero
  // word into true.
  auto word = [&](size_t index, auto& field) {
    if (block && size >= 4 * (index + 1)) {
      DWORD v = static_cast<DWORD>(block[4 * index]) |
                static_cast<DWORD>(block[4 * index + 1]) << 8 |
                static_cast<DWORD>(block[4 * index + 2]) << 16 |
                static_cast<DWORD>(block[4 * index + 3]) << 24;
      field = static_cast<std::remove_reference_t<decltype(field)>>(v);
    }
  };
  word(0, data.ruleA);
  word(1, data.ruleB);
  if (size > 8) word(2, data.ruleValue);
  if (size > 12) word(3, data.ruleKind);
  if (size > 16) word(4, data.secondsPerMove);
  if (size > 24) word(6, data.matchMode);
  if (size > 28) word(7, data.autoStartDelay);
  if (size > 36) word(9, data.tableValue);
  // The two words after the table value count only when that value is nonzero; otherwise both stay
  // 0.
  if (data.tableValue != 0) {
    if (size > 44) word(11, data.tableFlag);
    if (size > 48) word(12, data.seatBase);
  }
  return data;
}

bool IsSpecialPlayer(const std::string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSpecialPlayersKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DWORD type = 0, value = 0, size = sizeof value;
  const LONG rc =
      RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  // The type and size are checked as well as the number, so a text value "1" does not count. A
  // value longer than a DWORD already fails the query.
  return rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value && value == 1;
}

DWORD CWatcherKeeper::ReadMode() {
  // Any number is a mode; a value of another type is none.
  return ReadTWRegistryNumber(kSettingsKey, kWatcherModeName, kModeNone, 0, 0xFFFFFFFF);
}

void CWatcherKeeper::WriteMode(DWORD mode) {
  WriteTWRegistryValue(kSettingsKey, kWatcherModeName, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&mode), sizeof mode);
}

// Takes effect at the next Refresh. Switching it off withdraws nothing already granted, since a
// name allowed before stays allowed there.
void CWatcherKeeper::AllowNamedWatcher(bool on, const std::string& name) {
  m_named = on;
  m_namedWatcher = name;
}

bool CWatcherKeeper::IsAllowed(const std::string& name) const {
  // find is used rather than operator[], so asking about an unknown name adds no entry; such a
  // name is not allowed.
  auto it = m_permissions.find(name);
  return it != m_permissions.end() && it->second == kAllowedMarker;
}

void CWatcherKeeper::Refresh(std::vector<WatcherRecord>& records) {
  if (m_mode == kModeNone) return;
  for (WatcherRecord& r : records) {
    // A refresh only grants: refusing is the player's, in the watcher dialog.
    r.allowedBefore = IsAllowed(r.name);
    // With a mode other than kModeNone and kModeAll, only the special and named rules can grant.
    // The registry is asked last among the cheaper tests of the mode and switch, and not at all
    // for a name already allowed.
    r.allowedAfter = r.allowedBefore || m_mode == kModeAll || (m_special && IsSpecialPlayer(r.name)) ||
                     (m_named && r.name == m_namedWatcher);
  }
  ApplyChanges(records);
}

void CWatcherKeeper::ApplyChanges(std::vector<WatcherRecord>& records) {
  WatcherPermitRecord allowed, refused;
  allowed.allowed = 1;
  for (WatcherRecord& r : records) {
    if (r.allowedBefore == r.allowedAfter) continue;
    // The map keeps the full name while the record carries it cut to kNameBytes - 1 characters, so
    // later lookups must use the full name.
    m_permissions[r.name] = r.allowedAfter ? kAllowedMarker : kRefusedMarker;
    (r.allowedAfter ? allowed : refused).names.push_back(r.name.substr(0, kNameBytes - 1));
  }
  if (!allowed.names.empty()) m_link.SendMsg(BuildRecord(allowed));
  if (!refused.names.empty()) m_link.SendMsg(BuildRecord(refused));
  if (!allowed.names.empty() || !refused.names.empty()) SendLookPermission(m_mode != kModeNone);
}

void CWatcherKeeper::SendLookPermission(bool flag) {
  // A watching table sends nothing and leaves m_agreeLook and m_lookSent unchanged.
  if (m_tableState != kTablePlaying) return;
  LookPermissionRecord look;
  look.answer = static_cast<DWORD>(m_ownSeat) | (flag ? kLookAllowedBit : 0);
  m_link.Send(BuildRecord(look));
  m_agreeLook = flag ? 1 : 0;
  m_lookSent = true;
  // Called last, so the callback already finds the new state in AgreeLook and LookSent.
  if (m_onLookSent) m_onLookSent(flag);
}
