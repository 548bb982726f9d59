// SPDX-License-Identifier: MIT
#include "platform/WebBrowser.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {
// Finds out what opens HTML by asking xdg-mime for the handler's desktop entry, locating that
// entry and checking its categories. HtmlOpensInWebBrowser takes these steps in order, and a step
// that fails answers false; IsWebBrowserEntry parses text alone. The constant bounds each wait for
// the process, in milliseconds.
constexpr int kAnswerMs = 3000;
}  // namespace

bool IsWebBrowserEntry(const QString &desktopEntry) {
    bool inMainGroup = false;
    for (const QString &raw : desktopEntry.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup || !line.startsWith(QStringLiteral("Categories"))) continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The prefix test above also lets through keys such as "Categories[fr]", so the whole key
        // is compared here.
        if (equals < 0 || line.left(equals).trimmed() != QStringLiteral("Categories")) continue;
        // The first matching line decides. Whole items are compared: "Network;WebBrowser;" splits
        // into "Network", "WebBrowser" and an empty item, while "WebBrowserTool" would not match.
        return line.mid(equals + 1).split(QLatin1Char(';')).contains(QStringLiteral("WebBrowser"));
    }
    return false;
}

bool HtmlOpensInWebBrowser() {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) return false;
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    // The wait also fails when the program did not start or ran out of time; the kill and second
    // wait end a process still running before its QProcess is destroyed.
    if (!query.waitForFinished(kAnswerMs) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        query.kill();
        query.waitForFinished(kAnswerMs);
        return false;
    }
    const QString entryName = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    if (entryName.isEmpty() || entryName.contains(QLatin1Char('/'))) return false;
    const QString entryPath = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entryName);
    QFile entry(entryPath);
    if (entryPath.isEmpty() || !entry.open(QIODevice::ReadOnly)) return false;
    return IsWebBrowserEntry(QString::fromUtf8(entry.readAll()));
}
