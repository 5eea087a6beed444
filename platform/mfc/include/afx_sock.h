// The framework's sockets: their library's start-up.
#pragma once

#include "winsock2.h"

// Starts the sockets library at version 1.1 for the program's life (it is cleaned up when the
// program ends); the start-up data is copied out when asked for. FALSE when it cannot start.
BOOL AfxSocketInit(WSADATA* lpwsaData = nullptr);
