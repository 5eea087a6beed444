// Threads, critical sections, interlocked arithmetic, events, mutexes and waits.
#pragma once

#include <pthread.h>

#include "win_time.h"
#include "win_types.h"

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED_0 0x00000080u
#define WAIT_ABANDONED WAIT_ABANDONED_0
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu
#define STILL_ACTIVE 259u
#define MAXIMUM_WAIT_OBJECTS 64
#define CREATE_SUSPENDED 0x00000004u

#define SYNCHRONIZE 0x00100000u
#define EVENT_MODIFY_STATE 0x0002u
#define EVENT_ALL_ACCESS 0x001F0003u
#define MUTEX_ALL_ACCESS 0x001F0001u

// A recursive lock the owner may enter again. Usable as a plain member or global: it holds no
// resources until InitializeCriticalSection and none after DeleteCriticalSection.
struct CRITICAL_SECTION {
  pthread_mutex_t Lock;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section);
// TRUE when the calling thread now owns the section (also when it already did).
BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section);
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section);
void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section);

// Atomic operations on a 32-bit value; each returns what the platform documents (the new value for
// Increment and Decrement, the old value for the others).
inline LONG InterlockedIncrement(LONG volatile* value) {
  return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(LONG volatile* value) {
  return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(LONG volatile* addend, LONG value) {
  return __atomic_fetch_add(addend, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST,
                              __ATOMIC_SEQ_CST);
  return comparand;  // the value found, whether or not it was replaced
}

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);

// Starts a thread running start(parameter). The handle is signalled when the thread ends.
// CREATE_SUSPENDED is not offered: NULL with ERROR_NOT_SUPPORTED.
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize,
                           LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                           LPDWORD threadId);
DWORD WINAPI GetCurrentThreadId();
// The pseudo handle meaning "the calling thread" (not in the handle table, needs no closing).
HANDLE WINAPI GetCurrentThread();
// Ends the calling thread with the given exit code, unwinding its stack.
[[noreturn]] void WINAPI ExitThread(DWORD exitCode);
// STILL_ACTIVE while the thread runs.
BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

// Events, named within the process. An existing name yields a handle to the same event and
// ERROR_ALREADY_EXISTS; a name held by another kind of object yields NULL, ERROR_INVALID_HANDLE.
HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                           LPCSTR name);
// NULL with ERROR_FILE_NOT_FOUND when no event has the name.
HANDLE WINAPI OpenEventA(DWORD access, BOOL inheritHandle, LPCSTR name);
BOOL WINAPI SetEvent(HANDLE event);
BOOL WINAPI ResetEvent(HANDLE event);

// Mutexes: recursive ownership; a mutex whose owning thread ended is handed to the next waiter
// with WAIT_ABANDONED. Names as for events.
HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
// FALSE with ERROR_NOT_OWNER when the calling thread does not own the mutex.
BOOL WINAPI ReleaseMutex(HANDLE mutex);

// Waits on threads, processes, events and mutexes. Time-outs read the process clock: on the
// virtual clock a wait that cannot be satisfied at once advances the clock by its time-out.
DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds);
DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll,
                                    DWORD milliseconds);
