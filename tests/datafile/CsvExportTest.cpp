// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <ctime>
#include <filesystem>
#include <locale>
#include <string>

#include "datafile/CsvExport.h"
#include "datafile/DataFileFixture.h"
#include "datafile/IsoTime.h"

namespace {

// 2026-10-25 00:30 UTC, one hour before Paris leaves summer time: the first two samples both fall
// at 02:30 in Paris, told apart only by their offsets.
std::vector<uint8_t> FileAcrossTheEndOfSummerTime() {
    // 1792888200 is 00:30 UTC, and the interval of 3600 puts the second sample at 01:30. The
    // second segment starts 16200 seconds after the first, at 05:00 UTC. The values cover a
    // fraction, a whole number written without decimals (100), a missing temperature, a negative
    // humidity and both alarm flags, together and apart.
    return FixtureFile({
        {1792888200, 3600, {{21.5f, 48.25f, 0}, {0.1f, 100.0f, kTemperatureAlarmFlag | kHumidityAlarmFlag}}},
        {1792888200 + 16200, 60, {{kNaN, -5.3f, kHumidityAlarmFlag}}},
    });
}

// Holds the process in a time zone for as long as the object lives. TZ belongs to the whole
// process, so two of these must not overlap.
class TimeZone {
public:
    explicit TimeZone(const char *zone) {
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; without it local times could still follow the zone
        // read earlier.
        tzset();
    }
    ~TimeZone() {
        // Goes back to UTC, not to the zone that was set before.
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

// A decimal comma, as a French user's locale has it.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

// Builds and reads the file anew on each call, so the tests differ only in their options and in
// the process's zone and locale.
std::string Csv(const CsvOptions &options) { return CsvText(ReadDataFile(FileAcrossTheEndOfSummerTime()), options); }

const std::string kHeaderCelsius = "time,segment,temperature_c,humidity_rh,temperature_alarm,humidity_alarm\r\n";
// Built from kHeaderCelsius, which must stay above it: constants of one file are initialised in
// the order they are written.
const std::string kUtcCelsius = kHeaderCelsius +
                                "2026-10-25T00:30:00Z,1,21.5,48.25,0,0\r\n"
                                "2026-10-25T01:30:00Z,1,0.1,100,1,1\r\n"
                                "2026-10-25T05:00:00Z,2,,-5.3,0,1\r\n";

TEST(CsvText, UtcCelsiusBytes) { EXPECT_EQ(Csv({.fahrenheit = false, .utc = true}), kUtcCelsius); }

// 0.1 °C becomes 32.18 and 21.5 becomes 70.7, without the stray digits that a float widened to a
// double would show. Humidity and alarms stay as they are.
TEST(CsvText, FahrenheitRenamesTheColumnAndGivesTheShortestTextOfTheConvertedFloat) {
    EXPECT_EQ(Csv({.fahrenheit = true, .utc = true}),
              "time,segment,temperature_f,humidity_rh,temperature_alarm,humidity_alarm\r\n"
              "2026-10-25T00:30:00Z,1,70.7,48.25,0,0\r\n"
              "2026-10-25T01:30:00Z,1,32.18,100,1,1\r\n"
              "2026-10-25T05:00:00Z,2,,-5.3,0,1\r\n");
}

TEST(CsvText, LocalTimeCarriesItsOffsetAcrossADaylightSavingChange) {
    // Must be alive while Csv runs, as the offsets are worked out when the text is written.
    const TimeZone paris("Europe/Paris");
    // Default options mean Celsius, commas and local time. 00:30 UTC is 02:30+02:00 and 01:30 UTC
    // is 02:30+01:00, so the offset alone keeps the two lines distinct.
    EXPECT_EQ(Csv({}), kHeaderCelsius +
                           "2026-10-25T02:30:00+02:00,1,21.5,48.25,0,0\r\n"
                           "2026-10-25T02:30:00+01:00,1,0.1,100,1,1\r\n"
                           "2026-10-25T06:00:00+01:00,2,,-5.3,0,1\r\n");
}

TEST(CsvText, AFrenchLocaleGivesTheSameBytes) {
    // The C++ and the C locale are set separately, because a locale with a facet of its own has no
    // name to pass on to the C library. The locale owns the facet and deletes it.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // The system's French locale too, where it is installed.
    const bool french = std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr;
    // Kept in a variable so that both locales are put back before the comparison, whatever its
    // result.
    const std::string text = Csv({.fahrenheit = false, .utc = true});
    std::setlocale(LC_ALL, "C");
    std::locale::global(previous);
    EXPECT_EQ(text, kUtcCelsius) << (french ? "with fr_FR.UTF-8" : "with a decimal comma");
}

// Absolute zero itself is kept: -273.15 is written and -274 is left empty. The line stays, with
// its time and humidity, so no sample goes missing from the file.
TEST(CsvText, ATemperatureBelowAbsoluteZeroIsAnEmptyFieldLikeNaN) {
    const std::string csv =
        CsvText(ReadDataFile(FixtureFile({{1792888200, 60, {{-274.0f, 50.0f, 0}, {-273.15f, 50.0f, 0}}}})), {.utc = true});
    EXPECT_EQ(csv, kHeaderCelsius +
                       "2026-10-25T00:30:00Z,1,,50,0,0\r\n"
                       "2026-10-25T00:31:00Z,1,-273.15,50,0,0\r\n");
}

// The form a spreadsheet set to French reads: semicolons between fields, a decimal comma.
TEST(CsvText, SemicolonsAndADecimalComma) {
    // The decimal comma applies to the numbers and the semicolon to the header as well. The empty
    // temperature still takes its place, as the two semicolons before -5,3 show.
    EXPECT_EQ(Csv({.utc = true, .semicolons = true}),
              "time;segment;temperature_c;humidity_rh;temperature_alarm;humidity_alarm\r\n"
              "2026-10-25T00:30:00Z;1;21,5;48,25;0;0\r\n"
              "2026-10-25T01:30:00Z;1;0,1;100;1;1\r\n"
              "2026-10-25T05:00:00Z;2;;-5,3;0;1\r\n");
}

// Several sources one after another, each line naming its own; a name is quoted only where it
// holds the form's separator, a quote or a line break.
TEST(CsvText, SeveralSourcesEachLineNamingItsSource) {
    // Both contents must outlive the sources array, which holds pointers to them.
    const DataFileContent first = ReadDataFile(FixtureFile({{1792888200, 60, {{21.5f, 48.25f, 0}}}}));
    // Starts 60 seconds after the first file, hence 00:31. Its alarm value 1 is the temperature
    // alarm alone.
    const DataFileContent second = ReadDataFile(FixtureFile({{1792888260, 60, {{0.1f, 100, 1}}}}));
    const struct {
        const char *what;
        std::string firstName, secondName;
        bool semicolons;
        std::string expected;
    } cases[] = {
        {"plain names",
         "a.dat",
         "QM471 Fridge 2 from the archive",
         false,
         "source,time,segment,temperature_c,humidity_rh,temperature_alarm,humidity_alarm\r\n"
         "a.dat,2026-10-25T00:30:00Z,1,21.5,48.25,0,0\r\n"
         "QM471 Fridge 2 from the archive,2026-10-25T00:31:00Z,1,0.1,100,1,0\r\n"},
        {"a comma and a quote in the comma form",
         "door, left.dat",
         "say \"2\".dat",
         false,
         "source,time,segment,temperature_c,humidity_rh,temperature_alarm,humidity_alarm\r\n"
         "\"door, left.dat\",2026-10-25T00:30:00Z,1,21.5,48.25,0,0\r\n"
         "\"say \"\"2\"\".dat\",2026-10-25T00:31:00Z,1,0.1,100,1,0\r\n"},
        {"a comma needs no quotes between semicolons, a semicolon does",
         "door, left.dat",
         "a;b.dat",
         true,
         "source;time;segment;temperature_c;humidity_rh;temperature_alarm;humidity_alarm\r\n"
         "door, left.dat;2026-10-25T00:30:00Z;1;21,5;48,25;0;0\r\n"
         "\"a;b.dat\";2026-10-25T00:31:00Z;1;0,1;100;1;0\r\n"},
    };
    // One header serves all the sources, and segment numbers start again at 1 for each. A quote
    // inside a quoted name is doubled: say "2".dat is written as "say ""2"".dat".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CsvSource sources[] = {{c.firstName, &first}, {c.secondName, &second}};
        EXPECT_EQ(CsvText(sources, {.utc = true, .semicolons = c.semicolons}), c.expected);
    }
}

// A time beyond what the calendar functions reach (year 2^31 and later) cannot come from a logger,
// but a damaged file may hold one: it is written as its number of seconds, never as nothing.
TEST(IsoTime, ATimeBeyondTheCalendarIsItsNumberOfSeconds) {
    // 2^60 seconds lies far beyond the years a calendar structure can hold, so its digits come
    // back unchanged, in UTC and in local time, and with the sign when negative.
    EXPECT_EQ(IsoTime(int64_t{1} << 60, true), "1152921504606846976");
    EXPECT_EQ(IsoTime(int64_t{1} << 60, false), "1152921504606846976");
    EXPECT_EQ(IsoTime(-(int64_t{1} << 60), true), "-1152921504606846976");
    // The first second after the year 9999 is still a calendar time; its year simply takes five
    // digits.
    EXPECT_EQ(IsoTime(253402300800, true), "10000-01-01T00:00:00Z");
}

TEST(WriteCsvFile, WritesTheTextOrLeavesNoFile) {
    const DataFileContent content = ReadDataFile(FileAcrossTheEndOfSummerTime());
    // The process number in the name keeps test programs running at the same time out of each
    // other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qm471-csv-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(WriteCsvFile(folder / "out.csv", content, {.utc = true}));
    // Compares the size only; the bytes themselves are checked through CsvText above. An equal
    // size also shows that the line ends were not altered on writing.
    EXPECT_EQ(std::filesystem::file_size(folder / "out.csv"), kUtcCelsius.size());
    // A folder that does not exist makes the write fail, and it must not be created along the way.
    EXPECT_FALSE(WriteCsvFile(folder / "missing" / "out.csv", content, {}));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    // The checks above do not stop the test when they fail, so the folder is removed in that case
    // too.
    std::filesystem::remove_all(folder);
}

}  // namespace
