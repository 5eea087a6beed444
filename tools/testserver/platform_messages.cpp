// The test server's platform messages.
#include "platform_messages.h"

#include <algorithm>
#include <cstring>

#include "wire.h"
#include "wire_ids.h"

namespace tarvo::testserver::platform {
namespace {

// A text with its terminator.
std::string Z(std::string_view text) { return std::string(text) + '\0'; }

uint32_t HeaderSize(std::string_view record) {
  uint32_t id = 0;
  std::memcpy(&id, record.data(), 4);
  return (id & 0x80000000u) ? 12 : 8;
}

}  // namespace

std::string Transforms(uint32_t sendState, uint32_t receiveState, std::string_view sendKey,
                       std::string_view receiveKey) {
  return Frame(MSG_TRANSFORMS, U32(sendState) + U32(receiveState) + U32(static_cast<uint32_t>(sendKey.size())) +
                        U32(static_cast<uint32_t>(receiveKey.size())) + std::string(sendKey) +
                        std::string(receiveKey));
}

std::string RecordProcess() { return Frame(MSG_RECORD_PROCESS, ""); }

std::string OpenDocument(const DocumentNotice& n) {
  std::string area = n.withText ? Z(n.text) + Z(n.document) : Z(n.document);
  uint32_t stated = n.statedAreaSize >= 0 ? static_cast<uint32_t>(n.statedAreaSize)
                                          : static_cast<uint32_t>(area.size());
  std::string body = U32(n.stringId) + U32(n.style) + U32(n.expectedButton) + U32(n.openSwitch) +
                     U32(n.closeSwitch) + U32(n.forceSwitch) + U32(stated) + area;
  if (n.codePage >= 0) body += U32(static_cast<uint32_t>(n.codePage));
  return Frame(MSG_OPEN_DOCUMENT, body);
}

std::string PlayerDropped(std::string_view name) { return Frame(MSG_PLAYER_DROPPED, Z(name)); }
std::string PlayerReturned(std::string_view name) { return Frame(MSG_PLAYER_RETURNED, Z(name)); }
std::string MayLeave(uint32_t flag) { return Frame(MSG_MAY_LEAVE, U32(flag)); }

std::string Question(uint32_t request, uint32_t style, uint32_t seconds, bool wantText,
                     std::string_view text, bool noText) {
  std::string body = U32(request) + U32(style) + U32(seconds) + U32(wantText ? 1 : 0);
  if (!noText) body += Z(text);
  return Frame(MSG_QUESTION, body);
}

std::string QueryLocalAddress() { return Frame(MSG_QUERY_ADDRESS, ""); }

std::string ServerText(uint32_t stringId, uint32_t style, uint32_t seconds, std::string_view text) {
  return Frame(MSG_SERVER_TEXT, U32(stringId) + U32(style) + U32(seconds) + Z(text));
}

std::string OwnPlayerInfo(std::string_view name, std::string_view values) {
  return Frame(MSG_OWN_PLAYER_INFO, Field(name, 20) + Field(values, 24));
}

std::string Popup(std::string_view title, std::string_view address, uint32_t width,
                  uint32_t height) {
  return Frame(MSG_POPUP, Field(title, 128) + Field(address, 512) + U32(width) + U32(height));
}

std::string Leave(std::string_view text) { return Frame(MSG_SESSION_END, Z(text)); }
std::string ServerExit() { return Frame(MSG_SERVER_EXIT, ""); }

std::string TrusteeExit(uint32_t result, std::string_view name) {
  return Frame(MSG_TRUSTEE_EXIT, Z(name), result);
}

std::string TableNotices(uint32_t result, uint16_t kind, uint8_t low, uint8_t high,
                         std::string_view name) {
  return Frame(MSG_TABLE_NOTICES, U16(kind) + U16(static_cast<uint16_t>(low | high << 8)) + Z(name),
               result);
}

std::string TableWord(uint32_t word) { return Frame(MSG_TABLE_WORD, "", word); }

std::string ScoreList(uint32_t result, const std::vector<ScoreEntry>& entries) {
  std::string body;
  for (const ScoreEntry& e : entries) body += Field(e.name, 20) + U32(e.valueA) + U32(e.valueB);
  return Frame(MSG_SCORE_LIST, body, result);
}

std::string ServerError(uint32_t result, std::string_view text) {
  return Frame(MSG_SERVER_ERROR, Z(text), result);
}

std::string CutBody(std::string_view record, size_t bodyBytes) {
  uint32_t header = HeaderSize(record);
  std::string out(record.substr(0, std::min(record.size(), header + bodyBytes)));
  uint32_t length = static_cast<uint32_t>(out.size() - header);
  std::memcpy(out.data() + 4, &length, 4);
  return out;
}

std::string PadBody(std::string_view record, size_t extraBytes, char fill) {
  uint32_t header = HeaderSize(record);
  std::string out(record);
  out.append(extraBytes, fill);
  uint32_t length = static_cast<uint32_t>(out.size() - header);
  std::memcpy(out.data() + 4, &length, 4);
  return out;
}

}  // namespace tarvo::testserver::platform
