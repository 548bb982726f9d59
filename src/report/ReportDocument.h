// SPDX-License-Identifier: MIT
// The report a quality manager files and shows an inspector: the file's facts and the logger's
// settings, the chart, the statistics of the whole file, its excursions, the statistics of each
// segment, the file's identity (or the archive's, for a history) and a block to sign, on as many pages as it takes,
// each numbered "Page N of M". What is archived prints each excursion's comment and, instead of
// the block to sign, the review's signatures. Painted the same onto a PDF and onto a printer's pages.
#pragma once

#include <QPagedPaintDevice>
#include <memory>
#include <optional>

#include "datafile/DataFileReader.h"
#include "archive/ReviewTrail.h"
#include "report/ArchiveSource.h"
#include "report/FileIdentity.h"
#include "report/ValueText.h"

struct ReportSource {
    std::shared_ptr<const DataFileContent> content;  // usable
    FileIdentity file;
    std::optional<ArchiveOrigin> archive = std::nullopt;  // a history from the archive, named instead of a file
    std::optional<Review> review = std::nullopt;  // archived: its comments and signatures instead of lines to sign on
};

void PaintReport(QPagedPaintDevice &device, const ReportSource &source, const DisplayUnits &units);
