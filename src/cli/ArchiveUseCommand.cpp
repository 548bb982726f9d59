// SPDX-License-Identifier: MIT
// archive use: where every program keeps the archive, and whether downloads are archived.
#include <QFileInfo>
#include <memory>

#include "archive/ArchiveChoice.h"
#include "archive/ArchiveLocation.h"
#include "cli/ArchiveCommands.h"
#include "cli/AuditRecord.h"
#include "cli/CliLogger.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "files/UserFiles.h"
#include "platform/PathBytes.h"

namespace {

const char *const kLocationForms =
    "takes sqlite:PATH or postgresql://[USER@][HOST][:PORT]/DATABASE[?host=SOCKET_FOLDER]";

struct UseOptions {
    std::string location;
    bool on = false;
    bool off = false;
};

// Only what the arguments name is changed: a LOCATION alone keeps the archiving switch, and --on
// or --off alone keeps the location. The result is written back as one whole choice.
int RunUse(const UseOptions &options) {
    const StoredArchiveChoice stored = ReadArchiveChoice(ProgramFolder());
    // A stored choice that cannot be read is replaced only by a whole new one.
    if (!stored.choice && options.location.empty())
        return Fail(kExitFailed, stored.problem.toStdString() + "; give the location to store a new choice");
    // The default is used only when the stored choice cannot be read and a location was given; the
    // other fields then start from their defaults.
    ArchiveChoice choice = stored.choice.value_or(ArchiveChoice{});
    if (!options.location.empty()) {
        // Dereferenced without a test because the check on the LOCATION option has already parsed
        // the same text and refused what does not parse.
        choice.location = *ParseArchiveLocation(QString::fromStdString(options.location));
        // Every program reads the choice, each from its own working folder.
        if (choice.location.engine == ArchiveEngine::kSqlite)
            choice.location.path = QFileInfo(choice.location.path).absoluteFilePath();
        // This is a notice on stderr, not a failure: the command goes on and stores the rest of
        // the choice.
        if (!choice.location.password.isEmpty())
            PrintErr(
                QStringLiteral("qm471-cli: the password is not stored: libpq reads it from ~/.pgpass or "
                               "PGPASSWORD\n"));
    }
    // The two flags exclude each other, so options.on alone gives the new value: true for --on,
    // false for --off. With neither, the stored value stays.
    if (options.on || options.off) choice.archiving = options.on;
    std::error_code error;
    // Needed for both the error and the success line, so that each names the file the choice is
    // kept in.
    const std::string file = UserFilePath(UserFile::ArchiveChoice, ProgramFolder());
    if (!WriteArchiveChoice(choice, ProgramFolder(), error)) return CouldNotWrite(file, error);
    PrintOut(QStringLiteral("archive: %1 (archiving %2), stored in %3\n")
                 .arg(ArchiveLocationText(choice.location), choice.archiving ? "on" : "off", PathFromBytes(file)));
    return kExitSuccess;
}

}  // namespace

void DefineArchiveUseCommand(CLI::App &archive, CommandRun &chosen) {
    CLI::App *command =
        archive.add_subcommand("use", "choose the archive for every program, or turn archiving on or off");
    command->footer(R"(LOCATION is sqlite:PATH (a file, made at first use; a relative path is taken from the working
folder) or postgresql://[USER@][HOST][:PORT]/DATABASE, with ?host=FOLDER for a server's Unix
socket. A password is never stored: libpq reads it from ~/.pgpass or PGPASSWORD. --off stops
archiving downloads (the archive stays readable); --on starts again. The choice is kept in
$XDG_CONFIG_HOME/qm471/archive (beside a program run from its build folder) for every program.)");
    const auto options = std::make_shared<UseOptions>();
    command->add_option("LOCATION", options->location, "where the archive lives")
        ->check(ValueCheck(
            [](const std::string &text) { return ParseArchiveLocation(QString::fromStdString(text)).has_value(); },
            kLocationForms));
    CLI::Option *on = command->add_flag("--on", options->on, "archive every download (the default)");
    CLI::Option *off = command->add_flag("--off", options->off, "archive no download");
    // Without this, --on --off together would be accepted and RunUse would take it as --on.
    on->excludes(off);
    // Sets `chosen` itself, because it must first refuse a command line that would change nothing.
    // Throwing inside the callback makes this a parse error like those CLI11 raises itself.
    // `chosen` is captured by reference, so it must outlive the parsing.
    command->callback([options, &chosen] {
        if (options->location.empty() && !options->on && !options->off)
            throw CLI::ValidationError("give a LOCATION, --on or --off");
        chosen = [options] { return RunUse(*options); };
    });
}
