// SPDX-License-Identifier: MIT
#include "report/SourceNames.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <vector>

// Gives the sources of a chart names that tell them apart, adding no more than a clash calls for.
// Files start from their bare name and gain parent folders; histories gain a logger number, a
// period or both.
QStringList FileSourceNames(const QStringList &paths) {
    std::vector<QStringList> parts;
    // Absolute, cleaned paths make two spellings of one file compare equal.
    for (const QString &path : paths)
        parts.push_back(QDir::cleanPath(QFileInfo(path).absoluteFilePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts));
    std::vector<qsizetype> depth(parts.size(), 1);
    const auto name = [&](std::size_t i) { return parts[i].mid(parts[i].size() - depth[i]).join(QLatin1Char('/')); };
    for (bool longer = true; longer;) {
        longer = false;
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                // The same path twice can never be told apart, so it is left short instead of
                // growing to its full length.
                if (parts[i] == parts[j] || name(i) != name(j)) continue;
                for (const std::size_t k : {i, j})
                    if (depth[k] < parts[k].size()) {
                        // "/d/site-a/run.dat" and "/d/site-b/run.dat" clash at depth 1 and part at
                        // depth 2. Depth stops at the path's length, so the loop ends.
                        ++depth[k];
                        longer = true;
                    }
            }
    }
    QStringList names;
    for (std::size_t i = 0; i < parts.size(); ++i) names.append(name(i));
    return names;
}

QStringList HistorySourceNames(const std::vector<HistoryName> &histories) {
    const auto day = [](int64_t time) { return QDateTime::fromSecsSinceEpoch(time).toString(QStringLiteral("yyyy-MM-dd HH:mm")); };
    QStringList names;
    for (const HistoryName &history : histories) {
        bool otherLogger = false, sameLogger = false;
        for (const HistoryName &other : histories) {
            // Compared by address, so an equal entry elsewhere in the list still counts as
            // another.
            if (&other == &history || other.name != history.name) continue;
            (other.loggerId == history.loggerId ? sameLogger : otherLogger) = true;
        }
        QString name = history.name;
        if (otherLogger) name += QStringLiteral(" #%1").arg(history.loggerId);
        if (sameLogger) name += QStringLiteral(", %1 \u2013 %2").arg(day(history.from), day(history.to));
        names.append(name);
    }
    return names;
}
