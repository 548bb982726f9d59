// SPDX-License-Identifier: MIT
// qm471-cli against the emulated logger: status, settings, erase, the lock, usage and help.
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstring>

#include "cli/CliFixture.h"
#include "cli/TerminalRun.h"
#include "device/FileLock.h"

namespace {

// Runs the command-line program against the emulated logger and checks each command from both
// sides: what the program printed and returned, and what the emulator holds afterwards. Emu()
// prepares the logger or a fault, Cli() runs one command, and Status() reads one line of the
// emulator's own report for comparison. Json() parses a command's stdout, and gives an empty
// object when that is not a JSON object. Where a command must not write, the configuration file's
// bytes or the emulator's trace of calls are examined as well.
QJsonObject Json(const ToolResult &result) { return QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object(); }

// The figure of one "name: value" line of `qm471-emu status`: "current" holds "36.6 C, 45.67 %RH, ...".
double EmuFigure(const QString &line, int index) {
    // For index 1 of "36.6 C, 45.67 %RH, ..." the part between the commas is trimmed to "45.67
    // %RH", and its first word gives 45.67. The index must lie within the parts of the line; a
    // word that is no number gives 0.
    return line.split(QLatin1Char(','))[index].trimmed().section(QLatin1Char(' '), 0, 0).toDouble();
}

TEST_F(CliTest, StatusJsonCarriesWhatTheLoggerHoldsAsNumbers) {
    // The unit is Fahrenheit on purpose: the limits are then held as 86 and 14, while the measured
    // temperature must still come out in Celsius.
    Emu({"set-config", "description=Cellar", "interval=600", "unit=f", "high-temp=86", "low-temp=14", "alarm=off"});
    Emu({"set-current", "36.6", "45.67", "0.5"});
    const ToolResult result = Cli({"status", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const QJsonObject status = Json(result);
    EXPECT_EQ(status[QStringLiteral("attached")], true);
    EXPECT_EQ(status[QStringLiteral("model")], Status(QStringLiteral("model")));
    EXPECT_EQ(status[QStringLiteral("supported")], true);
    EXPECT_EQ(status[QStringLiteral("description")], Status(QStringLiteral("description")));
    // The emulator's clock line starts with the seconds and goes on with other text, so only its
    // first word is compared.
    EXPECT_EQ(QString::number(status[QStringLiteral("clock-seconds")].toInteger()),
              Status(QStringLiteral("clock")).section(QLatin1Char(' '), 0, 0));
    EXPECT_EQ(status[QStringLiteral("clock")], QStringLiteral("2026-12-14T08:42:03+00:00"));  // TZ=UTC
    for (const char *key : {"interval", "high-rh", "low-rh", "high-temp", "low-temp"})
        EXPECT_EQ(QString::number(status[QLatin1String(key)].toInteger()), Status(QLatin1String(key))) << key;
    for (const char *key : {"unit", "alarm"}) EXPECT_EQ(status[QLatin1String(key)], Status(QLatin1String(key))) << key;
    // The values measured, in °C and %RH whatever the logger shows; the numbers as written.
    const QString current = Status(QStringLiteral("current"));
    EXPECT_EQ(status[QStringLiteral("temperature-c")].toDouble(), EmuFigure(current, 0)) << current.toStdString();
    EXPECT_EQ(status[QStringLiteral("humidity-rh")].toDouble(), EmuFigure(current, 1)) << current.toStdString();
    // Looks at the text itself, since a parsed double would not show whether 36.6 had been written
    // with a tail of stray digits.
    EXPECT_NE(result.out.find("\"temperature-c\": 36.6,"), std::string::npos) << result.out;
    EXPECT_EQ(status[QStringLiteral("battery")], 52);
    EXPECT_FALSE(status.contains(QStringLiteral("temperature-error")));
    EXPECT_FALSE(status.contains(QStringLiteral("temperature")));  // no display texts
    // The text shows them as the main window does, each with its unit.
    const std::string text = Cli({"status"}).out;
    // The shown values are cut to one decimal, not rounded: 36.6 °C is 97.88 °F and appears as
    // 97.8, and 45.67 %RH appears as 45.6.
    for (const char *line : {"temperature: 97.8 \u00B0F\n", "humidity:    45.6 %RH\n", "battery:     52 %\n",
                             "high-temp:   86 \u00B0F\n", "interval:    600 s (10min)\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;

    // 95 °C is above the 92.0 the logger can show. The value becomes null and the reason gets a
    // key of its own, while the humidity is still reported as a number.
    Emu({"set-current", "95", "50"});
    const QJsonObject outOfRange = Json(Cli({"status", "--json"}));
    EXPECT_EQ(outOfRange[QStringLiteral("temperature-c")], QJsonValue::Null);
    EXPECT_EQ(outOfRange[QStringLiteral("temperature-error")],
              QStringLiteral("95 \u00B0C, above the highest temperature the logger shows, 92.0 \u00B0C (Er1)"));
    EXPECT_EQ(outOfRange[QStringLiteral("humidity-rh")], 50);
    EXPECT_NE(Cli({"status"}).out.find("temperature: Er1\n"), std::string::npos);
}

// A logger whose clock is more than a minute from the computer's records at the wrong time: status
// and config show say so; the JSON gives the difference.
TEST_F(CliTest, AClockOffByMoreThanAMinuteIsReported) {
    const int64_t now = QDateTime::currentSecsSinceEpoch();
    // The logger's clock is stopped, so its difference from the computer comes only from the
    // setting below and the time the test takes.
    Emu({"clock", "freeze", std::to_string(now).c_str()});
    Emu({"set-config", ("clock=" + std::to_string(now - 6 * 365 * 86400)).c_str()});
    for (const std::vector<std::string> &command :
         std::vector<std::vector<std::string>>{{"status"}, {"config", "show"}}) {
        const ToolResult result = Cli(command);
        EXPECT_EQ(result.exitCode, 0);
        // Six years of 365 days are 2190 days. The text is compared only up to the days, because
        // the rest depends on how long the test has run.
        EXPECT_EQ(result.err.rfind("warning: the logger's clock is 2190 d ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(" behind this computer's; qm471-cli config set clock=now sets it\n"),
                  std::string::npos);
    }
    const int64_t difference = Json(Cli({"status", "--json"}))[QStringLiteral("clock-difference-seconds")].toInteger();
    // The difference is the logger's time minus the computer's, so a slow clock gives a negative
    // number. The 60 seconds allow for the time the commands above took.
    EXPECT_NEAR(difference, -6 * 365 * 86400, 60);

    // Takes the time afresh instead of using the earlier value, to stay well within the minute
    // that is tolerated.
    Emu({"set-config", ("clock=" + std::to_string(QDateTime::currentSecsSinceEpoch())).c_str()});
    for (const std::vector<std::string> &command :
         std::vector<std::vector<std::string>>{{"status"}, {"config", "show"}})
        EXPECT_EQ(Cli(command).err, "");
}

TEST_F(CliTest, StatusOfNoLoggerOrAnotherModel) {
    Emu({"unplug"});
    const ToolResult none = Cli({"status", "--json"});
    EXPECT_EQ(none.exitCode, 3);
    // The whole object is compared, so any further key, such as a leftover reading, would fail the
    // test.
    EXPECT_EQ(Json(none), (QJsonObject{{QStringLiteral("attached"), false}, {QStringLiteral("not-archived"), 0}}));
    EXPECT_EQ(none.err, "qm471-cli: no logger attached\n");

    Emu({"plug"});
    Emu({"set-config", "model=QM472"});
    const ToolResult other = Cli({"status", "--json"});
    // Another model is still an attached logger: the command succeeds, and only "supported" tells
    // a script that the readings are missing.
    EXPECT_EQ(other.exitCode, 0);
    EXPECT_EQ(Json(other)[QStringLiteral("supported")], false);
    EXPECT_FALSE(Json(other).contains(QStringLiteral("temperature")));
}

TEST_F(CliTest, ConfigSetWritesTheRecordAsTheSetupWindowDoesAndTheReservedBytesTravelBack) {
    // The raw record before the change, kept to show below which bytes the command left alone.
    const std::vector<uint8_t> before = FileBytes(state.path() + QStringLiteral("/config.bin"));
    const ToolResult result = Cli({"config", "set", "description=Greenhouse north bench 12", "interval=15min",
                                   "unit=f", "high-rh=85", "alarm=off", "clock=2026-12-14T10:00:00+01:00"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("first 18 characters"), std::string::npos);
    // The text given has 25 characters and is cut after the 18th, in the middle of "bench". The
    // command warns of this but still succeeds.
    EXPECT_EQ(Status(QStringLiteral("description")), QStringLiteral("Greenhouse north b"));
    EXPECT_EQ(Status(QStringLiteral("marker")), QStringLiteral("YT"));
    // 15min is 15 times 60 seconds.
    EXPECT_EQ(Status(QStringLiteral("interval")), QStringLiteral("900"));
    EXPECT_EQ(Status(QStringLiteral("unit")), QStringLiteral("f"));
    EXPECT_EQ(Status(QStringLiteral("high-temp")), QStringLiteral("86"));  // 30 °C, switched as the window does
    EXPECT_EQ(Status(QStringLiteral("low-temp")), QStringLiteral("50"));
    EXPECT_EQ(Status(QStringLiteral("high-rh")), QStringLiteral("85"));
    EXPECT_EQ(Status(QStringLiteral("alarm")), QStringLiteral("off"));
    // 10:00 at an offset of +01:00 is 09:00 UTC, so the offset must be taken off before the
    // seconds are stored.
    EXPECT_TRUE(Status(QStringLiteral("clock")).startsWith(QStringLiteral("1797238800 ")));
    EXPECT_EQ(Status(QStringLiteral("open")), QStringLiteral("no"));

    const std::vector<uint8_t> after = FileBytes(state.path() + QStringLiteral("/config.bin"));
    // An assertion, because the ranges below reach to byte 248 and would run past the end of a
    // shorter record.
    ASSERT_EQ(after.size(), 248u);
    // Each pair is a range whose end is not included. The four bytes from 0x34 lie between the
    // first two ranges and are checked apart, since they are meant to change.
    for (const auto &[from, to] : {std::pair{0x2C, 0x34}, {0x3D, 0x4C}, {0x54, 0x60}, {0x70, 0xCC}, {0xD0, 248}})
        EXPECT_TRUE(std::equal(after.begin() + from, after.begin() + to, before.begin() + from)) << from;
    const float cleared = 0.0f;
    // Compared as bytes because a negative zero would equal 0.0f as a number and yet differ in the
    // record.
    EXPECT_EQ(std::memcmp(after.data() + 0x34, &cleared, 4), 0);  // the demo logger's 1.5 is cleared
}

TEST_F(CliTest, DryRunAndRefusedValuesWriteNothing) {
    const QString configPath = state.path() + QStringLiteral("/config.bin");
    const std::vector<uint8_t> before = FileBytes(configPath);
    // Turned on before the first command, so that a write by any command in this test would be
    // recorded.
    Emu({"trace", "on"});
    // Only two settings are given but four lines are expected: the change of unit converts both
    // temperature limits as well, 30 °C to 86 °F and 10 °C to 50 °F.
    const ToolResult dry = Cli({"config", "set", "--dry-run", "interval=2hours", "unit=f"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dry.out,
              "interval: 300 s (5min) -> 7200 s (2hours)\nunit: c -> f\nhigh-temp: 30 \u00B0C -> 86 \u00B0F\n"
              "low-temp: 10 \u00B0C -> 50 \u00B0F\ndry run: nothing written\n");
    // Refused while the line is read, or once the limits meet the logger's (low-temp 10 °C).
    for (const std::vector<std::string> &refused :
         std::vector<std::vector<std::string>>{{"config", "set", "interval=2hours", "high-rh=-5"},
                                               {"config", "set", "unit=f", "interval=15 fortnights"},
                                               {"config", "set", "high-temp=5"},
                                               {"config", "set", "--dry-run", "high-temp=93"}}) {
        SCOPED_TRACE(testing::PrintToString(refused));
        const ToolResult result = Cli(refused);
        // One bad value refuses the whole line: interval=2hours is valid by itself but is not
        // applied next to high-rh=-5. A dry run refuses a bad value in the same way.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
    }
    // The 10 in this message comes from the logger, not from the command line, so the limits can
    // be compared only after its settings have been read.
    EXPECT_EQ(Cli({"config", "set", "high-temp=5"}).err,
              "qm471-cli: high-temp=5 is below low-temp=10\nTry 'qm471-cli config set --help'.\n");
    EXPECT_EQ(FileBytes(configPath), before);
    // The comparison of bytes alone would miss a write that put back the same record; the trace
    // shows that no write was made.
    EXPECT_FALSE(Emu({"trace", "show"}).contains(QStringLiteral("WriteConfig")));
}

TEST_F(CliTest, EraseAsksAndWithoutATerminalRefusesUnlessYes) {
    const QString records = Status(QStringLiteral("records"));
    // With no records to begin with, the checks that they are kept and later erased would prove
    // nothing.
    ASSERT_NE(records, QStringLiteral("0"));
    const ToolResult refused = Cli({"erase"});  // input from /dev/null: no terminal to ask on
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("--yes"), std::string::npos);
    EXPECT_EQ(Status(QStringLiteral("records")), records);

    // On a terminal it asks; a no is not success.
    const ToolResult declined = RunOnTerminal(ProgramPath("qm471-cli"), {"erase"}, "n\n");
    EXPECT_EQ(declined.exitCode, 1);
    EXPECT_NE(declined.out.find("[y/N] "), std::string::npos) << declined.out;
    // On a terminal the messages arrive in the same output as the prompt, and the terminal turns
    // each newline into a carriage return and newline.
    EXPECT_NE(declined.out.find("qm471-cli: nothing erased\r\n"), std::string::npos) << declined.out;
    EXPECT_EQ(Status(QStringLiteral("records")), records);

    const ToolResult erased = Cli({"erase", "--yes"});
    EXPECT_EQ(erased.exitCode, 0) << erased.err;
    EXPECT_EQ(erased.out, "erased\n");
    EXPECT_EQ(Status(QStringLiteral("records")), QStringLiteral("0"));

    // Makes the emulator answer the erase with a failure, which must give exit 1 and still leave
    // the logger closed.
    Emu({"fault", "erase-reply=2"});
    const ToolResult failed = Cli({"erase", "--yes"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, "qm471-cli: the logger failed to erase its records\n");
    EXPECT_EQ(Status(QStringLiteral("open")), QStringLiteral("no"));
}

TEST_F(CliTest, WhileAnotherProgramHoldsTheLoggerACommandWaitsThenSaysItIsInUse) {
    // The test itself plays the other program by holding the lock file that the commands use. It
    // is kept until the test ends.
    FileLock otherProgram(RuntimeFilePath("qm471-logger.lock"));
    ASSERT_EQ(otherProgram.Take(std::chrono::milliseconds{0}), FileLock::Result::Taken);
    Emu({"trace", "on"});
    const ToolResult busy = Cli({"config", "set", "alarm=off"});
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_EQ(busy.err, "qm471-cli: the logger is in use by another program\n");
    // An empty trace means that not even an open was tried, so the lock is taken before the first
    // call to the logger.
    EXPECT_EQ(Emu({"trace", "show"}), QString());  // the logger was not touched
}

TEST_F(CliTest, AUsageErrorPrintsTwoLinesOnStderrAndHelpAndVersionGoToStdout) {
    // --dry-run belongs to config set, so config show must refuse it, and the hint must name the
    // help of the command that was typed.
    const ToolResult refused = Cli({"config", "show", "--dry-run"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err,
              "qm471-cli: The following argument was not expected: --dry-run\nTry 'qm471-cli config show --help'.\n");

    const ToolResult help = Cli({"status", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: qm471-cli status [--json]\n", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(Cli({"--version"}).out, "qm471-cli 3.4\n");
}

TEST_F(CliTest, WatchPrintsOneCsvLinePerPeriod) {
    Emu({"set-current", "21.5", "48.25", "0.8"});
    const ToolResult watched = Cli({"watch", "--count", "2", "--every", "0.1", "--csv"});
    EXPECT_EQ(watched.exitCode, 0) << watched.err;
    // The lines end in a carriage return and newline. The empty part after the last one is
    // dropped, which leaves the heading and two readings.
    const QStringList lines = QString::fromStdString(watched.out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("time,temperature_c,humidity_rh,battery_percent"));
    // Starts at 1 to pass over the heading. The time is matched only by its form, since it differs
    // in each run, while the three readings must match exactly.
    for (int i = 1; i < 3; ++i)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\+00:00,21.5,48.25,100$"))
                        .match(lines[i])
                        .hasMatch())
            << lines[i].toStdString();
}

}  // namespace
