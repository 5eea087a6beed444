// The platform messages the test server sends a client, as whole records ready for
// Connection::Send: every message the client's platform dispatcher handles, and the ways a test
// spoils one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::testserver::platform {

// 352: the stream transforms (Connection::InstallTransforms also switches its own side on).
std::string Transforms(uint32_t sendState, uint32_t receiveState, std::string_view sendKey,
                       std::string_view receiveKey);
// 417: register the process.
std::string RecordProcess();

// 549: a notice with a box and a document to open.
struct DocumentNotice {
  uint32_t stringId = 0;  // 0xFFFFFFFF: no box; 0: the text below; else a string of the language file
  uint32_t style = 0;
  uint32_t expectedButton = 1;
  uint32_t openSwitch = 0;  // 0xFFFFFFFF: do not open
  uint32_t closeSwitch = 0;
  uint32_t forceSwitch = 0;
  std::string text;      // with the string id 0
  std::string document;  // after the text; the area's first string when the text is not sent
  bool withText = true;  // false: the area holds only the document
  int64_t codePage = -1;  // -1: none follows the area
  int64_t statedAreaSize = -1;  // -1: the area's true size
};
std::string OpenDocument(const DocumentNotice& notice);

// 553 and 554: a player's connection dropped / the player came back.
std::string PlayerDropped(std::string_view name);
std::string PlayerReturned(std::string_view name);
// 557: the may-leave flag.
std::string MayLeave(uint32_t flag);
// 560: a question; an empty text with noText sends the 16-byte body without one.
std::string Question(uint32_t request, uint32_t style, uint32_t seconds, bool wantText,
                     std::string_view text, bool noText = false);
// 561: ask for the client's local address.
std::string QueryLocalAddress();
// 564: a text notice (string id 0) or a resource string notice.
std::string ServerText(uint32_t stringId, uint32_t style, uint32_t seconds, std::string_view text);
// 580: the own player's 44-byte block: the name (char[20]) and 24 bytes of values.
std::string OwnPlayerInfo(std::string_view name, std::string_view values = {});
// 585: a page for the tip window.
std::string Popup(std::string_view title, std::string_view address, uint32_t width,
                  uint32_t height);
// 0x80000202: the server tells the client to leave.
std::string Leave(std::string_view text);
// 0x80000219: the server ends the session.
std::string ServerExit();
// 0x8000021A: a player's trustee left the game.
std::string TrusteeExit(uint32_t result, std::string_view name);
// 0x8000021B: a trusteeship notice of a kind with two values.
std::string TableNotices(uint32_t result, uint16_t kind, uint8_t low, uint8_t high,
                         std::string_view name);
// 0x8000021C: the table word.
std::string TableWord(uint32_t word);
// 0x80000233: the score list.
struct ScoreEntry {
  std::string name;
  uint32_t valueA = 0;
  uint32_t valueB = 0;
};
std::string ScoreList(uint32_t result, const std::vector<ScoreEntry>& entries);
// 0xFFFFFFFF: the server's error notice.
std::string ServerError(uint32_t result, std::string_view text);

// Spoiling a record: its body cut to `bodyBytes` (the length word says so), or grown by junk.
std::string CutBody(std::string_view record, size_t bodyBytes);
std::string PadBody(std::string_view record, size_t extraBytes, char fill = '\x7F');

}  // namespace tarvo::testserver::platform
