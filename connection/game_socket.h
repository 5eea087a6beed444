// The program's one connection to the game server.
#pragma once

#include "tw_socket.h"

/// The program's game socket: made on first use, so that it reads the platform's settings once
/// the program's environment is in place, and kept until the process ends.
CTWSocket& TWGameSocket();
