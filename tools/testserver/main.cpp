// tarvo-testserver [seats [computers]]: the test game server for a person. A table of 2 to 4
// seats (2 by default), the last `computers` of them (1 by default) played by the server; the
// others are taken by clients in the order they connect, and later clients watch. When the
// server plays every seat, it plays at a pace a watcher can follow, game after game.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "chat_side.h"
#include "register_side.h"
#include "table_host.h"

namespace {

constexpr useconds_t kStepPause = 400'000;      // between two layouts or moves
constexpr useconds_t kGameOverPause = 5'000'000;  // the end of a game stays on the board this long

}  // namespace

int main(int argc, char** argv) {
  const int seats = argc > 1 ? std::atoi(argv[1]) : 2;
  const int computers = argc > 2 ? std::atoi(argv[2]) : 1;
  if (argc > 3 || seats < 2 || seats > 4 || computers < 0 || computers > seats) {
    std::fprintf(stderr, "usage: tarvo-testserver [seats 2-4 [computers 0 to seats]]\n");
    return 2;
  }
  tarvo::testserver::Server server;
  tarvo::testserver::TableHost host(server, seats, computers, static_cast<uint32_t>(getpid()));
  // Beside the table, a register server gives web pages their login tickets (the lobby's
  // --register names it).
  tarvo::testserver::Server registrar;
  registrar.SetKeeping(false);
  tarvo::testserver::RegisterSide tickets(registrar);
  tickets.SetAnswer(tarvo::testserver::RegisterSide::Answer::Grant, "ticket-" + std::to_string(getpid()));
  // And a chat server, so that the members at the table see each other (the lobby's --chat).
  tarvo::testserver::Server chat;
  chat.SetKeeping(false);
  tarvo::testserver::ChatSide members(chat);
  std::printf("tarvo-testserver listening on 127.0.0.1:%u, %d seats, %d played by the server\n",
              server.Port(), seats, computers);
  std::printf("register server at 127.0.0.1:%u (tarvo-lobby --register 127.0.0.1:%u)\n", registrar.Port(),
              registrar.Port());
  std::printf("chat server at 127.0.0.1:%u (tarvo-lobby --chat 127.0.0.1:%u)\n", chat.Port(), chat.Port());
  std::fflush(stdout);
  server.SetKeeping(false);  // a long session must not grow its byte log without end
  if (computers < seats)
    for (;;) pause();
  for (;;) usleep(host.Step() == tarvo::testserver::Table::Phase::Over ? kGameOverPause : kStepPause);
}
