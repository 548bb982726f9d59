// SPDX-License-Identifier: MIT
// What the report says of the logger: its alarm told from the samples' flags, its limits as it held
// them, and a warning for each limit that cannot be right.
#include <gtest/gtest.h>

#include <optional>

#include "datafile/DataFileFixture.h"
#include "report/LoggerFacts.h"
#include "report/ReportTexts.h"

namespace {

// Builds small data files in memory, reads them back with ReadDataFile and compares the texts that
// LoggerFactLines and LimitWarnings give for them. The tests select report language 0 first,
// because the expected strings are its exact wording. Lines of the facts are picked by position,
// so a line added or moved in LoggerFactLines shifts the indexes used here.
constexpr uint32_t kStart = 1797235200;

// Gives the facts without a held switch, so only what the file itself says goes into them. at()
// needs a line that exists.
QString Fact(const DataFileContent &content, int line) {
    return LoggerFactLines(content, FindExcursions(content)).at(line).value;
}

TEST(LoggerFacts, TheAlarmIsToldFromTheFlagsOfTheSamplesOutsideTheLimits) {
    SetReportLanguage(0);
    const struct {
        const char *what;
        // Temperature and humidity count as separate readings. In the first case, 26 is outside in
        // both samples and 60 in the second, which makes 3, and the temperature flag covers 2 of
        // them.
        std::vector<LoggerSample> samples;
        const char *alarm;
        // Zero means on and one means off. It decides the text only when no sample lies outside
        // the limits, as the last case shows: a flagged reading gives "on" although the switch
        // reads 1.
        std::optional<int32_t> held = std::nullopt;  // the switch as a download read it
    } cases[] = {
        {"flagged samples outside",
         {{26, 50, kTemperatureAlarmFlag}, {26, 60, kTemperatureAlarmFlag}},
         "on: 2 of the 3 readings outside the limits carry the logger's alarm flag"},
        {"none flagged",
         {{26, 50, 0}, {23, 60, 0}},
         "off: none of the 2 readings outside the limits carries the logger's alarm flag"},
        {"nothing outside",
         {{23, 50, kTemperatureAlarmFlag}},
         "not shown by the samples, none of which lies outside the limits"},
        // A history from the archive knows the switch from the configuration read at its download.
        {"nothing outside, held on",
         {{23, 50, 0}},
         "on, as the logger held it at its download; no sample lies outside the limits", 0},
        {"nothing outside, held off",
         {{23, 50, 0}},
         "off, as the logger held it at its download; no sample lies outside the limits", 1},
        {"flagged samples say more than the switch",
         {{26, 50, kTemperatureAlarmFlag}},
         "on: 1 of the 1 readings outside the limits carry the logger's alarm flag", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const DataFileContent content = ReadDataFile(FixtureFile({{kStart, 60, c.samples}}));
        EXPECT_EQ(LoggerFactLines(content, FindExcursions(content), c.held).at(1).value, QString::fromUtf8(c.alarm));
    }
}

TEST(LoggerFacts, TheLimitsAreGivenInTheLoggersOwnWholeDegrees) {
    SetReportLanguage(0);
    SegmentHeader fahrenheit = FixtureHeader();
    // Zero selects Fahrenheit for display, while the limit fields stay in Celsius: 25 × 9 / 5 + 32
    // gives 77, and -17.777779 comes out as 0 after rounding.
    fahrenheit.temperatureUnit = 0;
    fahrenheit.highTemperatureLimitC = 25;          // 77 °F
    fahrenheit.lowTemperatureLimitC = -17.777779f;  // 0 °F as the conversion stores it
    const DataFileContent content = ReadDataFile(FixtureFile({{kStart, 60, {{23, 50, 0}}}}, fahrenheit));
    EXPECT_EQ(Fact(content, 0), QStringLiteral("QM471"));
    EXPECT_EQ(Fact(content, 2), QStringLiteral("temperature 0 °F – 77 °F, humidity 45 %RH – 55 %RH"));
}

TEST(LoggerFacts, EachLimitThatCannotBeRightIsWarnedOf) {
    SetReportLanguage(0);
    const struct {
        const char *what;
        float highT, lowT;
        int32_t highH, lowH;
        // The complete list in the order given, so a warning too many fails as well. The empty
        // list of the first case shows that sound limits pass in silence.
        QStringList warnings;
    } cases[] = {
        {"sound limits", 25, 21, 55, 45, {}},
        {"the high temperature limit below the low one",
         20,
         21,
         55,
         45,
         {"Warning: the high temperature limit (20.0 °C) is below the low one (21.0 °C)."}},
        {"the high humidity limit below the low one",
         25,
         21,
         40,
         45,
         {"Warning: the high humidity limit (40.0 %RH) is below the low one (45.0 %RH)."}},
        {"humidity limits outside 0-100 %RH",
         25,
         21,
         101,
         -1,
         {"Warning: the humidity limit 101.0 %RH lies outside 0–100 %RH.",
          "Warning: the humidity limit -1.0 %RH lies outside 0–100 %RH."}},
        {"a temperature limit the logger cannot show, and one below absolute zero",
         93,
         -300,
         55,
         45,
         {"Warning: the temperature limit 93.0 °C lies above 92.0 °C, the highest temperature the logger can show.",
          "Warning: the temperature limit -300.0 °C lies below absolute zero."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh header for each case, so that no limit carries over from the one before.
        SegmentHeader header = FixtureHeader();
        header.highTemperatureLimitC = c.highT;
        header.lowTemperatureLimitC = c.lowT;
        header.highHumidityLimit = c.highH;
        header.lowHumidityLimit = c.lowH;
        const DataFileContent content = ReadDataFile(FixtureFile({{kStart, 60, {{23, 50, 0}}}}, header));
        EXPECT_EQ(LimitWarnings(content, {}), c.warnings);
    }
    // Segments of one file with different limits: the report shows the first segment's.
    std::vector<uint8_t> file = FixtureFile({{kStart, 60, {{23, 50, 0}}}});
    // Only the high humidity limit differs from the first segment's. One differing field is enough
    // for the warning, and 60 is plausible in itself, so no other warning joins it.
    SegmentHeader other = FixtureHeader();
    other.highHumidityLimit = 60;
    // Starts ten minutes after the first segment, whose single sample is at kStart, so the two do
    // not overlap in time.
    AppendSegment(file, {kStart + 600, 60, {{23, 50, 0}}}, 1, other);
    EXPECT_EQ(LimitWarnings(ReadDataFile(file), {}),
              QStringList{QStringLiteral("Warning: the segments do not all have the same limits; the first segment's "
                                         "are shown above, and each segment is judged by its own.")});
}

}  // namespace
