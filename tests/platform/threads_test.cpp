// Threads and locks: critical sections, interlocked calls, events, mutexes and waits.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "windows.h"

namespace {

// Checks the Windows threading calls by their return values, last-error codes and effect on shared
// counters. Where a test needs a second thread's view, it hands a callable to RunOnThread, which
// passes its address through CreateThread's void pointer to the trampoline here; the callable's
// result becomes the thread's exit code. RunOnThread waits for that thread, so whatever locks the
// caller holds stay held during the probe. Other tests start their threads directly, because they
// must act while the thread is still running.
DWORD WINAPI CallFunction(LPVOID parameter) { return (*static_cast<std::function<DWORD()>*>(parameter))(); }

// Runs body on a new thread and waits for its end; returns its exit code.
DWORD RunOnThread(std::function<DWORD()> body) {
  // The thread receives the address of this function's own parameter, which stays alive because
  // the wait below does not return until the thread has ended.
  HANDLE thread = CreateThread(nullptr, 0, CallFunction, &body, 0, nullptr);
  EXPECT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  // Read after the wait and before the handle is closed: earlier it would give STILL_ACTIVE, later
  // there would be no handle to ask.
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  CloseHandle(thread);
  return code;
}

CRITICAL_SECTION g_section;  // a plain global, as the system's code keeps them

}  // namespace

TEST(Threads, CriticalSectionIsRecursiveAndExcludesOtherThreads) {
  InitializeCriticalSection(&g_section);
  EnterCriticalSection(&g_section);
  EXPECT_TRUE(TryEnterCriticalSection(&g_section));
  // The probe needs its own thread, since the owner's try succeeds at any depth. It leaves at once
  // after a success, so the section is free again when it is deleted.
  auto othersTry = [] {
    return RunOnThread([] {
      if (!TryEnterCriticalSection(&g_section)) return 0u;
      LeaveCriticalSection(&g_section);
      return 1u;
    });
  };
  EXPECT_EQ(othersTry(), 0u);
  LeaveCriticalSection(&g_section);
  EXPECT_EQ(othersTry(), 0u);  // still held once
  LeaveCriticalSection(&g_section);
  EXPECT_EQ(othersTry(), 1u);
  DeleteCriticalSection(&g_section);
}

TEST(Threads, LocksAndInterlockedCallsHoldUnderContention) {
  // The section alone keeps the increments of plain whole; the other three fields rely on
  // interlocked calls.
  struct Shared {
    CRITICAL_SECTION section;
    long plain = 0;
    LONG counter = 0;
    LONG sum = 0;
    LONG casWins = 0;
  } shared;
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&shared.section, 4000));
  auto work = [](LPVOID p) -> DWORD {
    auto* s = static_cast<Shared*>(p);
    for (int i = 0; i < 20000; ++i) {
      EnterCriticalSection(&s->section);
      ++s->plain;
      LeaveCriticalSection(&s->section);
      InterlockedIncrement(&s->counter);
      // The two calls on sum add 3 and take 1, a net 2 a round, which gives 8 * 20000 * 2 = 320000
      // at the end.
      InterlockedExchangeAdd(&s->sum, 3);
      InterlockedDecrement(&s->sum);
      // The swap counts when it returns the value read before. If seen is 10 and another thread
      // has made it 11, the call returns 11, stores nothing, and the loop reads again.
      for (LONG seen = s->casWins;; seen = s->casWins)
        if (InterlockedCompareExchange(&s->casWins, seen + 1, seen) == seen) break;
    }
    return 0;
  };
  std::vector<HANDLE> threads;
  for (int t = 0; t < 8; ++t) threads.push_back(CreateThread(nullptr, 0, work, &shared, 0, nullptr));
  // With TRUE the wait ends when all eight threads have ended. The counters may be read after
  // that, and shared, a local, must outlive the threads.
  ASSERT_EQ(WaitForMultipleObjects(8, threads.data(), TRUE, INFINITE), WAIT_OBJECT_0);
  for (HANDLE h : threads) CloseHandle(h);
  EXPECT_EQ(shared.plain, 8 * 20000);
  EXPECT_EQ(shared.counter, 8 * 20000);
  EXPECT_EQ(shared.sum, 8 * 20000 * 2);
  EXPECT_EQ(shared.casWins, 8 * 20000);
  DeleteCriticalSection(&shared.section);
}

TEST(Threads, InterlockedCallsReturnWhatThePlatformDocuments) {
  LONG v = 5;
  // Increment and decrement return the new value, while the exchange calls below return the old
  // one: v runs 5, 6, 5, 9, 5.
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&v, -4), 9);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(InterlockedCompareExchange(&v, 7, 4), 5);  // no match: unchanged
  EXPECT_EQ(v, 5);
  EXPECT_EQ(InterlockedCompareExchange(&v, 7, 5), 5);
  EXPECT_EQ(v, 7);
}

TEST(Threads, ThreadReportsItsIdAndExitCode) {
  struct Data {
    HANDLE go;
    DWORD seenId;
  } data{CreateEventA(nullptr, TRUE, FALSE, nullptr), 0};
  auto body = [](LPVOID p) -> DWORD {
    auto* d = static_cast<Data*>(p);
    d->seenId = GetCurrentThreadId();
    WaitForSingleObject(d->go, INFINITE);
    // ExitThread does not return, so the body needs no return statement; 42 becomes the exit code.
    ExitThread(42);
  };
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, body, &data, 0, &id);
  ASSERT_NE(thread, nullptr);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);  // it waits for go
  EXPECT_EQ(WaitForSingleObject(thread, 1000), WAIT_TIMEOUT);
  SetEvent(data.go);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(data.seenId, id);
  EXPECT_NE(id, GetCurrentThreadId());
  CloseHandle(thread);
  CloseHandle(data.go);
}

TEST(Threads, EventWaitsTimeOutOnTheVirtualClock) {
  HANDLE autoReset = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  HANDLE manual = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  // The checks want exactly 500, so the timed-out wait must move the clock by its own timeout and
  // the other calls by nothing.
  ULONGLONG start = GetTickCount64();
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoReset, 500), WAIT_TIMEOUT);  // the signal was consumed
  EXPECT_EQ(GetTickCount64() - start, 500u);
  EXPECT_EQ(WaitForSingleObject(manual, 500), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 500), WAIT_OBJECT_0);  // stays signalled
  EXPECT_EQ(GetTickCount64() - start, 500u);                    // satisfied waits take no time
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  SetEvent(autoReset);
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_OBJECT_0);
  CloseHandle(autoReset);
  CloseHandle(manual);
}

TEST(Threads, EventSetByAnotherThreadEndsAnEndlessWait) {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE thread = CreateThread(
      nullptr, 0, [](LPVOID e) -> DWORD { return SetEvent(static_cast<HANDLE>(e)) ? 0 : 1; },
      event, 0, nullptr);
  // The event keeps its signal until a wait takes it, so it does not matter whether the thread
  // sets it before or after this wait begins.
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  CloseHandle(event);
}

TEST(Threads, NamedObjectsShareOneNamespaceInTheProcess) {
  HANDLE first = CreateEventA(nullptr, TRUE, FALSE, "TarvoTestEvent");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // A creation that finds the name still returns a valid handle, so the last error alone tells it
  // from a new event.
  HANDLE second = CreateEventA(nullptr, FALSE, TRUE, "TarvoTestEvent");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  HANDLE opened = OpenEventA(EVENT_ALL_ACCESS, FALSE, "TarvoTestEvent");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_TIMEOUT);  // the second call's state is ignored
  SetEvent(opened);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);  // manual reset, as created

  // Events and mutexes share the names, so one already held by an event cannot be given to a
  // mutex.
  EXPECT_EQ(CreateMutexA(nullptr, FALSE, "TarvoTestEvent"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, "NoSuchEvent"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  CloseHandle(first);
  CloseHandle(second);
  CloseHandle(opened);
  EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, "TarvoTestEvent"), nullptr);  // gone with its handles
}

TEST(Threads, MutexIsRecursiveAndOwnedByOneThread) {
  HANDLE mutex = CreateMutexA(nullptr, TRUE, "TarvoTestMutex");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // owner again: depth 2
  // The request for ownership is ignored for a mutex that exists: the depth stays 2, and two
  // releases free it.
  HANDLE again = CreateMutexA(nullptr, TRUE, "TarvoTestMutex");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

  auto otherTakes = [mutex] {
    return RunOnThread([mutex] {
      DWORD r = WaitForSingleObject(mutex, 2000);
      if (r == WAIT_OBJECT_0) ReleaseMutex(mutex);
      return r;
    });
  };
  EXPECT_EQ(otherTakes(), WAIT_TIMEOUT);
  // The last error is kept per thread, so the lambda must read it before its thread ends.
  EXPECT_EQ(RunOnThread([mutex] { return static_cast<DWORD>(ReleaseMutex(mutex) ? 0 : GetLastError()); }),
            static_cast<DWORD>(ERROR_NOT_OWNER));
  EXPECT_TRUE(ReleaseMutex(again));
  EXPECT_EQ(otherTakes(), WAIT_TIMEOUT);  // one level still held
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(otherTakes(), WAIT_OBJECT_0);
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  CloseHandle(again);
  CloseHandle(mutex);
}

TEST(Threads, MutexOfAnEndedThreadIsAbandoned) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
  // The thread takes the mutex and ends without releasing it.
  EXPECT_EQ(RunOnThread([mutex] { return WaitForSingleObject(mutex, 0); }), WAIT_OBJECT_0);
  // WAIT_ABANDONED still grants ownership, so this wait and the next make depth 2 and need two
  // releases.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // ours now, no longer abandoned
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST(Threads, WaitForMultipleObjectsAnyAndAll) {
  HANDLE events[3] = {CreateEventA(nullptr, FALSE, FALSE, nullptr),
                      CreateEventA(nullptr, FALSE, TRUE, nullptr),
                      CreateEventA(nullptr, FALSE, TRUE, nullptr)};
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 100), WAIT_TIMEOUT);
  // A wait for all that fails takes nothing: both signals are still there.
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);
  // A wait for any takes one signal, the lowest index first: 1, then 2, then nothing is left.
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
  for (HANDLE e : events) SetEvent(e);
  EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);  // all consumed

  // One bad handle fails the whole wait, even beside a valid one.
  HANDLE withBad[2] = {events[0], reinterpret_cast<HANDLE>(0x7777)};
  EXPECT_EQ(WaitForMultipleObjects(2, withBad, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(WaitForMultipleObjects(0, events, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  for (HANDLE e : events) CloseHandle(e);
}
