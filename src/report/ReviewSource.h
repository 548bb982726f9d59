// SPDX-License-Identifier: MIT
// The review the chosen archive keeps of what the chart program shows: a history read from it, or
// a data file it holds (found by its SHA-256). A data file is never reviewed outside the archive.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "archive/Archive.h"
#include "archive/ReviewTrail.h"
#include "report/ArchiveSource.h"

struct ReviewTarget {
    std::optional<ArchiveOrigin> history;  // a history from the archive
    QString filePath;                      // a data file otherwise
    std::shared_ptr<const DataFileContent> content;
    std::string programFolder;  // where the archive choice is read: the program's folder, ending with "/"
};

struct OpenedReview {
    QString problem;  // a sentence for the user: the archive could not be opened or read
    std::unique_ptr<Archive> archive;
    std::optional<Review> review;  // none, and no problem, for a data file the archive does not hold
    QString name;                  // what the review is of, for the user: the logger or the file's name
};

// Opens the chosen archive and reads the review. For a data file, an SQLite archive that does not
// exist yet is not made: the file is then simply not archived.
OpenedReview OpenReview(const ReviewTarget &target);
