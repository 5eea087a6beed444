// A formatted chat line taken apart: who spoke and what the seat balloon shows.
#include "tw_chat_line.h"

#include <gtest/gtest.h>

namespace {

// Markup in angle brackets is dropped from the speaker's name. A line addressed to someone keeps
// that name, in brackets and with a comma, before the message; a line without the leading bracket
// or the full-width colon is refused.
TEST(ChatLine, SpeakerAndBalloonText) {
  struct Case {
    const char* text;
    bool parsed;
    const char* speaker;
    const char* message;
  } cases[] = {
      {"[Zhang<c=255>]：你好", true, "Zhang", "你好"},
      {"[Zhang]：走吧", true, "Zhang", "走吧"},
      {"[Zhang<b>]对[Li]说：小心", true, "Zhang", "[Li],小心"},
      {"[李四]：好", true, "李四", "好"},
      {"no name：text", false, "", ""},
      {"[Zhang] without a colon", false, "", ""},
  };
  for (const Case& c : cases) {
    TWChatLine line;
    EXPECT_EQ(ParseChatLine(c.text, &line), c.parsed) << c.text;
    if (!c.parsed) continue;
    EXPECT_EQ(line.speaker, c.speaker) << c.text;
    EXPECT_EQ(line.message, c.message) << c.text;
  }
}

}  // namespace
