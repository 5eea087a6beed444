// Asynchronous notifications of sockets: which events a socket still owes its window, and the
// watch on the event loop that posts them.
#pragma once

#include "win_types.h"

namespace tarvo::net {

// A socket handle's low bits hold its host descriptor.
constexpr UINT_PTR kFdBits = 0xFFFF;

// Registers (events nonzero) or cancels the notifications of socket `handle` (descriptor `fd`); the
// watch lives on the calling thread's event loop.
void AsyncSelect(int fd, UINT_PTR handle, HWND window, UINT message, LONG events);
bool IsAsync(int fd);
// The error that ended the connection when the notifications took it from the host (a reset):
// later calls report it, as the platform does. 0 when none.
int TakenFailure(int fd);
// What the Winsock calls tell the notifications.
void NoteReceived(int fd);      // recv: FD_READ again when data remains
void NoteSendBlocked(int fd);   // send would block: FD_WRITE when it can go on
void NoteAccepted(int fd);      // accept: FD_ACCEPT again for the next connection
void NoteConnecting(int fd);    // a non-blocking connect is under way: FD_CONNECT when it ends
void NoteConnected(int fd);     // connected (or accepted): FD_WRITE is owed
void NoteListening(int fd);
void Forget(int fd);            // closesocket

}  // namespace tarvo::net
