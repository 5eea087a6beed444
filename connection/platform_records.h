// The platform's messages as records: one field list each, read by the platform dispatcher and
// written by the test server through the same record IO the game's messages use.
#pragma once

#include <string>
#include <vector>

#include "msg_wire.h"
#include "record_io.h"

// Offsets count from the record's first byte, header included; ids with bit 31 have a 12-byte
// header whose third word is `result`. A text "to the end" runs to its terminator or the record's
// end; a text of a fixed width ends at its terminator or the width, whichever comes first.
namespace platform_records {

// The longest text a record can carry: the record's own limit.
inline constexpr size_t kTextCap = kMsgMaxReceive;

// 352 the stream transforms
//   +8 send state | +12 receive state | +16 send key length S | +20 receive key length R
//   +24 S bytes send key | R bytes receive key
struct TransformsRecord {
  static constexpr DWORD kId = MSG_TRANSFORMS;
  DWORD sendState = 0, receiveState = 0;
  DWORD sendLength = 0, receiveLength = 0;  // as stated; the keys' sizes when written
  std::string sendKey, receiveKey;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U32(r.sendState);
    io.U32(r.receiveState);
    DWORD sendLength = static_cast<DWORD>(r.sendKey.size());
    DWORD receiveLength = static_cast<DWORD>(r.receiveKey.size());
    io.U32(sendLength);
    io.U32(receiveLength);
    if constexpr (IO::kReading) {
      r.sendLength = sendLength;
      r.receiveLength = receiveLength;
    }
    io.Blob(r.sendKey, sendLength);
    io.Blob(r.receiveKey, receiveLength);
  }
};

// 549 a notice with a box and a document to open
//   +8 string id (0xFFFFFFFF no box, 0 the text of the area, else a string of the language file)
//  +12 box style | +16 expected button | +20 open switch (0xFFFFFFFF do not open) | +24 close switch
//  +28 force-disconnect switch | +32 stated area size N | +36 area: the text and the document,
//  each terminated | then, when four bytes follow the area, the text's code page
struct OpenDocumentRecord {
  static constexpr DWORD kId = MSG_OPEN_DOCUMENT;
  static constexpr DWORD kNoBox = 0xFFFFFFFF;
  static constexpr DWORD kNoOpen = 0xFFFFFFFF;
  DWORD stringId = 0, style = 0, expectedButton = 0;
  DWORD openSwitch = 0, closeSwitch = 0, forceSwitch = 0;
  DWORD statedAreaSize = 0;
  std::string area;  // as read: the stated size, cut to what the record holds
  bool hasCodePage = false;
  DWORD codePage = 0;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U32(r.stringId);
    io.U32(r.style);
    io.U32(r.expectedButton);
    io.U32(r.openSwitch);
    io.U32(r.closeSwitch);
    io.U32(r.forceSwitch);
    io.U32(r.statedAreaSize);
    size_t areaBytes = r.area.size();
    if constexpr (IO::kReading) areaBytes = r.statedAreaSize < io.Left() ? r.statedAreaSize : io.Left();
    io.Blob(r.area, areaBytes);
    if constexpr (IO::kReading) r.hasCodePage = io.Left() >= 4;
    if (r.hasCodePage) io.U32(r.codePage);
  }
};

// 553 a player's connection dropped, 554 the player came back   +8 name to the end
template <DWORD Id> struct PlayerNoticeRecord {
  static constexpr DWORD kId = Id;
  std::string name;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.TailText(r.name, kTextCap);
  }
};
using PlayerDroppedRecord = PlayerNoticeRecord<MSG_PLAYER_DROPPED>;
using PlayerReturnedRecord = PlayerNoticeRecord<MSG_PLAYER_RETURNED>;

// 557 the may-leave flag   +8 flag
struct MayLeaveRecord {
  static constexpr DWORD kId = MSG_MAY_LEAVE;
  DWORD flag = 0;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) { io.U32(r.flag); }
};

// 560 a question   +8 request word | +12 box style (bit 31: the box's second field)
//  +16 auto-close seconds | +20 want-text switch | +24 text to the end (none: nothing is asked)
struct QuestionRecord {
  static constexpr DWORD kId = MSG_QUESTION;
  DWORD request = 0, style = 0, seconds = 0, wantText = 0;
  bool hasText = true;
  std::string text;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U32(r.request);
    io.U32(r.style);
    io.U32(r.seconds);
    io.U32(r.wantText);
    if constexpr (IO::kReading) r.hasText = !io.Failed() && !io.AtEnd();
    if (r.hasText) io.TailText(r.text, kTextCap);
  }
};

// 0x80000230 the answer to a question   +12 request word | +16 button | +20 entered text, when any
struct QuestionAnswerRecord {
  static constexpr DWORD kId = MSG_QUESTION_ANSWER;
  DWORD result = 0;
  DWORD request = 0, button = 0;
  bool hasText = false;
  std::string text;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U32(r.request);
    io.U32(r.button);
    if constexpr (IO::kReading) r.hasText = !io.Failed() && !io.AtEnd();
    if (r.hasText) io.TailText(r.text, kTextCap);
  }
};

// 0x80000231 the client's local address   +12 IPv4 address | +16 port (both as they travel)
struct LocalAddressRecord {
  static constexpr DWORD kId = MSG_LOCAL_ADDRESS;
  DWORD result = 0;
  DWORD address = 0, port = 0;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U32(r.address);
    io.U32(r.port);
  }
};

// 564 a text notice   +8 string id (0: the text) | +12 box style | +16 auto-close seconds
//  +20 text to the end
struct ServerTextRecord {
  static constexpr DWORD kId = MSG_SERVER_TEXT;
  DWORD stringId = 0, style = 0, seconds = 0;
  std::string text;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U32(r.stringId);
    io.U32(r.style);
    io.U32(r.seconds);
    io.TailText(r.text, kTextCap);
  }
};

// 580 the own player   +8 the 44-byte player block, its name char[20] first
struct OwnPlayerInfoRecord {
  static constexpr DWORD kId = MSG_OWN_PLAYER_INFO;
  static constexpr size_t kNameBytes = 20;
  uint8_t player[44] = {};
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) { io.Bytes(r.player); }
};

// 585 a page for the tip window   +8 title char[128] | +136 page address char[512] | +648 width
//  +652 height
struct PopupRecord {
  static constexpr DWORD kId = MSG_POPUP;
  std::string title, address;
  DWORD width = 0, height = 0;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.FixedText(r.title, 128);
    io.FixedText(r.address, 512);
    io.U32(r.width);
    io.U32(r.height);
  }
};

// 0x80000202 the server tells the client to leave, 0xFFFFFFFF the server's error notice, and
// 0x8000021A a player's trustee left the game   +8 result | +12 text to the end
template <DWORD Id> struct ResultTextRecord {
  static constexpr DWORD kId = Id;
  DWORD result = 0;
  std::string text;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.TailText(r.text, kTextCap);
  }
};
using SessionEndRecord = ResultTextRecord<MSG_SESSION_END>;
using ServerErrorRecord = ResultTextRecord<MSG_SERVER_ERROR>;
using TrusteeExitRecord = ResultTextRecord<MSG_TRUSTEE_EXIT>;

// 0x8000021B a trusteeship notice   +8 result | +12 u16 kind | +14 u16 two values (low byte,
//  high byte) | +16 player name to the end
struct TableNoticesRecord {
  static constexpr DWORD kId = MSG_TABLE_NOTICES;
  DWORD result = 0;
  WORD kind = 0, values = 0;
  std::string name;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U16(r.kind);
    io.U16(r.values);
    io.TailText(r.name, kTextCap);
  }
};

// 0x8000021C the table word   +8 the word (the result word)
struct TableWordRecord {
  static constexpr DWORD kId = MSG_TABLE_WORD;
  DWORD result = 0;
  template <class IO, class Self> static constexpr void Fields(IO&, Self&) {}
};

// 0x80000233 the score list   +8 result | +12 entries of 28 bytes: name char[20], value A, value B
// (as many as the body holds whole)
struct ScoreListRecord {
  static constexpr DWORD kId = MSG_SCORE_LIST;
  static constexpr size_t kEntryBytes = 28;
  struct Entry {
    std::string name;
    DWORD valueA = 0, valueB = 0;
  };
  DWORD result = 0;
  std::vector<Entry> entries;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    size_t n = r.entries.size();
    if constexpr (IO::kReading) n = io.Left() / kEntryBytes;
    io.Resize(r.entries, n);
    for (auto& e : r.entries) {
      io.FixedText(e.name, 20);
      io.U32(e.valueA);
      io.U32(e.valueB);
    }
  }
};

// A record of no body: 417 register the process, 561 ask for the local address, 0x80000219 the
// server ends the session.
template <DWORD Id> struct EmptyPlatformRecord {
  static constexpr DWORD kId = Id;
  DWORD result = 0;
  template <class IO, class Self> static constexpr void Fields(IO&, Self&) {}
};
using RecordProcessRecord = EmptyPlatformRecord<MSG_RECORD_PROCESS>;
using QueryAddressRecord = EmptyPlatformRecord<MSG_QUERY_ADDRESS>;
using ServerExitRecord = EmptyPlatformRecord<MSG_SERVER_EXIT>;

// The body of a record, written through its field list.
template <class R> std::vector<BYTE> PlatformRecordBody(const R& record) {
  std::vector<BYTE> body(SizeOf(record));
  RecordOut out(body.data(), body.size());
  R::Fields(out, record);
  assert(!out.Failed());
  return body;
}

// Reads a received record's body into `out` (and its result word, for ids with bit 31); false
// when the body does not hold the fields.
template <class R> bool ReadPlatformRecord(const TW_MSG* message, R* out) {
  *out = R{};
  if constexpr ((R::kId & kMsgLongHeader) != 0) out->result = message->result;
  RecordIn in(MsgBody(message), message->length);
  R::Fields(in, *out);
  return !in.Failed();
}

}  // namespace platform_records
