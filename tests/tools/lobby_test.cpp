// The lobby double as a program: it hands the launch record over each way, publishes the room
// record's fields from its options, and its window receives the notices and the message of the
// client it started, across processes.
#include "lobby.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_env.h"

namespace {

using tarvo::test::MakeTempDir;
using tarvo::test::Lines;
using tarvo::test::ReadFile;


TEST(LobbyDouble, TheClientsNoticesReachTheLobbyWindowForEveryHandover) {
  // Over 31 characters, with quotes and backslashes that both command lines must carry unchanged.
  const std::string extra = "A \"quoted\" \\ text, \\\"forty\" and more";
  const std::string quoted = "A \\\"quoted\\\" \\ text, \\\\\\\"forty\\\" and more";
  struct Case {
    const char* options;
    const char* mode;  // the client's LaunchMode as the second notice's wParam
    const char* register_, *user;  // the room record's fields as the client's notices carry them
  } cases[] = {
      {"", "0", "notice 0 0 ", "notice 0 0 "},
      {"--mode 1 --register 127.0.0.1:4567 --coin 12", "1", "notice 4567 12 127.0.0.1", "notice 0 0 "},
      {"--mode 1 --shared-memory --password \"p w\" --money 99 --member 2", "1", "notice 0 0 ",
       "notice 99 2 p w"},
  };
  const std::string folder = MakeTempDir("lobby");
  for (const Case& c : cases) {
    const std::string log = folder + "/events.txt";
    std::string line = "\"" + tarvo::test::BinaryDir() + "/tools/tarvo-lobby\" --seat 2 --user Zhang --server 127.0.0.1:9123 "
                       "--room Hall 17 --extra \"" + quoted + "\" " + c.options + " --log \"" + log +
                       "\" \"" + tarvo::test::BinaryDir() + "/tests/tarvo_lobby_client\"";
    ASSERT_EQ(tarvo::test::RunProgram(line), 0u) << c.options;
    std::vector<std::string> events = Lines(ReadFile(log));
    ASSERT_EQ(events.size(), 7u) << c.options << "\n" << ReadFile(log);
    EXPECT_EQ(events[0].rfind("started ", 0), 0u) << c.options;
    // The text cut to 31 characters, the room number, the seat 0-based as the client holds it.
    EXPECT_EQ(events[1], "notice 17 1 " + extra.substr(0, 31)) << c.options;
    EXPECT_EQ(events[2], std::string("notice 9123 ") + c.mode + " Zhang") << c.options;
    EXPECT_EQ(events[3], c.register_) << c.options;
    EXPECT_EQ(events[4], c.user) << c.options;
    EXPECT_EQ(events[5], "message 1166 4 0") << c.options;
    EXPECT_EQ(events[6], "ended 0") << c.options;
  }
}

}  // namespace
