// SPDX-License-Identifier: MIT
#include "report/ArchiveSource.h"

#include "datafile/Statistics.h"
#include "report/ReportTexts.h"

QString LoggerText(const ArchivedLogger &logger) {
    return (logger.modelCode + QLatin1Char(' ') + logger.description).simplified();
}

QString ArchiveSourceName(const ArchiveOrigin &origin) { return Text(ReportText::kFromArchive).arg(origin.logger); }

ArchiveRead ReadFromArchive(const Archive &archive, const ArchivedLogger &logger, const HistoryPeriod &period) {
    ArchiveRead read;
    read.origin.location = ArchiveLocationText(archive.Location());
    read.origin.logger = LoggerText(logger);
    read.origin.loggerId = logger.id;
    LoggerHistory history = ReadHistory(archive, logger.id, period);
    if (!history.problem.isEmpty()) {
        read.problem = Text(ReportText::kCannotReadHistory).arg(read.origin.logger, history.problem);
        return read;
    }
    if (!history.content.Usable()) {
        read.problem = Text(ReportText::kNoSamplesInPeriod).arg(read.origin.logger);
        return read;
    }
    read.origin.from = period.from.value_or(SpanOf(history.content.segments).firstTime);
    read.origin.to = period.to.value_or(SpanOf(history.content.segments).lastTime);
    read.origin.chainHead = history.chainHead;
    DownloadList downloads = DownloadsOf(archive, logger.id);
    if (!downloads.problem.isEmpty()) {
        read.problem = Text(ReportText::kCannotReadHistory).arg(read.origin.logger, downloads.problem);
        return read;
    }
    read.origin.downloads = std::move(downloads.downloads);
    for (const DownloadSummary &download : read.origin.downloads)
        if (download.alarmState) read.origin.alarmHeld = download.alarmState;
    read.content = std::make_shared<const DataFileContent>(std::move(history.content));
    return read;
}
