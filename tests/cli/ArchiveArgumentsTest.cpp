// SPDX-License-Identifier: MIT
// How the archive commands read their arguments: moments for --from and --to, the LOGGER named, and
// the line the erase question adds.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "cli/EraseWarning.h"
#include "cli/LoggerArgument.h"
#include "cli/TimeInput.h"
#include "support/ScopedVariable.h"

namespace {

int64_t Utc(const char *iso) { return QDateTime::fromString(QLatin1String(iso), Qt::ISODate).toSecsSinceEpoch(); }

TEST(TimeInput, ReadsDatesAndTimesInLocalTimeUnlessAnOffsetIsGiven) {
    const ScopedVariable zone{"TZ", "Europe/Paris"};
    tzset();
    const struct {
        const char *text;
        DayEnd end;
        std::optional<int64_t> seconds;
    } cases[] = {
        {"2026-06-01", DayEnd::kStart, Utc("2026-05-31T22:00:00Z")},  // summer: +02:00
        {"2026-06-01", DayEnd::kEnd, Utc("2026-06-01T21:59:59Z")},
        {"2026-12-01T14:30", DayEnd::kEnd, Utc("2026-12-01T13:30:00Z")},  // a time is never stretched
        {"2026-12-01 14:30:15", DayEnd::kStart, Utc("2026-12-01T13:30:15Z")},
        {"2026-12-01T14:30Z", DayEnd::kStart, Utc("2026-12-01T14:30:00Z")},
        {"2026-12-01T14:30:00-05:30", DayEnd::kStart, Utc("2026-12-01T20:00:00Z")},
        {" 2026-12-01 ", DayEnd::kStart, Utc("2026-11-30T23:00:00Z")},
        {"2026-03-29T02:30", DayEnd::kStart, std::nullopt},  // skipped when summer time starts
        {"2026-02-30", DayEnd::kStart, std::nullopt},
        {"2026-6-1", DayEnd::kStart, std::nullopt},
        {"2026-12-01T25:00", DayEnd::kStart, std::nullopt},
        {"2026-12-01T14:30+15:00", DayEnd::kStart, std::nullopt},
        {"2026-12-01T14", DayEnd::kStart, std::nullopt},
        {"yesterday", DayEnd::kStart, std::nullopt},
        {"", DayEnd::kStart, std::nullopt},
    };
    for (const auto &c : cases) EXPECT_EQ(ParseTimeInput(QLatin1String(c.text), c.end), c.seconds) << c.text;
}

TEST(LoggerArgument, AnIdOrADescriptionNoOtherLoggerHas) {
    std::vector<ArchivedLogger> loggers(4);
    const char *descriptions[] = {"Fridge 3", "Cellar", "Cellar", "42"};
    for (std::size_t i = 0; i < loggers.size(); ++i) {
        loggers[i].id = static_cast<int64_t>(i) + 1;
        loggers[i].description = QLatin1String(descriptions[i]);
    }
    const struct {
        const char *argument;
        int64_t id;  // 0: refused with `refusal`
        const char *refusal;
    } cases[] = {
        {"1", 1, ""},
        {"Fridge 3", 1, ""},
        {"4", 4, ""},
        {"42", 0, "the archive knows no logger with id 42; `qm471-cli archive list` shows them"},
        {"fridge 3", 0, "the archive knows no logger described as fridge 3; `qm471-cli archive list` shows them"},
        {"Cellar", 0, "loggers 2, 3 are all described as Cellar; name one by its id"},
        {"", 0, "the archive knows no logger described as ; `qm471-cli archive list` shows them"},
    };
    for (const auto &c : cases) {
        const auto found = FindLoggerArgument(loggers, c.argument);
        if (c.id != 0) {
            ASSERT_TRUE(std::holds_alternative<ArchivedLogger>(found)) << c.argument;
            EXPECT_EQ(std::get<ArchivedLogger>(found).id, c.id) << c.argument;
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(found)) << c.argument;
            EXPECT_EQ(std::get<std::string>(found), c.refusal);
        }
    }
}

// The logger's own clock decides, whichever way it is off from the PC's: as read before the
// question (`readAt`), run on to the question (`now`).
TEST(EraseWarning, SaysSoOnceTheLoggersClockRanAWholeIntervalPastTheArchivedSamples) {
    const ScopedVariable zone{"TZ", "UTC"};
    tzset();
    const uint32_t last = 1797237723;
    const int64_t pc = last;  // the PC's time when the logger's clock shows `last`, unless a case says otherwise
    const ArchivedUntil archived{{}, true, last};
    const std::string newer =
        "The logger holds records newer than the archive's last one (2026-12-14T08:42:03+00:00): they are not "
        "archived.";
    const struct {
        const char *name;
        ArchivedUntil archive;
        std::optional<uint32_t> recordBytes;
        LoggerClockReading clock;
        int64_t now;
        std::optional<std::string> line;
    } cases[] = {
        {"at the last sample", archived, 16 * 100, {last, pc}, pc, std::nullopt},
        {"one second short of an interval", archived, 16 * 100, {last + 299, pc}, pc, std::nullopt},
        {"an interval on", archived, 16 * 100, {last + 300, pc}, pc, newer},
        {"read a little before the question, which came an interval on", archived, 16 * 100, {last, pc}, pc + 300,
         newer},
        {"behind the PC by an hour", archived, 16 * 100, {last + 10, pc + 3600}, pc + 3600, std::nullopt},
        {"ahead of the PC by an hour", archived, 16 * 100, {last + 300, pc - 3600}, pc - 3600, newer},
        {"what it holds not said", archived, std::nullopt, {last + 300, pc}, pc, newer},
        {"an empty logger has nothing to lose", archived, 0, {last + 3000, pc}, pc, std::nullopt},
        {"a logger the archive lacks", {{}, false, std::nullopt}, 16, {last, pc}, pc,
         "None of the logger's records are in the archive."},
        {"an empty one it lacks", {{}, false, std::nullopt}, 0, {last, pc}, pc, std::nullopt},
        {"an unreadable archive", {QStringLiteral("disk I/O error"), false, std::nullopt}, 0, {last, pc}, pc,
         "The archive could not be read (disk I/O error): whether these records are archived is not known."},
    };
    for (const auto &c : cases) {
        const std::optional<QString> line = EraseWarning(c.archive, c.recordBytes, c.clock, c.now, 300);
        EXPECT_EQ(line ? std::optional(line->toStdString()) : std::nullopt, c.line) << c.name;
    }
}

}  // namespace
