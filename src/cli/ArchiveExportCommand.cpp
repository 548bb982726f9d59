// SPDX-License-Identifier: MIT
// archive export: a logger's history as CSV, or one archived download's data file byte for byte.
#include <filesystem>
#include <memory>
#include <string_view>

#include "archive/ArchiveDownloads.h"
#include "archive/HistoryCsv.h"
#include "cli/ArchiveAccess.h"
#include "cli/ArchiveCommands.h"
#include "cli/ArchivePeriod.h"
#include "cli/CliLogger.h"
#include "cli/ExitCode.h"
#include "cli/LoggerArgument.h"
#include "files/AtomicFile.h"
#include "platform/PathBytes.h"

namespace {

namespace fs = std::filesystem;

// Writes either a logger's history as CSV or one archived data file, as these options choose.
// RunExport refuses an existing target, opens the archive, finds the logger and its history, and
// passes on to ExportCsv or ExportDat. Both put the file in place as a whole, and both name the
// archive's own file as one that must not be replaced. The rules set on the options guarantee that
// exactly one of the two output names is filled.
struct ExportOptions {
    std::string logger;
    PeriodOptions period;
    std::string csv;
    std::string dat;
    int64_t download = 0;
    CsvOptions csvOptions;
    bool force = false;
};

// The files the export must never replace: an SQLite archive is one.
std::vector<fs::path> Inputs(const Archive &archive) {
    // Only an SQLite archive is a file that an output path could hit; for a database on a server
    // there is nothing to protect.
    if (archive.Engine() != ArchiveEngine::kSqlite) return {};
    return {fs::path(PathToBytes(archive.Location().path))};
}

int ExportCsv(const Archive &archive, int64_t historyId, const ExportOptions &options) {
    int refused = 0;
    // When there is no period, `refused` holds the exit status to return.
    const std::optional<HistoryPeriod> period = PeriodOf(options.period, "archive export", refused);
    if (!period) return refused;
    // Written as it is read; the file is put in place only once the whole history is in it.
    AtomicFileWriter out;
    bool opened = false;
    std::error_code error;
    const HistoryCsvResult csv =
        WriteHistoryCsv(archive, historyId, *period, options.csvOptions, [&](std::string_view part) {
            // The output is opened at the first part, so a read that fails before it leaves the
            // target's folder untouched. Returning false stops the reading, and `error` then tells
            // why the file could not be opened or written.
            if (!opened) {
                opened = out.Open(options.csv, error, Inputs(archive));
                if (!opened) return false;
            }
            return out.Write({reinterpret_cast<const uint8_t *>(part.data()), part.size()}, error);
        });
    // The order matters: a failed read, a failed write and an empty period each return before
    // Commit, so a file that --force would replace keeps its old content.
    if (!csv.problem.isEmpty()) return Fail(kExitFailed, "the archive cannot be read: " + csv.problem.toStdString());
    if (csv.stopped) return CouldNotWrite(options.csv, error);
    if (csv.samples == 0) return Fail(kExitFailed, "no samples in that period; nothing written");
    if (!out.Commit(error)) return CouldNotWrite(options.csv, error);
    std::printf("saved %s: %zu records\n", options.csv.c_str(), csv.samples);
    return kExitSuccess;
}

int ExportDat(const Archive &archive, int64_t historyId, const ExportOptions &options) {
    // The download is looked up within the chosen logger's history, so the id of another logger's
    // download counts as missing. That is a mistake in the arguments, unlike a problem in reading
    // the archive, and gets the usage message.
    const DownloadFile file = ArchivedFile(archive, options.download, historyId);
    if (file.missing)
        return UsageFailure("archive export", "download " + std::to_string(options.download) +
                                                  " is not in that logger's history; `qm471-cli archive show " +
                                                  options.logger + "` lists its downloads");
    if (!file.problem.isEmpty()) return Fail(kExitFailed, "the archive cannot be read: " + file.problem.toStdString());
    std::error_code error;
    // This points into `file`, which must live until the write is done.
    const auto *bytes = reinterpret_cast<const uint8_t *>(file.bytes.constData());
    if (!WriteFileAtomically(options.dat, std::span(bytes, static_cast<std::size_t>(file.bytes.size())), error,
                             Inputs(archive)))
        return CouldNotWrite(options.dat, error);
    std::printf("saved %s: download %lld, %lld bytes as archived\n", options.dat.c_str(),
                static_cast<long long>(options.download), static_cast<long long>(file.bytes.size()));
    return kExitSuccess;
}

int RunExport(const ExportOptions &options) {
    const std::string &out = options.csv.empty() ? options.dat : options.csv;
    // Tested before the archive is opened, so a taken name is refused without touching the
    // archive.
    if (!options.force && PathTaken(out)) return RefuseToReplace(out);
    std::unique_ptr<Archive> archive;
    if (const int failed = OpenArchiveForCommand(archive)) return failed;
    ArchivedLogger logger;
    if (const int failed = FindLoggerForCommand(*archive, "archive export", options.logger, logger)) return failed;
    // A linked logger's samples belong to the history it was joined to: if logger 5 is linked into
    // 2, either name exports history 2. An unlinked logger's history has its own id.
    const int64_t historyId = logger.linkedInto.value_or(logger.id);
    return options.csv.empty() ? ExportDat(*archive, historyId, options) : ExportCsv(*archive, historyId, options);
}

}  // namespace

void DefineArchiveExportCommand(CLI::App &archive, CommandRun &chosen) {
    CLI::App *command = archive.add_subcommand("export", "a logger's history as CSV, or an archived data file");
    command->footer(R"(With --csv, the logger's samples over the period (all without --from and --to) as CSV, the same
columns as `qm471-cli export` writes. With --dat and --download ID (the ids `archive show` lists),
that download's data file exactly as it was archived, byte for byte. An existing file is replaced
only with --force, and never the archive itself.)");
    const auto options = std::make_shared<ExportOptions>();
    command->add_option("LOGGER", options->logger, kLoggerArgumentHelp)->required();
    AddPeriodOptions(*command, options->period);
    CLI::Option *csv = command->add_option("--csv", options->csv, "write the history as CSV")
                           ->type_name("OUT.csv")
                           ->check(FileNameCheck());
    CLI::Option *dat = command->add_option("--dat", options->dat, "write one archived download's data file")
                           ->type_name("OUT.dat")
                           ->check(FileNameCheck());
    CLI::Option *download =
        command->add_option("--download", options->download, "the download --dat writes")->type_name("ID");
    // An exclusion holds in both directions once stated, but a need holds in one only. That is why
    // --dat and --download each have to name the other.
    csv->excludes(dat)->excludes(download);
    dat->needs(download);
    download->needs(dat);
    // The period options were added by AddPeriodOptions and are fetched by name, so this must come
    // after that call. A period has no meaning for one whole data file.
    for (CLI::Option *period : {command->get_option("--from"), command->get_option("--to")}) dat->excludes(period);
    command->add_flag("--fahrenheit", options->csvOptions.fahrenheit, "CSV temperatures in degrees Fahrenheit");
    command->add_flag("--utc", options->csvOptions.utc, "CSV times in UTC instead of local time with its offset");
    command->add_flag("--force", options->force, "replace the file if it exists (never replaced otherwise)");
    // Neither option can be marked as required, since each is valid alone, so their joint absence
    // is caught here, still during parsing. The reference to `chosen` must stay valid until then,
    // while the inner function holds its own share of the options.
    command->callback([options, &chosen] {
        if (options->csv.empty() && options->dat.empty()) throw CLI::RequiredError("--csv or --dat");
        chosen = [options] { return RunExport(*options); };
    });
}
