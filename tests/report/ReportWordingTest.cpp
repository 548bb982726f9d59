// SPDX-License-Identifier: MIT
// What the chart program says in each language: Qt's own dialogs included, no English system text
// in a French sentence, counts in the singular where the language wants it, segments counted from 1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "datafile/DataFileFixture.h"
#include "report/ReportLanguage.h"
#include "report/ReportTexts.h"
#include "report/ReportWindow.h"
#include "report/ValueText.h"

namespace {

// Compares the program's sentences in both languages, some made by free text functions and some
// read from a window's labels, table headers and dialogs. Tests choose the language first and then
// build the window, and TearDown returns to language 0. Modal dialogs are read by DialogTexts,
// which has to arrange its look at the dialog before the call that opens it, as that call does not
// return while the dialog is up.
class ReportWording : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    void TearDown() override { UseReportLanguage(0); }

    QString Write(const QString &name, const std::vector<FixtureSegment> &segments) {
        const std::vector<uint8_t> bytes = FixtureFile(segments);
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        return path;
    }

    QTemporaryDir folder;
};

// The title and buttons of the modal dialog `open` shows, which is then cancelled.
QStringList DialogTexts(const std::function<void()> &open) {
    QStringList texts;
    // Queued before open() blocks, so it runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&texts] {
        QWidget *dialog = QApplication::activeModalWidget();
        // Without a dialog the list stays empty, and the caller's contains() fails in place of a
        // crash here.
        if (!dialog) return;
        texts << dialog->windowTitle();
        // Buttons can be found this way only in dialogs built from Qt widgets; a native system
        // dialog has none of them as children.
        for (const QPushButton *button : dialog->findChildren<QPushButton *>()) texts << button->text();
        // Rejecting ends the dialog's loop and lets open() return, with nothing opened, saved or
        // printed.
        static_cast<QDialog *>(dialog)->reject();
    });
    open();
    return texts;
}

TEST_F(ReportWording, QtsOwnOpenSaveAndPrintDialogsSpeakTheChosenLanguage) {
    const QString path = Write(QStringLiteral("room.dat"), TwoSegmentsWithGap());
    const struct {
        int language;
        const char *open, *save, *print;
    } cases[] = {
        {1, "&Ouvrir", "&Enregistrer", "Im&primer"},
        {0, "&Open", "&Save", "&Print"},
    };
    // French comes before English, so the second round also shows that Qt's own texts can be
    // switched back.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        UseReportLanguage(c.language);
        ReportWindow window;
        ASSERT_TRUE(window.OpenFile(path));
        // contains() on a string list matches whole entries, so the button text must agree
        // exactly, its & for the keyboard shortcut included.
        EXPECT_TRUE(DialogTexts([&] { window.OnOpenClicked(); }).contains(QString::fromUtf8(c.open)));
        EXPECT_TRUE(DialogTexts([&] { window.OnExportCsvClicked(); }).contains(QString::fromUtf8(c.save)));
        EXPECT_TRUE(DialogTexts([&] { window.OnPrintClicked(); }).contains(QString::fromUtf8(c.print)));
    }
}

TEST_F(ReportWording, AFileThatCannotBeReadIsToldWithoutEnglishInAFrenchSentence) {
    const QString missing = folder.filePath(QStringLiteral("absent.dat"));
    UseReportLanguage(1);
    {
        ReportWindow window;
        EXPECT_FALSE(window.OpenFile(missing));
        // The complete sentence is compared, so nothing from the system may follow it in French.
        EXPECT_EQ(window.ProblemLabel()->text(), QStringLiteral("absent.dat ne peut pas être lu."));
    }
    UseReportLanguage(0);
    ReportWindow window;
    EXPECT_FALSE(window.OpenFile(missing));
    // Only the beginning is fixed in English; the reason after the colon comes from outside the
    // test.
    EXPECT_TRUE(window.ProblemLabel()->text().startsWith(QStringLiteral("absent.dat cannot be read: ")));
}

TEST_F(ReportWording, CountsTakeTheSingularEachLanguageWants) {
    // The languages part at zero: English says "0 samples", French "0 relevé" in the singular.
    const struct {
        int language;
        std::size_t count;
        const char *samples, *segments;
    } cases[] = {
        {0, 0, "0 samples", "0 segments"}, {0, 1, "1 sample", "1 segment"}, {0, 2, "2 samples", "2 segments"},
        {1, 0, "0 relevé", "0 segment"},   {1, 1, "1 relevé", "1 segment"}, {1, 2, "2 relevés", "2 segments"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " " << c.count);
        UseReportLanguage(c.language);
        EXPECT_EQ(SampleCountText(c.count), QString::fromUtf8(c.samples));
        EXPECT_EQ(SegmentCountText(c.count), QString::fromUtf8(c.segments));
    }
    UseReportLanguage(0);
    ReportWindow window;
    // The smallest file with data, a single segment with one reading, to bring both singulars into
    // one summary.
    ASSERT_TRUE(window.OpenFile(Write(QStringLiteral("one.dat"), {{1797235200, 60, {{22, 50, 0}}}})));
    EXPECT_EQ(window.SummaryText(), QStringLiteral("one.dat: 1 sample in 1 segment"));
}

// No logger writes a time beyond the dates Qt knows, but a damaged file may hold one: it reads as
// its number of seconds, never as an empty text.
TEST_F(ReportWording, ATimeBeyondTheCalendarIsItsNumberOfSeconds) {
    // The 1 is widened before the shift, since shifting a 32-bit int by 60 is undefined. 2 to the
    // power of 60 is the number expected in the text.
    EXPECT_EQ(TimeText(int64_t{1} << 60, {}), QStringLiteral("1152921504606846976 s"));
    EXPECT_EQ(TimeText(int64_t{1} << 60, {.utc = true}), QStringLiteral("1152921504606846976 s"));
    // An ordinary time for contrast, written as a date with its offset from UTC.
    EXPECT_EQ(TimeText(1797235200, {.utc = true}), QStringLiteral("2026-12-14 08:00:00 +00:00"));
}

TEST_F(ReportWording, SegmentsAreCountedFromOneWherePeopleReadThem) {
    ReportWindow window;
    ASSERT_TRUE(window.OpenFile(Write(QStringLiteral("room.dat"), TwoSegmentsWithGap())));
    const QAbstractItemModel *statistics = window.StatisticsView()->model();
    // Column 0 is the whole file, so here the column number and the segment number agree.
    EXPECT_EQ(statistics->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Segment 1"));
    EXPECT_EQ(statistics->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Segment 2"));
    const QAbstractItemModel *samples = window.SampleView()->model();
    EXPECT_EQ(samples->index(0, 1).data().toString(), QStringLiteral("1"));
    // Row 5 is the last of six samples, three to a segment, so it belongs to segment 2.
    EXPECT_EQ(samples->index(5, 1).data().toString(), QStringLiteral("2"));
}

}  // namespace
