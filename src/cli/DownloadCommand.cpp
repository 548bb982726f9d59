// SPDX-License-Identifier: MIT
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDateTime>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "archive/ChosenArchive.h"
#include "cli/PendingLines.h"
#include "cli/AuditRecord.h"
#include "cli/CliLogger.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/Interrupt.h"
#include "cli/Output.h"
#include "cli/ProgressLine.h"
#include "convert/ConvertRecords.h"
#include "datafile/CountSamples.h"
#include "datafile/CsvExport.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileReader.h"
#include "device/OpenLogger.h"
#include "device/RecordTransfer.h"
#include "files/WriteTarget.h"
#include "platform/Clock.h"
#include "platform/PathBytes.h"
#include "platform/UserFileLocation.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Moves the logger's records into a data file and, when asked, on to the archive and a CSV file.
// RunDownload sets the order: check the targets, claim the logger, read its configuration, receive
// and convert the records, write the data file, release the logger, archive, write the CSV. The
// records stay in memory until the transfer is complete, so a transfer that fails or is
// interrupted writes no file. Results go to stdout, the progress bar and problems to stderr. The
// bar is fitted to the terminal's width, or to 80 columns when that cannot be learnt.
int TerminalWidth() {
    winsize size{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

// The bar on stderr when that is a terminal, redrawn at most ten times a second and at the end.
class ProgressBar {
public:
    // The terminal test is made once, so a redirected stderr gets none of the bar's control
    // characters. The clock starts here too, which makes the elapsed time run from the bar's
    // creation.
    ProgressBar() : m_shown(isatty(STDERR_FILENO) == 1), m_start(Clock::now()) {}

    void Show(uint32_t done, uint32_t total) {
        if (!m_shown) return;
        const Clock::time_point now = Clock::now();
        // Drops a redraw that comes less than 100 ms after the last one, unless the transfer is
        // complete. 50 ms after a redraw, 40 of 100 bytes is skipped but 100 of 100 is drawn, so
        // the bar does not stop short of its end.
        if (done < total && now - m_last < std::chrono::milliseconds{100}) return;
        m_last = now;
        const double seconds = std::chrono::duration<double>(now - m_start).count();
        // The carriage return goes back to the start of the line and the escape sequence clears
        // it, so a shorter text leaves no remains of a longer one.
        std::fprintf(stderr, "\r\033[K%s", ProgressLine(done, total, seconds, TerminalWidth()).c_str());
        m_drawn = true;
    }
    // Ends the bar's line, so what follows starts on a line of its own.
    void Finish() {
        // Nothing is printed if no bar was drawn, and clearing the flag makes a second call
        // harmless.
        if (m_drawn) std::fputc('\n', stderr);
        m_drawn = false;
    }

private:
    bool m_shown;
    bool m_drawn = false;
    Clock::time_point m_start;
    Clock::time_point m_last{};
};

// Reads the started transfer's `total` bytes into `buffer` with the bar on stderr, and closes the
// logger; 0, or the exit status with its line printed.
int ReceiveRecords(CliLogger &logger, std::vector<uint8_t> &buffer, uint32_t total) {
    Device &device = logger.device();
    const LoggerCloser closer(device);
    ProgressBar bar;
    bar.Show(0, total);
    uint32_t received = 0;
    while (received < total) {
        if (Interrupted()) {
            bar.Finish();
            return Fail(kExitInterrupted, "interrupted; nothing written");
        }
        const uint32_t got = ReadNextChunk(device, buffer, received, total, logger_abi::kMaxReadChunk);
        if (got == 0) {
            bar.Finish();
            return logger.CallFailed(kExitFailed, "reading the records failed at byte " + std::to_string(received) +
                                                      " of " + std::to_string(total) + "; nothing written");
        }
        received += got;
        bar.Show(received, total);
    }
    bar.Finish();
    return kExitSuccess;
}

// Archives the data file just written; whatever happens there, the download stays done and its file
// written. 0, or kExitNotArchived when the file waits in the queue of files not archived.
int Archive(const QString &fileName, std::span<const uint8_t> fileBytes, const LoggerConfigRecord &config) {
    const DownloadArchiving archiving = ArchiveWrittenDownload(ProgramFolder(), fileBytes, fileName, config);
    // A problem with the queue is reported apart from the outcome and does not change the exit
    // status.
    if (!archiving.queueProblem.isEmpty())
        PrintErr(QStringLiteral("qm471-cli: the list of files not archived cannot be kept: %1\n").arg(archiving.queueProblem));
    switch (archiving.outcome) {
    // Archiving that is switched off is not a failure, so nothing is printed and the status stays
    // 0.
    case DownloadArchiving::Outcome::kOff: return kExitSuccess;
    case DownloadArchiving::Outcome::kFailed:
        PrintErr(QStringLiteral("qm471-cli: not archived: %1\nqm471-cli: it waits in `qm471-cli archive pending`; the "
                                "next download or `qm471-cli archive import --pending` archives it\n")
                     .arg(archiving.problem));
        return kExitNotArchived;
    // The one outcome that goes on to the summary below.
    case DownloadArchiving::Outcome::kArchived: break;
    }
    const ArchivedDownload &added = archiving.details;
    std::printf("archived: %zu new sample%s of %zu", added.added, added.added == 1 ? "" : "s", added.samples);
    if (added.differing > 0)
        std::printf(", %zu differing from the archived one at the same time (kept beside it)", added.differing);
    std::printf("; audit chain head %s\n", added.chainHead.toStdString().c_str());
    // stdout is buffered when it is a pipe or a file; flushing keeps this line ahead of the
    // messages that follow on stderr.
    std::fflush(stdout);
    if (!archiving.sealProblem.isEmpty()) PrintErr(QStringLiteral("qm471-cli: %1\n").arg(archiving.sealProblem));
    PrintPendingRetries(archiving.retried);
    return kExitSuccess;
}

int RunDownload(const fs::path &dataPath, const std::optional<fs::path> &csvPath, bool force, bool archive) {
    // The CSV would replace the data file just written, --force or not.
    if (csvPath && SameWriteTarget(*csvPath, dataPath))
        return Fail(kExitFailed, "-o and --csv name the same file; nothing downloaded");
    for (const auto &path : {std::optional<fs::path>(dataPath), csvPath})
        if (path && !force && PathTaken(*path)) return RefuseToReplace(*path);

    CliLogger logger;
    if (const int refused = logger.Claim()) return refused;
    // The segments carry the logger's own configuration, read first as the main window does.
    LoggerConfigRecord config{};
    if (const int failed = logger.ReadConfig(config)) return failed;

    Device &device = logger.device();
    uint32_t total = 0;
    switch (StartTransfer(device, total)) {
    case TransferStart::OpenFailed: return logger.CallFailed(kExitFailed, "the logger could not be opened");
    case TransferStart::SizeFailed: return logger.CallFailed(kExitFailed, "the logger did not give the size of its records");
    case TransferStart::TooLarge:
        return Fail(kExitFailed, "the logger reports " + std::to_string(total) + " bytes of records, more than the " +
                                     std::to_string(kReceiveBufferSize) + " a download holds");
    case TransferStart::Started: break;
    }

    CatchInterrupt();
    std::vector<uint8_t> buffer(kReceiveBufferSize);
    if (const int failed = ReceiveRecords(logger, buffer, total)) return failed;

    const std::vector<uint8_t> converted = ConvertRecords(std::span(buffer).first(total), config);
    const SampleCount count = CountSamples(converted);
    if (count.samples == 0) {
        std::printf("the logger holds no records; no file written\n");
        return kExitSuccess;
    }
    const std::span<const uint8_t> data = std::span(converted).first(count.length);
    if (!force && PathTaken(dataPath)) return RefuseToReplace(dataPath);  // appeared while the records came in
    std::error_code error;
    const std::vector<uint8_t> fileBytes = DataFileBytes(data);
    const QString fileName = PathFromBytes(fs::absolute(dataPath).string());
    if (archive)
        if (const QString problem = QueueDownloadFile(ProgramFolder(), fileBytes, fileName, config); !problem.isEmpty())
            PrintErr(QStringLiteral("qm471-cli: the list of files not archived cannot be kept: %1\n").arg(problem));
    if (!WriteDataFile(dataPath, data, error)) {
        if (archive) UnqueueDownloadFile(ProgramFolder(), fileName);
        return CouldNotWrite(dataPath, error);
    }
    const DataFileContent content = ReadDataFile(fileBytes);
    std::printf("saved %s: %zu segment%s, %zu record%s\n", dataPath.c_str(), content.segments.size(),
                content.segments.size() == 1 ? "" : "s", count.samples, count.samples == 1 ? "" : "s");
    std::fflush(stdout);
    // The file is written and synced: a slow or stalled archive must not keep every other program
    // from the logger.
    logger.Release();
    const int archived = archive ? Archive(fileName, fileBytes, config) : kExitSuccess;
    if (csvPath) {
        if (!force && PathTaken(*csvPath)) return RefuseToReplace(*csvPath);
        if (!WriteCsvFile(*csvPath, content, {}, error, {dataPath})) return CouldNotWrite(*csvPath, error);
        std::printf("saved %s\n", csvPath->c_str());
    }
    return archived;
}

// Without -o: the download folder, a file named for the local time it starts, "2027-01-03_023000.dat",
// or "2027-01-03_023000-2.dat" when another download of that second has the name: no one is there to
// choose another.
fs::path DatedFileInDownloadFolder() {
    const std::string time =
        QDateTime::fromSecsSinceEpoch(CurrentTime()).toString(QStringLiteral("yyyy-MM-dd_HHmmss")).toStdString();
    const fs::path folder = PathToBytes(UserFileLocation(UserFile::DataFolder));
    // Made here, where it is written into: beside a copy of the programs it may not exist yet. A
    // folder that cannot be made is said by the write that follows.
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    fs::path path = folder / (time + ".dat");
    for (int n = 2; PathTaken(path); ++n) path = folder / (time + "-" + std::to_string(n) + ".dat");
    return path;
}

struct DownloadOptions {
    std::string output;  // empty: a dated file in the download folder
    std::string csv;  // empty: no CSV file
    bool force = false;
    bool noArchive = false;
};

}  // namespace

void DefineDownloadCommand(CLI::App &program, CommandRun &chosen) {
    CLI::App *command = program.add_subcommand("download", "the logger's records into a data file");
    command->footer(R"text(Transfers the logger's records and writes them as a data file, the same bytes the qm471 download
window writes: FILE.dat, or without -o a file named for the local date and time in the download
folder (~/Documents/QM471 once installed, data beside the program otherwise). A progress bar shows
on stderr when it is a terminal. Nothing is written when the transfer fails, and no file is written
when the logger holds no records.
Once the data file is written it is added to the archive (see `qm471-cli archive --help`), unless
--no-archive is given or archiving is off. When that fails the data file stays written, one line
says "not archived: REASON (ARCHIVE)", the file waits in `qm471-cli archive pending`, and the status
is 4. Files that waited are archived after the next download that is. A file written while
archiving is off waits too, for when it is on again (status 0: nothing failed).)text");
    const auto options = std::make_shared<DownloadOptions>();
    command->add_option("-o,--output", options->output, "the data file (default: the download folder, the date and time)")
        ->type_name("FILE.dat")
        ->check(FileNameCheck());
    command->add_option("--csv", options->csv, "also write the records as CSV (as the export command does)")
        ->type_name("FILE.csv")
        ->check(FileNameCheck());
    command->add_flag("--force", options->force, "replace files that exist (never replaced otherwise)");
    command->add_flag("--no-archive", options->noArchive, "do not add this download to the archive");
    RunWhenChosen(command, chosen, CommandRun([options] {
                      const std::optional<fs::path> csv =
                          options->csv.empty() ? std::nullopt : std::optional<fs::path>(options->csv);
                      const fs::path output =
                          options->output.empty() ? DatedFileInDownloadFolder() : fs::path(options->output);
                      return RunDownload(output, csv, options->force, !options->noArchive);
                  }));
}
