// The choice of register server and the ticket request (1627) sent to it.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "callback_socket.h"
#include "web_macros.h"

namespace {

// The ticket request:
//   0 user char[20] | 20 long ticket char[128]   (each cut to its field, zero-filled)
// and its reply (a long header, result word 1 for a ticket):
//   0 value u32 | 4 ticket text, ended by a zero
constexpr DWORD kUserField = 20, kTicketLongField = 128;
constexpr DWORD kRequestBody = kUserField + kTicketLongField;
constexpr DWORD kReplyValue = 4;
constexpr DWORD kTicketGranted = 1;
constexpr int kMaxTries = 3;

struct Candidate {
  std::string address;
  int speed;
};

// The addresses listed for the server in the platform's language file, else the server itself.
std::vector<std::string> ListedAddresses(const std::string& server, const std::string& folder) {
  std::vector<char> list(16384);
  GetPrivateProfileStringA("RegisterIP", server.c_str(), "", list.data(), static_cast<DWORD>(list.size()),
                           (folder + "\\LangRsc.ini").c_str());
  if (std::strlen(list.data()) < 2) return {server};
  std::vector<std::string> out;
  std::string item;
  for (const char* p = list.data();; ++p) {
    if (*p == ',' || *p == '\0') {
      if (!item.empty()) out.push_back(item);
      item.clear();
      if (*p == '\0') break;
    } else {
      item += *p;
    }
  }
  return out;
}

// The candidates with a measured speed (by the address up to its last '.'), fastest first; those
// never measured (-1) before all others. An address without '.' is no candidate.
std::vector<Candidate> RankedCandidates(const std::vector<std::string>& addresses, const std::string& folder) {
  const std::string speeds = folder + "\\netspeed1.dat";
  std::vector<Candidate> out;
  for (const std::string& a : addresses) {
    size_t dot = a.rfind('.');
    if (dot == std::string::npos) continue;
    out.push_back({a, static_cast<int>(GetPrivateProfileIntA("NetSpeed", a.substr(0, dot).c_str(), -1,
                                                             speeds.c_str()))});
  }
  std::stable_sort(out.begin(), out.end(), [](const Candidate& x, const Candidate& y) { return x.speed < y.speed; });
  return out;
}

TW_MSG* BuildTicketRequest(LPCSTR user, LPCSTR ticketLong) {
  TW_MSG* m = TWAllocMsg(MSG_TICKET_REQUEST, kRequestBody);
  if (!m) return nullptr;
  BYTE* body = MsgBody(m);
  std::memcpy(body, user, strnlen(user, kUserField - 1));
  std::memcpy(body + kUserField, ticketLong, strnlen(ticketLong, kTicketLongField - 1));
  return m;
}

}  // namespace

bool ReadTicketReply(const TW_MSG* reply, std::string* ticket) {
  if (reply->id != MSG_TICKET_REPLY || reply->result != kTicketGranted || reply->length < kReplyValue)
    return false;
  const char* text = reinterpret_cast<const char*>(MsgBody(reply)) + kReplyValue;
  const size_t room = std::min<size_t>(reply->length - kReplyValue, kMaxTicketText);
  ticket->assign(text, strnlen(text, room));
  return true;
}

int RequestLoginTicket(std::string* ticket, LPCSTR server, UINT port, LPCSTR user, LPCSTR ticketLong,
                       LPCSTR platformFolder) {
  ticket->clear();
  std::string cut = server ? server : "";
  cut = cut.substr(0, cut.find_first_of(";("));
  const std::vector<Candidate> candidates = RankedCandidates(ListedAddresses(cut, platformFolder), platformFolder);
  TW_MSG* request = BuildTicketRequest(user ? user : "", ticketLong ? ticketLong : "");
  if (!request) return 0;
  int result = 0;
  int tries = 0;
  for (const Candidate& c : candidates) {
    if (tries++ == kMaxTries) break;
    CTWRequestSocket socket;
    socket.SetShowMessages(FALSE);
    if (!socket.Connect(c.address.c_str(), port, FALSE)) {
      socket.Close();
      continue;  // this one cannot be reached: the next may
    }
    TW_MSG* reply = nullptr;
    if (socket.SendMsg(request, reinterpret_cast<INT_PTR>(&reply), MSG_TICKET_REPLY) && reply)
      result = ReadTicketReply(reply, ticket) ? 1 : 0;
    if (reply) TWFreeMsg(reply);
    socket.Close();
    break;  // a server that was reached decides
  }
  TWFreeMsg(request);
  return result;
}
