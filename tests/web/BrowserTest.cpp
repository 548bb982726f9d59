// SPDX-License-Identifier: MIT
// The pages in the system's Chromium, driven by playwright-core (browser/pages.mjs): the list, the
// chart's marks against its ticks, French, and screenshots to look at. Skipped, saying why, where
// Node.js, the npm packages (scripts/install-deps.sh test) or Chromium are missing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include "SiteFixture.h"
#include "web/WebServer.h"

namespace {

// Serves the fixture's archive on the loopback address and lets a Node.js child process check the
// pages in a real browser. What the script should find goes to it in a JSON file, and its verdict
// comes back as the exit code: 0 for success, this value for a skip with the output as the reason.
// Server and test share one thread, so the test has to keep handling events until the child ends.
constexpr int kChromiumSkipped = 77;
const QString kScripts = QStringLiteral(QM471_SOURCE_DIR "/tests/web/browser");

// Gives [time, value] pairs for one quantity, with the limits of FixtureHeader written out again.
// Values are floats widened to double, so 29.3 is written as about 29.2999992 and the script
// cannot expect exact decimals.
QJsonArray Outside(const std::vector<FixtureSegment> &segments, bool temperature) {
    QJsonArray marks;
    for (const FixtureSegment &segment : segments) {
        for (std::size_t k = 0; k < segment.samples.size(); ++k) {
            const LoggerSample &s = segment.samples[k];
            const double time = segment.startTime + static_cast<double>(k) * segment.interval;
            const bool outside =
                temperature ? s.temperatureC > 25 || s.temperatureC < 21 : s.humidity > 55 || s.humidity < 45;
            if (outside) marks.append(QJsonArray{time, temperature ? s.temperatureC : s.humidity});
        }
    }
    return marks;
}

// Adds nothing to the fixture but a suite name of its own, by which a test filter can pick or
// leave out the browser run.
class BrowserTest : public SiteTest {};

TEST_F(BrowserTest, ShowsTheListAndTheChartInBothLanguages) {
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) GTEST_SKIP() << "Node.js is not installed (scripts/install-deps.sh test installs it)";
    if (!QFile::exists(kScripts + QStringLiteral("/node_modules/playwright-core/package.json")))
        GTEST_SKIP() << "playwright-core is not installed in " << kScripts.toStdString()
                     << " (scripts/install-deps.sh test runs npm ci there)";

    WebServer server(*m_site, std::nullopt);
    // Port 0 lets the system pick a free port, so parallel runs do not collide; server.Port()
    // tells the script which one. An empty string means that listening succeeded.
    ASSERT_EQ(server.Listen(QHostAddress::LocalHost, 0, std::nullopt), QString());
    const QString expected = m_folder.filePath(QStringLiteral("expected.json"));
    QFile out(expected);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The description is written without HTML escapes, because the browser turns them back into
    // text; only the control character is given as the U+FFFD that the page shows instead.
    out.write(QJsonDocument(QJsonObject{
                                {QStringLiteral("description"),
                                 QString::fromUtf16(kMarkupDescription).replace(u'\x1b', QChar(0xFFFD))},
                                {QStringLiteral("loggers"), 1},
                                {QStringLiteral("temperature"), Outside(MarkedSegments(), true)},
                                {QStringLiteral("humidity"), Outside(MarkedSegments(), false)},
                            })
                  .toJson());
    // Writes out what is still buffered before the child opens the file.
    out.close();
    // In the build folder rather than the fixture's temporary one, which is deleted when the test
    // ends.
    const QString shots = QStringLiteral(QM471_BINARY_DIR "/tests/web-screenshots");
    QDir().mkpath(shots);

    QProcess browser;
    browser.setProcessChannelMode(QProcess::MergedChannels);
    browser.start(node, {kScripts + QStringLiteral("/pages.mjs"),
                         QStringLiteral("http://127.0.0.1:%1").arg(server.Port()), expected, shots});
    ASSERT_TRUE(browser.waitForStarted());
    // The server answers on this thread: keep its events going while the browser asks.
    QElapsedTimer timer;
    timer.start();
    // Blocking in waitForFinished here would leave the browser's requests unanswered. The loop
    // gives up after 60 seconds.
    while (browser.state() != QProcess::NotRunning && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A killed child reports CrashExit, so running out of time fails the exit status check below.
    if (browser.state() != QProcess::NotRunning) browser.kill(), browser.waitForFinished();
    const QString output = QString::fromUtf8(browser.readAll());
    // Must come before the check for 0, which would turn a skip into a failure.
    if (browser.exitCode() == kChromiumSkipped) GTEST_SKIP() << output.toStdString();
    EXPECT_EQ(browser.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(browser.exitCode(), 0) << output.toStdString();
    for (const char *page : {"list-en", "logger-en", "list-fr", "logger-fr"})
        EXPECT_TRUE(QFile::exists(shots + QLatin1Char('/') + QLatin1String(page) + QStringLiteral(".png"))) << page;
}

}  // namespace
