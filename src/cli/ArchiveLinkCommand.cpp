// SPDX-License-Identifier: MIT
// archive link: a logger whose description changed joins its earlier history.
#include <memory>

#include "archive/ArchiveLoggers.h"
#include "archive/Provenance.h"
#include "cli/ArchiveAccess.h"
#include "cli/ArchiveCommands.h"
#include "cli/CliLogger.h"
#include "cli/ExitCode.h"
#include "cli/LoggerArgument.h"

namespace {

// Joins one logger's history to another's and prints what became of the samples. The parser fills
// a LinkOptions, and the stored command passes both arguments to RunLink, which opens the archive,
// resolves FROM and then INTO, and leaves the joining itself to LinkLoggers. The order shows in
// the errors: when both arguments are wrong, only FROM's is reported.
int RunLink(const std::string &fromArgument, const std::string &intoArgument) {
    std::unique_ptr<Archive> archive;
    if (const int failed = OpenArchiveForCommand(archive)) return failed;
    ArchivedLogger from;
    ArchivedLogger into;
    if (const int failed = FindLoggerForCommand(*archive, "archive link", fromArgument, from)) return failed;
    if (const int failed = FindLoggerForCommand(*archive, "archive link", intoArgument, into)) return failed;
    // Both ids go in as the user named them, without following a link either logger may already
    // have; a refusal comes back as the problem text.
    const LinkOutcome linked = LinkLoggers(*archive, from.id, into.id, CurrentProvenance());
    if (!linked.problem.isEmpty()) return Fail(kExitFailed, "not linked: " + linked.problem.toStdString());
    std::printf("linked %lld into %lld: %zu samples moved, %zu already held, %zu differing kept beside others\n",
                static_cast<long long>(from.id), static_cast<long long>(into.id), linked.moved, linked.same,
                linked.differing);
    return kExitSuccess;
}

// Both arguments in one object, so that a single shared pointer keeps them for the command that
// runs after the parse.
struct LinkOptions {
    std::string from;
    std::string into;
};

}  // namespace

void DefineArchiveLinkCommand(CLI::App &archive, CommandRun &chosen) {
    CLI::App *command = archive.add_subcommand("link", "make one logger's history part of another's");
    command->footer(R"(For a logger whose description was changed: the archive knows a logger by its model and
description, so the new description started a history of its own. FROM's samples join INTO's
history (a sample INTO already holds at the same time is never replaced: one of other values is
kept beside it), and later downloads under FROM's description go to INTO. Added to the audit trail.)");
    // Has to outlive this function: the parser writes into it later, and the lambda below holds a
    // copy of the pointer.
    const auto options = std::make_shared<LinkOptions>();
    command->add_option("FROM", options->from, kLoggerArgumentHelp)->required();
    command->add_option("INTO", options->into, "the logger whose history FROM joins, named the same way")->required();
    RunWhenChosen(command, chosen, CommandRun([options] { return RunLink(options->from, options->into); }));
}
