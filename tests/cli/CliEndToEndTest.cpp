// SPDX-License-Identifier: MIT
// qm471-cli against the emulated logger: status, settings, erase, the lock, usage and help.
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstring>

#include "cli/CliFixture.h"
#include "device/FileLock.h"

namespace {

QJsonObject Json(const ToolResult &result) { return QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object(); }

TEST_F(CliTest, StatusShowsWhatTheLoggerHoldsAndReadsAsTheMainWindowShowsThem) {
    Emu({"set-config", "description=Cellar", "interval=600", "unit=f", "high-temp=86", "low-temp=14", "alarm=off"});
    Emu({"set-current", "36.6", "45.67", "0.5"});
    const ToolResult result = Cli({"status", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const QJsonObject status = Json(result);
    EXPECT_EQ(status[QStringLiteral("attached")], true);
    EXPECT_EQ(status[QStringLiteral("model")], Status(QStringLiteral("model")));
    EXPECT_EQ(status[QStringLiteral("supported")], true);
    EXPECT_EQ(status[QStringLiteral("description")], Status(QStringLiteral("description")));
    EXPECT_EQ(QString::number(status[QStringLiteral("clock-seconds")].toInteger()),
              Status(QStringLiteral("clock")).section(QLatin1Char(' '), 0, 0));
    EXPECT_EQ(status[QStringLiteral("clock")], QStringLiteral("2026-12-14T08:42:03+00:00"));  // TZ=UTC
    for (const char *key : {"interval", "high-rh", "low-rh", "high-temp", "low-temp"})
        EXPECT_EQ(QString::number(status[QLatin1String(key)].toInteger()), Status(QLatin1String(key))) << key;
    for (const char *key : {"unit", "alarm"}) EXPECT_EQ(status[QLatin1String(key)], Status(QLatin1String(key))) << key;
    EXPECT_EQ(status[QStringLiteral("temperature")], QStringLiteral("97.8\u00B0F"));  // truncated, never rounded
    EXPECT_EQ(status[QStringLiteral("humidity")], QStringLiteral("45.6"));
    EXPECT_EQ(status[QStringLiteral("battery")], 52);

    Emu({"set-current", "95", "50"});
    EXPECT_NE(Cli({"status"}).out.find("temperature: Er1\n"), std::string::npos);
}

TEST_F(CliTest, StatusOfNoLoggerOrAnotherModel) {
    Emu({"unplug"});
    const ToolResult none = Cli({"status", "--json"});
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_EQ(Json(none), (QJsonObject{{QStringLiteral("attached"), false}}));
    EXPECT_EQ(none.err, "qm471-cli: no logger attached\n");

    Emu({"plug"});
    Emu({"set-config", "model=QM472"});
    const ToolResult other = Cli({"status", "--json"});
    EXPECT_EQ(other.exitCode, 0);
    EXPECT_EQ(Json(other)[QStringLiteral("supported")], false);
    EXPECT_FALSE(Json(other).contains(QStringLiteral("temperature")));
}

TEST_F(CliTest, ConfigSetWritesTheRecordAsTheSetupWindowDoesAndTheReservedBytesTravelBack) {
    const std::vector<uint8_t> before = FileBytes(state.path() + QStringLiteral("/config.bin"));
    const ToolResult result = Cli({"config", "set", "description=Greenhouse north bench 12", "interval=15min",
                                   "unit=f", "high-rh=85", "alarm=off", "clock=2026-12-14T10:00:00+01:00"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("first 18 characters"), std::string::npos);
    EXPECT_EQ(Status(QStringLiteral("description")), QStringLiteral("Greenhouse north b"));
    EXPECT_EQ(Status(QStringLiteral("marker")), QStringLiteral("YT"));
    EXPECT_EQ(Status(QStringLiteral("interval")), QStringLiteral("900"));
    EXPECT_EQ(Status(QStringLiteral("unit")), QStringLiteral("f"));
    EXPECT_EQ(Status(QStringLiteral("high-temp")), QStringLiteral("86"));  // 30 °C, switched as the window does
    EXPECT_EQ(Status(QStringLiteral("low-temp")), QStringLiteral("50"));
    EXPECT_EQ(Status(QStringLiteral("high-rh")), QStringLiteral("85"));
    EXPECT_EQ(Status(QStringLiteral("alarm")), QStringLiteral("off"));
    EXPECT_TRUE(Status(QStringLiteral("clock")).startsWith(QStringLiteral("1797238800 ")));
    EXPECT_EQ(Status(QStringLiteral("open")), QStringLiteral("no"));

    const std::vector<uint8_t> after = FileBytes(state.path() + QStringLiteral("/config.bin"));
    ASSERT_EQ(after.size(), 248u);
    for (const auto &[from, to] : {std::pair{0x2C, 0x34}, {0x3D, 0x4C}, {0x54, 0x60}, {0x70, 0xCC}, {0xD0, 248}})
        EXPECT_TRUE(std::equal(after.begin() + from, after.begin() + to, before.begin() + from)) << from;
    const float cleared = 0.0f;
    EXPECT_EQ(std::memcmp(after.data() + 0x34, &cleared, 4), 0);  // the demo logger's 1.5 is cleared
}

TEST_F(CliTest, DryRunAndRefusedValuesWriteNothing) {
    const QString configPath = state.path() + QStringLiteral("/config.bin");
    const std::vector<uint8_t> before = FileBytes(configPath);
    Emu({"trace", "on"});
    const ToolResult dry = Cli({"config", "set", "--dry-run", "interval=2hours", "unit=f"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dry.out,
              "interval: 300 (5min) -> 7200 (2hours)\nunit: c -> f\nhigh-temp: 30\u00B0C -> 86\u00B0F\n"
              "low-temp: 10\u00B0C -> 50\u00B0F\ndry run: nothing written\n");
    for (const std::vector<std::string> &refused : std::vector<std::vector<std::string>>{
             {"config", "set", "interval=2hours", "high-rh=-5"},
             {"config", "set", "unit=f", "interval=15 minutes"}}) {
        const ToolResult result = Cli(refused);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(FileBytes(configPath), before);
    EXPECT_FALSE(Emu({"trace", "show"}).contains(QStringLiteral("WriteConfig")));
}

TEST_F(CliTest, EraseAsksAndWithoutATerminalRefusesUnlessYes) {
    const QString records = Status(QStringLiteral("records"));
    ASSERT_NE(records, QStringLiteral("0"));
    const ToolResult refused = Cli({"erase"});  // input from /dev/null: no terminal to ask on
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("--yes"), std::string::npos);
    EXPECT_EQ(Status(QStringLiteral("records")), records);

    const ToolResult erased = Cli({"erase", "--yes"});
    EXPECT_EQ(erased.exitCode, 0) << erased.err;
    EXPECT_EQ(erased.out, "erased\n");
    EXPECT_EQ(Status(QStringLiteral("records")), QStringLiteral("0"));

    Emu({"fault", "erase-reply=2"});
    const ToolResult failed = Cli({"erase", "--yes"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err, "qm471-cli: the logger failed to erase its records\n");
    EXPECT_EQ(Status(QStringLiteral("open")), QStringLiteral("no"));
}

TEST_F(CliTest, WhileAnotherProgramHoldsTheLoggerACommandWaitsThenSaysItIsInUse) {
    FileLock otherProgram(RuntimeFilePath("qm471-logger.lock"));
    ASSERT_EQ(otherProgram.Take(std::chrono::milliseconds{0}), FileLock::Result::Taken);
    Emu({"trace", "on"});
    const ToolResult busy = Cli({"config", "set", "alarm=off"});
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_EQ(busy.err, "qm471-cli: the logger is in use by another program\n");
    EXPECT_EQ(Emu({"trace", "show"}), QString());  // the logger was not touched
}

TEST_F(CliTest, AUsageErrorPrintsTwoLinesOnStderrAndHelpAndVersionGoToStdout) {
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
    const QStringList lines = QString::fromStdString(watched.out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("time,temperature_c,humidity_rh,battery_percent"));
    for (int i = 1; i < 3; ++i)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\+00:00,21.5,48.25,100$"))
                        .match(lines[i])
                        .hasMatch())
            << lines[i].toStdString();
}

}  // namespace
