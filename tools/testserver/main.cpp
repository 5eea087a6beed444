// tarvo-testserver: the test game server for a person; prints its port, logs every byte, and
// answers nothing yet beyond taking records.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "server.h"

int main(int argc, char** argv) {
  tarvo::testserver::Server server;
  std::printf("tarvo-testserver listening on 127.0.0.1:%u\n", server.Port());
  std::fflush(stdout);
  const bool echo = argc > 1 && std::string(argv[1]) == "--echo";
  server.SetKeeping(false);  // a person reads the records as they are printed
  server.SetHandler([echo](tarvo::testserver::Connection& c, const tarvo::testserver::Record& r) {
    if (echo) c.SendRecord(r.id | 0x80000000u, r.body);
    else std::printf("record %08x, %zu bytes\n", r.id, r.body.size());
    std::fflush(stdout);
  });
  for (;;) pause();
}
