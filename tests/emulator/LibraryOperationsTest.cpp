// SPDX-License-Identifier: MIT
// The ten operations of the emulated logger, called through the program's loader.
#include <dlfcn.h>

#include <cmath>

#include "device/LoggerAbi.h"
#include "emulator/EmulatorFixture.h"

namespace {

// Bypasses the device wrapper and loads the library directly, so the lookup function itself is
// tested. Each ordinal from 0 to 20 must give a non-null pointer exactly when it is listed in
// kOrdinals, which covers the gaps in the table as well as its entries.
TEST(EmulatorExport, AnswersExactlyTheTenOrdinals) {
    void *library = dlopen((std::string(QM471_EXE_FOLDER) + "libRH_Temp.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    // The test has to stop here on failure: in glibc a null handle means RTLD_DEFAULT, and dlsym
    // would then search the whole process instead of this library.
    ASSERT_NE(library, nullptr) << dlerror();
    auto procByOrdinal = reinterpret_cast<logger_abi::ProcByOrdinalFn>(dlsym(library, "RH_Temp_ProcByOrdinal"));
    ASSERT_NE(procByOrdinal, nullptr);
    for (unsigned ordinal = 0; ordinal <= 20; ++ordinal) {
        const bool known = std::find(std::begin(logger_abi::kOrdinals), std::end(logger_abi::kOrdinals), ordinal) !=
                           std::end(logger_abi::kOrdinals);
        EXPECT_EQ(procByOrdinal(ordinal) != nullptr, known) << "ordinal " << ordinal;
    }
    // The largest 32-bit value catches a lookup that indexes a table without checking its range.
    EXPECT_EQ(procByOrdinal(0xFFFFFFFFu), nullptr);
    dlclose(library);
}

using EmulatorLibrary = EmulatorTest;

// No tool command runs first, so these are the values of a fresh state folder. Later tests build
// on them, above all on the 300 s interval and on the 80/20 humidity limits.
TEST_F(EmulatorLibrary, DemoLoggerIsPluggedInAndConfigured) {
    EXPECT_NE(device.LoggerIsAttached(), 0);
    const LoggerConfigRecord config = ReadConfig();
    // The code is compared by count, five characters, so the check does not depend on a
    // terminating zero.
    EXPECT_EQ(std::string(config.modelCode, 5), "QM471");
    EXPECT_EQ(config.descriptionMarker[0], u'Y');
    EXPECT_EQ(config.descriptionMarker[1], u'T');
    const std::u16string description(u"Demo logger");
    EXPECT_TRUE(std::equal(description.begin(), description.end(), config.description));
    // Text shorter than the field ends with a zero: "Demo logger" has 11 characters, so the zero
    // is at index 11.
    EXPECT_EQ(config.description[description.size()], 0);
    EXPECT_EQ(config.clock, kStart);
    EXPECT_EQ(config.intervalSeconds, 300u);
    EXPECT_EQ(config.temperatureUnit, 1);
    EXPECT_EQ(config.highHumidityLimit, 80);
    EXPECT_EQ(config.lowHumidityLimit, 20);
    EXPECT_EQ(config.highTemperatureLimit, 30);
    EXPECT_EQ(config.lowTemperatureLimit, 10);
    // The stored sense is inverted: the tool's alarm=off writes 1, so 0 here is an alarm that is
    // not switched off.
    EXPECT_EQ(config.alarmState, 0);
}

// The record count follows from the span: 3 * 86400 = 259200 s, less the 7200 s gap, leaves 252000
// s, or 840 steps of 300 s. With the gap that is 841 steps between 842 records.
TEST_F(EmulatorLibrary, DemoRecordsSpanThreeDaysWithOneTwoHourGap) {
    const auto records = ParseRecords(Download());
    ASSERT_EQ(records.size(), kDemoRecords);
    EXPECT_EQ(records.back().timeStamp, kStart);
    EXPECT_EQ(records.front().timeStamp, kStart - 3 * 86400);
    int gaps = 0;
    for (std::size_t i = 1; i < records.size(); ++i) {
        // The subtraction is unsigned, so a stamp earlier than its predecessor wraps to a huge
        // step and fails the 300 s check.
        const uint32_t step = records[i].timeStamp - records[i - 1].timeStamp;
        if (step == 7200) ++gaps;
        else EXPECT_EQ(step, 300u) << "after record " << i - 1;
    }
    EXPECT_EQ(gaps, 1);
    for (const auto &record : records) {
        // The tolerances give 16 to 26 degrees and 35 to 65 %RH, well inside the demo limits of 10
        // to 30 and 20 to 80. That is why no record may carry a flag.
        EXPECT_NEAR(record.temperature, 21.0f, 5.0f);
        EXPECT_NEAR(record.humidity, 50.0f, 15.0f);
        EXPECT_EQ(record.flags, 0u);  // the daily cycle stays inside the demo's limits
    }
}

TEST_F(EmulatorLibrary, CurrentValuesFollowTheDayAndTheTool) {
    // Starting from -1 shows that the call really writes the 0 expected in values[2].
    float values[4] = {-1, -1, -1, -1};
    ASSERT_EQ(device.LoggerOpen(), 0);
    ASSERT_NE(device.LoggerReadCurrent(values), 0);
    EXPECT_NEAR(values[0], 21.0f, 5.0f);
    EXPECT_NEAR(values[1], 50.0f, 15.0f);
    EXPECT_EQ(values[2], 0.0f);
    EXPECT_FLOAT_EQ(values[3], 0.80f);  // a fresh battery

    // The tool changes the state while the logger stays open, and the next read must already show
    // it. 101 %RH comes back as given, not cut to 100.
    Tool({"set-current", "-5.5", "101", "0.3"});
    ASSERT_NE(device.LoggerReadCurrent(values), 0);
    EXPECT_EQ(values[0], -5.5f);
    EXPECT_EQ(values[1], 101.0f);
    EXPECT_EQ(values[3], 0.3f);

    // Back to the day's cycle; three weeks on, the battery has drained part of the way.
    Tool({"set-current", "auto"});
    Tool({"clock", "advance", std::to_string(21 * 86400)});
    ASSERT_NE(device.LoggerReadCurrent(values), 0);
    EXPECT_LT(values[3], 0.50f);
    EXPECT_GT(values[3], 0.20f);
    device.LoggerClose();
}

// Writes a record in which reserved bytes are filled too, then compares all of it. The first
// comparison includes the clock, which works only because emulator time stands still until the
// tool advances it.
TEST_F(EmulatorLibrary, WrittenRecordReadsBackByteForByteWithTheClockRunning) {
    LoggerConfigRecord written = ReadConfig();
    auto *bytes = reinterpret_cast<uint8_t *>(&written);
    // 7 is odd, so the pattern repeats only after 256 bytes, and a shifted or swapped field shows
    // up as a difference.
    for (std::size_t i = 0; i < sizeof written; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    written.clock = 0xFFFFFF00u;  // about to wrap: the clock is 32-bit
    ASSERT_EQ(device.LoggerOpen(), 0);
    ASSERT_NE(device.LoggerWriteConfig(&written), 0);
    device.LoggerClose();

    LoggerConfigRecord read = ReadConfig();
    EXPECT_EQ(ConfigBytes(read), ConfigBytes(written));

    Tool({"clock", "advance", "300"});
    read = ReadConfig();
    // 0xFFFFFF00 is 256 s short of the wrap, so 300 s later the clock stands at 300 - 256 = 44, or
    // 0x2C.
    EXPECT_EQ(read.clock, 0x0000002Cu);
    // With the old clock put back, one comparison covers every other byte of the record.
    read.clock = written.clock;
    EXPECT_EQ(ConfigBytes(read), ConfigBytes(written)) << "only the clock may move";
}

TEST_F(EmulatorLibrary, RecordsAccumulateFromElapsedTime) {
    // A fixed reading lets the records be compared exactly; the daily cycle would allow only a
    // tolerance.
    Tool({"set-current", "25", "60"});
    // Generating 0 records empties the memory and starts the sampling interval now, at kStart.
    Tool({"records", "generate", "0", "300"});
    EXPECT_TRUE(Download().empty());

    // 1000 s holds three whole intervals of 300 s, and the remaining 100 s must carry over to the
    // next sample.
    Tool({"clock", "advance", "1000"});
    auto records = ParseRecords(Download());
    ASSERT_EQ(records.size(), 3u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].timeStamp, kStart + 300 * (i + 1));
        EXPECT_EQ(records[i].temperature, 25.0f);
        EXPECT_EQ(records[i].humidity, 60.0f);
        EXPECT_EQ(records[i].flags, 0u);
    }

    // The fourth sample falls due 1200 s after the start, not 300 s after the last look.
    Tool({"clock", "advance", "199"});
    EXPECT_EQ(ParseRecords(Download()).size(), 3u);
    // 1000 + 199 + 1 = 1200 s: a sample is due at the exact end of its interval, not one second
    // after it.
    Tool({"clock", "advance", "1"});
    EXPECT_EQ(ParseRecords(Download()).size(), 4u);
}

TEST_F(EmulatorLibrary, ConfigurationWriteKeepsTheMemoryAndSamplesAtTheNewInterval) {
    // The two records are stamped kStart - 300 and kStart, so the new samples start at index 2.
    Tool({"records", "generate", "2", "300"});
    LoggerConfigRecord config = ReadConfig();
    config.intervalSeconds = 60;
    ASSERT_EQ(device.LoggerOpen(), 0);
    ASSERT_NE(device.LoggerWriteConfig(&config), 0);
    device.LoggerClose();

    // At 60 s, samples fall due after 60 and 120 s; the one at 180 s is still to come. Two old and
    // two new records make four.
    Tool({"clock", "advance", "150"});
    const auto records = ParseRecords(Download());
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].timeStamp, kStart);
    EXPECT_EQ(records[2].timeStamp, kStart + 60);
    EXPECT_EQ(records[3].timeStamp, kStart + 120);
}

TEST_F(EmulatorLibrary, FullMemoryStopsRecording) {
    Tool({"records", "generate", "0", "300"});
    // The memory is emptied before this because a capacity below the stored count is refused;
    // ToolTest has 10 refused with the demo records in place.
    Tool({"records", "capacity", "5"});
    Tool({"clock", "advance", "86400"});
    const auto records = ParseRecords(Download());
    ASSERT_EQ(records.size(), 5u);
    // A day would bring 86400 / 300 = 288 samples. The memory keeps the first five, the last at
    // 1500 s, and does not overwrite old records with newer ones.
    EXPECT_EQ(records.back().timeStamp, kStart + 5 * 300);
}

TEST_F(EmulatorLibrary, RecordsCarryAlarmFlags) {
    // In flags, 1 stands for a temperature outside its limits and 2 for humidity outside its
    // limits, so 3 is both. The humidity limits are not set by the cases and stay at the demo's 80
    // and 20.
    struct Case {
        const char *unit, *alarm, *highTemp, *lowTemp, *temperature, *humidity;
        uint32_t flags;
    };
    const Case cases[] = {
        {"c", "on", "30", "10", "25", "50", 0},  {"c", "on", "30", "10", "30.5", "50", 1},
        {"c", "on", "30", "10", "9.5", "50", 1}, {"c", "on", "30", "10", "25", "80.5", 2},
        {"c", "on", "30", "10", "25", "19", 2},  {"c", "on", "30", "10", "35", "90", 3},
        {"c", "off", "30", "10", "35", "90", 0},
        // In °F the limits are Fahrenheit degrees: 25 °C is 77 °F.
        {"f", "on", "80", "50", "25", "50", 0},  {"f", "on", "30", "10", "25", "50", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " alarm " + c.alarm + " limits " + c.highTemp + "/" + c.lowTemp +
                     " reading " + c.temperature + " " + c.humidity);
        Tool({"set-config", std::string("unit=") + c.unit, std::string("alarm=") + c.alarm,
              std::string("high-temp=") + c.highTemp, std::string("low-temp=") + c.lowTemp});
        // Reading and limits must be in place before generate makes the record. Generate also
        // replaces the memory, so each case sees just its own record.
        Tool({"set-current", c.temperature, c.humidity});
        Tool({"records", "generate", "1", "300"});
        const auto records = ParseRecords(Download());
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].flags, c.flags);
    }
}

TEST_F(EmulatorLibrary, ReadsDeliverWhatIsLeftFromTheOffset) {
    Tool({"records", "generate", "1000", "60"});  // 16000 bytes
    // The comma operator runs the save before the file is read; as two function arguments the
    // order would be open.
    const std::string saved = (Tool({"records", "save", Scratch("saved.bin")}), ReadFileBytes(Scratch("saved.bin")));
    ASSERT_EQ(saved.size(), 16000u);

    ASSERT_EQ(device.LoggerOpen(), 0);
    uint32_t size = 0;
    ASSERT_NE(device.LoggerGetRecordSize(&size), 0);
    EXPECT_EQ(size, 16000u);
    struct Read {
        uint32_t offset;
        uint16_t count;
        uint16_t delivered;
    };
    // The second read asks for 8192 bytes but 16000 - 8192 = 7808 are left. A read at or past the
    // end delivers 0, and a count of 8193 is refused outright, not cut to 8192.
    const Read reads[] = {
        {0, 8192, 8192}, {8192, 8192, 7808}, {15990, 100, 10}, {16000, 8192, 0}, {20000, 16, 0},
        {0, 0, 0},
        {0, 8193, 0},  // more than one read may ask for
    };
    for (const Read &read : reads) {
        // The extra byte serves as a guard after the largest possible delivery, and it keeps the
        // buffer non-empty when the count is 0.
        std::vector<uint8_t> buffer(read.count + 1u, 0xEE);
        EXPECT_EQ(device.LoggerReadRecords(buffer.data(), read.offset, read.count), read.delivered)
            << "offset " << read.offset << " count " << read.count;
        // The offset is capped at the file's size because substr throws when it starts past the
        // end, as it would for 20000.
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + read.delivered),
                  saved.substr(std::min<std::size_t>(read.offset, saved.size()), read.delivered));
        EXPECT_EQ(buffer[read.delivered], 0xEE) << "wrote past what it delivered";
    }
    device.LoggerClose();
}

TEST_F(EmulatorLibrary, ShortReadsStillAssembleTheWholeMemory) {
    Tool({"records", "generate", "100", "60"});
    Tool({"records", "save", Scratch("saved.bin")});
    Tool({"fault", "short-read=1000"});
    ASSERT_EQ(device.LoggerOpen(), 0);
    std::vector<uint8_t> bytes(1600);
    std::vector<uint16_t> chunks;
    for (uint32_t offset = 0; offset < bytes.size();) {
        // The count stays at 8192 although the buffer has less room. This fits only because the
        // buffer is as large as the memory, 1600 bytes, and a read never delivers more than is
        // left.
        const uint16_t got = device.LoggerReadRecords(bytes.data() + offset, offset, 8192);
        // Without this stop an answer of 0 would leave the offset where it is and the loop would
        // never end.
        ASSERT_NE(got, 0);
        chunks.push_back(got);
        offset += got;
    }
    device.LoggerClose();
    EXPECT_EQ(chunks, (std::vector<uint16_t>{1000, 600}));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), ReadFileBytes(Scratch("saved.bin")));
}

TEST_F(EmulatorLibrary, EraseReportsProgressThenEmptiesTheMemory) {
    ASSERT_EQ(device.LoggerOpen(), 0);
    ASSERT_NE(device.LoggerStartErase(), 0);
    std::string replies;
    // Each poll moves the erase on by one step: fourteen times '1' for still busy, then '3' for
    // done. The sixteenth poll shows that '3' is given once.
    for (int poll = 0; poll < 16; ++poll) replies += device.LoggerEraseStatus();
    EXPECT_EQ(replies, std::string(14, '1') + "3" + "0");  // nothing left to erase after "3"
    uint32_t size = 1;
    ASSERT_NE(device.LoggerGetRecordSize(&size), 0);
    EXPECT_EQ(size, 0u);
    device.LoggerClose();

    // Recording starts afresh from the erase.
    Tool({"clock", "advance", "300"});
    EXPECT_EQ(ParseRecords(Download()).size(), 1u);
}

TEST_F(EmulatorLibrary, EraseFaultsChangeTheStepsAndTheReply) {
    Tool({"fault", "erase-steps=2", "erase-reply=E"});
    ASSERT_EQ(device.LoggerOpen(), 0);
    ASSERT_NE(device.LoggerStartErase(), 0);
    std::string replies;
    for (int poll = 0; poll < 3; ++poll) replies += device.LoggerEraseStatus();
    EXPECT_EQ(replies, "11E");
    uint32_t size = 0;
    ASSERT_NE(device.LoggerGetRecordSize(&size), 0);
    EXPECT_EQ(size, kDemoRecords * 16) << "a failed erase leaves the memory";
    device.LoggerClose();

    // Only the number of steps changes; the reply 'E' set by the earlier fault command still
    // holds. With 0 steps the first poll already gives it.
    Tool({"fault", "erase-steps=0"});
    ASSERT_EQ(device.LoggerOpen(), 0);
    ASSERT_NE(device.LoggerStartErase(), 0);
    EXPECT_EQ(device.LoggerEraseStatus(), 'E');
    device.LoggerClose();
}

// Each operation that needs an open logger, and its failure answer.
void ExpectAllRefused(Device &device) {
    uint32_t size = 7;
    std::vector<uint8_t> buffer(16);
    float values[4] = {};
    // An all-zero record would wipe the description if the write got through, which lets
    // OperationsNeedAnOpenLogger detect that afterwards.
    LoggerConfigRecord config{};
    EXPECT_EQ(device.LoggerGetRecordSize(&size), 0);
    EXPECT_EQ(device.LoggerReadRecords(buffer.data(), 0, 16), 0);
    EXPECT_EQ(device.LoggerReadCurrent(values), 0);
    EXPECT_EQ(device.LoggerReadConfig(&config), 0);
    EXPECT_EQ(device.LoggerWriteConfig(&config), 0);
    EXPECT_EQ(device.LoggerStartErase(), 0);
    // The refusal here is the character '0', not the number 0 that the other operations return.
    EXPECT_EQ(device.LoggerEraseStatus(), '0');
}

TEST_F(EmulatorLibrary, OperationsNeedAnOpenLogger) {
    {
        SCOPED_TRACE("never opened");
        ExpectAllRefused(device);
    }
    device.LoggerClose();  // harmless with nothing open
    ASSERT_EQ(device.LoggerOpen(), 0);
    ASSERT_EQ(device.LoggerOpen(), 0);  // opening again answers as always
    // One close undoes both opens: they are not counted, so everything must be refused again
    // below.
    device.LoggerClose();
    {
        SCOPED_TRACE("after close");
        ExpectAllRefused(device);
    }
    EXPECT_EQ(StatusLine("description"), "Demo logger") << "a refused write changed the record";
}

TEST_F(EmulatorLibrary, PullingThePlugClosesTheLogger) {
    ASSERT_EQ(device.LoggerOpen(), 0);
    // The plug is pulled while the logger is open. Plugging it back in restores the attachment but
    // not the open state, so the program has to open it again.
    Tool({"unplug"});
    EXPECT_EQ(device.LoggerIsAttached(), 0);
    EXPECT_EQ(device.LoggerOpen(), -1);
    Tool({"plug"});
    EXPECT_NE(device.LoggerIsAttached(), 0);
    SCOPED_TRACE("plugged back in, not yet reopened");
    ExpectAllRefused(device);
}

TEST_F(EmulatorLibrary, StateFolderIsReadAtEveryCall) {
    Tool({"unplug"});
    EXPECT_EQ(device.LoggerIsAttached(), 0);
    // The variable changes after the library is loaded and has answered a call, so a folder
    // remembered from the first call would still report the unplugged logger.
    setenv("QM471_EMU_STATE", Scratch("other").c_str(), 1);
    EXPECT_NE(device.LoggerIsAttached(), 0) << "a new folder starts as the demo logger";
    EXPECT_TRUE(std::filesystem::exists(Scratch("other") / "state.txt"));
}

TEST_F(EmulatorLibrary, WithoutTheVariableTheStateLivesBesideTheLibrary) {
    // A copy of the library in a folder of the test's own, so the state of `make run` is left alone.
    const std::filesystem::path folder = Scratch("exe");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::string(QM471_EXE_FOLDER) + "libRH_Temp.so", folder / "libRH_Temp.so");
    unsetenv("QM471_EMU_STATE");
    // The state must appear beside this copy, which shows that the library goes by its own
    // location and not by that of the running program.
    LibraryDevice copy((folder / "libRH_Temp.so").string());
    ASSERT_TRUE(copy.IsLoaded());
    EXPECT_NE(copy.LoggerIsAttached(), 0) << "a new folder starts as the demo logger";
    EXPECT_TRUE(std::filesystem::exists(folder / "emulated-logger/state.txt"));
}

TEST_F(EmulatorLibrary, TraceLogsEveryCallAndMarksThoseWithoutAnOpenLogger) {
    Tool({"trace", "on"});
    uint8_t buffer[16];
    // The first read comes before the open on purpose: it returns 0 and its line gets the [NOT
    // OPEN] mark. The stamps are emulator time, which is frozen, so all four lines carry kStart.
    device.LoggerReadRecords(buffer, 0, 16);
    device.LoggerOpen();
    device.LoggerReadRecords(buffer, 32, 16);
    device.LoggerClose();
    const std::string log = Tool({"trace", "show"});
    const std::string expected = std::to_string(kStart) + " LoggerReadRecords(buffer, offset 0, count 16) -> 0  [NOT OPEN]\n" +
                                 std::to_string(kStart) + " LoggerOpen() -> 0\n" + std::to_string(kStart) +
                                 " LoggerReadRecords(buffer, offset 32, count 16) -> 16\n" + std::to_string(kStart) +
                                 " LoggerClose() -> 1\n";
    EXPECT_EQ(log, expected);

    Tool({"trace", "clear"});
    EXPECT_EQ(Tool({"trace", "show"}), "");
    Tool({"trace", "off"});
    // With tracing on, this call would add a line to the log that was just cleared.
    device.LoggerIsAttached();
    EXPECT_EQ(Tool({"trace", "show"}), "");
}

}  // namespace
