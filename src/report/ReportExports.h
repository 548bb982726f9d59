// SPDX-License-Identifier: MIT
// The three exports, shared by the window and the command line. Each is drawn in memory first,
// then written whole or not at all by the atomic writer: a failure, a full disk or a file-size limit
// included, leaves no partial file and keeps a file that was there. None writes over a data file
// shown, however the output is named. Each gives false with `error` saying why when it did not write.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <system_error>
#include <vector>

#include "datafile/DataFileReader.h"
#include "report/ChartSource.h"
#include "report/ReportDocument.h"
#include "report/ValueText.h"

// `sources` are every file and history shown, the first the one the window was opened on;
// `inputs` the data files among them. The CSV writes each source's samples, named in a column
// `source` when there are several; the picture draws them all, its title naming each.
bool ExportCsv(const QString &path, const std::vector<ChartSource> &sources, const QStringList &inputs,
               const DisplayUnits &units, bool semicolons, std::error_code &error);
bool ExportPng(const QString &path, const std::vector<ChartSource> &sources, const QStringList &inputs,
               const DisplayUnits &units, std::error_code &error);
// The PDF report's bytes; empty when it could not be made.
QByteArray ReportPdf(const ReportSource &source, const DisplayUnits &units);
bool ExportPdf(const QString &path, const ReportSource &source, const DisplayUnits &units, std::error_code &error);
