// SPDX-License-Identifier: MIT
// What the review commands (review, comment, sign) are about, as their command lines name it: a
// logger's history over a period, or one archived download's file; and the review as a terminal
// shows it.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "archive/Archive.h"
#include "archive/ReviewTrail.h"
#include "cli/ArchiveCommands.h"

struct ReviewOptions {
    std::string logger;
    PeriodOptions period;
    int64_t download = 0;  // 0: none
};

// LOGGER with --from and --to, or --download instead.
void AddReviewOptions(CLI::App &command, ReviewOptions &options);

// 0 with `subject` found, or the exit status with its line printed. A history without --from or
// --to runs from its first sample or to its last, as the chart program's whole history does.
int FindReviewSubject(const Archive &archive, const std::string &command, const ReviewOptions &options,
                      ReviewSubject &subject);

// Opens the chosen archive and reads the review the options name: 0 with both, or the exit status
// with its line printed.
int ReadReviewForCommand(const std::string &command, const ReviewOptions &options, std::unique_ptr<Archive> &archive,
                         Review &review);

// The subject, each excursion numbered with its comment in force, each signature with whether it
// still matches, and the SHA-256 a signature now would sign.
QString ReviewText(const Review &review);
