// The program's one connection to the game server.
#include "game_socket.h"

CTWSocket& TWGameSocket() {
  static CTWSocket socket;
  return socket;
}
