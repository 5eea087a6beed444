// The table's chat reaching the prompt strip: a line of the speaker the lower pane's data names
// comes from the chat server through the chat control to the board view, which queues it.
#include <gtest/gtest.h>

#include <cstring>

#include "game_records.h"
#include "lower_view_fixture.h"
#include "prompt_dlg.h"

namespace {

class ChatLineTest : public gametest::DownViewTest {
 protected:
  void SetUp() override {
    DownViewTest::SetUp();
    ServeChat();
  }
};

// A stranger's line only shows in the chat; the pane's speaker's line is queued as "name:text".
TEST_F(ChatLineTest, ThePaneSpeakersLineIsQueuedInThePromptStrip) {
  ASSERT_NO_FATAL_FAILURE(Open());
  CPromptDlg* prompt = g_pUpView->PromptWindow();
  ASSERT_NE(prompt, nullptr);
  PaneDataRecord data;
  std::memcpy(data.data, "Computer2", 9);
  Send(data);
  ASSERT_TRUE(Until([&] { return Panes().HasPaneData() && side_->MemberCount() == 1; }));

  side_->Say("Stranger", "hello");
  side_->Say("Computer2", "请多指教");
  // Both lines have come once the speaker's is queued; the strip takes its first text within a
  // second of the virtual clock, and the stranger's would have come first.
  ASSERT_TRUE(Until([&] { return prompt->QueuedCount() > 0; }));
  gametest::PumpFor(1100);
  EXPECT_STREQ(prompt->CurrentText(), "Computer2:请多指教");
  EXPECT_EQ(prompt->QueuedCount(), 0);
}

}  // namespace
