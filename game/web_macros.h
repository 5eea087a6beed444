// Web-page addresses from the server's templates: their macros filled from the launch record, the
// lobby's room record, the system and a login ticket asked of a register server.
#pragma once

#include <string>

#include "msg_wire.h"
#include "windows.h"

/// The longest ticket text taken from a register server's reply.
inline constexpr size_t kMaxTicketText = 1024;
/// The login host that switches the user name to UTF-8 when it is not in the platform's language
/// file (key "LoginHost" of its section "URL").
inline constexpr char kDefaultLoginHost[] = "login.tessarwind.com";

/// Letters and digits of ASCII stay, a space becomes "+", every other byte "%XX".
std::string UrlEncodeBytes(const std::string& text);

/// The address of a template with every macro replaced (all occurrences); a value that cannot be
/// had is empty, and the address is still made with the rest.
std::string ExpandUrlMacros(const std::string& templ);

/// A login ticket for the user of the launch record from the register server the room record
/// names. 1 with the ticket, else 0.
int ReadRoomRecord(std::string* ticket);

/// The ticket of a register server's granting reply (a whole record, its length within what the
/// caller holds), read within its body: its text up to a zero, the body's end or kMaxTicketText
/// bytes, whichever comes first. False for a refusal or a body without its value word.
bool ReadTicketReply(const TW_MSG* reply, std::string* ticket);

/// Asks the register servers that the platform's files list for `server` (cut at ';' or '('),
/// fastest measured first, at most three, for a ticket: 1 with the ticket, 0 when none was had.
/// A refused connection tries the next server; a failed send, no reply or a refusal ends it.
int RequestLoginTicket(std::string* ticket, LPCSTR server, UINT port, LPCSTR user,
                       LPCSTR ticketLong, LPCSTR platformFolder);
