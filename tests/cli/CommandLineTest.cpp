// SPDX-License-Identifier: MIT
// qm471-cli's command line taken apart in-process: the lines it refuses and why, the lines it
// runs, --help and --version.
#include <gtest/gtest.h>

#include "cli/CommandLine.h"

namespace {

// Hands argument lists straight to ParseCommandLine and checks which outcome comes back: an
// answer, with an exit code and the texts for output and errors, or no answer and a run to call.
// Refused lines must give exit code 2 and text in err alone; good lines must leave the answer
// empty and set run; help and version requests are answers with text in out. The tests look at run
// but never call it, so a row may name erase or a file that does not exist. FirstLine, used on
// help texts, returns the whole text when it holds no line break.
std::string FirstLine(const std::string &text) { return text.substr(0, text.find('\n')); }

// The second line of an error points at the deepest command that was recognised. "config set
// colour=red" points at the help of "config set", but "config list" points at "config", since list
// is not one of its commands. Values are refused here too, before a command runs: a number out of
// range, an empty file name, an alert program that cannot be found.
TEST(CliCommandLine, UsageErrorsExitTwoWithOneLineAndAPointerToTheCommandsHelp) {
    const struct {
        // The words after the program's name, so an empty list is the program started with
        // nothing.
        std::vector<std::string> args;
        // The message alone; the loop puts the program's name before it and the pointer to the
        // help after it.
        const char *line;
        // Ends in a space unless empty, because it is joined directly to "--help'": "watch " gives
        // 'qm471-cli watch --help' and "" gives 'qm471-cli --help'.
        const char *help;  // the command whose help the second line points at
    } cases[] = {
        {{}, "no command given", ""},
        {{"frobnicate"}, "The following argument was not expected: frobnicate", ""},
        {{"--colour"}, "The following argument was not expected: --colour", ""},
        {{"status", "--yes"}, "The following argument was not expected: --yes", "status "},
        {{"status", "extra"}, "The following argument was not expected: extra", "status "},
        {{"status", "watch"}, "The following argument was not expected: watch", "status "},
        {{"status", "--json=1"}, "json was given a disallowed flag override", "status "},
        {{"watch", "--every"}, "--every: 1 required SECONDS missing", "watch "},
        {{"watch", "--every", "0"}, "--every: takes seconds from 0.1 to 86400", "watch "},
        {{"watch", "--every=fast"}, "--every: takes seconds from 0.1 to 86400", "watch "},
        {{"watch", "--every", "86400.5"}, "--every: takes seconds from 0.1 to 86400", "watch "},
        {{"watch", "--count", "1.5"}, "--count: takes a whole number of lines, 1 or more", "watch "},
        {{"watch", "--count", "0"}, "--count: takes a whole number of lines, 1 or more", "watch "},
        {{"watch", "--alert", ""}, "--alert: names no program that can be run", "watch "},
        {{"watch", "--alert", "no-such-program-qm471 --to me"}, "--alert: names no program that can be run", "watch "},
        {{"watch", "--notify", "--detached-after", "0"}, "--detached-after: takes seconds from 0.1 to 86400", "watch "},
        {{"watch", "--alert=true", "--alert-timeout", "-1"}, "--alert-timeout: takes seconds from 0.1 to 86400", "watch "},
        {{"schedule"}, "schedule needs on, off or show", "schedule "},
        {{"schedule", "on", "--at", "24:00"}, "--at: takes a time of day from 00:00 to 23:59", "schedule on "},
        {{"schedule", "on", "--at", "2am"}, "--at: takes a time of day from 00:00 to 23:59", "schedule on "},
        {{"schedule", "off", "--at", "02:00"}, "The following arguments were not expected: 02:00 --at", "schedule off "},
        {{"download", "-o", ""}, "--output: needs a file name", "download "},
        {{"download", "-o", "a.dat", "--csv", ""}, "--csv: needs a file name", "download "},
        {{"download", "-o", "a.dat", "-o", "b.dat"}, "--output: At Most 1 required but received 2", "download "},
        {{"config"}, "config needs show or set", "config "},
        {{"config", "list"}, "The following argument was not expected: list", "config "},
        {{"config", "show", "--dry-run"}, "The following argument was not expected: --dry-run", "config show "},
        {{"config", "set"}, "KEY=VALUE is required", "config set "},
        {{"config", "set", "--json", "alarm=on"}, "The following argument was not expected: --json", "config set "},
        {{"config", "set", "colour=red"},
         "unknown key colour (description, interval, unit, high-rh, low-rh, high-temp, low-temp, alarm, clock)",
         "config set "},
        {{"config", "set", "alarm=on", "alarm=off"}, "alarm given twice", "config set "},
        {{"export", "a.dat"}, "--csv is required", "export "},
        {{"export", "--csv", "b.csv"}, "FILE.dat is required", "export "},
        {{"summary", "a.dat", "b.dat"}, "The following argument was not expected: b.dat", "summary "},
        {{"device"}, "device needs show, use, reset or check", "device "},
        {{"device", "fix"}, "The following argument was not expected: fix", "device "},
        {{"device", "use"}, "PATH is required", "device use "},
        {{"device", "use", "a.dll", "b.dll"}, "The following argument was not expected: b.dll", "device use "},
        {{"device", "check", "a.dll"}, "The following argument was not expected: a.dll", "device check "},
    };
    for (const auto &c : cases) {
        // Names the arguments of the row in a failure, as the assertions below are the same for
        // each row.
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CommandLine line = ParseCommandLine(c.args);
        // ASSERT, because the lines below read through the answer. It ends the whole test, so the
        // rows after a line wrongly accepted are not tried.
        ASSERT_TRUE(line.parsed.answer);
        EXPECT_EQ(line.parsed.answer->exitCode, 2);
        // An error must leave the output empty, so that whoever reads the output of --json or
        // --csv from a pipe does not get a message in place of data.
        EXPECT_EQ(line.parsed.answer->out, "");
        // Compared whole, so an extra line or a missing line end fails. For "schedule off --at
        // 02:00" the text is "qm471-cli: The following arguments were not expected: 02:00 --at",
        // then "Try 'qm471-cli schedule off --help'.", the stray words standing in the reverse of
        // their typed order.
        EXPECT_EQ(line.parsed.answer->err,
                  std::string("qm471-cli: ") + c.line + "\nTry 'qm471-cli " + c.help + "--help'.\n");
    }
}

// Only acceptance is checked, not the values that were read. The rows cover a value after a space
// or an equals sign, options before, between and after the file names, and "--", after which
// "--odd name.dat" is a file and not an option. The --alert command is one argument holding the
// program and its own arguments; its program has to exist on the machine running the test, since
// one that cannot be run is refused.
TEST(CliCommandLine, EveryFormOfAGoodLineReachesItsCommand) {
    const std::vector<std::vector<std::string>> lines = {
        {"status"},
        {"status", "--json"},
        {"watch", "--every=0.1", "--count", "3", "--csv"},
        {"download", "--csv", "b.csv", "--output=a.dat", "--force"},
        {"download", "-o", "-"},  // a file named "-" is a value, not an option
        {"erase", "--yes"},
        {"config", "show", "--json"},
        {"config", "set", "alarm=on", "--dry-run", "interval=15min"},
        {"export", "--utc", "a.dat", "--csv", "b.csv", "--fahrenheit"},
        {"summary", "--", "--odd name.dat"},
        {"device", "use", "/opt/RH_Temp.dll"},
        {"device", "check"},
        {"download", "-o", "a.dat", "--no-archive"},
        {"download"},
        {"watch", "--every", "60", "--alert", "/bin/true an argument", "--notify", "--detached-after", "0.5",
         "--alert-timeout=10"},
        {"schedule", "on", "--at", "2:00"},
        {"schedule", "on"},
        {"schedule", "off"},
        {"schedule", "show"},
        {"archive", "list"},
        {"archive", "show", "Fridge 3", "--from", "2026-06-01", "--to=2026-06-30T18:00+02:00"},
        {"archive", "export", "2", "--csv", "h.csv", "--from", "2026-06-01 08:00", "--utc"},
        {"archive", "export", "2", "--download", "5", "--dat", "d.dat", "--force"},
        {"archive", "import", "a.dat", "b.dat"},
        {"archive", "audit", "--json"},
        {"archive", "use", "sqlite:/srv/archive.sqlite", "--on"},
        {"archive", "use", "postgresql://ann@db:5433/logs"},
        {"archive", "use", "--off"},
        {"archive", "link", "3", "Fridge 3"},
    };
    for (const auto &args : lines) {
        SCOPED_TRACE(testing::PrintToString(args));
        const CommandLine line = ParseCommandLine(args);
        // The text after << is evaluated only when the check fails, which is when there is an
        // answer, so reading err through it is sound.
        EXPECT_FALSE(line.parsed.answer) << line.parsed.answer->err;
        // Having no answer is not enough: a command that parses but was given nothing to run would
        // pass the check above and fail here.
        EXPECT_TRUE(line.run);
    }
}

// Each usage text is looked for twice, in the program's list of commands and at the head of the
// command's own help, so the two cannot drift apart. A change to a command's options has to be
// made in this table as well.
TEST(CliCommandLine, HelpForTheProgramAndEveryCommandAndTheVersion) {
    const CommandLine program = ParseCommandLine({"--help"});
    ASSERT_TRUE(program.parsed.answer);
    EXPECT_EQ(program.parsed.answer->exitCode, 0);
    // A reference into program, which stays alive to the end of the test; the loop below searches
    // this text for each command.
    const std::string &text = program.parsed.answer->out;
    EXPECT_EQ(FirstLine(text), "Usage: qm471-cli COMMAND [OPTIONS]");
    const struct {
        std::vector<std::string> command;
        const char *usage;
    } commands[] = {
        {{"status"}, "status [--json]"},
        {{"watch"},
         "watch [--every SECONDS] [--count N] [--csv] [--alert COMMAND] [--notify] [--detached-after SECONDS] "
         "[--alert-timeout SECONDS]"},
        {{"download"}, "download [-o FILE.dat] [--csv FILE.csv] [--force] [--no-archive]"},
        {{"erase"}, "erase [--yes]"},
        {{"config", "show"}, "config show [--json]"},
        {{"config", "set"}, "config set [--dry-run] KEY=VALUE..."},
        {{"export"}, "export FILE.dat --csv OUT.csv [--fahrenheit] [--utc] [--force]"},
        {{"summary"}, "summary FILE.dat [--json]"},
        {{"device", "show"}, "device show"},
        {{"device", "use"}, "device use PATH"},
        {{"device", "reset"}, "device reset"},
        {{"device", "check"}, "device check"},
        {{"archive", "list"}, "archive list [--json]"},
        {{"archive", "show"}, "archive show LOGGER [--from TIME] [--to TIME]"},
        {{"archive", "export"},
         "archive export LOGGER [--from TIME] [--to TIME] [--csv OUT.csv] [--dat OUT.dat] [--download ID] "
         "[--fahrenheit] [--utc] [--force]"},
        {{"archive", "import"}, "archive import [FILE.dat...] [--pending]"},
        {{"archive", "verify"}, "archive verify [--head ROW:HASH] [--key PUBLIC_KEY]"},
        {{"archive", "audit"}, "archive audit [--json]"},
        {{"archive", "use"}, "archive use [LOCATION] [--on] [--off]"},
        {{"archive", "link"}, "archive link FROM INTO"},
        {{"archive", "seal"}, "archive seal [--new-key] [--auto] [--no-auto]"},
        {{"archive", "pending"}, "archive pending [--json]"},
        {{"schedule", "on"}, "schedule on [--at HH:MM]"},
        {{"schedule", "off"}, "schedule off"},
        {{"schedule", "show"}, "schedule show"},
    };
    for (const auto &command : commands) {
        SCOPED_TRACE(command.usage);
        // The line break and two spaces tie the match to the start of an indented line. What
        // follows the usage on that line is not checked.
        EXPECT_NE(text.find(std::string("\n  ") + command.usage), std::string::npos);
        std::vector<std::string> args = command.command;
        // Nothing else is given, so help has to win over missing arguments: "device use" alone is
        // refused for want of PATH, but "device use --help" must answer with exit code 0.
        args.push_back("--help");
        const CommandLine help = ParseCommandLine(args);
        ASSERT_TRUE(help.parsed.answer);
        EXPECT_EQ(help.parsed.answer->exitCode, 0);
        // The whole first line must match, so even the long usage of watch has to stay on one
        // line.
        EXPECT_EQ(FirstLine(help.parsed.answer->out), std::string("Usage: qm471-cli ") + command.usage);
    }
    // config does nothing by itself and is refused without show or set, yet its help must work,
    // here through the short form -h. It lists the usage of both its commands.
    const CommandLine config = ParseCommandLine({"config", "-h"});
    ASSERT_TRUE(config.parsed.answer);
    const std::string &configHelp = config.parsed.answer->out;
    // Takes the text up to the first blank line, the + 1 keeping the line break that ends the last
    // usage line. Without a blank line, npos + 1 wraps to 0 and the empty text fails the
    // comparison.
    EXPECT_EQ(configHelp.substr(0, configHelp.find("\n\n") + 1),
              "Usage: qm471-cli config show [--json]\n       qm471-cli config set [--dry-run] KEY=VALUE...\n");

    const CommandLine version = ParseCommandLine({"--version"});
    ASSERT_TRUE(version.parsed.answer);
    // The number is written out here, so a new program version needs this line changed too.
    EXPECT_EQ(version.parsed.answer->out, "qm471-cli 3.4\n");
}

}  // namespace
