// SPDX-License-Identifier: MIT
// A file or a history shown on the chart. The window shows a list of them on one time axis: the
// first is what it was opened on, the others were added beside it.
#pragma once

#include <QString>
#include <memory>

#include "datafile/DataFileReader.h"
#include "report/ChartRuns.h"

struct ChartSource {
    std::shared_ptr<const DataFileContent> content;  // usable; none while it is still being read
    QString name;  // in its legend entries, its statistics column, its CSV rows and the picture's title
    // While the content is being read: what the chart draws it from meanwhile (a history's overview).
    std::shared_ptr<const ChartSummary> overview = nullptr;
};
