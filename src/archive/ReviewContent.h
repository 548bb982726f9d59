// SPDX-License-Identifier: MIT
// What a signature of a review signs: the samples the review covers and the comments on their
// excursions, written as one canonical text that anyone can rebuild from the archive, and whose
// SHA-256 the signature keeps. The manual and the man page define the same text.
//
//   qm471 review 1
//   logger LOGGER
//   period FROM TO                  a history: both ends, ISO 8601 UTC ("2026-12-01T00:00:00Z")
//   download DOWNLOAD               or a file: that download's file, all of its samples
//   samples N
//   limits HEX                      before the first sample and wherever they change: the segment
//                                   header's 20 bytes at 60..79 (four limits and the unit)
//   TIME HEX                        each sample in time order: its time and its 12 bytes as the
//                                   logger recorded them (temperature, humidity, flags)
//   comments M
//   comment ROW LOGIN TIME LIMIT START   each comment in force, by row: its audit row, who wrote it
//   reason BYTES                         and when, the excursion's limit and first sample's time;
//   TEXT                                 then its reason and its action, each as its length in
//   action BYTES                         UTF-8 bytes on a line and the text on the next
//   TEXT
//
// Every line ends with one line feed; hexadecimal digits are lowercase; LIMIT is high-temperature,
// low-temperature, high-humidity or low-humidity.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "archive/Provenance.h"
#include "datafile/DataFileReader.h"
#include "datafile/Excursions.h"

struct ReviewSubject {
    int64_t loggerId = 0;               // the history's logger (for a file: the logger whose history holds it)
    std::optional<int64_t> downloadId;  // a file: the samples of this download's file, all of them
    int64_t from = 0;                   // a history: its period, seconds since 1970 UTC, both ends included
    int64_t to = 0;

    friend bool operator==(const ReviewSubject &, const ReviewSubject &) = default;
};

// An excursion as a comment names it: the limit it crossed and the time of its first sample.
struct ExcursionKey {
    QString limit;
    int64_t start = 0;

    friend bool operator==(const ExcursionKey &, const ExcursionKey &) = default;
};
ExcursionKey KeyOf(const Excursion &excursion);
// The limit's name as comments store it; nothing for any other text.
std::optional<ExcursionKind> ExcursionLimitNamed(const QString &limit);

struct ReviewComment {
    int64_t row = 0;        // its audit row
    Provenance provenance;  // who wrote it and when
    ExcursionKey excursion;
    QString reason;  // why it happened
    QString action;  // what was done about it
};

QByteArray ReviewContent(const ReviewSubject &subject, const DataFileContent &samples,
                         const std::vector<ReviewComment> &comments);
