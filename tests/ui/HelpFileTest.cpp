// SPDX-License-Identifier: MIT
// Help: the compiled help file, else the manual in the browser, else the program's own viewer.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <vector>

#include "platform/ExeFolder.h"
#include "platform/Language.h"
#include "support/ScopedVariable.h"
#include "ui/HelpFile.h"
#include "ui/Shell.h"

namespace {

// Checks which help page is asked of the desktop, and when the program shows the page in its own
// viewer instead. A temporary folder stands in as the program's folder, so the help files found
// there are the ones a test wrote. Some tests record the shell requests and call a request's
// failed callback to play a desktop that gave up; the others set no handler and look at the viewer
// window. The shell handler, program folder, language index and viewer outlive a test, so TearDown
// resets them.
class HelpFileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        SetExeFolderForTesting(folder.path() + QLatin1Char('/'));
    }
    void TearDown() override {
        // The recording lambda holds this fixture's address, so it must be gone before the fixture
        // is.
        SetShellHandlerForTesting({});
        SetExeFolderForTesting({});
        // A viewer left open would be found by the next test, and the checks that expect none
        // would fail.
        if (QWidget *viewer = Viewer()) delete viewer;
        languageIndex = 0;
    }

    // Requests stop in the vector: nothing is launched, and a request fails only when the test
    // calls its failed callback.
    void RecordShell() {
        SetShellHandlerForTesting([this](const ShellRequest &request) { requests.push_back(request); });
    }
    // Missing parent folders are made first, because QFile does not create them. The file closes
    // on return, so its bytes are on disk before the next step reads them.
    void Write(const QString &name, const QByteArray &bytes) {
        QDir(folder.path()).mkpath(QFileInfo(folder.filePath(name)).path());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Returns the first match, hidden windows included, so visibility and the number of viewers
    // need checks of their own.
    static QWidget *Viewer() {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QStringLiteral("helpViewer")) return widget;
        return nullptr;
    }

    QTemporaryDir folder;
    std::vector<ShellRequest> requests;
};

// No manual page is written here, yet the rows without a .chm still expect a request for one.
// Languages 2 and -1 have no help, so nothing is asked, even with both .chm files present.
TEST_F(HelpFileTest, CompiledHelpBesideTheProgramFirstThenTheManualOfTheLanguage) {
    const struct {
        int32_t language;
        bool compiledPresent;
        const char *opened;  // nullptr: nothing
    } cases[] = {
        {0, true, "help_english.chm"},    {1, true, "help_french.chm"}, {0, false, "help/en/setup.html"},
        {1, false, "help/fr/setup.html"}, {2, true, nullptr},           {-1, false, nullptr},
    };
    RecordShell();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << (c.compiledPresent ? " with" : " without") << " .chm");
        // The rows share one folder: without this, the third row (English, no .chm) would find the
        // file written for the second.
        QFile::remove(folder.filePath(QStringLiteral("help_english.chm")));
        QFile::remove(folder.filePath(QStringLiteral("help_french.chm")));
        if (c.compiledPresent) {
            Write(QStringLiteral("help_english.chm"), "ITSF");
            Write(QStringLiteral("help_french.chm"), "ITSF");
        }
        requests.clear();
        languageIndex = c.language;
        OpenHelpFile(QStringLiteral("setup.html"));
        if (!c.opened) {
            EXPECT_TRUE(requests.empty());
            continue;
        }
        // An assertion that stops the test, since the lines below index the first element.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].kind, ShellRequest::Kind::OpenDocument);
        EXPECT_EQ(requests[0].path, folder.filePath(QString::fromLatin1(c.opened)));
        EXPECT_EQ(requests[0].workingFolder, folder.path() + QLatin1Char('/'));
    }
    EXPECT_EQ(Viewer(), nullptr);
}

// The chart program opens the manual at its own page.
TEST_F(HelpFileTest, AManualPageOpensInTheLanguageGiven) {
    RecordShell();
    // languageIndex is not set here, so the French page can come only from the argument.
    OpenManual(1, QStringLiteral("chart.html"));
    OpenManual(0, QStringLiteral("chart.html"));
    // Language 5 has no manual: three calls leave two requests, in call order.
    OpenManual(5, QStringLiteral("chart.html"));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, folder.filePath(QStringLiteral("help/fr/chart.html")));
    EXPECT_EQ(requests[1].path, folder.filePath(QStringLiteral("help/en/chart.html")));
}

TEST_F(HelpFileTest, ACompiledHelpNothingOpensGivesWayToTheManual) {
    Write(QStringLiteral("help_french.chm"), "ITSF");
    RecordShell();
    languageIndex = 1;
    OpenHelpFile(QStringLiteral("setup.html"));
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_TRUE(requests[0].failed);
    requests[0].failed();
    // The manual is asked for only once the first request has failed, so it is the second entry.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, folder.filePath(QStringLiteral("help/fr/setup.html")));
}

// The desktop's opener gave up (no browser): the program shows the manual itself.
TEST_F(HelpFileTest, WithoutABrowserTheManualOpensInTheProgramsOwnViewer) {
    Write(QStringLiteral("help/fr/setup.html"),
          "<html><head><title>Manuel</title></head><body><h1>Bienvenue</h1><a href=\"readings.html\">Mesures</a>"
          "</body></html>");
    RecordShell();
    languageIndex = 1;
    // The requests are not cleared between passes, so their number goes 1, then 2, and back() is
    // the newest.
    for (int time = 0; time < 2; ++time) {
        OpenHelpFile(QStringLiteral("setup.html"));
        ASSERT_EQ(requests.size(), time + 1u);
        ASSERT_TRUE(requests.back().failed);
        requests.back().failed();
    }
    QWidget *viewer = Viewer();
    ASSERT_NE(viewer, nullptr) << "Help never does nothing";
    EXPECT_TRUE(viewer->isVisible());
    // The title follows the program's language, not the page's own title, Manuel.
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Aide"));
    auto *browser = viewer->findChild<QTextBrowser *>();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(folder.filePath(QStringLiteral("help/fr/setup.html"))));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Bienvenue")));
    int viewers = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        viewers += widget->objectName() == QStringLiteral("helpViewer") && widget->isVisible();
    EXPECT_EQ(viewers, 1) << "a second Help reuses the window";
}

// Without the test seam: the manual's file is missing, so nothing is asked of the desktop.
TEST_F(HelpFileTest, AMissingManualIsSaidInTheViewerWithItsPath) {
    const struct {
        int32_t language;
        const char *heading;
    } cases[] = {{0, "Manual not found"}, {1, "Manuel introuvable"}};
    // The viewer stays open between passes, so the second must put the French heading where the
    // English one was.
    for (const auto &c : cases) {
        languageIndex = c.language;
        OpenHelpFile(QStringLiteral("setup.html"));
        QWidget *viewer = Viewer();
        ASSERT_NE(viewer, nullptr);
        const QString shown = viewer->findChild<QTextBrowser *>()->toPlainText();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.heading))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(ManualPage(c.language, QStringLiteral("setup.html")))) << shown.toStdString();
    }
}

// Without the test seam, against a desktop whose text/html handler is an editor, then a browser:
// the manual reaches the desktop only in the second case, and is shown by the program otherwise.
TEST_F(HelpFileTest, TheManualGoesToTheDesktopOnlyWhenItsHtmlHandlerIsAWebBrowser) {
    Write(QStringLiteral("help/en/download.html"), "<html><body><h1>Download</h1></body></html>");
    Write(QStringLiteral("data/applications/vim.desktop"),
          "[Desktop Entry]\nType=Application\nName=Vim\nExec=vim %F\nTerminal=true\nCategories=Utility;TextEditor;\n");
    Write(QStringLiteral("data/applications/browser.desktop"),
          "[Desktop Entry]\nType=Application\nName=Browser\nExec=browser %u\nCategories=Network;WebBrowser;\n");
    const QString opened = folder.filePath(QStringLiteral("opened.log"));
    Write(QStringLiteral("bin/xdg-open"), ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n").toUtf8());
    // A newly written file is not executable, and the script has to be run by name.
    QFile::setPermissions(folder.filePath(QStringLiteral("bin/xdg-open")), QFile::ReadOwner | QFile::ExeOwner);
    // With only this folder on PATH, the fakes are found instead of the machine's own tools. The
    // scripts need nothing else: printf and echo are built into the shell.
    const ScopedVariable path("PATH", folder.filePath(QStringLiteral("bin")).toStdString());
    const ScopedVariable dataHome("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toStdString());
    const ScopedVariable dataDirs("XDG_DATA_DIRS", folder.filePath(QStringLiteral("data")).toStdString());

    // The editor goes first because its pass expects no log, and the browser's pass creates it.
    for (const char *handler : {"vim.desktop", "browser.desktop"}) {
        SCOPED_TRACE(handler);
        Write(QStringLiteral("bin/xdg-mime"), QByteArray("#!/bin/sh\necho ") + handler + "\n");
        QFile::setPermissions(folder.filePath(QStringLiteral("bin/xdg-mime")), QFile::ReadOwner | QFile::ExeOwner);
        OpenManual(0, QStringLiteral("download.html"));
        // Compared as std::string, because two char pointers would compare addresses.
        const bool browser = handler == std::string("browser.desktop");
        if (browser) {
            // The fake xdg-open creates its log before it writes the line: wait for the whole line.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    QFile written(opened);
                    return written.open(QIODevice::ReadOnly) && written.readAll().endsWith('\n');
                },
                10000));
            QFile log(opened);
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            // The whole log must equal one URL, so a second opening logged by now would fail too.
            EXPECT_EQ(log.readAll().trimmed(),
                      QUrl::fromLocalFile(folder.filePath(QStringLiteral("help/en/download.html"))).toEncoded());
            EXPECT_EQ(Viewer(), nullptr);
        } else {
            QWidget *viewer = Viewer();
            ASSERT_NE(viewer, nullptr) << "the editor is not asked to show the page";
            EXPECT_TRUE(viewer->findChild<QTextBrowser *>()->toPlainText().contains(QStringLiteral("Download")));
            // The browser's pass expects no viewer, so this one must go first.
            delete viewer;
            EXPECT_FALSE(QFile::exists(opened));
        }
    }
}

}  // namespace
