// SPDX-License-Identifier: MIT
#include <QFile>
#include <QTemporaryDir>

#include "datafile/DataFileFixture.h"
#include "report/ReportTexts.h"
#include "report/ReportWindow.h"
#include "pictures/Picture.h"

namespace {

// Writes a generated two-day data file to a temporary folder, opens it in a new report window for
// each language, and saves one picture of each.
TEST(ChartWindowPictures, ATwoDayFileInBothLanguages) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("cold-room.dat"));
    const std::vector<uint8_t> bytes = FixtureFile(TwoDaysOfAColdRoom());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
    // Closing flushes the buffered bytes before OpenFile reads the same path.
    file.close();
    for (const int language : {0, 1}) {
        SetReportLanguage(language);
        ReportWindow window;
        ASSERT_TRUE(window.OpenFile(path));
        window.resize(1280, 860);
        window.show();
        SavePicture(window, language == 0 ? QStringLiteral("report-window-en") : QStringLiteral("report-window-fr"));
    }
    // The report language outlives the window, so it is put back to 0 for whatever runs next in
    // this process.
    SetReportLanguage(0);
}

}  // namespace
