// SPDX-License-Identifier: MIT
#include "report/SourceNames.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

QStringList FileSourceNames(const QStringList &paths) {
    std::vector<QStringList> parts;
    for (const QString &path : paths)
        parts.push_back(QDir::cleanPath(QFileInfo(path).absoluteFilePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts));
    std::vector<qsizetype> depth(parts.size(), 1);
    const auto name = [&](std::size_t i) { return parts[i].mid(parts[i].size() - depth[i]).join(QLatin1Char('/')); };
    for (bool longer = true; longer;) {
        longer = false;
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                if (parts[i] == parts[j] || name(i) != name(j)) continue;
                for (const std::size_t k : {i, j})
                    if (depth[k] < parts[k].size()) {
                        ++depth[k];
                        longer = true;
                    }
            }
    }
    QStringList names;
    for (std::size_t i = 0; i < parts.size(); ++i) names.append(name(i));
    return names;
}
