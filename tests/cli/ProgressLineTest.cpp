// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "cli/ProgressLine.h"

namespace {

TEST(ProgressLine, ShowsBarPercentBytesRateAndTimeLeftWithinTheWidth) {
    EXPECT_EQ(ProgressLine(0, 1048576, 0.0, 80),
              "[..................................................]    0%  0.0/1024.0 KiB");
    EXPECT_EQ(ProgressLine(524288, 1048576, 2.0, 100),
              "[#########################.........................]   50%  512.0/1024.0 KiB  256.0 KiB/s  0:02 left");
    // Done: no time left; a narrow terminal drops the bar before the figures.
    EXPECT_EQ(ProgressLine(8192, 8192, 1.0, 30), "100%  8.0/8.0 KiB  8.0 KiB/s");
    for (int width : {20, 40, 80, 200})
        EXPECT_LE(ProgressLine(300000, 1048576, 3.0, width).size(), static_cast<std::size_t>(std::max(width, 45)));
}

}  // namespace
