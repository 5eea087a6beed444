// The platform messages as records: what the test server writes through their field lists is the
// wire form byte for byte, and the dispatcher's reader takes every field back; the lenient reads
// (a stated area beyond the record, a question without text, a score list with a partial entry).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform_messages.h"
#include "platform_records.h"
#include "wire.h"

namespace pm = tarvo::testserver::platform;
using namespace platform_records;
using tarvo::testserver::Field;
using tarvo::testserver::Frame;
using tarvo::testserver::U16;
using tarvo::testserver::U32;

namespace {

std::string Z(const std::string& text) { return text + '\0'; }

// A received record as the socket holds it: at least a whole header's room.
struct Received {
  explicit Received(const std::string& bytes) : storage(std::max(bytes.size(), sizeof(TW_MSG)) + 1) {
    std::memcpy(storage.data(), bytes.data(), bytes.size());
  }
  const TW_MSG* Message() const { return reinterpret_cast<const TW_MSG*>(storage.data()); }
  std::vector<BYTE> storage;
};

template <class R> R Read(const std::string& bytes, bool* ok = nullptr) {
  Received received(bytes);
  R record;
  const bool read = ReadPlatformRecord(received.Message(), &record);
  if (ok) *ok = read;
  else EXPECT_TRUE(read);
  return record;
}

struct Case {
  const char* name;
  std::string written;   // by the test server
  std::string expected;  // the wire form
  std::function<void(const std::string&)> check;  // reads it back
};

}  // namespace

TEST(PlatformRecords, TheTestServerWritesTheWireFormAndTheReaderTakesEveryFieldBack) {
  pm::DocumentNotice document;
  document.stringId = 0;
  document.style = MB_YESNO;
  document.expectedButton = IDYES;
  document.openSwitch = 1;
  document.text = "read";
  document.document = "http://x/";
  document.codePage = 950;
  const Case cases[] = {
      {"352 transforms", pm::Transforms(5, 6, "ab", "cde"),
       Frame(MSG_TRANSFORMS, U32(5) + U32(6) + U32(2) + U32(3) + "abcde"),
       [](const std::string& b) {
         auto r = Read<TransformsRecord>(b);
         EXPECT_EQ(r.sendState, 5u);
         EXPECT_EQ(r.receiveState, 6u);
         EXPECT_EQ(r.sendKey, "ab");
         EXPECT_EQ(r.receiveKey, "cde");
       }},
      {"549 document", pm::OpenDocument(document),
       Frame(MSG_OPEN_DOCUMENT, U32(0) + U32(MB_YESNO) + U32(IDYES) + U32(1) + U32(0) + U32(0) + U32(15) +
                                    Z("read") + Z("http://x/") + U32(950)),
       [](const std::string& b) {
         auto r = Read<OpenDocumentRecord>(b);
         EXPECT_EQ(r.style, static_cast<DWORD>(MB_YESNO));
         EXPECT_EQ(r.expectedButton, static_cast<DWORD>(IDYES));
         EXPECT_EQ(r.openSwitch, 1u);
         EXPECT_EQ(r.statedAreaSize, 15u);
         EXPECT_EQ(r.area, Z("read") + Z("http://x/"));
         EXPECT_TRUE(r.hasCodePage);
         EXPECT_EQ(r.codePage, 950u);
       }},
      {"553 dropped", pm::PlayerDropped("Bob"), Frame(MSG_PLAYER_DROPPED, Z("Bob")),
       [](const std::string& b) { EXPECT_EQ(Read<PlayerDroppedRecord>(b).name, "Bob"); }},
      {"557 may leave", pm::MayLeave(7), Frame(MSG_MAY_LEAVE, U32(7)),
       [](const std::string& b) { EXPECT_EQ(Read<MayLeaveRecord>(b).flag, 7u); }},
      {"560 question", pm::Question(9, MB_OKCANCEL, 4, true, "name?"),
       Frame(MSG_QUESTION, U32(9) + U32(MB_OKCANCEL) + U32(4) + U32(1) + Z("name?")),
       [](const std::string& b) {
         auto r = Read<QuestionRecord>(b);
         EXPECT_EQ(r.request, 9u);
         EXPECT_EQ(r.seconds, 4u);
         EXPECT_EQ(r.wantText, 1u);
         EXPECT_TRUE(r.hasText);
         EXPECT_EQ(r.text, "name?");
       }},
      {"560 question without a text", pm::Question(9, 0, 0, false, "", true),
       Frame(MSG_QUESTION, U32(9) + U32(0) + U32(0) + U32(0)),
       [](const std::string& b) { EXPECT_FALSE(Read<QuestionRecord>(b).hasText); }},
      {"564 text", pm::ServerText(0, MB_ICONHAND, 3, "hi"),
       Frame(MSG_SERVER_TEXT, U32(0) + U32(MB_ICONHAND) + U32(3) + Z("hi")),
       [](const std::string& b) {
         auto r = Read<ServerTextRecord>(b);
         EXPECT_EQ(r.style, static_cast<DWORD>(MB_ICONHAND));
         EXPECT_EQ(r.seconds, 3u);
         EXPECT_EQ(r.text, "hi");
       }},
      {"580 own player", pm::OwnPlayerInfo("Me", "vv"), Frame(MSG_OWN_PLAYER_INFO, Field("Me", 20) + Field("vv", 24)),
       [](const std::string& b) {
         auto r = Read<OwnPlayerInfoRecord>(b);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.player)), "Me");
         EXPECT_EQ(r.player[20], 'v');
       }},
      {"585 popup with a title filling its field", pm::Popup(std::string(128, 't'), "http://p/", 300, 200),
       Frame(MSG_POPUP, std::string(128, 't') + Field("http://p/", 512) + U32(300) + U32(200)),
       [](const std::string& b) {
         auto r = Read<PopupRecord>(b);
         EXPECT_EQ(r.title, std::string(128, 't'));  // a full field keeps all of its bytes
         EXPECT_EQ(r.address, "http://p/");
         EXPECT_EQ(r.width, 300u);
         EXPECT_EQ(r.height, 200u);
       }},
      {"0x80000202 leave", pm::Leave("bye"), Frame(MSG_SESSION_END, Z("bye")),
       [](const std::string& b) { EXPECT_EQ(Read<SessionEndRecord>(b).text, "bye"); }},
      {"0x8000021A trustee exit", pm::TrusteeExit(1, "Bob"), Frame(MSG_TRUSTEE_EXIT, Z("Bob"), 1),
       [](const std::string& b) {
         auto r = Read<TrusteeExitRecord>(b);
         EXPECT_EQ(r.result, 1u);
         EXPECT_EQ(r.text, "Bob");
       }},
      {"0x8000021B table notices", pm::TableNotices(1, 2, 3, 4, "Me"),
       Frame(MSG_TABLE_NOTICES, U16(2) + U16(0x0403) + Z("Me"), 1),
       [](const std::string& b) {
         auto r = Read<TableNoticesRecord>(b);
         EXPECT_EQ(r.result, 1u);
         EXPECT_EQ(r.kind, 2);
         EXPECT_EQ(r.values, 0x0403);
         EXPECT_EQ(r.name, "Me");
       }},
      {"0x8000021C table word", pm::TableWord(77), Frame(MSG_TABLE_WORD, "", 77),
       [](const std::string& b) { EXPECT_EQ(Read<TableWordRecord>(b).result, 77u); }},
      {"0x80000233 scores", pm::ScoreList(1, {{"Bob", 5, 6}, {"Me", 7, 8}}),
       Frame(MSG_SCORE_LIST, Field("Bob", 20) + U32(5) + U32(6) + Field("Me", 20) + U32(7) + U32(8), 1),
       [](const std::string& b) {
         auto r = Read<ScoreListRecord>(b);
         ASSERT_EQ(r.entries.size(), 2u);
         EXPECT_EQ(r.entries[1].name, "Me");
         EXPECT_EQ(r.entries[1].valueA, 7u);
         EXPECT_EQ(r.entries[1].valueB, 8u);
       }},
      {"0xFFFFFFFF error", pm::ServerError(8, "why"), Frame(MSG_SERVER_ERROR, Z("why"), 8),
       [](const std::string& b) {
         auto r = Read<ServerErrorRecord>(b);
         EXPECT_EQ(r.result, 8u);
         EXPECT_EQ(r.text, "why");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.written, c.expected);
    c.check(c.written);
  }
}

TEST(PlatformRecords, TheClientsAnswersRoundTrip) {
  QuestionAnswerRecord answer;
  answer.request = 9;
  answer.button = IDOK;
  answer.hasText = true;
  answer.text = "Li";
  const std::vector<BYTE> body = PlatformRecordBody(answer);
  EXPECT_EQ(std::string(body.begin(), body.end()), U32(9) + U32(IDOK) + Z("Li"));
  const auto back = Read<QuestionAnswerRecord>(Frame(MSG_QUESTION_ANSWER, std::string(body.begin(), body.end())));
  EXPECT_EQ(back.request, 9u);
  EXPECT_TRUE(back.hasText);
  EXPECT_EQ(back.text, "Li");

  LocalAddressRecord address;
  address.address = 0x0100007F;
  address.port = 0x3412;
  const std::vector<BYTE> words = PlatformRecordBody(address);
  EXPECT_EQ(std::string(words.begin(), words.end()), U32(0x0100007F) + U32(0x3412));
}

TEST(PlatformRecords, ReadsAreBoundedByTheRecord) {
  bool ok = true;
  // A stated area beyond the record: the area is what the record holds, no code page follows.
  pm::DocumentNotice overstated;
  overstated.text = "t";
  overstated.statedAreaSize = 1000;
  auto document = Read<OpenDocumentRecord>(pm::OpenDocument(overstated), &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(document.statedAreaSize, 1000u);
  EXPECT_EQ(document.area, Z("t") + Z(""));
  EXPECT_FALSE(document.hasCodePage);

  // Keys longer than the record: refused, the stated lengths kept for the log.
  auto transforms = Read<TransformsRecord>(Frame(MSG_TRANSFORMS, U32(0) + U32(0) + U32(0x7FFFFFFF) + U32(1)), &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(transforms.sendLength, 0x7FFFFFFFu);
  EXPECT_TRUE(transforms.sendKey.empty());

  // A score list with a partial last entry: the whole entries only.
  auto scores = Read<ScoreListRecord>(Frame(MSG_SCORE_LIST, Field("Bob", 20) + U32(1) + U32(2) + "part", 1), &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(scores.entries.size(), 1u);

  // An unterminated text runs to the record's end; a fixed field too short for the record fails.
  EXPECT_EQ(Read<SessionEndRecord>(Frame(MSG_SESSION_END, "abc")).text, "abc");
  Read<PopupRecord>(pm::CutBody(pm::Popup("t", "a", 1, 2), 647), &ok);
  EXPECT_FALSE(ok);
  Read<MayLeaveRecord>(Frame(MSG_MAY_LEAVE, "ab"), &ok);
  EXPECT_FALSE(ok);
}
