/*
 * Checks that set_default_config fills the shared config with version 22 and sound_rate 5.
 */
#include "common/config.h"

#include <gtest/gtest.h>

TEST(Config, DefaultsAreVersion22) {
    set_default_config();
    EXPECT_EQ(config.version, 22);
    EXPECT_EQ(config.sound_rate, 5);
}
