// The test entry of every area: a private TARVO_HOME, a fixed zone and the virtual clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "test_env.h"
#include "win_process.h"
#include "win_time.h"
#include "windows.h"

namespace {

// The cases of a suite share one process (see tests/CMakeLists.txt); each still starts with an
// empty registry and no quit pending, as it would in a process of its own. (A case that destroys
// an application's main window leaves its quit, which would end the next case's first wait.)
class FreshProcessState : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    std::error_code ec;
    std::filesystem::remove(tarvo::test::Home() + "/registry.reg", ec);
    MSG quit;
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
};

std::vector<std::string> FailedCases() {
  std::vector<std::string> failed;
  const testing::UnitTest& all = *testing::UnitTest::GetInstance();
  for (int s = 0; s < all.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *all.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& info = *suite.GetTestInfo(t);
      if (info.result()->Failed()) failed.push_back(std::string(info.test_suite_name()) + "." + info.name());
    }
  }
  return failed;
}

// After a failure among cases that shared the process, runs each failed case alone, so that the
// output tells a fault of the case from a case that depends on what ran before it.
void RetryAlone(const char* program) {
  if (!std::getenv("TARVO_TEST_SHARED") || testing::UnitTest::GetInstance()->test_to_run_count() < 2)
    return;
  unsetenv("TARVO_TEST_SHARED");
  for (const std::string& name : FailedCases()) {
    std::printf("\n[ ALONE    ] %s, in a process of its own:\n", name.c_str());
    std::fflush(stdout);
    const DWORD code = tarvo::test::RunProgram(std::string(program) + " --gtest_filter=" + name);
    if (code == 0)
      std::printf("[ ALONE    ] %s passes alone: it depends on the cases that ran before it in its "
                  "suite's process. Make it independent of them, or name its suite ALONE in "
                  "tests/CMakeLists.txt.\n", name.c_str());
    else
      std::printf("[ ALONE    ] %s fails alone as well.\n", name.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  tarvo::test::Home();
  // The platform's users live at UTC+8; no test may depend on the machine's own zone.
  setenv("TZ", tarvo::test::kZone, 1);
  tzset();
  tarvo::clock::UseVirtual(tarvo::test::kStartTime);
  // Tests are never heard: sound goes to SDL's dummy audio driver, which keeps a device's pace.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Nor do they reach a session bus. Without one, SDL's video start on an X server forks the bus's
  // launcher, and under the sanitizers a fork beside the program's other threads can leave the
  // child waiting for ever on an allocator lock one of them held.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarvo-tests-have-no-bus", 1);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessState);
  tarvo::process::SetCommandLine(argc, argv);
  const int result = RUN_ALL_TESTS();
  if (result != 0) RetryAlone(argv[0]);
  return result;
}
