// SPDX-License-Identifier: MIT
// The loggers an archive knows, linking two histories, and the other events of the audit trail.
#include <gtest/gtest.h>

#include <QJsonDocument>

#include "ArchiveFixture.h"
#include "archive/ArchiveHistory.h"
#include "archive/ArchiveLoggers.h"
#include "archive/ArchiveVerify.h"
#include "archive/AuditEvents.h"
#include "archive/AuditTrail.h"

namespace {

constexpr uint32_t kStart = 1797235200;  // 2026-12-14 08:00:00 UTC

SegmentHeader Renamed() {
    SegmentHeader header = FixtureHeader();
    const char16_t text[] = u"Cold room 3 west";
    std::copy(std::begin(text), std::end(text) - 1, header.description.begin());
    return header;
}

using ArchiveLoggersTest = ArchiveTest;

TEST_F(ArchiveLoggersTest, ALinkJoinsTwoHistoriesAndTheNewDescriptionFollows) {
    const auto archive = Open();
    ASSERT_EQ(Store(*archive, FixtureFile({Steady(kStart, 60, 10)})).loggerId, 1);
    // The same memory after the description changed: ten samples again, one of them of other values.
    FixtureSegment longer = Steady(kStart, 60, 20);
    longer.samples[7].humidity += 2;
    ASSERT_EQ(Store(*archive, FixtureFile({longer}, Renamed())).loggerId, 2);

    const LinkOutcome linked = LinkLoggers(*archive, 2, 1, TestProvenance());
    EXPECT_TRUE(linked.problem.isEmpty()) << linked.problem.toStdString();
    EXPECT_EQ(linked.moved, 10u);
    EXPECT_EQ(linked.same, 9u);
    EXPECT_EQ(linked.differing, 1u);

    const LoggerList list = ArchivedLoggers(*archive);
    ASSERT_EQ(list.loggers.size(), 2u);
    const ArchivedLogger &kept = list.loggers[0];
    EXPECT_EQ(kept.description, "Cold room 3");
    EXPECT_EQ(kept.samples, 20);
    EXPECT_EQ(kept.differing, 1);
    EXPECT_EQ(kept.first, kStart);
    EXPECT_EQ(kept.last, kStart + 19 * 60);
    EXPECT_EQ(list.loggers[1].linkedInto, 1);
    EXPECT_EQ(list.loggers[1].samples, 0);
    EXPECT_EQ(list.loggers[1].downloads, 1);

    // One history; its segments part where the description changed.
    const LoggerHistory history = ReadHistory(*archive, 1, {});
    ASSERT_EQ(history.content.segments.size(), 2u);
    EXPECT_EQ(history.content.segments[1].header.startTime, kStart + 600);
    EXPECT_EQ(history.content.samples.size(), 20u);

    // A download under the new description joins the linked history.
    const ArchivedDownload later = Store(*archive, FixtureFile({Steady(kStart, 60, 25)}, Renamed()));
    EXPECT_EQ(later.loggerId, 1);
    EXPECT_EQ(later.added, 5u);
    EXPECT_EQ(FindLogger(*archive, {"QM471", "Cold room 3 west"}).logger->last, kStart + 24 * 60);
    EXPECT_FALSE(FindLogger(*archive, {"QM471", "Freezer"}).logger);

    const VerifyReport report = VerifyArchive(*archive, TestProvenance());
    EXPECT_TRUE(report.mismatch.isEmpty() && report.problem.isEmpty()) << report.mismatch.toStdString();
    const std::vector<AuditEntry> trail = ReadAuditTrail(archive->Database());
    ASSERT_EQ(trail.size(), 5u);
    EXPECT_EQ(trail[2].action, "link");
    EXPECT_EQ(trail[2].loggerId, 1);
    EXPECT_EQ(trail[2].details,
              R"({"differing":1,"from":{"description":"Cold room 3 west","id":2,"model_code":"QM471"},)"
              R"("into":{"description":"Cold room 3","id":1,"model_code":"QM471"},"moved":10,"same":9})");

    struct Refusal {
        int64_t from, into;
        const char *problem;
    };
    for (const Refusal &refusal :
         {Refusal{2, 1, "logger 2 is already part of the history of logger 1"},
          Refusal{1, 2, "logger 2 is already part of the history of logger 1"},
          Refusal{1, 1, "a logger cannot be linked to itself"}, Refusal{9, 1, "the archive knows no logger 9"}}) {
        EXPECT_EQ(LinkLoggers(*archive, refusal.from, refusal.into, TestProvenance()).problem, refusal.problem);
    }
    EXPECT_EQ(ReadAuditTrail(archive->Database()).size(), 5u);
}

TEST_F(ArchiveLoggersTest, ErasesAndConfigurationWritesJoinTheTrailUnderTheirLogger) {
    const auto archive = Open();
    ASSERT_EQ(Store(*archive, FixtureFile({Steady(kStart, 60, 10)})).loggerId, 1);
    LoggerConfigRecord before{};
    std::copy_n("QM471", 5, before.modelCode);
    const char16_t text[] = u"Cold room 3";
    std::copy(std::begin(text), std::end(text) - 1, before.description);
    LoggerConfigRecord after = before;
    after.highTemperatureLimit = 8;
    after.alarmState = 1;

    EXPECT_EQ(RecordConfigurationWrite(*archive, before, after, TestProvenance()), "");
    EXPECT_EQ(RecordErase(*archive, after, 42, TestProvenance()), "");
    LoggerConfigRecord unknown = before;
    unknown.description[0] = u'K';
    EXPECT_EQ(RecordErase(*archive, unknown, std::nullopt, TestProvenance()), "");

    const std::vector<AuditEntry> trail = ReadAuditTrail(archive->Database());
    ASSERT_EQ(trail.size(), 4u);
    EXPECT_EQ(trail[1].action, "configuration");
    EXPECT_EQ(trail[1].loggerId, 1);
    EXPECT_EQ(trail[1].details, R"({"alarm":["on","off"],"high_temperature_limit":[0,8]})");
    EXPECT_EQ(trail[2].action, "erase");
    EXPECT_EQ(trail[2].loggerId, 1);
    EXPECT_EQ(trail[2].details, R"({"newest_archived_sample":"2026-12-14T08:09:00Z","records":42})");
    EXPECT_EQ(trail[3].details, R"({"newest_archived_sample":null,"records":null})");
    EXPECT_EQ(trail[3].loggerId, 2);  // a logger the archive had not met is added to it
    EXPECT_EQ(trail[3].provenance.osUser, TestProvenance().osUser);
    const VerifyReport report = VerifyArchive(*archive, TestProvenance());
    EXPECT_TRUE(report.mismatch.isEmpty() && report.problem.isEmpty()) << report.mismatch.toStdString();
}

}  // namespace
