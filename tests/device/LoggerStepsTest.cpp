// SPDX-License-Identifier: MIT
// The shared logger steps: each closes exactly what it opened, on every outcome.
#include <gtest/gtest.h>

#include "device/LoggerErase.h"
#include "device/LoggerReads.h"
#include "support/FakeDevice.h"

namespace {

using Calls = std::vector<std::string>;

// One row serves both read functions: openResult and readResult are the fake device's answers, and
// outcome is expected from each. The two call lists differ only in the name of the read call
// between Open and Close.
struct ReadCase {
    int32_t openResult;
    int32_t readResult;
    ReadOutcome outcome;
    Calls configCalls;
    Calls currentCalls;
};

// The two results have opposite senses: opening succeeds with 0, reading with 1. The last row
// pairs a failed open with a read that would succeed, so a read or Close made anyway shows up as
// an extra call.
const ReadCase kReadCases[] = {
    {0, 1, ReadOutcome::Read, {"Open", "ReadConfig", "Close"}, {"Open", "ReadCurrent", "Close"}},
    {0, 0, ReadOutcome::ReadFailed, {"Open", "ReadConfig", "Close"}, {"Open", "ReadCurrent", "Close"}},
    {-1, 1, ReadOutcome::OpenFailed, {"Open"}, {"Open"}},
};

TEST(LoggerSteps, ReadsOpenReadAndCloseOnlyWhatTheyOpened) {
    for (const ReadCase &c : kReadCases) {
        SCOPED_TRACE(testing::Message() << "open " << c.openResult << ", read " << c.readResult);
        FakeDevice device;
        device.openResult = c.openResult;
        device.readConfigResult = c.readResult;
        device.config = FakeDevice::QM471Config();
        // Zeroed so that the interval check below can tell an untouched record (0) from one filled
        // by the fake (300).
        LoggerConfigRecord config{};
        EXPECT_EQ(ReadLoggerConfig(device, config), c.outcome);
        EXPECT_EQ(device.calls, c.configCalls);
        EXPECT_EQ(config.intervalSeconds, c.outcome == ReadOutcome::Read ? 300u : 0u);

        // The same device is used again, so the calls of the configuration read must go first or
        // they would precede the expected list.
        device.calls.clear();
        device.readCurrentResult = c.readResult;
        CurrentValues values;
        EXPECT_EQ(ReadCurrentValues(device, values), c.outcome);
        EXPECT_EQ(device.calls, c.currentCalls);
        EXPECT_FALSE(device.isOpen);
    }
}

TEST(LoggerSteps, CurrentValuesTakeTheBatteryFromTheFourthValue) {
    FakeDevice device;
    // Four different values, so taking the wrong index shows: the battery must be 0.7, the fourth,
    // and not 9.0, the third, which no field is checked against.
    const float answered[4] = {21.5f, 48.25f, 9.0f, 0.7f};
    std::copy_n(answered, 4, device.current);
    CurrentValues values;
    ASSERT_EQ(ReadCurrentValues(device, values), ReadOutcome::Read);
    EXPECT_EQ(values.celsius, 21.5f);
    EXPECT_EQ(values.humidity, 48.25f);
    EXPECT_EQ(values.battery, 0.7f);
}

TEST(LoggerSteps, AnEraseThatStartsLeavesTheLoggerOpenAndOneThatDoesNotClosesIt) {
    const struct {
        int32_t openResult;
        int32_t startResult;
        EraseStart outcome;
        Calls calls;
        // Whether the device is still open afterwards. Only a started erase leaves it so; a
        // refused one, with start result 0, must have Close as its last call.
        bool open;
    } cases[] = {
        {0, 1, EraseStart::Started, {"Open", "StartErase"}, true},
        {0, 0, EraseStart::Refused, {"Open", "StartErase", "Close"}, false},
        {-1, 1, EraseStart::OpenFailed, {"Open"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "open " << c.openResult << ", start " << c.startResult);
        FakeDevice device;
        device.openResult = c.openResult;
        device.startEraseResult = c.startResult;
        EXPECT_EQ(StartErase(device), c.outcome);
        EXPECT_EQ(device.calls, c.calls);
        EXPECT_EQ(device.isOpen, c.open);
    }
}

}  // namespace
