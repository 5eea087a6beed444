// The web-page macros, the room record's values and the ticket exchange with a register server.
#include "web_macros.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "launch_record.h"
#include "platform_env.h"
#include "room_record.h"

namespace {

// The search resumes behind the inserted value, so a value holding its own macro is not expanded
// again and the loop ends. With "a%Coin%b" and "12" the macro is found at 1, the text becomes
// "a12b" and the search goes on at 3. The macro must not be empty, as an empty one is found at
// every position.
void ReplaceAll(std::string& text, const std::string& macro, const std::string& value) {
  for (size_t at = text.find(macro); at != std::string::npos; at = text.find(macro, at + value.size()))
    text.replace(at, macro.size(), value);
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A room text escaped for an address (it is one value, so '?', '#', '/' and '%' are escaped too);
// empty when it does not fit the buffer.
std::string Escaped(const std::string& text) {
  char buffer[1024];
  DWORD size = sizeof buffer;
  if (UrlEscapeA(text.c_str(), buffer, &size, URL_ESCAPE_SEGMENT_ONLY | URL_ESCAPE_PERCENT) != S_OK)
    return {};
  return buffer;
}

// Goes through UTF-16, asking for the size before each conversion. The length -1 makes both sizes
// count the closing zero: "A" needs 2 wide characters, then 2 bytes, and the last resize cuts that
// zero off again. A failed size call gives an empty text.
std::string Utf8Of(const std::string& cp936) {
  int wide = MultiByteToWideChar(936, 0, cp936.c_str(), -1, nullptr, 0);
  if (wide <= 0) return {};
  std::vector<WCHAR> w(static_cast<size_t>(wide));
  MultiByteToWideChar(936, 0, cp936.c_str(), -1, w.data(), wide);
  int bytes = WideCharToMultiByte(CP_UTF8, 0, w.data(), -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), -1, out.data(), bytes, nullptr, nullptr);
  out.resize(static_cast<size_t>(bytes) - 1);
  return out;
}

// The room record's fields; all empty and 0 when the lobby has published none.
TW_ROOM_FIELDS RoomFields() {
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "TW_ROOM_REC");
  if (!mapping) return {};
  TW_ROOM_FIELDS fields;
  if (auto* view = static_cast<const BYTE*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kRoomRecordSize))) {
    // Must be read before the unmap, which makes the view's address invalid.
    fields = ReadRoomFields(view);
    UnmapViewOfFile(view);
  }
  CloseHandle(mapping);
  return fields;
}

// The escaping also guards against later passes: a '%' in a password becomes "%25", so "%Coin%"
// typed there is not taken for the macro replaced next. The server name goes in as it stands.
void ReplaceRoomMacros(std::string& url, const TW_ROOM_FIELDS& room) {
  const auto number = [](auto v) { return std::to_string(v); };
  ReplaceAll(url, "%Password%", Escaped(room.password));
  ReplaceAll(url, "%Coin%", number(room.coin));
  ReplaceAll(url, "%Money%", number(room.money));
  ReplaceAll(url, "%RegisterServerIP%", room.registerServer);
  ReplaceAll(url, "%RegisterServerPort%", number(room.registerPort));
  ReplaceAll(url, "%Sex%", number(unsigned{room.sex}));
  ReplaceAll(url, "%Member%", number(unsigned{room.member}));
  ReplaceAll(url, "%Faction%", Escaped(room.faction));
  ReplaceAll(url, "%Duty%", Escaped(room.duty));
  ReplaceAll(url, "%DigitalID%", number(room.digitalId));
  ReplaceAll(url, "%MemberRank%", number(room.memberRank));
  ReplaceAll(url, "%CoinScore%", number(room.coinScore));
}

void ReplaceSystemFolders(std::string& url) {
  char folder[MAX_PATH] = "";
  if (Contains(url, "%WinDir%")) {
    GetWindowsDirectoryA(folder, sizeof folder);
    ReplaceAll(url, "%WinDir%", folder);
  }
  if (Contains(url, "%SysDir%")) {
    GetSystemDirectoryA(folder, sizeof folder);
    ReplaceAll(url, "%SysDir%", folder);
  }
}

}  // namespace

std::string UrlEncodeBytes(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    // A plain char can be negative, and shifting it would index kHex before its start. As
    // unsigned, the byte 0xB0 gives 11 and 0, so "%B0".
    const auto c = static_cast<unsigned char>(ch);
    // ASCII only: a byte of a double-byte character is never a letter, whatever the locale says.
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string ExpandUrlMacros(const std::string& templ) {
  std::string url = templ;
  // The name stays in the launch record's code page unless the template contains the login host.
  // Then it is turned into UTF-8 and percent-encoded, and the test has to come before the name is
  // filled in.
  std::string user = FieldText(g_LaunchRecord.UserName).operator LPCSTR();
  CString loginHost = GetLangString("LoginHost");
  if (Contains(url, loginHost.IsEmpty() ? kDefaultLoginHost : loginHost.operator LPCSTR()))
    user = UrlEncodeBytes(Utf8Of(user));
  ReplaceAll(url, "%UserName%", user);
  ReplaceAll(url, "%NickName%", FieldText(g_LaunchRecord.NickName).operator LPCSTR());
  const TW_ROOM_FIELDS room = RoomFields();
  ReplaceRoomMacros(url, room);
  ReplaceSystemFolders(url);
  // Asking for a ticket can mean a network exchange, so it is done only when the template wants
  // one. The closing '%' keeps this macro from matching "%TicketLong%".
  if (Contains(url, "%Ticket%")) {
    std::string ticket;
    ReadRoomRecord(&ticket);
    ReplaceAll(url, "%Ticket%", ticket);
  }
  ReplaceAll(url, "%TicketLong%", room.ticketLong);
  // Comes last, because everything from the first "returnurl=" to the end becomes one encoded
  // value: "a b/c" turns into "a+b%2Fc". Done earlier, it would turn the '%' of the macros there
  // into "%25" and they would no longer be found.
  const std::string returnKey = "returnurl=";
  if (size_t at = url.find(returnKey); at != std::string::npos)
    url = url.substr(0, at + returnKey.size()) + UrlEncodeBytes(url.substr(at + returnKey.size()));
  return url;
}

int ReadRoomRecord(std::string* ticket) {
  char folder[260] = "";
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Tessarwind\\Game\\Share", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    // One byte less than the buffer: a registry string may lack its closing zero, and the last
    // byte, zero from the start, then ends it.
    DWORD size = sizeof folder - 1;
    RegQueryValueExA(key, "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(folder), &size);
    RegCloseKey(key);
  }
  const TW_ROOM_FIELDS room = RoomFields();
  return RequestLoginTicket(ticket, room.registerServer.c_str(), room.registerPort,
                            FieldText(g_LaunchRecord.UserName).operator LPCSTR(), room.ticketLong.c_str(), folder);
}
