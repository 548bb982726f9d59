// SPDX-License-Identifier: MIT
// The three exports, shared by the window and the command line. Each writes its file whole or not
// at all: a failure leaves no partial file and keeps a file that was there.
#pragma once

#include <QString>
#include <memory>

#include "datafile/DataFileReader.h"
#include "report/ValueText.h"

bool ExportCsv(const QString &path, const DataFileContent &content, const DisplayUnits &units);
// `fileName` is the data file the picture's title and the report cite.
bool ExportPng(const QString &path, const std::shared_ptr<const DataFileContent> &content, const QString &fileName,
               const DisplayUnits &units);
bool ExportPdf(const QString &path, const std::shared_ptr<const DataFileContent> &content, const QString &fileName,
               const DisplayUnits &units);
