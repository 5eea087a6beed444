// The test server's platform messages.
#include "platform_messages.h"

#include <algorithm>
#include <cstring>

#include "platform_records.h"
#include "wire.h"

namespace tarvo::testserver::platform {
namespace {

using namespace platform_records;

// A text with its terminator.
std::string Z(std::string_view text) { return std::string(text) + '\0'; }

// Gives the header length by the id's kMsgLongHeader bit: 12 bytes with it, 8 without. The record
// must hold at least its 4-byte id.
uint32_t HeaderSize(std::string_view record) {
  uint32_t id = 0;
  std::memcpy(&id, record.data(), 4);
  return (id & kMsgLongHeader) ? 12 : 8;
}

// The whole record: its fields written through their list, framed with its result word.
template <class R> std::string Record(const R& record) {
  const std::vector<BYTE> body = PlatformRecordBody(record);
  uint32_t result = 0;
  // Only ids with the long header carry a result word. The constexpr test also lets record types
  // without a result member compile, as the line is then dropped; their result stays 0.
  if constexpr ((R::kId & kMsgLongHeader) != 0) result = record.result;
  return Frame(R::kId, std::string(body.begin(), body.end()), result);
}

}  // namespace

std::string Transforms(uint32_t sendState, uint32_t receiveState, std::string_view sendKey,
                       std::string_view receiveKey) {
  TransformsRecord r;
  r.sendState = sendState;
  r.receiveState = receiveState;
  r.sendKey = sendKey;
  r.receiveKey = receiveKey;
  return Record(r);
}

std::string RecordProcess() { return Record(RecordProcessRecord{}); }

std::string OpenDocument(const DocumentNotice& n) {
  OpenDocumentRecord r;
  r.stringId = n.stringId;
  r.style = n.style;
  r.expectedButton = n.expectedButton;
  r.openSwitch = n.openSwitch;
  r.closeSwitch = n.closeSwitch;
  r.forceSwitch = n.forceSwitch;
  // Each string keeps its own zero, which is what parts the two. The text "Hi" with the document
  // "a.txt" makes 3 + 6 = 9 bytes; without the text the area is the 6 bytes of the document.
  r.area = n.withText ? Z(n.text) + Z(n.document) : Z(n.document);
  // A stated size of 0 or more is sent as it is, even when it disagrees with the area, so that a
  // test can send a false one. Any negative value means the true size, 9 in the example above.
  r.statedAreaSize = n.statedAreaSize >= 0 ? static_cast<uint32_t>(n.statedAreaSize)
                                           : static_cast<uint32_t>(r.area.size());
  // The sign alone decides whether a code page follows. With -1 the cast below gives 0xFFFFFFFF, a
  // value that hasCodePage marks as absent.
  r.hasCodePage = n.codePage >= 0;
  r.codePage = static_cast<uint32_t>(n.codePage);
  return Record(r);
}

std::string PlayerDropped(std::string_view name) { return Record(PlayerDroppedRecord{std::string(name)}); }
std::string PlayerReturned(std::string_view name) { return Record(PlayerReturnedRecord{std::string(name)}); }
std::string MayLeave(uint32_t flag) { return Record(MayLeaveRecord{flag}); }

std::string Question(uint32_t request, uint32_t style, uint32_t seconds, bool wantText,
                     std::string_view text, bool noText) {
  QuestionRecord r;
  r.request = request;
  r.style = style;
  r.seconds = seconds;
  r.wantText = wantText ? 1 : 0;
  // The flag decides, not the text's length: an empty text with noText false still counts as a
  // text.
  r.hasText = !noText;
  r.text = text;
  return Record(r);
}

std::string QueryLocalAddress() { return Record(QueryAddressRecord{}); }

std::string ServerText(uint32_t stringId, uint32_t style, uint32_t seconds, std::string_view text) {
  ServerTextRecord r;
  r.stringId = stringId;
  r.style = style;
  r.seconds = seconds;
  r.text = text;
  return Record(r);
}

std::string OwnPlayerInfo(std::string_view name, std::string_view values) {
  OwnPlayerInfoRecord r;
  // The two fields together have to fill the player block exactly, because the copy below takes
  // sizeof r.player bytes whatever the lengths of name and values.
  const std::string block = Field(name, OwnPlayerInfoRecord::kNameBytes) +
                            Field(values, sizeof r.player - OwnPlayerInfoRecord::kNameBytes);
  std::memcpy(r.player, block.data(), sizeof r.player);
  return Record(r);
}

std::string Popup(std::string_view title, std::string_view address, uint32_t width,
                  uint32_t height) {
  PopupRecord r;
  r.title = title;
  r.address = address;
  r.width = width;
  r.height = height;
  return Record(r);
}

std::string Leave(std::string_view text) { return Record(platform_records::SessionEndRecord{0, std::string(text)}); }
std::string ServerExit() { return Record(ServerExitRecord{}); }

std::string TrusteeExit(uint32_t result, std::string_view name) {
  return Record(TrusteeExitRecord{result, std::string(name)});
}

std::string TableNotices(uint32_t result, uint16_t kind, uint8_t low, uint8_t high,
                         std::string_view name) {
  TableNoticesRecord r;
  r.result = result;
  r.kind = kind;
  // Packs the two values into one word, low in the bottom byte: low 0x12 and high 0x34 give
  // 0x3412.
  r.values = static_cast<uint16_t>(low | high << 8);
  r.name = name;
  return Record(r);
}

std::string TableWord(uint32_t word) { return Record(TableWordRecord{word}); }

std::string ScoreList(uint32_t result, const std::vector<ScoreEntry>& entries) {
  ScoreListRecord r;
  r.result = result;
  for (const ScoreEntry& e : entries) r.entries.push_back({e.name, e.valueA, e.valueB});
  return Record(r);
}

std::string ServerError(uint32_t result, std::string_view text) {
  return Record(ServerErrorRecord{result, std::string(text)});
}

std::string CutBody(std::string_view record, size_t bodyBytes) {
  uint32_t header = HeaderSize(record);
  // A bodyBytes beyond the body's end leaves the record whole. With an 8-byte header, a 20-byte
  // record cut to 4 keeps 12 bytes.
  std::string out(record.substr(0, std::min(record.size(), header + bodyBytes)));
  // The length counts the body alone, so the record must hold its full header. It is written at
  // offset 4, right after the id, to keep the shortened record consistent with its own length.
  uint32_t length = static_cast<uint32_t>(out.size() - header);
  std::memcpy(out.data() + 4, &length, 4);
  return out;
}

std::string PadBody(std::string_view record, size_t extraBytes, char fill) {
  uint32_t header = HeaderSize(record);
  std::string out(record);
  out.append(extraBytes, fill);
  // The junk is counted as body: 5 bytes added to a 20-byte record with an 8-byte header state a
  // length of 17 instead of 12. Without this the junk would be read as the start of the next
  // record.
  uint32_t length = static_cast<uint32_t>(out.size() - header);
  std::memcpy(out.data() + 4, &length, 4);
  return out;
}

}  // namespace tarvo::testserver::platform
