// SPDX-License-Identifier: MIT
// What a screen reader is told of the window, through Qt's accessibility interfaces (the ones its
// AT-SPI bridge reads): named tables, the unit as a choice of one, the chart in words; and the
// About box a user reads the version and licence in.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "datafile/DataFileFixture.h"
#include "datafile/Excursions.h"
#include "report/ReportChart.h"
#include "report/ReportLanguage.h"
#include "report/ReportTexts.h"
#include "report/ReportWindow.h"

namespace {

// Opens a generated data file in a real ReportWindow and asks Qt's accessibility interfaces what
// they would pass on about its tables, unit buttons and chart. The fixture writes the file and
// opens it before each test, so a test starts with a loaded window in report language 0. An object
// without an accessible interface yields an empty string here, which then fails the comparison in
// the test.
QString Accessible(QObject *object, QAccessible::Text text) {
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(text) : QString();
}

class ReportAccessibility : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        UseReportLanguage(0);
        const std::vector<uint8_t> bytes = FixtureFile(TwoDaysOfAColdRoom());
        QFile file(folder.filePath(QStringLiteral("cold-room.dat")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        // Closing flushes what QFile still buffers, so the window reads the whole file.
        file.close();
        ASSERT_TRUE(window.OpenFile(file.fileName()));
    }

    // Finds a button by its label, with the mnemonic ampersands taken out of the wanted text
    // first. Returns null when no label matches, so callers check before use.
    QRadioButton *UnitButton(const QString &text) const {
        for (QRadioButton *button : window.findChildren<QRadioButton *>())
            if (button->text() == QString(text).remove(QLatin1Char('&'))) return button;
        return nullptr;
    }

    // Declared before the window and so destroyed after it: the opened file's folder outlives the
    // window.
    QTemporaryDir folder;
    ReportWindow window;
};

TEST_F(ReportAccessibility, BothTablesHaveNames) {
    EXPECT_EQ(Accessible(window.StatisticsView(), QAccessible::Name),
              QStringLiteral("Statistics of the whole file and of each segment"));
    EXPECT_EQ(Accessible(window.SampleView(), QAccessible::Name), QStringLiteral("Every sample"));
}

TEST_F(ReportAccessibility, TheTemperatureUnitIsAChoiceOfOne) {
    QRadioButton *celsius = UnitButton(Text(ReportText::kCelsius));
    QRadioButton *fahrenheit = UnitButton(Text(ReportText::kFahrenheit));
    ASSERT_NE(celsius, nullptr);
    ASSERT_NE(fahrenheit, nullptr);
    for (QRadioButton *button : {celsius, fahrenheit})
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->role(), QAccessible::RadioButton);
    fahrenheit->click();
    EXPECT_TRUE(fahrenheit->isChecked());
    EXPECT_FALSE(celsius->isChecked());
    EXPECT_EQ(window.Chart()->TemperatureAxis()->titleText(), QStringLiteral("Temperature (°F)"));
    fahrenheit->click();  // a radio button stays chosen when chosen again
    EXPECT_TRUE(fahrenheit->isChecked());
    // Changes the unit without touching a button, so this checks that the buttons follow the
    // window's state, not only the other way round.
    window.SetFahrenheit(false);  // as the View menu does
    EXPECT_TRUE(celsius->isChecked());
}

TEST_F(ReportAccessibility, TheChartIsReadAsItsDescriptionPeriodExtremesAndExcursions) {
    // The same fixture parsed apart from the window, to know how many excursions the description
    // must announce.
    const DataFileContent content = ReadDataFile(FixtureFile(TwoDaysOfAColdRoom()));
    const std::size_t excursions = FindExcursions(content).size();
    // The expected sentence uses the plural, so it needs at least two.
    ASSERT_GT(excursions, 1u);
    EXPECT_EQ(Accessible(window.Chart(), QAccessible::Name), QStringLiteral("Chart"));
    const QString description = Accessible(window.Chart(), QAccessible::Description);
    EXPECT_TRUE(description.startsWith(QStringLiteral("Chart of Cold room 3, ") + TimeText(1797235200, {})))
        << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("Temperature 20.4 °C to 25.6 °C, humidity 43.0 %RH to 57.0 %RH")))
        << description.toStdString();
    EXPECT_TRUE(description.endsWith(QStringLiteral("; %1 excursions outside the limits.").arg(excursions)))
        << description.toStdString();
    // The description must follow the unit: 20.4 °C is 68.72 °F, shown as 68.7, and 25.6 °C is
    // 78.08 °F, shown as 78.1.
    window.SetFahrenheit(true);
    EXPECT_TRUE(Accessible(window.Chart(), QAccessible::Description).contains(QStringLiteral("68.7 °F to 78.1 °F")));
}

TEST_F(ReportAccessibility, AboutGivesTheVersionAndTheLicence) {
    QAction *about = nullptr;
    for (QAction *action : window.findChildren<QAction *>())
        if (action->text() == QStringLiteral("&About QM471 Report")) about = action;
    ASSERT_NE(about, nullptr);
    QString shown;
    // Queued before the action is triggered, because the modal box holds trigger() until it is
    // closed. The timer fires in the box's own event loop, copies the text and accepts the box,
    // which lets the test go on. If the active modal widget is no message box, nothing is copied
    // and the checks below fail.
    QTimer::singleShot(0, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    about->trigger();
    EXPECT_TRUE(shown.contains(QStringLiteral("QM471 Report %1").arg(QStringLiteral(QM471_VERSION))));
    EXPECT_TRUE(shown.contains(QStringLiteral("MIT licence")));
    EXPECT_TRUE(shown.contains(QStringLiteral("GNU General Public License, version 3")));
}

}  // namespace
