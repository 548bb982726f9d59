// SPDX-License-Identifier: MIT
// What a data file is called among the sources of a chart: in its legend entries, its column, the
// choice above the facts, its CSV rows and the picture's title.
#pragma once

#include <QString>
#include <QStringList>

// Each file's name; where files share one (two loggers' "2027-01-03_023000.dat" copied from their
// PCs), as many of its folders before it as tell them apart: "site-a/run.dat", "site-b/run.dat".
// The same file given twice keeps its name.
QStringList FileSourceNames(const QStringList &paths);
