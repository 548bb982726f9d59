// SPDX-License-Identifier: MIT
// archive show: one logger's history over a period, segment by segment, and the downloads it came from.
#include <memory>

#include "archive/ArchiveDownloads.h"
#include "archive/HistoryOutline.h"
#include "cli/ArchiveAccess.h"
#include "cli/ArchiveCommands.h"
#include "cli/ArchivePeriod.h"
#include "cli/CliLogger.h"
#include "cli/ExitCode.h"
#include "cli/LoggerArgument.h"
#include "cli/Output.h"
#include "datafile/IsoTime.h"
#include "platform/TerminalText.h"

namespace {

// Prints one logger's history as text: its period, its segments of steady samples and the
// downloads behind them. The run resolves the period, opens the archive, finds the logger and
// follows its link, in that order, and each step can end the command with its own exit status. The
// small functions above it each format one part of the output. The text is built whole and printed
// last, so a failed read leaves no half listing on stdout.
QString Time(int64_t seconds) { return QString::fromStdString(IsoTime(seconds, false)); }

// Either end may be open on its own: with only --to given, the text reads "the first sample to
// 2026-12-14T16:55:00+00:00".
QString PeriodText(const HistoryPeriod &period) {
    if (!period.from && !period.to) return QStringLiteral("all");
    return QStringLiteral("%1 to %2")
        .arg(period.from ? Time(*period.from) : QStringLiteral("the first sample"),
             period.to ? Time(*period.to) : QStringLiteral("the last sample"));
}

// "  1: 2026-12-14T08:40:00+00:00 to 2026-12-14T16:55:00+00:00, 100 samples every 300 s"
QString SegmentLine(std::size_t number, const DataSegment &segment) {
    // The count is unsigned, so `count - 1` on an empty segment would wrap to a huge index; the
    // test below uses index 0 instead.
    const std::size_t count = segment.SampleCount();
    // The end shown is the time of the last sample, not one interval after it. With 100 samples
    // every 300 s from 08:40:00, the last index is 99, and 99 * 300 = 29700 s, or 8 h 15 min,
    // gives 16:55:00.
    return QStringLiteral("  %1: %2 to %3, %4 sample%5 every %6 s\n")
        .arg(number)
        .arg(Time(segment.TimeOf(0)), Time(segment.TimeOf(count == 0 ? 0 : count - 1)))
        .arg(count)
        .arg(count == 1 ? "" : "s")
        .arg(segment.header.interval);
}

// "  4  download  2026-12-14T08:42:03+00:00  ann@bench  /home/ann/a.dat  sha256 0a1b2c3d4e5f6a7b"
QString DownloadLine(const DownloadSummary &download) {
    // The strings go in through one `arg` call, which fills all their places in a single pass, so
    // a file name that contains "%7" is printed as it is. Chained calls would put the hash into
    // it. Only the first 16 digits of the SHA-256 are shown.
    return QStringLiteral("  %1  %2  %3  %4@%5  %6  sha256 %7\n")
        .arg(download.id)
        .arg(download.kind, Time(download.provenance.time), download.provenance.osUser, download.provenance.host,
             download.fileName, download.sha256.left(16));
}

int RunShow(const std::string &argument, const PeriodOptions &options) {
    int refused = 0;
    // Resolved before the archive is opened, so a period that runs backwards is refused without
    // touching it. `refused` has a meaning only when no period comes back.
    const std::optional<HistoryPeriod> chosenPeriod = PeriodOf(options, "archive show", refused);
    if (!chosenPeriod) return refused;
    const HistoryPeriod &period = *chosenPeriod;
    std::unique_ptr<Archive> archive;
    if (const int failed = OpenArchiveForCommand(archive)) return failed;
    ArchivedLogger logger;
    if (const int failed = FindLoggerForCommand(*archive, "archive show", argument, logger)) return failed;
    // A linked logger's samples live in the history it was linked into.
    const int64_t historyId = logger.linkedInto.value_or(logger.id);
    const HistoryOutline history = OutlineHistory(*archive, historyId, period);
    if (!history.problem.isEmpty())
        return Fail(kExitFailed, "the archive cannot be read: " + history.problem.toStdString());
    // Takes no period: the list covers the whole history even when --from and --to narrow the
    // samples above it.
    const DownloadList downloads = DownloadsOf(*archive, historyId);
    if (!downloads.problem.isEmpty())
        return Fail(kExitFailed, "the archive cannot be read: " + downloads.problem.toStdString());

    // Names the logger that was asked for, not the one whose history is read: if logger 3 is
    // linked into 1, the line starts with 3 and ends with "linked into 1".
    QString text = QStringLiteral("logger:    %1, %2 \"%3\"").arg(logger.id).arg(TerminalText(logger.modelCode), TerminalText(logger.description));
    if (logger.linkedInto) text += QStringLiteral(", linked into %1").arg(historyId);
    text += QStringLiteral("\nperiod:    %1\n").arg(PeriodText(period));
    text += QStringLiteral("samples:   %1\n").arg(history.samples);
    text += QStringLiteral("segments:  %1\n").arg(history.segments.size());
    for (std::size_t i = 0; i < history.segments.size(); ++i) text += SegmentLine(i + 1, history.segments[i]);
    text += QStringLiteral("downloads: %1\n").arg(downloads.downloads.size());
    for (const DownloadSummary &download : downloads.downloads) text += DownloadLine(download);
    PrintOut(text);
    return kExitSuccess;
}

struct ShowOptions {
    std::string logger;
    PeriodOptions period;
};

}  // namespace

void DefineArchiveShowCommand(CLI::App &archive, CommandRun &chosen) {
    CLI::App *command = archive.add_subcommand("show", "one logger's history: its segments and downloads");
    command->footer(R"(The logger's samples over the period (all of them without --from and --to), one line per run of
samples at a steady interval, and every download its history holds: id, kind (download or
import), when, who and on which computer, the file it was written to and its SHA-256. A history
read from several downloads shows as one segment where their samples follow each other without a
gap.)");
    const auto options = std::make_shared<ShowOptions>();
    command->add_option("LOGGER", options->logger, kLoggerArgumentHelp)->required();
    AddPeriodOptions(*command, options->period);
    RunWhenChosen(command, chosen, CommandRun([options] { return RunShow(options->logger, options->period); }));
}
