// SPDX-License-Identifier: MIT
// Archiving downloads and reading a logger's history back, on the engine the run names.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QVariant>
#include <cstring>
#include <limits>

#include "ArchiveFixture.h"
#include "ContentMatchers.h"
#include "archive/ArchiveDownloads.h"
#include "archive/ArchiveHistory.h"
#include "archive/ArchiveLoggers.h"
#include "archive/ArchiveVerify.h"
#include "archive/AuditTrail.h"

namespace {

constexpr uint32_t kStart = 1797235200;  // 2026-12-14 08:00:00 UTC
constexpr int kDay = 1440;               // one-minute samples

std::vector<uint8_t> OneSegment(int count) { return FixtureFile({Steady(kStart, 60, count)}); }

// Segments that must each stay apart when read back: a gap, then limits that change while the
// logger keeps its pace, then an interval that changes one old interval after the last sample, then
// a lone sample; with a NaN and an infinite reading.
std::vector<uint8_t> SegmentsThatStayApart() {
    SegmentHeader otherLimits = FixtureHeader();
    otherLimits.highTemperatureLimitC = 8;
    std::vector<uint8_t> file(kDataFileHeader.begin(), kDataFileHeader.end());
    AppendSegment(file, Steady(kStart, 60, 3), 0);
    AppendSegment(file,
                  {kStart + 3600, 60, {{kNaN, 35, 2}, {std::numeric_limits<float>::infinity(), 36, 0}, {5, 37, 1}}}, 1);
    AppendSegment(file, Steady(kStart + 3600 + 180, 60, 2), 2, otherLimits);
    AppendSegment(file, Steady(kStart + 3600 + 300, 300, 3), 3, otherLimits);
    AppendSegment(file, Steady(kStart + 86400, 60, 1), 4);
    return file;
}

DataFileContent History(const Archive &archive, int64_t logger, HistoryPeriod period = {}) {
    const LoggerHistory history = ReadHistory(archive, logger, period);
    EXPECT_TRUE(history.problem.isEmpty()) << history.problem.toStdString();
    return history.content;
}

using ArchiveDownloadTest = ArchiveTest;

TEST_F(ArchiveDownloadTest, KeepsTheFileExactlyWithWhoWhereWhenAndReadsItBackAsTheFile) {
    const auto archive = Open();
    const std::vector<uint8_t> file = SegmentsThatStayApart();
    const ArchivedDownload archived = Store(*archive, file);
    ASSERT_TRUE(archived.problem.isEmpty()) << archived.problem.toStdString();
    EXPECT_EQ(archived.samples, 12u);
    EXPECT_EQ(archived.added, 12u);
    EXPECT_EQ(archived.differing, 0u);

    QSqlQuery row(archive->Database());
    ASSERT_TRUE(row.exec("SELECT file_bytes, sha256, archived_at, os_user, host, file_name, kind, configuration "
                         "FROM downloads") &&
                row.next());
    const QByteArray bytes(reinterpret_cast<const char *>(file.data()), static_cast<qsizetype>(file.size()));
    EXPECT_EQ(row.value(0).toByteArray(), bytes);
    const QString sha256 = row.value(1).toString();
    EXPECT_EQ(sha256, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(row.value(2).toLongLong(), TestProvenance().time);
    EXPECT_EQ(row.value(3).toString(), TestProvenance().osUser);
    EXPECT_EQ(row.value(4).toString(), TestProvenance().host);
    EXPECT_EQ(row.value(5).toString(), "/home/pharmacist/O'Brien \\ fridge.dat");
    EXPECT_EQ(row.value(6).toString(), "download");
    const QByteArray configuration = row.value(7).toByteArray();
    ASSERT_EQ(configuration.size(), static_cast<qsizetype>(kLoggerConfigSize));
    EXPECT_EQ(QByteArray(configuration.constData() + offsetof(LoggerConfigRecord, modelCode), 5), "QM471");

    ExpectSameContent(History(*archive, archived.loggerId), ReadDataFile(file));

    // Given back as it came, and listed with who archived it.
    EXPECT_EQ(ArchivedFile(*archive, archived.downloadId).bytes, bytes);
    EXPECT_EQ(ArchivedFile(*archive, 7).problem, "the archive holds no download 7");
    const DownloadList list = DownloadsOf(*archive, archived.loggerId);
    ASSERT_EQ(list.downloads.size(), 1u);
    EXPECT_EQ(list.downloads[0].provenance.host, TestProvenance().host);
    EXPECT_EQ(list.downloads[0].sha256, sha256);
}

TEST_F(ArchiveDownloadTest, OverlappingDownloadsStoreEachSampleOnceAsOneContinuousHistory) {
    const auto archive = Open();
    const std::vector<uint8_t> threeDays = OneSegment(3 * kDay);
    int64_t logger = 0;
    for (int days = 1; days <= 3; ++days) {
        const ArchivedDownload archived = Store(*archive, OneSegment(days * kDay));
        ASSERT_TRUE(archived.problem.isEmpty()) << archived.problem.toStdString();
        EXPECT_EQ(archived.added, static_cast<std::size_t>(kDay)) << "day " << days;
        EXPECT_TRUE(days == 1 || archived.loggerId == logger) << "day " << days;
        logger = archived.loggerId;
    }
    EXPECT_EQ(HistoryRowCount(*archive), 3 * kDay);
    ExpectSameContent(History(*archive, logger), ReadDataFile(threeDays));

    // A period inside the history, both ends included.
    const DataFileContent period = History(*archive, logger, {kStart + 60 * 100, kStart + 60 * 200});
    ASSERT_EQ(period.segments.size(), 1u);
    EXPECT_EQ(period.segments[0].header.startTime, kStart + 60 * 100);
    EXPECT_EQ(period.samples.size(), 101u);
    EXPECT_EQ(History(*archive, logger, {kStart + 60 * 3 * kDay, std::nullopt}).problem, ReadProblem::kNoSamples);

    // The history names the audit trail's head as it was read: the third download's row.
    const LoggerHistory read = ReadHistory(*archive, logger, {});
    const AuditEntry last = ReadAuditTrail(archive->Database()).back();
    EXPECT_EQ(read.chainHead, QStringLiteral("3:") + last.hash);
    EXPECT_EQ(ParseAuditHead(read.chainHead), HeadOf(last));
}

// Histories longer than a packed block: a download with a gap of 20,000 minutes, then one that
// fills it, its new samples falling inside blocks already written.
TEST_F(ArchiveDownloadTest, ADownloadThatFillsAGapJoinsTheBlocksAroundIt) {
    const auto archive = Open();
    const FixtureSegment before = Steady(kStart, 60, 10000);
    const FixtureSegment after = Steady(kStart + 60 * 30000, 60, 10000);
    const FixtureSegment filling = Steady(kStart + 60 * 5000, 60, 30000);
    std::vector<uint8_t> withGap(kDataFileHeader.begin(), kDataFileHeader.end());
    AppendSegment(withGap, before, 0);
    AppendSegment(withGap, after, 1);
    ASSERT_TRUE(Store(*archive, withGap).problem.isEmpty());
    const ArchivedDownload filled = Store(*archive, FixtureFile({filling}));
    ASSERT_TRUE(filled.problem.isEmpty()) << filled.problem.toStdString();
    EXPECT_EQ(filled.added, 20000u);

    // The first sample at each time: the first download's, and the second's in the gap.
    FixtureSegment expected{kStart, 60, {}};
    for (int k = 0; k < 40000; ++k)
        expected.samples.push_back(k < 10000   ? before.samples[static_cast<std::size_t>(k)]
                                   : k < 30000 ? filling.samples[static_cast<std::size_t>(k - 5000)]
                                               : after.samples[static_cast<std::size_t>(k - 30000)]);
    const DataFileContent whole = ReadDataFile(FixtureFile({expected}));
    ExpectSameContent(History(*archive, filled.loggerId), whole);

    // A period across the blocks' edges reads the same samples.
    const DataFileContent period = History(*archive, filled.loggerId, {kStart + 60 * 9990, kStart + 60 * 30010});
    ASSERT_EQ(period.samples.size(), 20021u);
    for (std::size_t k = 0; k < period.samples.size(); ++k)
        ASSERT_EQ(std::memcmp(&period.samples[k], &whole.samples[9990 + k], sizeof(LoggerSample)), 0) << k;

    const LoggerList list = ArchivedLoggers(*archive);
    ASSERT_EQ(list.loggers.size(), 1u);
    EXPECT_EQ(list.loggers[0].samples, 40000);
    EXPECT_EQ(list.loggers[0].differing, 5000 + 5000);
    EXPECT_EQ(list.loggers[0].first, int64_t{kStart});
    EXPECT_EQ(list.loggers[0].last, int64_t{kStart} + 60 * 39999);
    const VerifyReport report = VerifyArchive(*archive, TestProvenance());
    EXPECT_TRUE(report.mismatch.isEmpty() && report.problem.isEmpty())
        << report.mismatch.toStdString() << report.problem.toStdString();
}

TEST_F(ArchiveDownloadTest, ASampleOfOtherValuesIsKeptBesideTheFirstNeverInItsPlace) {
    const auto archive = Open();
    const ArchivedDownload first = Store(*archive, OneSegment(10));
    FixtureSegment changed = Steady(kStart, 60, 20);
    changed.samples[5].temperatureC += 1.5f;
    const ArchivedDownload second = Store(*archive, FixtureFile({changed}));
    ASSERT_TRUE(second.problem.isEmpty()) << second.problem.toStdString();
    EXPECT_EQ(second.added, 10u);
    EXPECT_EQ(second.differing, 1u);
    EXPECT_EQ(
        CountOf(
            *archive,
            QStringLiteral("SELECT COUNT(*) FROM samples WHERE sample_time = %1 AND variant = 1").arg(kStart + 300)),
        1);
    // The history keeps the first archived value.
    const DataFileContent history = History(*archive, first.loggerId);
    ASSERT_EQ(history.samples.size(), 20u);
    EXPECT_EQ(history.samples[5].temperatureC, Steady(kStart, 60, 10).samples[5].temperatureC);

    // The same differing value again is not a third sample.
    const ArchivedDownload again = Store(*archive, FixtureFile({changed}));
    EXPECT_EQ(again.added + again.differing, 0u);
    EXPECT_EQ(HistoryRowCount(*archive), 21);
}

TEST_F(ArchiveDownloadTest, AnImportJoinsTheLoggersHistoryAndTheSameBytesAreArchivedOnce) {
    const auto archive = Open();
    const ArchivedDownload downloaded = Store(*archive, OneSegment(10));
    const ArchivedDownload same = Store(*archive, OneSegment(10), DownloadKind::kImport);
    EXPECT_TRUE(same.alreadyArchived);
    EXPECT_EQ(same.downloadId, downloaded.downloadId);
    EXPECT_EQ(CountOf(*archive, "SELECT COUNT(*) FROM downloads"), 1);
    EXPECT_EQ(CountOf(*archive, "SELECT COUNT(*) FROM audit"), 1);

    const ArchivedDownload longer = Store(*archive, OneSegment(15), DownloadKind::kImport);
    EXPECT_FALSE(longer.alreadyArchived);
    EXPECT_EQ(longer.loggerId, downloaded.loggerId);
    EXPECT_EQ(longer.added, 5u);
}

TEST_F(ArchiveDownloadTest, ANewDescriptionStartsANewHistory) {
    const auto archive = Open();
    SegmentHeader renamed = FixtureHeader();
    renamed.description = {u'F', u'r', u'i', u'd', u'g', u'e', u' ', u'4'};
    const ArchivedDownload before = Store(*archive, OneSegment(10));
    const ArchivedDownload after = Store(*archive, FixtureFile({Steady(kStart, 60, 20)}, renamed));
    EXPECT_NE(after.loggerId, before.loggerId);
    EXPECT_EQ(after.added, 20u);
    QSqlQuery logger(archive->Database());
    ASSERT_TRUE(
        logger.exec(QStringLiteral("SELECT model_code, description FROM loggers WHERE id = %1").arg(after.loggerId)) &&
        logger.next());
    EXPECT_EQ(logger.value(0).toString(), "QM471");
    EXPECT_EQ(logger.value(1).toString(), "Fridge 4");
}

TEST_F(ArchiveDownloadTest, AFileTheReaderFindsFaultWithIsNotArchived) {
    const auto archive = Open();
    std::vector<uint8_t> cut = OneSegment(10);
    cut.pop_back();
    const ArchivedDownload archived = Store(*archive, cut);
    EXPECT_EQ(archived.problem, "the data file is cut short: segment 1 runs past the end of the file");
    EXPECT_EQ(CountOf(*archive, "SELECT COUNT(*) FROM downloads"), 0);
}

}  // namespace
