// SPDX-License-Identifier: MIT
// The program and the tool are two processes on one state; the folder lock keeps them from
// losing each other's changes or seeing half of one.
#include "emulator/EmulatorFixture.h"

namespace {

using EmulatorConcurrency = EmulatorTest;

TEST_F(EmulatorConcurrency, ToolAndLibraryHammeringTogetherLoseNothing) {
    constexpr int kToolRuns = 24;
    std::vector<int> tools;
    for (int i = 0; i < kToolRuns; ++i)
        tools.push_back(i % 2 == 0 ? StartTool({"clock", "advance", "1"})
                                   : StartTool({"records", "generate", "100", "60"}));

    // Meanwhile, until every tool has ended, the library counts up passThrough1, one read and one
    // write per step.
    const uint32_t firstPass1 = ReadConfig().passThrough1;
    uint32_t writes = 0;
    std::size_t running = tools.size();
    while (running > 0) {
        LoggerConfigRecord config{};
        ASSERT_EQ(device.LoggerOpen(), 0);
        ASSERT_NE(device.LoggerReadConfig(&config), 0);
        ++config.passThrough1;
        ASSERT_NE(device.LoggerWriteConfig(&config), 0);
        ++writes;
        uint32_t size = 0;
        ASSERT_NE(device.LoggerGetRecordSize(&size), 0);
        EXPECT_TRUE(size == kDemoRecords * 16 || size == 100 * 16) << "size " << size;
        device.LoggerClose();
        for (int &pid : tools) {
            if (pid < 0) continue;
            if (const auto exitCode = PollTool(pid)) {
                EXPECT_EQ(*exitCode, 0);
                pid = -1;
                --running;
            }
        }
    }

    EXPECT_EQ(ReadConfig().passThrough1, firstPass1 + writes);
    EXPECT_EQ(StatusLine("emulator time").substr(0, 10), std::to_string(kStart + kToolRuns / 2));
    EXPECT_EQ(StatusLine("records"), "100");
}

}  // namespace
