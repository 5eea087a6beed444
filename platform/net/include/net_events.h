// What other stand-in areas use of the sockets' inside: the state of a socket's notifications.
// Plain types only: the stand-in's own sources see the host's socket headers.
#pragma once

#include "win_types.h"

namespace tarvo::net {

// True while a read notification of `socket` (a SOCKET) has been posted and no recv has run
// since: the bytes it announced are still unread (only a recv takes them), so they need not be
// counted.
bool ReadAnnounced(UINT_PTR socket);

}  // namespace tarvo::net
