// SPDX-License-Identifier: MIT
// A text table file: "#" comment lines, then one text a line as number, a tab, the text to the end
// of the line. The main program and the chart program each build two of them into their resources.
#pragma once

#include <QHash>
#include <QString>

// Stops the program with a message when the resource is missing or a line is malformed: the tables
// are built in, so either is a build fault.
QHash<int, QString> ReadTextTable(const QString &resource);
