// SPDX-License-Identifier: MIT
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include "datafile/DataFileFixture.h"
#include "pictures/Picture.h"
#include "report/ReportLanguage.h"
#include "report/ReportTexts.h"
#include "report/ReportWindow.h"

namespace {

// Builds logger files in a temporary folder, opens them in a report window and saves a picture of
// that window in each of two languages. The first test shows a single file; the second derives two
// further files from the same samples and adds them to the first. Files are written once, before
// the language loop, while each pass sets the process-wide report language first and then builds a
// fresh window. The helper reports a failed write without stopping the test, and its file is
// closed by the time the path is returned.
QString Write(const QTemporaryDir &folder, const QString &name, const std::vector<uint8_t> &bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
    return path;
}

TEST(ChartWindowPictures, ATwoDayFileInBothLanguages) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = Write(folder, QStringLiteral("cold-room.dat"), FixtureFile(TwoDaysOfAColdRoom()));
    for (const int language : {0, 1}) {
        UseReportLanguage(language);
        ReportWindow window;
        ASSERT_TRUE(window.OpenFile(path));
        window.resize(1280, 860);
        window.show();
        SavePicture(window, language == 0 ? QStringLiteral("report-window-en") : QStringLiteral("report-window-fr"));
    }
    // Later tests in the same process share this setting, so it goes back to the value the first
    // pass used.
    UseReportLanguage(0);
}

// Three loggers side by side: two more rooms, each kept within limits of its own and recorded over a
// period of its own, the second of them chosen below the chart.
TEST(ChartWindowPictures, ThreeSourcesInBothLanguages) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString first = Write(folder, QStringLiteral("cold-room.dat"), FixtureFile(TwoDaysOfAColdRoom()));
    std::vector<QString> added;
    // Each row is turned into a file of its own: Fridge 2 starts 43200 seconds after the cold room
    // and reads 18 °C lower, against limits of 2 to 8 °C.
    const struct {
        const char *name;
        const char16_t *description;
        int64_t shift;  // seconds after the cold room
        float offset;   // °C
        float low, high;
    } others[] = {{"fridge-2.dat", u"Fridge 2", 12 * 3600, -18, 2, 8}, {"store.dat", u"Store", 30 * 3600, -3, 17, 23}};
    for (const auto &other : others) {
        std::vector<FixtureSegment> segments = TwoDaysOfAColdRoom();
        SegmentHeader header = FixtureHeader();
        header.description = {};
        // Copies up to the terminating zero. The field was cleared just before, so nothing of the
        // fixture's own description remains behind a shorter name; a name added here must fit the
        // field.
        for (std::size_t i = 0; other.description[i]; ++i) header.description[i] = other.description[i];
        header.lowTemperatureLimitC = other.low;
        header.highTemperatureLimitC = other.high;
        for (FixtureSegment &segment : segments) {
            segment.startTime += static_cast<uint32_t>(other.shift);
            for (LoggerSample &sample : segment.samples) sample.temperatureC += other.offset;
        }
        added.push_back(Write(folder, QString::fromLatin1(other.name), FixtureFile(segments, header)));
    }
    for (const int language : {0, 1}) {
        UseReportLanguage(language);
        ReportWindow window;
        ASSERT_TRUE(window.OpenFile(first));
        for (const QString &path : added) ASSERT_TRUE(window.AddFile(path));
        window.resize(1280, 860);
        window.show();
        window.SourceChoice()->setCurrentIndex(1);
        // In Qt, setCurrentIndex does not emit activated, which is kept for a choice made by the
        // user, so the signal is sent by hand for slots that listen to it.
        emit window.SourceChoice()->activated(1);
        SavePicture(window, language == 0 ? QStringLiteral("report-window-sources-en")
                                          : QStringLiteral("report-window-sources-fr"));
    }
    UseReportLanguage(0);
}

}  // namespace
