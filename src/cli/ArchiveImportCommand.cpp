// SPDX-License-Identifier: MIT
// archive import: data files written earlier (a download not archived then, another PC's file) added
// to the archive.
#include <filesystem>
#include <memory>

#include "archive/ArchiveChoice.h"
#include "archive/ArchiveDownload.h"
#include "archive/ArchiveSeal.h"
#include "archive/PendingArchive.h"
#include "archive/Provenance.h"
#include "archive/Sha256.h"
#include "cli/ArchiveAccess.h"
#include "cli/ArchiveCommands.h"
#include "cli/AuditRecord.h"
#include "cli/CliLogger.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "cli/PendingLines.h"
#include "commandline/ParseArguments.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileReader.h"
#include "files/WholeFile.h"
#include "platform/PathBytes.h"

namespace {

namespace fs = std::filesystem;

// The bytes of `sha256` are in the archive now: the files written with them wait no longer, this
// one or a copy of it that was moved or deleted since.
int TakeOffPending(const std::string &path, const QString &sha256) {
    // Entries are matched by content, not by name, so `path` serves only the message. The loop
    // goes on after a match, because the same bytes can wait under several paths. The first entry
    // that cannot be removed ends it with a failure, although the file itself is archived.
    for (const PendingFile &waiting : ReadPendingFiles(ProgramFolder()).files) {
        if (waiting.sha256 != sha256) continue;
        if (const QString problem = RemovePendingFile(ProgramFolder(), waiting.path); !problem.isEmpty())
            return Fail(kExitFailed, path + ": archived, but still in `qm471-cli archive pending`: " + problem.toStdString());
    }
    return kExitSuccess;
}

// One file: 0 when archived or already there, with its line on stdout; 1 with its line on stderr.
int Import(const Archive &archive, bool sealing, const std::string &path) {
    // The file is read whole, up to a size limit, because the archive and the checksum below must
    // both work on the same bytes.
    const WholeFile file = ReadWholeFile(path, kMaxDataFileBytes);
    if (file.outcome != WholeFile::Outcome::kRead) return Fail(kExitFailed, path + ": " + WholeFileProblem(file));
    DownloadToArchive download;
    download.kind = DownloadKind::kImport;
    // The span only views the bytes, so `file` must stay alive and unchanged through the call to
    // ArchiveDownload.
    download.fileBytes = std::span(reinterpret_cast<const uint8_t *>(file.bytes.data()), file.bytes.size());
    // Made absolute, since a relative name would mean nothing to someone reading the record from
    // another folder.
    download.fileName = PathFromBytes(fs::absolute(path).string());
    download.provenance = CurrentProvenance();
    const ArchivedDownload added = ArchiveDownload(archive, download);
    // Returning before TakeOffPending leaves a waiting file on the list, so it can be tried again
    // later.
    if (!added.problem.isEmpty())
        return Fail(kExitFailed, path + ": not archived: " + added.problem.toStdString() + " (" +
                                     ArchiveLocationText(archive.Location()).toStdString() + ")");
    const QString sha256 = Sha256Hex(QByteArrayView(file.bytes.data(), static_cast<qsizetype>(file.bytes.size())));
    // Importing the same file twice is a success, not an error. Nothing was added, so there is
    // nothing to seal, but a waiting entry for these bytes still has to go.
    if (added.alreadyArchived) {
        std::printf("%s: already archived as download %lld\n", path.c_str(), static_cast<long long>(added.downloadId));
        return TakeOffPending(path, sha256);
    }
    // A file of 100 samples of which 70 were already archived reads "30 new samples of 100".
    std::printf("%s: archived as download %lld of logger %lld: %zu new sample%s of %zu", path.c_str(),
                static_cast<long long>(added.downloadId), static_cast<long long>(added.loggerId), added.added,
                added.added == 1 ? "" : "s", added.samples);
    if (added.differing > 0)
        std::printf(", %zu differing from the archived one at the same time (kept beside it)", added.differing);
    std::printf("\n");
    // Pushed out now because the next steps can print to stderr, and with stdout sent to a pipe
    // this line would otherwise appear after theirs.
    std::fflush(stdout);
    // The status is kept instead of returned at once, so that trouble with the pending list does
    // not prevent the sealing of what was just archived. A sealing problem also ends in the failed
    // status.
    const int taken = TakeOffPending(path, sha256);
    const SealOutcome sealed = SealIfChosen(archive, sealing, download.provenance);
    if (!sealed.problem.isEmpty()) return Fail(kExitFailed, path + ": " + sealed.problem.toStdString());
    return taken;
}

int RunImport(const std::vector<std::string> &files, bool pending) {
    // The file names cannot be marked as required in the definition, since --pending alone is
    // valid, so the empty call is refused here.
    if (files.empty() && !pending) return UsageFailure("archive import", "give FILE.dat or --pending");
    std::unique_ptr<Archive> archive;
    if (const int failed = OpenArchiveForCommand(archive)) return failed;
    const StoredArchiveChoice choice = ReadArchiveChoice(ProgramFolder());
    // Sealing needs a stored choice that asks for it; without a stored choice it is off. It is
    // read once and holds for the whole run.
    const bool sealing = choice.choice && choice.choice->sealing;
    int status = kExitSuccess;
    // A failure is remembered and the loop goes on: if the second of three files cannot be read,
    // the first and third are still archived and the status is 1.
    for (const std::string &file : files)
        if (Import(*archive, sealing, file) != kExitSuccess) status = kExitFailed;
    if (pending) {
        // The named files come first: one that was also waiting has been taken off the list by
        // Import, so it is not tried a second time here.
        const std::vector<PendingRetry> retried = RetryPendingFiles(ProgramFolder(), *archive);
        if (!PrintPendingRetries(retried)) status = kExitFailed;
        if (!retried.empty()) SealIfChosen(*archive, sealing, CurrentProvenance());
    }
    return status;
}

}  // namespace

void DefineArchiveImportCommand(CLI::App &archive, CommandRun &chosen) {
    CLI::App *command = archive.add_subcommand("import", "add data files written earlier to the archive");
    command->footer(R"(Adds each data file to the archive as an import, whether or not archiving is on: a download
that could not be archived when it was made, or a file from elsewhere. A data file does not name
its model; it is filed under the one this program downloads, by the description it carries. A file
the archive already holds is left as it is. A file that waits in `archive pending` (or a copy of
it moved since) is taken off that list once it is archived so. Each file is one line; the status is 1 when any file
could not be added, the others added all the same. --pending also archives the files that wait in
`archive pending`, each as the download it was, and takes them off that list; one that was deleted
or changed since stays on it, and the status is 1.)");
    // Both values are filled during parsing, after this function has returned, so the stored work
    // shares their ownership.
    const auto files = std::make_shared<std::vector<std::string>>();
    const auto pending = std::make_shared<bool>(false);
    command->add_option("FILE.dat", *files, "data files");
    command->add_flag("--pending", *pending, "also archive the files that wait in `archive pending`");
    RunWhenChosen(command, chosen, CommandRun([files, pending] { return RunImport(*files, *pending); }));
}
