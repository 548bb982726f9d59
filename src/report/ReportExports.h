// SPDX-License-Identifier: MIT
// The three exports, shared by the window and the command line. Each is drawn in memory first,
// then written whole or not at all by the atomic writer: a failure, a full disk or a file-size limit
// included, leaves no partial file and keeps a file that was there. None writes over the data file
// shown, however the output is named. Each gives false with `error` saying why when it did not write.
#pragma once

#include <QString>
#include <memory>
#include <system_error>

#include "datafile/DataFileReader.h"
#include "report/ReportDocument.h"
#include "report/ValueText.h"

// `input` is the data file shown (empty for a history from the archive); the picture's title cites
// its name, or `name` when given.
bool ExportCsv(const QString &path, const QString &input, const DataFileContent &content, const DisplayUnits &units,
               std::error_code &error);
bool ExportPng(const QString &path, const QString &input, const std::shared_ptr<const DataFileContent> &content,
               const DisplayUnits &units, std::error_code &error, const QString &name = {});
// The PDF report's bytes; empty when it could not be made.
QByteArray ReportPdf(const ReportSource &source, const DisplayUnits &units);
bool ExportPdf(const QString &path, const ReportSource &source, const DisplayUnits &units, std::error_code &error);
