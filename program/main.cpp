// The program's entry: start-up as far as the system stands today.
#include <cstdio>

int main(int argc, char** argv) {
  std::puts("Tarvo: nothing to run yet.");
  return 0;
}
