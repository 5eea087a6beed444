// The lower pane's records the test server gives a person at its table: the pane data, the
// notices and the day's tasks as it comes, the task progress after each game and a prompt at
// each game's start.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::testserver {

/// A record ready to send: its id, answer word and body.
struct PaneRecord {
  uint32_t id = 0;
  uint32_t answer = 0;
  std::string body;
};

/// The day's tasks: numbered from 1, a minute apart.
inline constexpr int kDailyTasks = 3;

/// What a client is sent as it comes to the table, in order: pane data naming `speaker` (a
/// player whose chat lines the prompt window repeats), pane notice, table notice, task texts,
/// task list, the progress that starts the countdown to the first task, and an advert.
std::vector<PaneRecord> PaneRecordsOnEntering(std::string_view speaker);
/// After `gamesOver` games: the countdown runs to the task after them (the last task at most).
PaneRecord TaskProgressAfter(int gamesOver);
/// The prompt shown as game number `game` (from 1) starts.
PaneRecord PromptAtStart(int game);

}  // namespace tarvo::testserver
