// SPDX-License-Identifier: MIT
// Faults switched on by the tool, and state folders the library cannot use.
#include "emulator/EmulatorFixture.h"

namespace {

using EmulatorFaults = EmulatorTest;

// Switches faults on through the tool, which writes them to the state folder shared with the
// library, and checks what the library then answers. Opening returns 0 on success and -1 on
// refusal, while the other operations tried here return 0 on failure. Sizes follow from the demo
// data: 842 records of 16 bytes make 13472 bytes. The later tests damage or remove the state
// itself and expect the logger to look unplugged.
TEST_F(EmulatorFaults, EachSwitchFailsItsOperationOnly) {
    struct Case {
        const char *fault;
        // The lambdas capture nothing, so they convert to plain function pointers and take the
        // device as an argument.
        int32_t (*operation)(Device &);
    };
    const Case cases[] = {
        {"read-config", [](Device &d) { LoggerConfigRecord c{}; return d.LoggerReadConfig(&c); }},
        {"write-config", [](Device &d) { LoggerConfigRecord c{}; return d.LoggerWriteConfig(&c); }},
        {"read-current", [](Device &d) { float v[4]; return d.LoggerReadCurrent(v); }},
        {"record-size", [](Device &d) { uint32_t size; return d.LoggerGetRecordSize(&size); }},
        {"erase-start", [](Device &d) { return d.LoggerStartErase(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        Tool({"fault", c.fault});
        ASSERT_EQ(device.LoggerOpen(), 0);
        EXPECT_EQ(c.operation(device), 0);
        float values[4];
        uint32_t size = 0;
        // Reading the current values and the record size serve as controls: they must go on
        // working, except in the case where one of them is the operation being failed.
        if (std::string(c.fault) != "read-current") {
            EXPECT_NE(device.LoggerReadCurrent(values), 0);
        }
        if (std::string(c.fault) != "record-size") {
            EXPECT_NE(device.LoggerGetRecordSize(&size), 0);
        }
        device.LoggerClose();
        Tool({"fault", "clear"});
        ASSERT_EQ(device.LoggerOpen(), 0);
        EXPECT_NE(c.operation(device), 0) << "still failing after fault clear";
        device.LoggerClose();
    }
}

TEST_F(EmulatorFaults, OpenFaultRefusesTheOpenWhilePlugged) {
    Tool({"fault", "open"});
    // The logger still counts as attached, so a caller can't take a successful poll as a promise
    // that opening will work.
    EXPECT_NE(device.LoggerIsAttached(), 0);
    EXPECT_EQ(device.LoggerOpen(), -1);
    uint32_t size = 0;
    EXPECT_EQ(device.LoggerGetRecordSize(&size), 0);
}

TEST_F(EmulatorFaults, ReportedSizeIgnoresTheData) {
    Tool({"fault", "report-size=2000000"});
    ASSERT_EQ(device.LoggerOpen(), 0);
    uint32_t size = 0;
    ASSERT_NE(device.LoggerGetRecordSize(&size), 0);
    EXPECT_EQ(size, 2000000u);
    std::vector<uint8_t> buffer(8192);
    // Only the reported size is false. Reads stop at the real end: from 8192 there are 13472 -
    // 8192 = 5280 bytes, and at 13472 there are none.
    EXPECT_EQ(device.LoggerReadRecords(buffer.data(), 8192, 8192), kDemoRecords * 16 - 8192);
    EXPECT_EQ(device.LoggerReadRecords(buffer.data(), kDemoRecords * 16, 8192), 0);
}

TEST_F(EmulatorFaults, ReadFailsWhenItCoversTheFaultyOffset) {
    Tool({"fault", "read-fail-at=10000"});
    ASSERT_EQ(device.LoggerOpen(), 0);
    std::vector<uint8_t> buffer(8192);
    EXPECT_EQ(device.LoggerReadRecords(buffer.data(), 0, 8192), 8192);
    // This read spans 8192 to 16383 and so covers byte 10000; it fails as a whole and does not
    // return the bytes before the fault.
    EXPECT_EQ(device.LoggerReadRecords(buffer.data(), 8192, 8192), 0);
    // 8192 + 1808 = 10000, so this read ends just short of the faulty byte and succeeds. The next
    // two check the other edge: one byte at 10000 fails, and a read from 10001 works.
    EXPECT_EQ(device.LoggerReadRecords(buffer.data(), 8192, 1808), 1808);
    EXPECT_EQ(device.LoggerReadRecords(buffer.data(), 10000, 1), 0);
    EXPECT_EQ(device.LoggerReadRecords(buffer.data(), 10001, 16), 16);
}

TEST_F(EmulatorFaults, PlugIsPulledAfterTheGivenNumberOfReads) {
    Tool({"fault", "unplug-after-reads=2"});
    ASSERT_EQ(device.LoggerOpen(), 0);
    std::vector<uint8_t> buffer(8192);
    EXPECT_EQ(device.LoggerReadRecords(buffer.data(), 0, 8192), 8192);
    EXPECT_NE(device.LoggerIsAttached(), 0);
    // The second read still delivers its 5280 bytes; the plug goes only after it, and the third
    // read gets nothing.
    EXPECT_EQ(device.LoggerReadRecords(buffer.data(), 8192, 8192), kDemoRecords * 16 - 8192);
    EXPECT_EQ(device.LoggerIsAttached(), 0);
    EXPECT_EQ(device.LoggerReadRecords(buffer.data(), 0, 16), 0);

    Tool({"plug"});
    ASSERT_EQ(device.LoggerOpen(), 0);
    // Three reads, one more than the limit of 2, would set the fault off again if it were still
    // armed.
    for (int read = 0; read < 3; ++read) EXPECT_EQ(device.LoggerReadRecords(buffer.data(), 0, 16), 16);
    EXPECT_NE(device.LoggerIsAttached(), 0) << "the fault fires once";
    EXPECT_EQ(StatusLine("faults"), "none");
}

// A state folder the library cannot use: every operation answers "not attached", nothing crashes.
void ExpectNotAttached(Device &device) {
    EXPECT_EQ(device.LoggerIsAttached(), 0);
    EXPECT_EQ(device.LoggerOpen(), -1);
    // Closing after a refused open has to be harmless, since callers may close without checking.
    device.LoggerClose();
    uint32_t size = 0;
    EXPECT_EQ(device.LoggerGetRecordSize(&size), 0);
    uint8_t buffer[16];
    EXPECT_EQ(device.LoggerReadRecords(buffer, 0, 16), 0);
    // The erase status is a character, so the failure answer is the digit '0' and not a zero
    // value.
    EXPECT_EQ(device.LoggerEraseStatus(), '0');
}

TEST_F(EmulatorFaults, DamagedStateAnswersNotAttachedUntilReset) {
    struct Damage {
        const char *what;
        const char *file;
        std::string contents;
    };
    // Each entry replaces one file with contents the library must reject; the last two have the
    // wrong length for a configuration record, one too short and one too long.
    const Damage damages[] = {
        {"unknown key", "state.txt", "plugged=yes\nbogus=1\n"},
        {"bad value", "state.txt", "plugged=maybe\n"},
        {"capacity past the limit", "state.txt", "capacity=99999999\n"},
        {"time past the limit", "state.txt", "clock-set-at=-9223372036854775808\n"},
        {"binary junk", "state.txt", std::string("\0\xff\x01=\n\x80", 6)},
        {"short record", "config.bin", std::string(10, 'x')},
        {"long record", "config.bin", std::string(249, 'x')},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.what);
        // Opening the stream this way empties the file first, so the damage replaces the old
        // contents and is not added to them.
        std::ofstream(StateFolder() / damage.file, std::ios::binary) << damage.contents;
        ExpectNotAttached(device);
        const ToolResult status = RunTool({"status"});
        EXPECT_EQ(status.exitCode, 1);
        // The tool has to explain the failure in exactly one line, and that line must name the
        // damaged file.
        EXPECT_EQ(std::count(status.err.begin(), status.err.end(), '\n'), 1) << status.err;
        EXPECT_NE(status.err.find(damage.file), std::string::npos) << status.err;
        // Reset must work on a state that status refuses, and it also gives the next case a sound
        // folder to damage.
        Tool({"reset"});
        EXPECT_NE(device.LoggerIsAttached(), 0);
    }
}

TEST_F(EmulatorFaults, MissingFilesAndUnusableFoldersAnswerNotAttached) {
    std::filesystem::remove(StateFolder() / "records.bin");
    ExpectNotAttached(device);

    std::ofstream(Scratch("plain-file")) << "not a folder";
    // Three kinds of unusable path: an ordinary file, a folder whose parents don't exist, and a
    // path that runs through an ordinary file.
    const std::string unusable[] = {Scratch("plain-file").string(), Scratch("no/such/parent").string(),
                                    (Scratch("plain-file") / "below").string()};
    for (const std::string &folder : unusable) {
        SCOPED_TRACE(folder);
        setenv("QM471_EMU_STATE", folder.c_str(), 1);
        ExpectNotAttached(device);
        EXPECT_EQ(RunTool({"status"}).exitCode, 1);
    }
}

}  // namespace
