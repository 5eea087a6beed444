// The test entry of every area: a private TARVO_HOME, a fixed zone and the virtual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "test_env.h"
#include "win_process.h"
#include "win_time.h"

int main(int argc, char** argv) {
  tarvo::test::Home();
  // The platform's users live at UTC+8; no test may depend on the machine's own zone.
  setenv("TZ", tarvo::test::kZone, 1);
  tzset();
  tarvo::clock::UseVirtual(tarvo::test::kStartTime);
  // Tests are never heard: sound goes to SDL's dummy audio driver, which keeps a device's pace.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::InitGoogleTest(&argc, argv);
  tarvo::process::SetCommandLine(argc, argv);
  return RUN_ALL_TESTS();
}
