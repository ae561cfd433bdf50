/*
 * Runs the program through the shell, blocks until it ends and expects status 0.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/test_paths.hpp"

TEST(Program, StartsAndExitsCleanly) {
  EXPECT_EQ(std::system(sandikar_test::program().c_str()), 0);
}
