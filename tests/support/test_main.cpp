// The test entry of every area: a private TARVO_HOME before any test runs.
#include <gtest/gtest.h>

#include "test_env.h"

int main(int argc, char** argv) {
  tarvo::test::Home();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
