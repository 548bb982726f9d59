// SPDX-License-Identifier: MIT
#include "report/ArchiveSource.h"

#include "archive/SqlStatements.h"
#include "datafile/Statistics.h"
#include "report/ReportTexts.h"

// Reads a logger's archived history for the chart, together with an origin saying where it came
// from. Both readers fill in the logger and archive of that origin first, so that their error
// sentences can name the logger, and hand over the content or overview last: a result with a
// `problem` holds a null pointer there. One reads the samples of a period, the other takes over
// the archive and gives an overview of the whole history.
QString LoggerText(const ArchivedLogger &logger) {
    return (logger.modelCode + QLatin1Char(' ') + logger.description).simplified();
}

QString ArchiveSourceName(const ArchiveOrigin &origin) { return Text(ReportText::kFromArchive).arg(origin.logger); }

namespace {

ArchiveOrigin OriginOf(const Archive &archive, const ArchivedLogger &logger) {
    ArchiveOrigin origin;
    origin.location = ArchiveLocationText(archive.Location());
    origin.logger = LoggerText(logger);
    origin.loggerId = logger.id;
    return origin;
}

}  // namespace

ArchiveRead ReadFromArchive(const Archive &archive, const ArchivedLogger &logger, const HistoryPeriod &period,
                            const std::atomic<bool> *stop) {
    ArchiveRead read;
    read.origin = OriginOf(archive, logger);
    LoggerHistory history = ReadHistory(archive, logger.id, period, stop);
    if (!history.problem.isEmpty()) {
        read.problem = Text(ReportText::kCannotReadHistory).arg(read.origin.logger, history.problem);
        return read;
    }
    if (!history.content.Usable()) {
        read.problem = Text(ReportText::kNoSamplesInPeriod).arg(read.origin.logger);
        return read;
    }
    // An open end of the period takes the history's own first or last time. This has to come
    // before `history.content` is moved into the result below.
    read.origin.from = period.from.value_or(SpanOf(history.content.segments).firstTime);
    read.origin.to = period.to.value_or(SpanOf(history.content.segments).lastTime);
    read.origin.chainHead = history.chainHead;
    DownloadList downloads = DownloadsOf(archive, logger.id);
    if (!downloads.problem.isEmpty()) {
        read.problem = Text(ReportText::kCannotReadHistory).arg(read.origin.logger, downloads.problem);
        return read;
    }
    read.origin.downloads = std::move(downloads.downloads);
    // The downloads are in id order, so the last one with an alarm state wins and one without
    // leaves it as it is: states 2, none, 1, none give 1.
    for (const DownloadSummary &download : read.origin.downloads)
        if (download.alarmState) read.origin.alarmHeld = download.alarmState;
    read.content = std::make_shared<const DataFileContent>(std::move(history.content));
    return read;
}

bool CoversWholeHistory(const ArchivedLogger &logger, const HistoryPeriod &period) {
    if (!logger.first || !logger.last) return false;
    // An open end covers its side, and so does an equal one: for samples from 100 to 200, a period
    // from 100 on is whole, one from 101 is not.
    return (!period.from || *period.from <= *logger.first) && (!period.to || *period.to >= *logger.last);
}

ArchiveOverviewRead ReadOverviewFromArchive(std::unique_ptr<Archive> archive, const ArchivedLogger &logger) {
    ArchiveOverviewRead read;
    read.origin = OriginOf(*archive, logger);
    read.location = archive->Location();
    read.logger = logger;
    try {
        // `archive` is empty after this move, which is why the origin and location are taken from
        // it above.
        auto overview = std::make_shared<const HistoryOverview>(std::move(archive), logger.id);
        if (overview->Outline().samples == 0) {
            read.problem = Text(ReportText::kNoSamplesInPeriod).arg(read.origin.logger);
            return read;
        }
        const TimeSpan span = SpanOf(overview->Outline().segments);
        read.origin.from = span.firstTime;
        read.origin.to = span.lastTime;
        read.origin.chainHead = overview->ChainHead();
        read.overview = std::move(overview);
    } catch (const ArchiveFailure &failure) {
        read.problem = Text(ReportText::kCannotReadHistory).arg(read.origin.logger, failure.reason);
    }
    return read;
}
