// SPDX-License-Identifier: MIT
#include "commandline/HelpFormat.h"

namespace {

constexpr std::size_t kColumn = 30;  // where the right column of a table starts

std::vector<const CLI::App *> CommandsOf(const CLI::App &app) {
    return app.get_subcommands([](const CLI::App *sub) { return !sub->get_name().empty(); });
}

// What a command's usage shows and its table explains: everything but --help and --version.
std::vector<const CLI::Option *> OwnOptions(const CLI::App &app) {
    return app.get_options(
        [&app](const CLI::Option *option) { return option != app.get_help_ptr() && option != app.get_version_ptr(); });
}

bool TakesValue(const CLI::Option &option) { return option.get_items_expected_max() > 0; }

// "[--every SECONDS]", "-o FILE.dat", "KEY=VALUE...", or the option text a positional gives whole.
std::string UsageWord(const CLI::Option &option) {
    std::string word;
    if (!option.get_option_text().empty()) {
        word = option.get_option_text();
    } else if (option.get_positional()) {
        word = option.get_name(true);
        if (option.get_items_expected_max() > 1) word += "...";
    } else {
        word = option.get_snames().empty() ? "--" + option.get_lnames().front() : "-" + option.get_snames().front();
        if (TakesValue(option)) word += " " + option.get_type_name();
    }
    return option.get_required() ? word : "[" + word + "]";
}

// The command's words after `name` and its options, for every command at or below `app`.
void CollectUsages(const CLI::App &app, const std::string &name, std::vector<std::string> &lines) {
    const std::vector<const CLI::App *> commands = CommandsOf(app);
    if (commands.empty()) {
        std::string line = name;
        for (const CLI::Option *option : OwnOptions(app)) line += " " + UsageWord(*option);
        lines.push_back(line);
    }
    for (const CLI::App *command : commands)
        CollectUsages(*command, name.empty() ? command->get_name() : name + " " + command->get_name(), lines);
}

// The commands at or below `app`, with their descriptions.
void CollectCommands(const CLI::App &app, const std::string &name,
                     std::vector<std::pair<std::string, std::string>> &rows) {
    for (const CLI::App *command : CommandsOf(app)) {
        const std::string words = name.empty() ? command->get_name() : name + " " + command->get_name();
        if (CommandsOf(*command).empty()) {
            std::vector<std::string> usage;
            CollectUsages(*command, words, usage);
            rows.emplace_back(usage.front(), command->get_description());
        }
        CollectCommands(*command, words, rows);
    }
}

// Two columns; a left side too wide for its column puts the right one on the next line, and the
// right side's own lines start at the column.
std::string Table(const std::vector<std::pair<std::string, std::string>> &rows) {
    const std::string indent(kColumn, ' ');
    std::string text;
    for (const auto &[left, right] : rows) {
        std::string line = "  " + left;
        line += line.size() + 2 > kColumn ? "\n" + indent : std::string(kColumn - line.size(), ' ');
        for (const char c : right) line += c == '\n' ? "\n" + indent : std::string(1, c);
        text += line + "\n";
    }
    return text;
}

std::string OptionName(const CLI::Option &option) {
    if (option.get_positional()) return UsageWord(option);
    std::string name;
    for (const std::string &letter : option.get_snames()) name += (name.empty() ? "-" : ", -") + letter;
    for (const std::string &word : option.get_lnames()) name += (name.empty() ? "--" : ", --") + word;
    return TakesValue(option) ? name + " " + option.get_type_name() : name;
}

}  // namespace

std::string HelpFormat::make_help(const CLI::App *app, std::string name, CLI::AppFormatMode) const {
    const bool program = app->get_parent() == nullptr;
    std::string text = "Usage: ";
    if (program) {
        text += name + " COMMAND [OPTIONS]\n";
    } else {
        std::vector<std::string> usages;
        CollectUsages(*app, name, usages);
        for (std::size_t i = 0; i < usages.size(); ++i) text += (i == 0 ? "" : "       ") + usages[i] + "\n";
    }
    if (!app->get_description().empty()) text += "\n" + app->get_description() + "\n";

    std::vector<std::pair<std::string, std::string>> commands;
    CollectCommands(*app, {}, commands);
    if (!commands.empty()) text += "\nCommands:\n" + Table(commands);

    std::vector<std::pair<std::string, std::string>> options;
    for (const CLI::Option *option : program ? app->get_options() : OwnOptions(*app))
        if (!option->get_description().empty()) options.emplace_back(OptionName(*option), option->get_description());
    if (!options.empty()) text += "\nOptions:\n" + Table(options);

    // CLI11 hands each command its parent's footer: only a command's own is printed.
    const std::string footer = app->get_footer();
    if (!footer.empty() && (program || footer != app->get_parent()->get_footer())) text += "\n" + footer + "\n";
    return text;
}
