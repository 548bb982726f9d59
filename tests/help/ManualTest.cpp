// SPDX-License-Identifier: MIT
// The manual as the program finds it beside itself: both languages with the same pages, and every
// link and picture leading to a file that is there.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Checks the help pages on disk directly, without opening a window. Pages lists one language's
// HTML files; the first test compares the two lists, and the second opens each page listed and
// resolves its links against that language's folder. QM471_EXE_FOLDER is joined to "help" with no
// separator, so it must end in a slash.
const QString kManual = QStringLiteral(QM471_EXE_FOLDER "help");

QStringList Pages(const QString &language) {
    // Sorted by name, so two folders with the same pages give equal lists.
    return QDir(kManual + QLatin1Char('/') + language).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

TEST(Manual, BothLanguagesHaveTheSamePagesWithAFrontPage) {
    const QStringList english = Pages(QStringLiteral("en"));
    EXPECT_TRUE(english.contains(QStringLiteral("index.html")));
    // Without a minimum, two empty or missing folders would compare equal and pass.
    EXPECT_GE(english.size(), 9);
    EXPECT_EQ(english, Pages(QStringLiteral("fr")));
}

TEST(Manual, EveryLinkAndPictureIsThere) {
    const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"]+)\""));
    int checked = 0;
    for (const char *language : {"en", "fr"}) {
        const QDir folder(kManual + QLatin1Char('/') + QLatin1String(language));
        for (const QString &page : Pages(QLatin1String(language))) {
            QFile file(folder.filePath(page));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"%1\">").arg(QLatin1String(language)))) << page.toStdString();
            for (auto match = reference.globalMatch(html); match.hasNext();) {
                const QUrl url(match.next().captured(1));
                if (!url.scheme().isEmpty()) continue;  // mail or web addresses
                // path() drops a fragment, so "page.html#part" is checked as page.html.
                const QString target = folder.filePath(url.path());
                EXPECT_TRUE(QFileInfo(target).isFile()) << language << "/" << page.toStdString()
                                                       << " leads to a missing " << url.path().toStdString();
                ++checked;
            }
        }
    }
    // Guards against a pattern that matches nothing, which would leave the loop with no link to
    // fail on.
    EXPECT_GT(checked, 50);
}

}  // namespace
