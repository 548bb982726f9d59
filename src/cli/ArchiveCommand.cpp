// SPDX-License-Identifier: MIT
// `archive`: the group of commands over the archive of downloads, and --from/--to as they all read them.
#include "cli/ArchiveCommands.h"
#include "cli/TimeInput.h"
#include "commandline/ParseArguments.h"

namespace {

// Defines the `archive` command group with its long help, and the period options its commands
// share. DefineArchiveCommand hands the group and the one `chosen` slot to each subcommand's
// define function, and a subcommand picked on the command line puts its work in that slot.
// AddPeriodOptions checks --from and --to while the arguments are parsed but keeps them as text,
// so a command converts them again when it runs.
const char *const kArchiveDetails =
    R"(Every download that `qm471-cli download` or the qm471 download window writes is kept in the
archive: the data file byte for byte with its SHA-256, who downloaded it, where and when, the
logger's configuration read at that download, and its samples in one history per logger. Erases,
configuration writes, imports, links and checks are added to an audit trail whose rows are chained
by SHA-256.

The archive is an SQLite file or a PostgreSQL database, chosen with `archive use` for every program.
Until one is chosen it is $XDG_DATA_HOME/qm471/archive.sqlite (archive.sqlite beside a program run
from its build folder).

LOGGER names a logger: its id from `archive list`, or its description when no other logger has the
same (digits alone are always an id). A logger is known by its model and its description at the
download; a description changed later starts a new history until `archive link` joins the two.

--from and --to take a date or a date and time: 2026-06-01, 2026-06-01T14:30,
2026-06-01 14:30:15, in local time, or with Z or an offset (2026-06-01T14:30+02:00). A date alone
in --to includes that whole day.)";

}  // namespace

void AddPeriodOptions(CLI::App &command, PeriodOptions &period) {
    // Builds one check per option, because a date alone means the start of the day for --from and
    // its end for --to: the same date in both covers that whole day. The parsed moment is dropped
    // here; only whether the text parses counts.
    const auto check = [](DayEnd end) {
        return ValueCheck(
            [end](const std::string &text) { return ParseTimeInput(QString::fromStdString(text), end).has_value(); },
            "takes " + TimeInputForms().toStdString());
    };
    // The option keeps a reference to the string and fills it during parsing, so `period` must
    // outlive this call.
    command.add_option("--from", period.from, "the first moment included")
        ->type_name("TIME")
        ->check(check(DayEnd::kStart));
    command.add_option("--to", period.to, "the last moment included")->type_name("TIME")->check(check(DayEnd::kEnd));
}

void DefineArchiveCommand(CLI::App &program, CommandRun &chosen) {
    CLI::App *archive = program.add_subcommand("archive", "the archive of every download, and its audit trail");
    archive->footer(kArchiveDetails);
    // The list works only while each function has the same signature, and its order is the order
    // in which the help lists the commands.
    for (const auto define :
         {DefineArchiveListCommand, DefineArchiveShowCommand, DefineArchiveExportCommand, DefineArchiveImportCommand,
          DefineArchiveVerifyCommand, DefineArchiveAuditCommand, DefineArchiveUseCommand, DefineArchiveLinkCommand, DefineArchiveSealCommand,
          DefineArchivePendingCommand, DefineArchiveReviewCommand, DefineArchiveCommentCommand,
          DefineArchiveSignCommand, DefineArchiveRevokeCommand, DefineArchiveServeCommand})
        define(*archive, chosen);
}
