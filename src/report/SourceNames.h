// SPDX-License-Identifier: MIT
// What a data file is called among the sources of a chart: in its legend entries, its column, the
// choice above the facts, its CSV rows and the picture's title.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// Each file's name; where files share one (two loggers' "2027-01-03_023000.dat" copied from their
// PCs), as many of its folders before it as tell them apart: "site-a/run.dat", "site-b/run.dat".
// The same file given twice keeps its name.
QStringList FileSourceNames(const QStringList &paths);

struct HistoryName {
    QString name;  // "QM471 Freezer 9 from the archive"
    int64_t loggerId = 0;
    int64_t from = 0, to = 0;  // its period, seconds since 1970
};

// Each history's name; where histories share one, the logger's number in the archive ("#2") when
// they are of other loggers (two PCs' fridges described alike), its period when they are of the
// same one ("2026-12-01 00:00 – 2026-12-31 23:59", local time).
QStringList HistorySourceNames(const std::vector<HistoryName> &histories);
