// tarvo-testserver: the test game server for a person; prints its port, logs every byte, and
// answers nothing yet beyond taking records.
#include <unistd.h>

#include <cstdio>

#include "server.h"

int main() {
  tarvo::testserver::Server server;
  std::printf("tarvo-testserver listening on 127.0.0.1:%u\n", server.Port());
  std::fflush(stdout);
  server.SetHandler([](tarvo::testserver::Connection&, const tarvo::testserver::Record& r) {
    std::printf("record %08x, %zu bytes\n", r.id, r.body.size());
    std::fflush(stdout);
  });
  for (;;) pause();
}
