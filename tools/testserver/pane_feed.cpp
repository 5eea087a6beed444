// The lower pane's records of the test server: fixed texts and a task list of kDailyTasks tasks.
#include "pane_feed.h"

#include <algorithm>
#include <cstring>

#include "game_records.h"
#include "table.h"
#include "resource_ids.h"
#include "wire_ids.h"

namespace tarvo::testserver {

namespace {

constexpr LONG kSecondsToTask = 60;

template <size_t N> void Put(char (&field)[N], std::string_view text) {
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

template <class R> PaneRecord Make(const R& record, uint32_t answer = 1) {
  return {R::kId, answer, RecordBody(record)};
}

TaskListRecord::Task Task(uint32_t number) {
  TaskListRecord::Task task;
  const uint32_t minutes = number;
  std::memcpy(task.bytes, &number, 4);
  std::memcpy(task.bytes + 4, &minutes, 4);
  const std::string prize = "第" + std::to_string(number) + "个任务：奖励 " + std::to_string(number * 10) + " 金币";
  std::memcpy(task.bytes + 8, prize.data(), prize.size());
  return task;
}

TaskListRecord Tasks() {
  TaskListRecord list;
  Put(list.header, "今日任务：每在桌上满一分钟领一份奖励");
  for (uint32_t n = 1; n <= kDailyTasks; ++n) list.tasks.push_back(Task(n));
  return list;
}

// An advert for the game window's advert pane (its position is the pane's id), its address naming
// the user.
// +8 kind (the advert pane's position) | +12 number | +16 pages | +20 pop-up | +24 | +28 pop-up
// place | +32 four text lengths | the texts: address 1, address 2, pop-up page, text
PaneRecord Advert() {
  const std::string address = "http://127.0.0.1/advert.html?u=%1", text = "测试服务器：欢迎来下军棋";
  auto word = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  std::string body = word(IDC_TW_ADVERT_PANE) + word(1) + word(0) + word(0) + word(0) + word(0);
  body += {static_cast<char>(address.size()), 0, 0, static_cast<char>(text.size())};
  return {MSG_ADVERT, 0, body + address + text};
}

}  // namespace

std::vector<PaneRecord> PaneRecordsOnEntering(std::string_view speaker) {
  PaneDataRecord data;
  std::memcpy(data.data, speaker.data(), std::min(speaker.size(), sizeof data.data - 1));
  PaneNoticeRecord paneNotice;
  Put(paneNotice.text, "欢迎来到测试服务器的桌子");
  TableNoticeRecord tableNotice;
  Put(tableNotice.text, "本桌由测试服务器开设，电脑玩家陪您下棋");
  TaskTextsRecord texts;
  Put(texts.first, "点击领取今天的任务");
  Put(texts.second, "http://127.0.0.1/task.html?coin=%Coin%&ticket=%Ticket%");
  return {Make(data),  Make(paneNotice), Make(tableNotice), Make(texts), Make(Tasks()),
          TaskProgressAfter(0), Advert()};
}


PaneRecord TaskProgressAfter(int gamesOver) {
  TaskProgressRecord progress;
  progress.a = 1;
  progress.b = std::min(gamesOver + 1, kDailyTasks);
  progress.c = kSecondsToTask;
  return Make(progress);
}

PaneRecord PromptAtStart(int game) {
  PromptRecord prompt;
  prompt.text = "第" + std::to_string(game) + "局开始，祝您好运！";
  return Make(prompt, 0);
}

}  // namespace tarvo::testserver
