// The fields of the lobby's room record that web-page addresses are filled from: one description of
// their places for the client that reads them and the lobby double that writes them.
#pragma once

#include <string>

#include "launch_record.h"

// The room record's fields (offsets in the block of kRoomRecordSize bytes; texts end with a zero
// within their span, which reaches to the next field):
//  10588 Password text | 13060 Money u32 | 13064 Coin u32 | 13068 Faction text[20]
//  13088 Duty text[20] | 13108 Sex u8 | 13109 Member u8 | 13156 RegisterServer text[40]
//  13196 RegisterPort u32 | 23696 DigitalId i64 | 23712 MemberRank u32 | 23716 CoinScore u32
//  23720 TicketLong text (to the end of the block)
struct TW_ROOM_FIELDS {
  std::string password;
  DWORD money = 0, coin = 0;
  std::string faction, duty;
  BYTE sex = 0, member = 0;
  std::string registerServer;
  DWORD registerPort = 0;
  LONGLONG digitalId = 0;
  DWORD memberRank = 0, coinScore = 0;
  std::string ticketLong;
};

/// The fields of a mapped room record of kRoomRecordSize bytes; a text without its zero is cut at
/// the end of its span.
TW_ROOM_FIELDS ReadRoomFields(const BYTE* record);
/// Writes the fields into a room record of kRoomRecordSize bytes, each text cut to its span (its
/// zero included); the other bytes are left as they are.
void WriteRoomFields(BYTE* record, const TW_ROOM_FIELDS& fields);
