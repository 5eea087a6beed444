// Message queues and the event loop: order and filters, sends across threads, timers on the
// virtual clock, waits, watched descriptors, nested loops, key translation, registered messages.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "user_events.h"
#include "user_recorder.h"
#include "windows.h"

using namespace tarvo::test;

namespace {

// Checks in which order a thread's queue hands out messages and what else runs while it is being
// looked at: sends from other threads, timers and descriptor callbacks. The tests post, send or
// inject something, take the messages, and compare their ids, results or clock readings. TakeAll
// empties the queue without dispatching, so window procedures do not see those messages. The tests
// run one after another on the same thread and share its queue, so each has to leave it empty, and
// a hook that captures locals must be cleared before they go. Timers run on a virtual clock, which
// lets elapsed times be compared exactly.
std::vector<UINT> TakeAll(HWND filter = nullptr, UINT min = 0, UINT max = 0) {
  std::vector<UINT> got;
  MSG msg;
  while (PeekMessageA(&msg, filter, min, max, PM_REMOVE)) got.push_back(msg.message);
  return got;
}

}  // namespace

TEST(UserQueue, PostedMessagesComeInOrderThroughTheFilters) {
  HWND a = MakeWindow();
  HWND child = MakeWindow(a);
  HWND b = MakeWindow();
  PostMessageA(a, WM_USER + 1, 0, 0);
  PostMessageA(b, WM_USER + 2, 0, 0);
  PostMessageA(child, WM_USER + 3, 0, 0);
  PostThreadMessageA(GetCurrentThreadId(), WM_USER + 4, 7, 0);
  PostMessageA(a, WM_APP, 0, 0);

  MSG msg;
  // Looking without removing leaves the message first in line.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  // A window filter takes the window and its children; -1 only thread messages.
  EXPECT_EQ(TakeAll(reinterpret_cast<HWND>(-1)), std::vector<UINT>{WM_USER + 4});
  // Equal bounds pick out a single id, here past two older messages for the same window and its
  // child. What remains is 1 for the window, 3 for its child and 2 for the other window, which the
  // next two calls take apart.
  EXPECT_EQ(TakeAll(a, WM_APP, WM_APP), std::vector<UINT>{WM_APP});
  EXPECT_EQ(TakeAll(a), (std::vector<UINT>{WM_USER + 1, WM_USER + 3}));
  EXPECT_EQ(TakeAll(), std::vector<UINT>{WM_USER + 2});
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

  // WM_QUIT comes once the posted messages are taken.
  PostQuitMessage(3);
  // Posted after the quit request, yet it comes out first: quitting is a state of the queue that
  // shows once no posted message is left.
  PostMessageA(a, WM_USER, 0, 0);
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  // A handle that names no window gives -1, not 0. That counts as true, so a loop that merely
  // tests the result for truth would not stop on it.
  EXPECT_EQ(GetMessageA(&msg, reinterpret_cast<HWND>(0x7777), 0, 0), -1);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST(UserQueue, SendingOnTheSameThreadCallsTheProcedureDirectly) {
  HWND w = MakeWindow();
  Recorder::Clear();
  Recorder::Answer() = [](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) return static_cast<LRESULT>(wp * 2);
    return std::nullopt;
  };
  EXPECT_EQ(SendMessageA(w, WM_USER, 21, 0), 42);
  ExpectSequence(Recorder::Log(), {{WM_USER, kWParam, 21}}, "direct send");
  EXPECT_EQ(SendMessageA(reinterpret_cast<HWND>(0x7777), WM_USER, 1, 0), 0);
  // The error is checked as well because 0 is also a result a window procedure may return.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  Recorder::Answer() = nullptr;
  DestroyWindow(w);
}

TEST(UserQueue, CrossThreadSendBlocksTheSenderAndRunsWhereTheReceiverWaits) {
  Watchdog watchdog;
  HWND mine = MakeWindow();
  std::atomic<DWORD> handledOn{0};
  Recorder::Answer() = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_USER) return std::nullopt;
    handledOn = GetCurrentThreadId();
    return static_cast<LRESULT>(wp + 1);
  };
  // The other thread makes its own window, then sends to ours while we wait in GetMessage;
  // while we send back to its window, it answers from within its own SendMessage wait.
  std::atomic<HWND> theirs{nullptr};
  std::atomic<LRESULT> theirResult{0};
  DWORD self = GetCurrentThreadId();
  std::thread other([&] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      return m == WM_USER + 1 ? 100 + static_cast<LRESULT>(wp) : DefWindowProcA(h, m, wp, lp);
    };
    wc.lpszClassName = "OtherThread";
    RegisterClassA(&wc);
    theirs = CreateWindowExA(0, "OtherThread", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Blocks until the main thread, waiting in GetMessageA, runs the hook, which returns 41 + 1 =
    // 42.
    theirResult = SendMessageA(mine, WM_USER, 41, 0);
    // Posted after the result is stored, so once the main thread takes this message, theirResult
    // can be read.
    PostThreadMessageA(self, WM_USER + 5, 0, 0);
    // Stays around to answer until told to quit.
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
  });
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) && msg.message != WM_USER + 5) DispatchMessageA(&msg);
  EXPECT_EQ(theirResult, 42);
  EXPECT_EQ(handledOn, GetCurrentThreadId());
  // The other thread is in its message loop by now or on its way there. Its procedure runs there
  // and returns 100 + 5.
  EXPECT_EQ(SendMessageA(theirs, WM_USER + 1, 5, 0), 105);
  DWORD_PTR result = 0;
  EXPECT_EQ(SendMessageTimeoutA(theirs, WM_USER + 1, 6, 0, SMTO_NORMAL, 5000, &result), 1);
  EXPECT_EQ(result, 106u);
  DWORD theirThread = GetWindowThreadProcessId(theirs, nullptr);
  // WM_QUIT ends the other thread's GetMessageA loop. Without it the join below would wait without
  // end.
  PostThreadMessageA(theirThread, WM_QUIT, 0, 0);
  other.join();
  EXPECT_FALSE(IsWindow(theirs));  // a thread that ends takes its windows along
  // The hook refers to handledOn, a local of this test, so it must not outlive it.
  Recorder::Answer() = nullptr;
  DestroyWindow(mine);
}

TEST(UserQueue, ASendToAThreadThatEndsReturnsZero) {
  Watchdog watchdog;
  std::atomic<HWND> theirs{nullptr};
  std::thread other([&] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "EndingThread";
    RegisterClassA(&wc);
    theirs = CreateWindowExA(0, "EndingThread", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Ends with the send still waiting in its queue, never having taken it.
    while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)) std::this_thread::yield();
  });
  while (!theirs) std::this_thread::yield();
  // The other thread watches its queue status until this send shows there, which does not run the
  // send, and then ends. The blocked sender is released with 0 and an error instead of waiting on.
  EXPECT_EQ(SendMessageA(theirs, WM_USER, 1, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  other.join();
  // The value set beforehand shows that a failed send leaves the result untouched.
  DWORD_PTR result = 7;
  EXPECT_EQ(SendMessageTimeoutA(theirs, WM_USER, 1, 0, SMTO_NORMAL, 5000, &result), 0);
  EXPECT_EQ(result, 7u);
}

TEST(UserQueue, TimersFireInDeadlineThenSetOrderAndCoalesce) {
  HWND w = MakeWindow();
  SetTimer(w, 1, 100, nullptr);
  SetTimer(w, 2, 100, nullptr);
  SetTimer(w, 3, 50, nullptr);
  auto fired = [&] {
    std::vector<UINT_PTR> ids;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) ids.push_back(msg.wParam);
    return ids;
  };
  EXPECT_TRUE(fired().empty());
  tarvo::clock::Advance(50);
  EXPECT_EQ(fired(), std::vector<UINT_PTR>{3});
  // At 100 all three are due at the same moment: 3 for the second time, after its first turn at
  // 50, and 1 and 2 for the first. With equal deadlines the order in which they were set decides.
  tarvo::clock::Advance(50);
  EXPECT_EQ(fired(), (std::vector<UINT_PTR>{1, 2, 3}));
  // However long the queue was not looked at, each timer yields one message, the most overdue
  // (3, due at 150; the others at 200) first.
  tarvo::clock::Advance(1000);
  EXPECT_EQ(fired(), (std::vector<UINT_PTR>{3, 1, 2}));
  EXPECT_TRUE(KillTimer(w, 2));
  EXPECT_FALSE(KillTimer(w, 2));
  // Posted messages come before a due timer.
  tarvo::clock::Advance(100);
  // Timers 1 and 3 are already due when this is posted, yet it is taken before both. Timer 2 is
  // gone, so just two timer messages follow.
  PostMessageA(w, WM_USER, 0, 0);
  EXPECT_EQ(TakeAll(), (std::vector<UINT>{WM_USER, WM_TIMER, WM_TIMER}));
  // Destroying the window ends its timers.
  DestroyWindow(w);
  tarvo::clock::Advance(1000);
  EXPECT_TRUE(fired().empty());
}

TEST(UserQueue, WaitingForATimerMovesTheVirtualClockToItsDeadline) {
  // Static, because a TIMERPROC is a plain function pointer and its lambda cannot capture. For the
  // same reason it is emptied first, so a repeated run starts from nothing.
  static std::vector<std::pair<UINT_PTR, DWORD>> calls;
  calls.clear();
  TIMERPROC proc = [](HWND, UINT, UINT_PTR id, DWORD now) { calls.push_back({id, now}); };
  DWORD start = GetTickCount();
  UINT_PTR id = SetTimer(nullptr, 0, 250, proc);
  EXPECT_NE(id, 0u);
  MSG msg;
  // With nothing else to come, the wait moves the clock straight to the deadline, so the tick
  // count is exactly 250 further on. The procedure is not called until the message is dispatched.
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(GetTickCount() - start, 250u);
  DispatchMessageA(&msg);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(id, start + 250));
  // Restarting a thread timer by its id keeps the id.
  EXPECT_EQ(SetTimer(nullptr, id, 40, proc), id);
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(GetTickCount() - start, 290u);
  // The timer repeats, and left running it would end the 500 ms wait below early.
  KillTimer(nullptr, id);
  // A wait with a time-out and nothing to come passes on the clock too.
  DWORD before = GetTickCount();
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 500, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(GetTickCount() - before, 500u);
}

TEST(UserQueue, LaterPostsComeWhenDueAmongPostedMessagesAndCanBeWithdrawn) {
  HWND w = MakeWindow();
  DWORD start = GetTickCount();
  // The delays are given out of order, 300, 100 and 200, so the messages can arrive properly only
  // by deadline, not by the order of the calls.
  UINT_PTR late = tarvo::user::PostMessageLater(w, WM_USER + 2, 2, 0, 300);
  UINT_PTR early = tarvo::user::PostMessageLater(w, WM_USER + 1, 1, 0, 100);
  UINT_PTR withdrawn = tarvo::user::PostMessageLater(w, WM_USER + 3, 3, 0, 200);
  EXPECT_NE(late, 0u);
  EXPECT_EQ(tarvo::user::PostMessageLater(nullptr, WM_USER, 0, 0, 10), 0u);
  EXPECT_TRUE(TakeAll().empty());
  EXPECT_TRUE(tarvo::user::CancelLaterPost(w, withdrawn));
  SetTimer(w, 9, 150, nullptr);
  std::vector<std::pair<UINT, DWORD>> got;
  MSG msg;
  // Each wait advances the clock to the next deadline: 100, then the timer at 150, then 300. The
  // post withdrawn at 200 leaves no trace. At 300 the timer is due again too, but the posted
  // message goes first, and the count of three ends the loop there.
  for (int i = 0; i < 3 && GetMessageA(&msg, w, 0, 0); ++i) got.push_back({msg.message, GetTickCount() - start});
  KillTimer(w, 9);
  EXPECT_EQ(got, (std::vector<std::pair<UINT, DWORD>>{{WM_USER + 1, 100}, {WM_TIMER, 150}, {WM_USER + 2, 300}}));
  // Due and waiting: a posted message like any other, before a timer that is due too.
  tarvo::user::PostMessageLater(w, WM_USER + 4, 0, 0, 50);
  SetTimer(w, 9, 50, nullptr);
  // Passes both deadlines of 50 without looking at the queue, so the post and the timer are due
  // together when TakeAll runs.
  Sleep(60);
  EXPECT_TRUE(GetQueueStatus(QS_POSTMESSAGE) >> 16);
  EXPECT_EQ(TakeAll(w), (std::vector<UINT>{WM_USER + 4, WM_TIMER}));
  KillTimer(w, 9);
  EXPECT_FALSE(tarvo::user::CancelLaterPost(w, early));  // already posted
  DestroyWindow(w);
}

TEST(UserQueue, MsgWaitWakesForObjectsAndForInput) {
  Watchdog watchdog;
  // An auto-reset event: the first wait uses up the signal, so the second wait can end only
  // through the queue.
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  std::thread setter([event] { SetEvent(event); });
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
  setter.join();
  DWORD self = GetCurrentThreadId();
  std::thread poster([self] { PostThreadMessageA(self, WM_USER, 0, 0); });
  // One past the last object index means that input has come. With one handle that is
  // WAIT_OBJECT_0 + 1.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  poster.join();
  // The high word tells what is in the queue now. The wait did not remove the message, so it still
  // shows until TakeAll takes it.
  EXPECT_EQ(GetQueueStatus(QS_POSTMESSAGE) >> 16, static_cast<DWORD>(QS_POSTMESSAGE));
  EXPECT_EQ(TakeAll(), std::vector<UINT>{WM_USER});
  EXPECT_EQ(GetQueueStatus(QS_ALLINPUT) >> 16, 0u);
  CloseHandle(event);
}

TEST(UserQueue, WatchedDescriptorsPostFromTheLoop) {
  Watchdog watchdog;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  HWND w = MakeWindow();
  // The callback runs on this thread while the queue is being waited on. It reads the byte, which
  // ends the readiness, and turns it into a posted message for GetMessageA to return.
  int id = tarvo::user::WatchDescriptor(fds[0], POLLIN, [w](int fd, short revents) {
    char byte;
    if (read(fd, &byte, 1) == 1) PostMessageA(w, WM_USER, static_cast<WPARAM>(byte), revents);
  });
  // Written from another thread, so the byte may come while GetMessageA is already blocked and has
  // to wake it.
  std::thread writer([&] { (void)!write(fds[1], "x", 1); });
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  writer.join();
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('x'));
  tarvo::user::UnwatchDescriptor(id);
  (void)!write(fds[1], "y", 1);
  // The second byte makes the pipe readable again, but with the watch gone nobody reads it or
  // posts for it.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  close(fds[0]);
  close(fds[1]);
  DestroyWindow(w);
}

TEST(UserQueue, APausedWatchLeavesItsDescriptorUntilResumed) {
  Watchdog watchdog;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  HWND w = MakeWindow();
  int calls = 0;
  // The byte is deliberately not read, so the descriptor stays ready and the number of calls
  // depends on the watch alone.
  int id = tarvo::user::WatchDescriptor(fds[0], POLLIN, [w, &calls](int, short) {
    ++calls;
    PostMessageA(w, WM_USER, 0, 0);
  });
  // An event mask of 0 pauses the watch but keeps its id, so it can be resumed later.
  ASSERT_TRUE(tarvo::user::SetWatchEvents(id, 0));
  (void)!write(fds[1], "x", 1);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  // A paused descriptor must not end a wait either, even though its byte is there to read.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(calls, 0);
  // The byte written during the pause is still unread, so the resumed watch reports it without a
  // new write.
  ASSERT_TRUE(tarvo::user::SetWatchEvents(id, POLLIN));
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  EXPECT_EQ(calls, 1);
  tarvo::user::UnwatchDescriptor(id);
  EXPECT_FALSE(tarvo::user::SetWatchEvents(id, POLLIN));
  close(fds[0]);
  close(fds[1]);
  DestroyWindow(w);
}

// Both descriptors are ready in one poll; the first callback pauses the second watch, which then
// must not be called for the readiness seen before its pause (as an unwatched one is not).
TEST(UserQueue, AWatchPausedByAnEarlierCallbackOfTheSameRoundIsNotCalled) {
  Watchdog watchdog;
  int first[2], second[2];
  ASSERT_EQ(pipe(first), 0);
  ASSERT_EQ(pipe(second), 0);
  HWND w = MakeWindow();
  int secondId = 0, secondCalls = 0;
  // Captures by reference because secondId gets its value only when the second watch is made,
  // after this one. The callback runs later, from the loop, and by then sees the real id.
  int firstId = tarvo::user::WatchDescriptor(first[0], POLLIN, [&](int fd, short) {
    char byte;
    (void)!read(fd, &byte, 1);
    tarvo::user::SetWatchEvents(secondId, 0);
    PostMessageA(w, WM_USER, 0, 0);
  });
  secondId = tarvo::user::WatchDescriptor(second[0], POLLIN, [&](int, short) { ++secondCalls; });
  (void)!write(first[1], "x", 1);
  (void)!write(second[1], "y", 1);
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  EXPECT_EQ(secondCalls, 0);
  tarvo::user::UnwatchDescriptor(firstId);
  tarvo::user::UnwatchDescriptor(secondId);
  for (int fd : {first[0], first[1], second[0], second[1]}) close(fd);
  DestroyWindow(w);
}

TEST(UserQueue, AWatchDoesNotFireAgainInsideItsOwnCallback) {
  Watchdog watchdog;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  HWND w = MakeWindow();
  int depth = 0, deepest = 0, calls = 0;
  int id = tarvo::user::WatchDescriptor(fds[0], POLLIN, [&](int fd, short) {
    ++calls;
    // The depth goes up on entry and down at the end, so a callback started from the nested peek
    // would record 2 in deepest.
    deepest = std::max(deepest, ++depth);
    // The byte is still unread: a loop that looks at the descriptors here must not call back.
    MSG nested;
    PeekMessageA(&nested, nullptr, 0, 0, PM_NOREMOVE);
    char byte;
    // Reading the byte before returning ends the readiness. Otherwise the watch would fire again
    // on the next look and calls would go past 1.
    if (read(fd, &byte, 1) == 1) PostMessageA(w, WM_USER, 0, 0);
    --depth;
  });
  (void)!write(fds[1], "x", 1);
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(calls, 1);
  // Its turn over, the watch fires again for the next byte.
  (void)!write(fds[1], "y", 1);
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(calls, 2);
  tarvo::user::UnwatchDescriptor(id);
  close(fds[0]);
  close(fds[1]);
  DestroyWindow(w);
}

TEST(UserQueue, ANestedLoopPumpsTheSameQueue) {
  HWND w = MakeWindow();
  std::vector<UINT> order;
  Recorder::Answer() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // System messages are left to their normal handling, so the order holds only what this test
    // posts.
    if (m < WM_USER) return std::nullopt;
    order.push_back(m);
    if (m == WM_USER) {
      // A modal loop: runs until its end message, as a dialog's does.
      PostMessageA(h, WM_USER + 2, 0, 0);
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0) && msg.message != WM_USER + 9) DispatchMessageA(&msg);
      order.push_back(WM_USER + 100);
    }
    if (m == WM_USER + 2) PostMessageA(h, WM_USER + 9, 0, 0);
    return 0;
  };
  PostMessageA(w, WM_USER, 0, 0);
  PostMessageA(w, WM_USER + 1, 0, 0);
  Pump();
  // The outer loop dispatches WM_USER, whose handler posts 2 behind the waiting 1. The nested loop
  // then takes 1 and 2, and 2 posts 9, which ends that loop without being dispatched, so 9 is
  // missing here. The handler adds 100 last, on its way out.
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 2, WM_USER + 100}));
  Recorder::Answer() = nullptr;
  DestroyWindow(w);
}

TEST(UserQueue, TranslateMessagePostsCharactersOfPrintableKeys) {
  HWND w = MakeWindow();
  // Injected keys go to the window with the focus, so without this the test's window would not get
  // them.
  SetFocus(w);
  struct Case {
    std::vector<int> held;
    int key;
    int expected;  // 0: no character
  } cases[] = {
      {{}, 'A', 'a'},          {{VK_SHIFT}, 'A', 'A'},  {{}, '7', '7'},
      {{VK_SHIFT}, '1', '!'},  {{}, VK_RETURN, '\r'},   {{}, VK_SPACE, ' '},
      {{}, VK_LEFT, 0},        {{VK_CONTROL}, 'C', 3},  {{}, VK_OEM_COMMA, ','},
      {{VK_SHIFT}, VK_OEM_2, '?'},
  };
  for (const Case& c : cases) {
    // The held keys go down before the key and come up after it, so the modifier is in force while
    // the key is pressed. Control with C gives 3, the place of C in the alphabet.
    for (int k : c.held) tarvo::user::InjectKey(k, true);
    tarvo::user::InjectKey(c.key, true);
    tarvo::user::InjectKey(c.key, false);
    for (int k : c.held) tarvo::user::InjectKey(k, false);
    std::vector<WPARAM> chars;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // WM_CHAR is posted behind the key message, so this same loop picks it up on a later pass. A
      // key without a character, such as the left arrow, posts none, and both lists stay empty.
      TranslateMessage(&msg);
      if (msg.message == WM_CHAR) chars.push_back(msg.wParam);
    }
    std::vector<WPARAM> want;
    if (c.expected) want.push_back(static_cast<WPARAM>(c.expected));
    EXPECT_EQ(chars, want) << "key " << c.key;
  }
  DestroyWindow(w);
}

TEST(UserQueue, RegisteredMessagesAreSharedByNameAcrossProcesses) {
  UINT a = RegisterWindowMessageA("TarvoNotice");
  // 0xC000 to 0xFFFF is the range set aside for registered messages, clear of WM_USER and WM_APP
  // numbers. The next check shows that names match whatever their case.
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageA("tarvonotice"), a);
  UINT b = RegisterWindowMessageA("TarvoShowHide");
  EXPECT_NE(b, a);
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
  // Another process of the same home, asking in another order, gets the same ids.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t child = fork();
  if (child == 0) {
    // The child asks for a new name first and the two known ones in reverse order, so ids handed
    // out by counting in each process would not match.
    UINT ids[3] = {RegisterWindowMessageA("TarvoThird"), RegisterWindowMessageA("TarvoShowHide"),
                   RegisterWindowMessageA("TarvoNotice")};
    // _exit skips the exit handlers and buffered output the child inherited from the test program,
    // which would otherwise run or print twice.
    _exit(write(out[1], ids, sizeof ids) == sizeof ids ? 0 : 1);
  }
  UINT ids[3] = {};
  ASSERT_EQ(read(out[0], ids, sizeof ids), static_cast<ssize_t>(sizeof ids));
  waitpid(child, nullptr, 0);
  EXPECT_EQ(ids[1], b);
  EXPECT_EQ(ids[2], a);
  // The other direction: this name was first registered by the child, which has ended by now, and
  // its id still holds here.
  EXPECT_EQ(RegisterWindowMessageA("TarvoThird"), ids[0]);
  close(out[0]);
  close(out[1]);
}
