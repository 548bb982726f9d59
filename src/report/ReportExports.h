// SPDX-License-Identifier: MIT
// The three exports, shared by the window and the command line. Each is drawn in memory first,
// then written whole or not at all: a failure leaves no partial file and keeps a file that was there.
#pragma once

#include <QString>
#include <memory>

#include "datafile/DataFileReader.h"
#include "report/ReportDocument.h"
#include "report/ValueText.h"

bool ExportCsv(const QString &path, const DataFileContent &content, const DisplayUnits &units);
// `fileName` is the data file the picture's title and the report cite.
bool ExportPng(const QString &path, const std::shared_ptr<const DataFileContent> &content, const QString &fileName,
               const DisplayUnits &units);
// The PDF report's bytes; empty when it could not be made.
QByteArray ReportPdf(const ReportSource &source, const DisplayUnits &units);
bool ExportPdf(const QString &path, const ReportSource &source, const DisplayUnits &units);
