// SPDX-License-Identifier: MIT
#include "commandline/ParseArguments.h"

#include <memory>

#include "commandline/HelpFormat.h"

namespace {

// Sets up a CLI11 program and turns one command line into either an answer to print or the chosen
// command's words. DefineProgram installs the help and version flags whose exceptions
// ParseArguments catches. A parse that succeeds but stops at a group of commands is turned into a
// usage error as well.
std::vector<const CLI::App *> CommandsOf(const CLI::App &app) {
    return app.get_subcommands([](const CLI::App *sub) { return !sub->get_name().empty(); });
}

// The deepest command given, and its words below the program.
const CLI::App &Chosen(const CLI::App &program, std::string &words) {
    const CLI::App *app = &program;
    while (!app->get_subcommands().empty()) {
        // Without a filter, get_subcommands() gives the commands parsed from the arguments, not
        // those defined, so the loop ends at the last one given.
        app = app->get_subcommands().front();
        words += (words.empty() ? "" : " ") + app->get_name();
    }
    return *app;
}

// "show or set", "show, use, reset or check".
std::string Alternatives(const std::vector<const CLI::App *> &commands) {
    std::string text;
    // The first name is tested before the last, so a single command gets no separator.
    for (std::size_t i = 0; i < commands.size(); ++i)
        text += (i == 0 ? "" : i + 1 == commands.size() ? " or " : ", ") + commands[i]->get_name();
    return text;
}

}  // namespace

void DefineProgram(CLI::App &program, const std::string &version, const std::string &details) {
    program.formatter(std::make_shared<HelpFormat>());
    program.set_help_flag("-h,--help", "this help; after a command, that command's");
    program.set_version_flag("--version", program.get_name() + " " + version, "the program's name and version");
    // Commands copy these defaults when they are created, so they must be added after this call to
    // refuse flag values too.
    program.option_defaults()->disable_flag_override();
    // Zero is accepted here, so a line without a command passes the parse and is refused by
    // ParseArguments instead.
    program.require_subcommand(0, 1);
    program.footer(details);
}

ParsedArguments ParseArguments(CLI::App &program, const std::vector<std::string> &args) {
    ParsedArguments parsed;
    try {
        program.parse(std::vector<std::string>(args.rbegin(), args.rend()));  // CLI11 takes them last first
    } catch (const CLI::CallForHelp &) {
        // Help and version exceptions derive from ParseError and must be caught before it, or they
        // would end as usage errors. help() descends to the command parsed so far.
        parsed.answer = ImmediateAnswer{0, program.help(), {}};
    } catch (const CLI::CallForVersion &version) {
        parsed.answer = ImmediateAnswer{0, version.what() + std::string("\n"), {}};
    } catch (const CLI::ParseError &error) {
        Chosen(program, parsed.command);
        parsed.answer =
            ImmediateAnswer{kUsageExitStatus, {}, UsageErrorText(program.get_name(), parsed.command, error.what())};
    }
    // Chosen appends to parsed.command, so returning here also keeps a failed parse from
    // collecting the words twice.
    if (parsed.answer) return parsed;

    const std::vector<const CLI::App *> commands = CommandsOf(Chosen(program, parsed.command));
    if (!commands.empty()) {
        const std::string message =
            parsed.command.empty() ? "no command given" : parsed.command + " needs " + Alternatives(commands);
        parsed.answer =
            ImmediateAnswer{kUsageExitStatus, {}, UsageErrorText(program.get_name(), parsed.command, message)};
    }
    return parsed;
}

CLI::Validator ValueCheck(std::function<bool(const std::string &)> accepts, const std::string &refusal) {
    // CLI11 takes an empty result as acceptance and other text as the error, so `refusal` must not
    // be empty.
    return CLI::Validator([accepts = std::move(accepts),
                           refusal](std::string &value) { return accepts(value) ? std::string() : refusal; },
                          std::string());
}

std::string UsageErrorText(const std::string &program, const std::string &command, const std::string &message) {
    return program + ": " + message + "\nTry '" + program + " " + command + (command.empty() ? "" : " ") + "--help'.\n";
}
