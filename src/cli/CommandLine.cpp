// SPDX-License-Identifier: MIT
#include "cli/CommandLine.h"

#include <algorithm>

namespace {

struct CommandShape {
    const char *name;
    std::vector<std::string> flags;         // options without a value
    std::vector<std::string> valued;        // options with one
    std::size_t minWords;
    std::size_t maxWords;
    const char *fewerWords = nullptr;  // the usage error when fewer than minWords are given
};

const std::vector<CommandShape> &CommandShapes() {
    static const std::vector<CommandShape> shapes = {
        {"status", {"--json"}, {}, 0, 0},
        {"watch", {"--csv"}, {"--every", "--count"}, 0, 0},
        {"download", {"--force"}, {"-o", "--output", "--csv"}, 0, 0},
        {"erase", {"--yes"}, {}, 0, 0},
        {"config", {"--json", "--dry-run"}, {}, 1, SIZE_MAX, "config needs show or set"},
        {"export", {"--fahrenheit", "--utc"}, {"--csv"}, 1, 1, "a data file is needed"},
        {"summary", {"--json"}, {}, 1, 1, "a data file is needed"},
        {"device", {}, {}, 1, 2, "device needs show, use, reset or check"},
    };
    return shapes;
}

bool Contains(const std::vector<std::string> &list, const std::string &word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

}  // namespace

std::optional<std::string> ParsedCommand::Option(const std::string &option) const {
    const auto found = options.find(option);
    if (found == options.end()) return std::nullopt;
    return found->second;
}

std::variant<ParsedCommand, UsageError> ParseCommandLine(const std::vector<std::string> &args) {
    ParsedCommand parsed;
    std::size_t at = 0;
    for (; at < args.size() && args[at].starts_with('-'); ++at) {
        if (args[at] == "--help" || args[at] == "-h") parsed.help = true;
        else if (args[at] == "--version") parsed.version = true;
        else return UsageError{{}, "unknown option " + args[at]};
    }
    if (at == args.size()) {
        if (parsed.help || parsed.version) return parsed;
        return UsageError{{}, "no command given"};
    }
    parsed.name = args[at++];
    const auto command = std::find_if(CommandShapes().begin(), CommandShapes().end(),
                                     [&](const CommandShape &s) { return parsed.name == s.name; });
    if (command == CommandShapes().end()) return UsageError{{}, "unknown command " + parsed.name};

    bool optionsEnded = false;
    for (; at < args.size(); ++at) {
        const std::string &arg = args[at];
        if (optionsEnded || !arg.starts_with('-') || arg == "-") {
            parsed.words.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        if (Contains(command->flags, name)) {
            if (equals != std::string::npos) return UsageError{parsed.name, name + " takes no value"};
            parsed.options[name] = "";
        } else if (Contains(command->valued, name)) {
            std::string value;
            if (equals != std::string::npos) value = arg.substr(equals + 1);
            else if (at + 1 < args.size()) value = args[++at];
            else return UsageError{parsed.name, name + " needs a value"};
            const std::string key = name == "--output" ? "-o" : name;
            if (parsed.options.count(key)) return UsageError{parsed.name, name + " given twice"};
            parsed.options[key] = value;
        } else {
            return UsageError{parsed.name, "unknown option " + name};
        }
    }
    if (parsed.help) return parsed;
    if (parsed.words.size() < command->minWords)
        return UsageError{parsed.name, command->fewerWords};
    if (parsed.words.size() > command->maxWords) return UsageError{parsed.name, "unexpected argument " + parsed.words[command->maxWords]};
    return parsed;
}
