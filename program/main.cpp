// The program's entry: start-up as far as the system stands today.
#include <cstdio>

#include "windows.h"

int main(int argc, char** argv) {
  tarvo::process::SetCommandLine(argc, argv);
  std::puts("Tarvo: nothing to run yet.");
  return 0;
}
