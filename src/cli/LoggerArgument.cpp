// SPDX-License-Identifier: MIT
#include "cli/LoggerArgument.h"

#include <algorithm>

// Resolves the text a user typed for a logger to one entry of the list passed in, or to a sentence
// saying why none can be chosen.
const char *const kLoggerArgumentHelp =
    "a logger of the archive: its id from `qm471-cli archive list`, or its description when no other "
    "logger has the same (digits alone are always an id)";

std::variant<ArchivedLogger, std::string> FindLoggerArgument(const std::vector<ArchivedLogger> &loggers,
                                                             const std::string &argument) {
    // std::all_of is true for an empty range, so without the empty check an empty argument would
    // be compared with ids instead of descriptions.
    const bool digits =
        !argument.empty() && std::all_of(argument.begin(), argument.end(), [](char c) { return c >= '0' && c <= '9'; });
    std::vector<const ArchivedLogger *> found;
    for (const ArchivedLogger &logger : loggers) {
        // Ids are compared as text, so "007" does not find logger 7.
        const bool named =
            digits ? std::to_string(logger.id) == argument : logger.description == QString::fromStdString(argument);
        if (named) found.push_back(&logger);
    }
    // The pointers lead into the caller's list; the result is a copy and does not depend on it.
    if (found.size() == 1) return *found.front();
    if (found.empty())
        return "the archive knows no logger " + std::string(digits ? "with id " : "described as ") + argument +
               "; `qm471-cli archive list` shows them";
    std::string ids;
    for (const ArchivedLogger *logger : found) ids += (ids.empty() ? "" : ", ") + std::to_string(logger->id);
    return "loggers " + ids + " are all described as " + argument + "; name one by its id";
}
