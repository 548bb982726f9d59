// SPDX-License-Identifier: MIT
#include "platform/TextTableFile.h"

#include <QFile>
#include <QStringList>

// Reads the whole resource as UTF-8, splits it at newlines and stores each text under its number,
// skipping empty lines and comments. One trailing carriage return is dropped, so both line-end
// styles work.
QHash<int, QString> ReadTextTable(const QString &resource) {
    QHash<int, QString> table;
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing built-in text table %s", qPrintable(resource));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        // Without a tab, left(-1) takes the whole line, so "12" alone converts well and only the
        // tab test rejects it.
        if (tab < 0 || !ok) qFatal("malformed line in %s: %s", qPrintable(resource), qPrintable(line));
        // Only the first tab separates; a repeated number replaces the earlier text.
        table.insert(id, line.mid(tab + 1));
    }
    return table;
}
