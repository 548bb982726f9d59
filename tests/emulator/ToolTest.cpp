// SPDX-License-Identifier: MIT
// qm471-emu: each command's effect, and bad input that must leave the logger as it was.
#include <sstream>

#include "emulator/EmulatorFixture.h"
#include "tool/ToolCommandLine.h"

namespace {

using EmulatorTool = EmulatorTest;

// Each command is followed by a look at its line in the status output, so the tool is checked
// against its own report. SetConfigWritesTheRecordTheLibraryReads checks the same settings through
// the library.
TEST_F(EmulatorTool, StatusShowsWhatEachCommandSet) {
    EXPECT_EQ(StatusLine("plugged"), "yes");
    EXPECT_EQ(StatusLine("records"), std::to_string(kDemoRecords));
    EXPECT_EQ(StatusLine("last record"), "1700000000 (2023-11-14 22:13:20 UTC)");

    struct Case {
        std::vector<std::string> command;
        std::string line;
        std::string value;
    };
    // The cases run in order on one logger and their effects add up. Setting the logger's clock to
    // 4000000000 leaves emulator time alone, so the last case still reads 1700000060. Faults are
    // listed in the tool's own order, not in the order given. "Kühlraum №3" is 11 characters but
    // 14 bytes in UTF-8, so it fits the field and checks the conversion both ways.
    const Case cases[] = {
        {{"unplug"}, "plugged", "no"},
        {{"plug"}, "plugged", "yes"},
        {{"set-config", "model=AB12"}, "model", "AB12"},
        {{"set-config", "marker=none"}, "marker", "none"},
        {{"set-config", "marker=YT"}, "marker", "YT"},
        {{"set-config", "description=Kühlraum №3"}, "description", "Kühlraum №3"},
        {{"set-config", "clock=4000000000"}, "clock", "4000000000 (2096-10-02 07:06:40 UTC)"},
        {{"set-config", "interval=7200"}, "interval", "7200"},
        {{"set-config", "unit=f"}, "unit", "f"},
        {{"set-config", "high-rh=-5"}, "high-rh", "-5"},
        {{"set-config", "low-rh=-6"}, "low-rh", "-6"},
        {{"set-config", "high-temp=99"}, "high-temp", "99"},
        {{"set-config", "low-temp=-40"}, "low-temp", "-40"},
        {{"set-config", "alarm=off"}, "alarm", "off"},
        {{"set-config", "pass1=4294967295"}, "pass1", "4294967295"},
        {{"set-config", "pass2=0"}, "pass2", "0"},
        {{"set-current", "1.5", "2.5", "0.25"}, "current", "1.5 C, 2.5 %RH, battery 0.25 (fixed)"},
        {{"records", "capacity", "1000"}, "capacity", "1000"},
        {{"fault", "read-fail-at=5", "open"}, "faults", "open read-fail-at=5"},
        {{"fault", "clear"}, "faults", "none"},
        {{"trace", "on"}, "trace", "on"},
        {{"clock", "advance", "60"}, "emulator time", "1700000060 (2023-11-14 22:14:20 UTC), frozen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.command));
        // A command that succeeds prints nothing.
        EXPECT_EQ(Tool(c.command), "");
        EXPECT_EQ(StatusLine(c.line), c.value);
    }
}

TEST_F(EmulatorTool, SetConfigWritesTheRecordTheLibraryReads) {
    // Taken before the command, as the reference for the bytes that must not change.
    const LoggerConfigRecord before = ReadConfig();
    Tool({"set-config", "model=QM4", "marker=none", "description=18 characters long", "clock=12345",
          "interval=10", "unit=f", "high-rh=90", "low-rh=5", "high-temp=100", "low-temp=-4", "alarm=off",
          "pass1=7", "pass2=8"});
    const LoggerConfigRecord after = ReadConfig();
    // The length is given because the literal contains zeros: a code shorter than five characters
    // is padded with them, and the old "71" must not remain.
    EXPECT_EQ(std::string(after.modelCode, 5), std::string("QM4\0\0", 5));
    EXPECT_EQ(after.descriptionMarker[0], 0);
    EXPECT_EQ(after.descriptionMarker[1], 0);
    const std::u16string description(u"18 characters long");  // fills the field, no zero after it
    // Guards the test's own text: at any other length it would no longer fill the field exactly.
    // Nineteen characters are refused in BadInputSaysWhatIsWrongAndChangesNothing.
    ASSERT_EQ(description.size(), 18u);
    EXPECT_TRUE(std::equal(description.begin(), description.end(), after.description));
    EXPECT_EQ(after.clock, 12345u);
    EXPECT_EQ(after.intervalSeconds, 10u);
    EXPECT_EQ(after.temperatureUnit, 0);
    EXPECT_EQ(after.highHumidityLimit, 90);
    EXPECT_EQ(after.lowHumidityLimit, 5);
    EXPECT_EQ(after.highTemperatureLimit, 100);
    EXPECT_EQ(after.lowTemperatureLimit, -4);
    // Off is stored as 1, and Fahrenheit above as 0.
    EXPECT_EQ(after.alarmState, 1);
    EXPECT_EQ(after.passThrough1, 7u);
    EXPECT_EQ(after.passThrough2, 8u);
    // Reserved bytes and the cleared value are not the tool's to touch.
    const auto beforeBytes = ConfigBytes(before);
    const auto afterBytes = ConfigBytes(after);
    // Byte offsets into the record, each pair running from the first up to but not including the
    // second. A field added to the tool inside one of these ranges means changing this list.
    const std::pair<std::size_t, std::size_t> untouched[] = {{0x2C, 0x38}, {0x3D, 0x4C}, {0x54, 0x58},
                                                             {0x70, 0xCC}, {0xD0, 0xF8}};
    for (const auto &[from, to] : untouched)
        EXPECT_TRUE(std::equal(beforeBytes.begin() + from, beforeBytes.begin() + to, afterBytes.begin() + from))
            << "bytes from " << from;
}

TEST_F(EmulatorTool, GenerateEndsNowOrStartsWhereTold) {
    Tool({"records", "generate", "5", "60"});
    auto records = ParseRecords(Download());
    ASSERT_EQ(records.size(), 5u);
    // Without a start the last record is stamped now, and five records have four steps between
    // them: 4 * 60 = 240 s.
    EXPECT_EQ(records.front().timeStamp, kStart - 240);
    EXPECT_EQ(records.back().timeStamp, kStart);

    Tool({"records", "generate", "3", "10", "5000"});
    records = ParseRecords(Download());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].timeStamp, 5000u);
    // With a start the first record gets that stamp: 5000, 5010, 5020.
    EXPECT_EQ(records[2].timeStamp, 5020u);
    // The logger samples on one configured interval after the command, not from the loaded stamps.
    Tool({"clock", "advance", "299"});
    EXPECT_EQ(ParseRecords(Download()).size(), 3u);
}

TEST_F(EmulatorTool, LoadAndSaveKeepAnyBytesAsTheyAre) {
    // 17 bytes make one whole record of 16 and one byte over, so the memory ends in a partial
    // record.
    std::string loaded(17, '\0');
    // The values run from 0xF0 to 0xFF and the last wraps to 0, so bytes above 0x7F and a zero
    // both have to survive.
    for (std::size_t i = 0; i < loaded.size(); ++i) loaded[i] = static_cast<char>(0xF0 + i);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the tool loads it.
    std::ofstream(Scratch("partial.bin"), std::ios::binary) << loaded;
    Tool({"records", "load", Scratch("partial.bin")});

    const auto downloaded = Download();
    EXPECT_EQ(std::string(downloaded.begin(), downloaded.end()), loaded);
    EXPECT_EQ(StatusLine("records"), "1");
    EXPECT_EQ(StatusLine("record bytes"), "17 (1 after the last whole record)");
    Tool({"records", "save", Scratch("saved.bin")});
    EXPECT_EQ(ReadFileBytes(Scratch("saved.bin")), loaded);
}

TEST_F(EmulatorTool, ResetBringsBackTheDemoLoggerOnTheSameClock) {
    // Time moves first, because reset must keep it: the demo records then end at kStart + 1000,
    // not at kStart.
    Tool({"clock", "advance", "1000"});
    Tool({"set-config", "description=changed", "interval=5"});
    Tool({"records", "generate", "0", "5"});
    Tool({"fault", "open"});
    // Reset has to work on an unplugged logger too, and plug it back in.
    Tool({"unplug"});
    Tool({"reset"});
    EXPECT_EQ(StatusLine("plugged"), "yes");
    EXPECT_EQ(StatusLine("description"), "Demo logger");
    EXPECT_EQ(StatusLine("faults"), "none");
    EXPECT_EQ(StatusLine("records"), std::to_string(kDemoRecords));
    EXPECT_EQ(ParseRecords(Download()).back().timeStamp, kStart + 1000);
}

TEST_F(EmulatorTool, ClockFreezesAndRunsOnFromWhereItStood) {
    Tool({"clock", "freeze", "1800000000"});
    // 1800000000 is 100000000 s after kStart, and the logger's clock must move by the same amount
    // as emulator time.
    EXPECT_EQ(ReadConfig().clock, kStart + 100000000u) << "the logger's clock runs with emulator time";
    Tool({"clock", "run"});
    const std::string line = StatusLine("emulator time");
    // A second may tick over between the two commands, so either value is accepted. rfind with
    // position 0 tests whether the line starts with the text.
    EXPECT_EQ(line.rfind("1800000000 (", 0) == 0 || line.rfind("1800000001 (", 0) == 0, true) << line;
    EXPECT_NE(line.find("running, offset "), std::string::npos) << line;
}

// The state files as they are on disk.
std::string Snapshot(const std::filesystem::path &folder) {
    // All three files are joined, so a single comparison shows a change in any of them. The
    // callers compare content, not whether a file was replaced.
    return ReadFileBytes(folder / "state.txt") + "|" + ReadFileBytes(folder / "config.bin") + "|" +
           ReadFileBytes(folder / "records.bin");
}

TEST_F(EmulatorTool, BadInputSaysWhatIsWrongAndChangesNothing) {
    // Calls the command line function in this process with string streams, so exit code, output
    // and error text can be checked for each of the many commands.
    const auto inProcess = [this](const std::vector<std::string> &args) {
        std::ostringstream out;
        std::ostringstream err;
        const int exitCode = RunToolCommandLine(
            args, [this] { return StateFolder().string(); }, out, err);
        return ToolResult{exitCode, out.str(), err.str()};
    };
    // One byte more than 65536 records of 16 bytes, the smallest file that is over that size.
    std::ofstream(Scratch("too-big.bin"), std::ios::binary) << std::string(65536 * 16 + 1, 'x');
    // A fixed reading replaces the daily cycle, so a bad set-current that stored part of its
    // arguments or fell back to the cycle would change the state.
    Tool({"set-current", "20", "40"});
    // Several entries sit just past a limit: 4294967296 is 2^32 and 2147483648 is 2^31, each one
    // too large for its field. Where a good argument comes before a bad one, as in
    // description=fine with interval=abc, the good one must not be stored either. A capacity of 10
    // fails because the demo records are in memory.
    const std::vector<std::vector<std::string>> commands = {
        {},
        {"frobnicate"},
        {"status", "extra"},
        {"plug", "now"},
        {"reset", "hard"},
        {"set-current"},
        {"set-current", "25"},
        {"set-current", "abc", "50"},
        {"set-current", "25", "50", "0.5", "9"},
        {"set-current", "nan", "50"},
        {"set-current", "25", "inf"},
        {"set-current", "25 ", "50"},
        {"set-config"},
        {"set-config", "interval"},
        {"set-config", "colour=red"},
        {"set-config", "interval=0"},
        {"set-config", "interval=4294967296"},
        {"set-config", "interval=-1"},
        {"set-config", "unit=k"},
        {"set-config", "alarm=yes"},
        {"set-config", "marker=XY"},
        {"set-config", "model=QM4711"},
        {"set-config", "description=nineteen characters"},
        {"set-config", "description=\xff\xfe"},
        {"set-config", "high-rh=2147483648"},
        {"set-config", "clock=12a"},
        {"set-config", "description=fine", "interval=abc"},
        {"records"},
        {"records", "shuffle"},
        {"records", "generate", "10"},
        {"records", "generate", "x", "60"},
        {"records", "generate", "70000", "60"},
        {"records", "load", Scratch("missing.bin")},
        {"records", "load", Scratch("too-big.bin")},
        {"records", "load", Scratch("")},
        {"records", "save"},
        {"records", "save", Scratch("no/such/folder/out.bin")},
        {"records", "capacity", "10"},
        {"records", "capacity", "2000000"},
        {"fault"},
        {"fault", "melt"},
        {"fault", "open=1"},
        {"fault", "short-read"},
        {"fault", "short-read=0"},
        {"fault", "unplug-after-reads=0"},
        {"fault", "erase-reply=33"},
        {"fault", "read-config", "bogus"},
        {"trace"},
        {"trace", "maybe"},
        {"clock"},
        {"clock", "advance"},
        {"clock", "advance", "-1"},
        {"clock", "advance", "1e3"},
        {"clock", "rewind", "5"},
        {"clock", "run", "5"},
        {"help"},
    };
    // Taken after the setup above and compared after each command, so the trace names the first
    // command that changed something.
    const std::string before = Snapshot(StateFolder());
    for (const auto &command : commands) {
        SCOPED_TRACE(testing::PrintToString(command));
        const ToolResult result = inProcess(command);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("qm471-emu: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find("\nTry 'qm471-emu "), std::string::npos) << result.err;
        // Exactly two lines, the error and the hint, each ending in a newline.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
        EXPECT_EQ(Snapshot(StateFolder()), before);
    }
    // The line names what is wrong, and the second the help of the command given.
    EXPECT_EQ(inProcess({"set-current", "abc", "50"}).err,
              "qm471-emu: set-current: TEMP \"abc\" is not a finite number\nTry 'qm471-emu set-current --help'.\n");
    EXPECT_EQ(inProcess({"clock"}).err,
              "qm471-emu: clock needs advance, freeze or run\nTry 'qm471-emu clock --help'.\n");
    EXPECT_EQ(inProcess({"records", "generate", "10"}).err,
              "qm471-emu: INTERVAL is required\nTry 'qm471-emu records generate --help'.\n");
}

TEST_F(EmulatorTool, AnswersHelpAndVersionAndRefusesAnUnknownCommand) {
    const ToolResult help = RunTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: qm471-emu COMMAND [OPTIONS]\n", 0), 0u) << help.out;
    // Each usage must begin its own line after two spaces, so a mention elsewhere in the text does
    // not count.
    for (const char *usage : {"status", "set-current TEMP RH [BATTERY] | auto", "set-config KEY=VALUE...",
                              "records generate COUNT INTERVAL [START]", "fault NAME[=VALUE]... | clear", "trace show",
                              "clock freeze [SECONDS]"})
        EXPECT_NE(help.out.find(std::string("\n  ") + usage), std::string::npos) << usage;
    EXPECT_EQ(RunTool({"records", "load", "--help"}).out.rfind("Usage: qm471-emu records load FILE\n", 0), 0u);
    // The version is written out here and has to change together with the tool's.
    EXPECT_EQ(RunTool({"--version"}).out, "qm471-emu 3.4\n");

    const ToolResult unknown = RunTool({"frobnicate"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.out, "");
    // No command was recognised, so the hint points to the general help instead of that of a
    // command.
    EXPECT_EQ(unknown.err, "qm471-emu: The following argument was not expected: frobnicate\nTry 'qm471-emu --help'.\n");
}

}  // namespace
