// The application base's player table: from the enter reply, or the local demonstration table.
#include <iterator>
#include <new>

#include "callback_socket.h"
#include "chat_pane_host.h"
#include "launch_record.h"
#include "tw_game_app.h"

namespace {

// The demonstration table: {account name, nickname} for each of its four chairs.
constexpr const char* kDemoPlayers[][2] = {
    {"Tarvo01", "青龙"},
    {"Tarvo02", "白虎"},
    {"Tarvo03", "朱雀"},
    {"Tarvo04", "玄武"},
};
constexpr int kDemoRows = static_cast<int>(std::size(kDemoPlayers));

void DeleteAll(CTWPtrArray<CTWPlayer>& players) {
  for (int i = 0; i < players.GetCount(); ++i) delete players.GetAt(i);
  players.RemoveAll();
}

}  // namespace

int CTWGameApp::ReadPlayerList() {
  SetChatPane(nullptr);
  if (!ReadLaunchParameters()) {
    m_bPlatform = 0;
    return TakeDemonstrationTable();
  }
  m_bPlatform = 1;
  TW_ENTER_RESULT reply;
  if (!GetGameSocket().EnterServer(g_LaunchRecord, &reply.count, &reply.entries, &reply.length1,
                                  &reply.data1, &reply.length2, &reply.data2)) {
    WriteLog("[ReadPlayerList] enter game channel fail!");
    return 0;
  }
  return TakeEnterReply(g_LaunchRecord, reply);
}

int CTWGameApp::TakeEnterReply(const TW_LAUNCH_REC& record, const TW_ENTER_RESULT& reply) {
  g_pPlayerEntries = reply.entries;
  int ownSeat = static_cast<int>(record.Seat);
  // A seat past the chairs watches the player of that seat less the chair count.
  m_bWatcher = ownSeat >= m_nChairCount;
  if (m_bWatcher) ownSeat -= m_nChairCount;
  m_pszUserName = record.UserName;
  m_pszNickName = record.NickName;
  if (!TakePlayerEntries(reply.entries, reply.count, ownSeat)) return 0;
  const int mode = static_cast<int>(record.LaunchMode);
  OnEnterGameData(mode, reply.data1, reply.data2);
  OnEnterGameDataEx(mode, reply.data1, reply.data2, static_cast<int>(reply.length1),
                    static_cast<int>(reply.length2));
  return 1;
}

// Chairs beyond the table's rows stay empty rather than reading past its names.
int CTWGameApp::TakeDemonstrationTable() {
  for (int chair = 0; chair < m_nChairCount && chair < kDemoRows; ++chair) {
    auto* player = new (std::nothrow) CTWPlayer;
    if (!player) {
      WriteLog("[ReadPlayerList] new player fail!");
      return 0;
    }
    player->m_pszName = kDemoPlayers[chair][0];
    player->m_pszNickName = kDemoPlayers[chair][1];
    player->m_nSeat = chair;
    player->m_nValue = chair;
    player->m_byChair = static_cast<BYTE>(chair + 1);
    m_arrPlayers.Add(player);
  }
  return 1;
}

// Every entry with an account name becomes a player (its chair byte is its position + 1, empty
// entries still counting). The table then starts with the own record (the last whose seat is
// ownSeat) and runs backwards through the reply from there, wrapping round: index j holds
// the record at (own - j) mod n.
int CTWGameApp::TakePlayerEntries(const TW_PLAYER_ENTRY* entries, int count, int ownSeat) {
  CTWPtrArray<CTWPlayer> found(10);
  int own = -1;
  for (int i = 0; i < count; ++i) {
    const TW_PLAYER_ENTRY& entry = entries[i];
    if (entry.UserName[0] == '\0') continue;
    auto* player = new (std::nothrow) CTWPlayer;
    const int before = found.GetCount();
    if (player) found.Add(player);
    if (found.GetCount() == before) {
      delete player;
      DeleteAll(found);
      WriteLog("[ReadPlayerList] new player fail!");
      return 0;
    }
    player->m_pszName = entry.UserName;
    player->m_pszNickName = entry.NickName;
    player->m_nSeat = static_cast<int>(entry.Seat);
    player->m_nValue = entry.Value;
    player->m_byChair = static_cast<BYTE>(i + 1);
    if (player->m_nSeat == ownSeat) own = found.GetCount() - 1;
  }
  const int n = found.GetCount();
  const char* failure = nullptr;
  if (n == 0) failure = "[ReadPlayerList] playercount = 0 fail!";
  else if (own < 0) failure = "[ReadPlayerList] no find self seat fail!";
  else if (m_nNoEmptyChair && m_nNoEmptyChair != n)
    failure = "[ReadPlayerList] m_nNoEmptyChair != playercount fail!";
  if (failure) {
    DeleteAll(found);
    WriteLog(failure);
    return 0;
  }
  for (int k = 0; k < n; ++k) m_arrPlayers.InsertFront(found.GetAt((own + 1 + k) % n));
  return 1;
}
